// Drive, directory and file list boxes: Path, Drive, FileName, Pattern,
// read through the FileSystemView (a host directory tree, and a view of
// our own such as the DOS layer plugs in).

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>

#include "support/host_file_system_view.h"
#include "support/temp_dir.h"
#include "test_layouts.h"
#include "zorpel/dos/names.h"

namespace zorpel::forms {
namespace {

using namespace testing;
namespace fs = std::filesystem;
using terminal::Key;

// Creates missing parent directories too, so a test can name a deep path straight away.
void touch(const fs::path& p) {
    fs::create_directories(p.parent_path());
    std::ofstream(p) << "x";
}

// The file box starts with the pattern *.ZIP, so tests that set no other see ZIP files alone.
const std::array kListRows{
    ctl("DriveBox", ControlKind::DriveList, 0, 0, 1, 20, "", 0),
    ctl("DirectoryBox", ControlKind::DirList, 2, 0, 10, 30, "", 1),
    ctl("FileBox", ControlKind::FileList, 2, 32, 10, 20, "*.ZIP", 2),
};

// Drives C: and D: are two directories below a temporary root. The handlers add a word to `log`
// when they run, so a test can check which events were raised and in what order; many clear it
// first to drop those of their own preparation.
class Lists : public ::testing::Test {
  protected:
    void SetUp() override {
        touch(root / "c" / "GAMES" / "DOOM" / "DOOM.WAD");
        touch(root / "c" / "GAMES" / "DOOM" / "maps.zip");
        touch(root / "c" / "GAMES" / "DOOM" / "EXTRA.ZIP");
        touch(root / "c" / "GAMES" / "DOOM" / "Notes.txt");
        touch(root / "c" / "GAMES" / "DOOM" / "a long name.zip");  // no 8.3 name: not listed
        fs::create_directories(root / "c" / "GAMES" / "DOOM" / "SAVES");
        touch(root / "c" / "GAMES" / "readme.txt");
        touch(root / "c" / "WADS" / "A.ZIP");
        touch(root / "d" / "X" / "Y.ZIP");
        view = std::make_shared<zorpel::testing::HostFileSystemView>(root / "c");
        view->map_drive('D', root / "d");
        // Set before the form is made, because the lists take their first directory and names from
        // the view.
        h.app.set_file_system(view);
        h.app.register_form(
            Layout{FormSpec{"Files", FormKind::Dialog, "Files", 0, 0, 20, 60}, kListRows},
            [this](Form& f) {
                // Tests may assign other handlers later; these then no longer write to the log.
                f.drive_list("DriveBox").on_change = [this] { log.push_back("drive"); };
                f.dir_list("DirectoryBox").on_change = [this] { log.push_back("dir"); };
                f.dir_list("DirectoryBox").on_dbl_click = [this] { log.push_back("dir.DblClick"); };
                auto& files = f.file_list("FileBox");
                files.on_path_change = [this] { log.push_back("path"); };
                files.on_pattern_change = [this] { log.push_back("pattern"); };
                files.on_click = [this] { log.push_back("file.Click"); };
            });
        form = &h.app.form("Files");
    }
    FileList& files() { return form->file_list("FileBox"); }
    DirList& dirs() { return form->dir_list("DirectoryBox"); }
    DriveList& drives() { return form->drive_list("DriveBox"); }
    zorpel::testing::TempDir dir;
    // Taken from `dir`, which has to be declared first.
    const fs::path root = dir.path();
    std::shared_ptr<zorpel::testing::HostFileSystemView> view;
    Headless h;
    Form* form = nullptr;
    std::vector<std::string> log;
};

TEST_F(Lists, FileListPathAndPattern) {
    EXPECT_EQ(files().path(), "C:\\") << "starts in the current directory";
    // The root of C: holds directories but no files.
    EXPECT_EQ(files().list_count(), 0);
    EXPECT_TRUE(files().set_path("c:\\games\\doom"));
    // Path comes back in upper case with its drive, however it was typed.
    EXPECT_EQ(files().path(), "C:\\GAMES\\DOOM");
    // Names are shown in upper case as well: maps.zip on the host is MAPS.ZIP here.
    EXPECT_EQ(files().items(), (std::vector<std::string>{"EXTRA.ZIP", "MAPS.ZIP"}));
    EXPECT_EQ(files().list_index(), -1);
    // Semicolons separate patterns, and a file matching either one is listed.
    files().set_pattern("*.WAD;*.txt");
    EXPECT_EQ(files().items(), (std::vector<std::string>{"DOOM.WAD", "NOTES.TXT"}));
    files().set_pattern("*.*");
    // DOOM.WAD, EXTRA.ZIP, MAPS.ZIP and NOTES.TXT; the directory SAVES is not a file and does not
    // count.
    EXPECT_EQ(files().list_count(), 4) << "the long host name has no 8.3 name and is left out";
    EXPECT_EQ(log, (std::vector<std::string>{"path", "pattern", "pattern"}));

    log.clear();
    files().set_pattern("*.*");
    EXPECT_TRUE(files().set_path("C:\\GAMES\\DOOM"));
    EXPECT_TRUE(log.empty()) << "unchanged values raise nothing";
    EXPECT_FALSE(files().set_path("C:\\NOPE"));
    EXPECT_FALSE(files().set_path("Q:\\"));
    EXPECT_EQ(files().path(), "C:\\GAMES\\DOOM") << "a missing directory leaves Path as it was";
    // The box stands in C:\GAMES\DOOM, yet WADS is found in the root: setting Path does not move
    // the drive's current directory, which is still C:\.
    EXPECT_TRUE(files().set_path("WADS")) << "relative to the drive's current directory";
    EXPECT_EQ(files().path(), "C:\\WADS");
    // A drive without a path means that drive's current directory.
    EXPECT_TRUE(files().set_path("D:"));
    EXPECT_EQ(files().path(), "D:\\");
}

TEST_F(Lists, FileNameSelectsSetsPatternOrPath) {
    files().set_path("C:\\GAMES\\DOOM");
    log.clear();
    // The name is found whatever its case, and selecting it this way raises Click as a user's
    // choice would.
    files().set_file_name("maps.zip");
    EXPECT_EQ(files().file_name(), "MAPS.ZIP");
    EXPECT_EQ(files().list_index(), 1);
    EXPECT_EQ(log, std::vector<std::string>{"file.Click"});
    // A name with wildcards is taken as a new pattern and selects nothing.
    files().set_file_name("*.WAD");
    EXPECT_EQ(files().pattern(), "*.WAD");
    EXPECT_EQ(files().items(), std::vector<std::string>{"DOOM.WAD"});
    EXPECT_EQ(files().file_name(), "") << "a new listing selects nothing";
    // Needed for the next step: under *.WAD the file A.ZIP would not be listed and so could not be
    // selected.
    files().set_pattern("*.ZIP");
    // A name with a directory sets Path first and then selects the file in the new listing.
    files().set_file_name("C:\\WADS\\A.ZIP");
    EXPECT_EQ(files().path(), "C:\\WADS");
    EXPECT_EQ(files().file_name(), "A.ZIP");
    files().set_file_name("GONE.ZIP");
    EXPECT_EQ(files().file_name(), "A.ZIP") << "a name not listed changes nothing";
}

TEST_F(Lists, RefreshReadsTheDirectoryAgainAndKeepsTheSelection) {
    files().set_path("C:\\GAMES\\DOOM");
    files().set_file_name("MAPS.ZIP");
    touch(root / "c" / "GAMES" / "DOOM" / "BETA.ZIP");
    fs::remove(root / "c" / "GAMES" / "DOOM" / "EXTRA.ZIP");
    // The list holds the names from its last reading, so neither the added nor the removed file
    // shows yet.
    EXPECT_EQ(files().list_count(), 2) << "not read again before Refresh";
    files().refresh();
    EXPECT_EQ(files().items(), (std::vector<std::string>{"BETA.ZIP", "MAPS.ZIP"}));
    EXPECT_EQ(files().file_name(), "MAPS.ZIP");
}

TEST_F(Lists, ArrangeOrdersEveryReloadAndShowNamesKeepsTheSelection) {
    // Z to A, as an order of the program's own would.
    files().on_arrange = [](std::vector<std::string>& names) {
        // The hook gets the names from A to Z and changes them in place; what it leaves is what
        // the box shows.
        std::reverse(names.begin(), names.end());
    };
    files().set_path("C:\\GAMES\\DOOM");
    EXPECT_EQ(files().items(), (std::vector<std::string>{"MAPS.ZIP", "EXTRA.ZIP"}));
    files().set_file_name("EXTRA.ZIP");
    touch(root / "c" / "GAMES" / "DOOM" / "BETA.ZIP");
    files().refresh();
    // The hook ran again on the refreshed names, so BETA.ZIP lands at the end.
    EXPECT_EQ(files().items(), (std::vector<std::string>{"MAPS.ZIP", "EXTRA.ZIP", "BETA.ZIP"}));
    EXPECT_EQ(files().file_name(), "EXTRA.ZIP");
    // Another arrangement without a reload: the new file is not read.
    touch(root / "c" / "GAMES" / "DOOM" / "ZED.ZIP");
    // Takes the names exactly as given, without reading the directory or calling the hook: this
    // order is not reversed.
    files().show_names({"BETA.ZIP", "EXTRA.ZIP"});
    EXPECT_EQ(files().items(), (std::vector<std::string>{"BETA.ZIP", "EXTRA.ZIP"}));
    EXPECT_EQ(files().file_name(), "EXTRA.ZIP");
    files().show_names({"BETA.ZIP"});
    // The selected name is not among those given, so the selection is dropped rather than passed
    // to another entry.
    EXPECT_EQ(files().file_name(), "");
}

TEST_F(Lists, ALabelShowsBesideTheNameWhileTheEntriesStayTheNames) {
    files().label_of = [](const std::string& name) {
        return name.ends_with(".WAD") ? name + " *" : name;
    };
    files().set_path("C:\\GAMES\\DOOM");
    files().set_pattern("*.WAD;*.ZIP");
    // Labels appear in the drawing alone, so the form must be shown and drawn before the screen is
    // searched.
    form->show();
    h.run_until_idle();
    EXPECT_TRUE(h.screen_contains("DOOM.WAD *"));
    EXPECT_TRUE(h.screen_contains("EXTRA.ZIP"));
    EXPECT_FALSE(h.screen_contains("EXTRA.ZIP *"));
    // Selection goes by the bare name; the label's star is no part of it.
    files().set_file_name("doom.wad");
    EXPECT_EQ(files().file_name(), "DOOM.WAD");
    EXPECT_EQ(files().items(), (std::vector<std::string>{"DOOM.WAD", "EXTRA.ZIP", "MAPS.ZIP"}));
}

TEST_F(Lists, BeforeInputRunsForKeysAndPressesOnly) {
    form->show();
    h.run_until_idle();
    int calls = 0;
    h.app.before_input = [&calls] { ++calls; };
    // One key gives one call, counted before the mouse is tried.
    h.down();
    EXPECT_EQ(calls, 1);
    h.press(5, 40);
    EXPECT_EQ(calls, 2);
    h.move(6, 40);
    h.release(6, 40);
    h.driver.push(
        terminal::MouseEvent{terminal::MouseAction::WheelDown, terminal::MouseButton::None, 5, 40});
    // Lets timers run as well, so that passing time is shown not to count as input.
    h.advance(std::chrono::seconds(5));
    EXPECT_EQ(calls, 2) << "moves, releases, the wheel and idle time are no act";
    // Keys that arrived together (a burst, a paste, a held key) are one act.
    for (int i = 0; i < 3; ++i) h.driver.push(terminal::key(terminal::Key::Down));
    // The three keys were queued without running the application in between, so they are handled
    // in one go and add one call, from 2 to 3.
    h.run_until_idle();
    EXPECT_EQ(calls, 3);
    // A key sent after the burst counts again.
    h.down();
    EXPECT_EQ(calls, 4);
}

TEST_F(Lists, DirectoryListShowsTheChainAndTheSubdirectories) {
    EXPECT_TRUE(dirs().set_path("C:\\GAMES\\DOOM"));
    EXPECT_EQ(log, std::vector<std::string>{"dir"});
    EXPECT_EQ(dirs().path(), "C:\\GAMES\\DOOM");
    // First the chain from the root down to the current directory, then its subdirectories, each
    // as a full path.
    EXPECT_EQ(dirs().items(), (std::vector<std::string>{"C:\\", "C:\\GAMES", "C:\\GAMES\\DOOM",
                                                        "C:\\GAMES\\DOOM\\SAVES"}));
    // Entries 0 to 2 are the chain, so subdirectories start at index 3 and the current directory
    // is at chain_length() - 1.
    EXPECT_EQ(dirs().chain_length(), 3);
    EXPECT_EQ(dirs().list_index(), 2) << "the current directory is selected";
    // A label is the last part of the path, indented by one blank per level below the root: one
    // for GAMES, three for SAVES.
    EXPECT_EQ(dirs().entry_label(1), " GAMES");
    EXPECT_EQ(dirs().entry_label(3), "   SAVES");
    log.clear();
    EXPECT_FALSE(dirs().set_path("C:\\GAMES\\NOPE"));
    EXPECT_EQ(dirs().path(), "C:\\GAMES\\DOOM");
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(dirs().set_path("D:"));
    // At a root the chain is a single entry, and X follows as its subdirectory.
    EXPECT_EQ(dirs().items(), (std::vector<std::string>{"D:\\", "D:\\X"}));
}

TEST_F(Lists, EnterOrADoubleClickOpensADirectory) {
    form->show();
    dirs().set_path("C:\\GAMES\\DOOM");
    dirs().set_focus();
    log.clear();
    // The selection starts on C:\GAMES\DOOM at index 2, so one step up reaches C:\GAMES.
    h.up().enter();  // onto C:\GAMES, then open it
    EXPECT_EQ(dirs().path(), "C:\\GAMES");
    EXPECT_EQ(dirs().items(), (std::vector<std::string>{"C:\\", "C:\\GAMES", "C:\\GAMES\\DOOM"}));
    // Moving the selection raised nothing. Opening raises the change first and DblClick after it,
    // so a DblClick handler already sees the new path.
    EXPECT_EQ(log, (std::vector<std::string>{"dir", "dir.DblClick"}));
    log.clear();
    h.dbl_click(dirs(), 1, 3);  // the first row inside the border: C:\ .
    EXPECT_EQ(dirs().path(), "C:\\");
    EXPECT_EQ(log, (std::vector<std::string>{"dir", "dir.DblClick"}));
}

// Both lists that drop down answer the same keys: F4 and Alt+Down or
// Alt+Up open and close them, Enter and Esc close an open one (Esc then
// leaves the dialog open).
TEST_F(Lists, DropDownKeysOpenAndCloseDriveListsAndComboBoxes) {
    static const std::array kRows{
        ctl("DriveBox", ControlKind::DriveList, 0, 0, 1, 20, "", 0),
        ctl("cmboPick", ControlKind::ComboBox, 2, 0, 1, 20, "", 1),
        ctl("cmdCancel", ControlKind::Button, 4, 0, 3, 10, "Cancel", 2, style::kCancel),
    };
    // The combo box gets an item so that it has something to drop down.
    h.app.register_form(Layout{FormSpec{"Drops", FormKind::Dialog, "Drops", 0, 0, 10, 30}, kRows},
                        [](Form& f) { f.combo_box("cmboPick").add_item("one"); });
    Form& drops = h.app.form("Drops");
    drops.show();
    // The last field of the event marks Alt as held.
    auto alt = [this](Key key) { h.app.dispatch(terminal::KeyEvent{key, 0, true}); };
    for (std::string_view name : {"DriveBox", "cmboPick"}) {
        SCOPED_TRACE(name);
        // A drive list and a combo box are different types, so the cast gives both branches their
        // common base; the expression would not compile without it.
        ListBox& list = name == "DriveBox" ? static_cast<ListBox&>(drops.drive_list(name))
                                           : drops.combo_box(name);
        // Keys go to the control with the focus, so it must be set before any are sent.
        list.set_focus();
        h.key(Key::F4);
        EXPECT_TRUE(list.dropped_down());
        h.key(Key::F4);
        EXPECT_FALSE(list.dropped_down());
        alt(Key::Down);
        EXPECT_TRUE(list.dropped_down());
        h.enter();
        EXPECT_FALSE(list.dropped_down());
        alt(Key::Up);
        EXPECT_TRUE(list.dropped_down());
        // The form has a Cancel button that Esc would normally press; an open list has to take the
        // key first.
        h.key(Key::Escape);
        EXPECT_FALSE(list.dropped_down());
        EXPECT_TRUE(drops.visible());
    }
}

TEST_F(Lists, DriveListAndTheUsualWiringOfTheThree) {
    EXPECT_EQ(drives().items(), (std::vector<std::string>{"c:", "d:"}));
    EXPECT_EQ(drives().drive(), "c:");
    // Only the drive letter counts in a longer path: D:\X selects d:.
    EXPECT_TRUE(drives().set_drive("D:\\X"));
    EXPECT_EQ(drives().drive(), "d:");
    EXPECT_EQ(drives().list_index(), 1);
    // An unknown drive and an empty string are both refused and leave the selection and the log
    // alone.
    EXPECT_FALSE(drives().set_drive("Q:"));
    EXPECT_FALSE(drives().set_drive(""));
    EXPECT_EQ(drives().drive(), "d:");
    EXPECT_EQ(log, std::vector<std::string>{"drive"});

    // Drive box -> directory box -> file box, as forms wire them.
    drives().on_change = [this] { dirs().set_path(drives().drive()); };
    // Replaces the logging handler from SetUp. Each box passes its new value on through its own
    // change event, so one change of drive reaches the file box.
    dirs().on_change = [this] { files().set_path(dirs().path()); };
    form->show();
    drives().set_focus();
    // The arrow key changes the drive at once, without dropping the list down or pressing Enter.
    h.up();  // back to c:
    EXPECT_EQ(drives().drive(), "c:");
    EXPECT_EQ(dirs().path(), "C:\\");
    // Relative to C:'s current directory. The file box is not touched here; it follows through the
    // handler set above.
    dirs().set_path("GAMES\\DOOM");
    EXPECT_EQ(files().path(), "C:\\GAMES\\DOOM");
    EXPECT_EQ(files().items(), (std::vector<std::string>{"EXTRA.ZIP", "MAPS.ZIP"}));
}

// A view of its own, as the DOS layer gives one: the lists show exactly
// what it says, names the host view could not show included.
class FixedView final : public FileSystemView {
  public:
    std::vector<char> drives() const override { return {'A', 'C'}; }
    char current_drive() const override { return 'C'; }
    // Each drive has its own current directory; a drive the view does not know gives nullopt.
    std::optional<std::string> current_dir(char drive) const override {
        if (drive == 'C') return "C:\\DOOM";
        if (drive == 'A') return "A:\\";
        return std::nullopt;
    }
    std::optional<std::string> resolve_dir(std::string_view path) const override {
        // Noted before the path is judged, so refused paths are recorded too.
        resolved.emplace_back(path);
        // Accepts these exact spellings alone, with no folding of case; other paths are taken as
        // missing.
        if (path == "C:\\DOOM" || path == "DOOM" || path == "C:") return "C:\\DOOM";
        if (path == "A:" || path == "A:\\") return "A:\\";
        return std::nullopt;
    }
    std::vector<std::string> list_dirs(std::string_view dir) const override {
        if (dir == "C:\\DOOM") return {"SAVES"};
        return {};
    }
    std::vector<std::string> list_files(std::string_view dir,
                                        std::string_view pattern) const override {
        // Notes directory and pattern as one string, which lets a test check how the file box
        // split its pattern list.
        patterns.insert(std::string(dir) + "|" + std::string(pattern));
        if (dir != "C:\\DOOM") return {};
        std::vector<std::string> out;
        for (const char* name : {"LONGNA~1.ZIP", "DOOM.WAD", "ZZ.ZIP"})
            if (dos::wildcard_match(pattern, name)) out.emplace_back(name);
        return out;
    }
    // Mutable because the overrides that fill them are const. This one keeps the order of the
    // calls, since a test looks at the last.
    mutable std::vector<std::string> resolved;
    mutable std::set<std::string> patterns;
};

TEST(ListsThroughAView, TheListsReadOnlyThroughTheView) {
    // The test keeps its own pointer to read the recorded calls afterwards.
    auto view = std::make_shared<FixedView>();
    Headless h;
    h.app.set_file_system(view);
    h.app.register_form(
        Layout{FormSpec{"Files", FormKind::Dialog, "Files", 0, 0, 20, 60}, kListRows});
    Form& f = h.app.form("Files");
    EXPECT_EQ(f.drive_list("DriveBox").items(), (std::vector<std::string>{"a:", "c:"}));
    EXPECT_EQ(f.dir_list("DirectoryBox").path(), "C:\\DOOM");
    EXPECT_EQ(f.dir_list("DirectoryBox").items(),
              (std::vector<std::string>{"C:\\", "C:\\DOOM", "C:\\DOOM\\SAVES"}));
    auto& files = f.file_list("FileBox");
    EXPECT_EQ(files.items(), (std::vector<std::string>{"LONGNA~1.ZIP", "ZZ.ZIP"}));
    files.set_pattern("*.wad ; *.zip");
    // DOOM.WAD comes from the first pattern, the other two from the second; the letter case of the
    // patterns does not matter.
    EXPECT_EQ(files.items(), (std::vector<std::string>{"DOOM.WAD", "LONGNA~1.ZIP", "ZZ.ZIP"}));
    EXPECT_TRUE(view->patterns.count("C:\\DOOM|*.wad"))
        << "each pattern of the list asked for, blanks trimmed";
    EXPECT_TRUE(view->patterns.count("C:\\DOOM|*.zip"));
    EXPECT_TRUE(files.set_path("A:"));
    EXPECT_EQ(files.path(), "A:\\");
    // The view gives no files for A:\, which leaves an empty list and no error.
    EXPECT_EQ(files.list_count(), 0);
    EXPECT_EQ(view->resolved.back(), "A:") << "paths are resolved by the view, as given";
}

}  // namespace
}  // namespace zorpel::forms
