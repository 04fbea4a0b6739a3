// The main window as a player meets it: the start-up with and without a
// configuration file, the Help messages, the exit and its hand-off batch,
// and the menu commands. A whole program runs headless on drive C: (a
// temporary directory with C:\DOOM and C:\WADS).

#include "app/dm_mdi.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "rules/config_record.h"
#include "support/config_records.h"
#include "support/host_command.h"
#include "support/temp_dir.h"
#include "ui/dos_file_system.h"
#include "ui/program_fixture.h"
#include "zorpel/dos/hand_off_lock.h"
#include "zorpel/forms/application.h"

namespace zorpel::testing {
namespace {

// Message texts break lines with LF before CR, while batch and text files use CR LF. The
// comparisons below are exact, so the two orders must not be mixed up.
const std::string NL = "\n\r";
// The whole hand-off batch for a setting of 50 screen lines, the default that record() stores. A
// test that configures another number has to spell out its own first line.
const std::string kExitBatch =
    "mode con lines = 50\r\necho WHEW, Thank God THAT'S over!\r\necho.\r\necho.\r\n";

// Gives the tests a common order of work: write_config() first if a configuration is wanted, then
// start(), then keys and clicks through headless_, then checks on forms, files and dos_. A
// configuration written after start() would come too late for the start-up to read it.
class MainWindowTest : public ProgramFixture {
  protected:
    ~MainWindowTest() override {
        // The exit hands the DOS state back through this process's environment.
        ::unsetenv(dos::kStateVariable);
    }

    // A configuration as the Configure dialog saves it.
    static config::ConfigRecord record(const std::string& doom_path, const std::string& wad_path,
                                       const std::string& screen_lines = "50") {
        // The three stores come after the blanking, so the record ends up with exactly the paths
        // and screen lines passed in.
        config::ConfigRecord r = player_configuration();
        blank_other_texts(r);
        r.doom_path.store(doom_path);
        r.wad_path.store(wad_path);
        r.screen_lines.store(screen_lines);
        return r;
    }
    // The directory is a path on the host below drive C:, such as "DOOM", not a DOS path such as
    // "C:\DOOM". The file is read only if start() is then given the matching DOS directory.
    void write_config(const std::string& directory, const config::ConfigRecord& r) {
        const auto bytes = config::encode_record(r);
        // Building the string from an iterator pair keeps zero bytes of the encoded record, where
        // a C string would end at the first one.
        write_file(directory + "/zorpel3.cfg", std::string(bytes.begin(), bytes.end()));
    }
    // Starts the program in a DOS directory, as main() does: touching the
    // main window runs its start-up, then it is shown.
    void start(const std::string& directory = "C:\\DOOM") {
        // The directory has to be current before the form is touched, because the start-up looks
        // for zorpel3.cfg there. A failed ASSERT leaves only this helper; the calling test would
        // go on.
        ASSERT_TRUE(dos_.change_directory(directory).ok());
        form("Dm_mdi").show();
        headless_.run_until_idle();
    }
    forms::MenuItem& menu(std::string_view name, int index = forms::kNotArray) {
        return form("Dm_mdi").menu(name, index);
    }
    // Collects the texts of the recorded boxes in order, so that one comparison with a vector
    // checks their number, order and wording together. Boxes from the start-up are included unless
    // clear_message_boxes() was called.
    std::vector<std::string> texts() const {
        std::vector<std::string> out;
        for (const auto& box : headless_.message_boxes()) out.push_back(box.text);
        return out;
    }
    bool ended() const { return headless_.app.quitting(); }
};

// --- start-up

TEST_F(MainWindowTest, StartUpWithoutConfigurationAsksToConfigureAndShowsTheLauncher) {
    // What stands on the screen when the message comes.
    bool config_open = false, viewer_loaded = true, zip_loaded = true;
    // The earlier handler is kept and called at the end of the new one, so the box is still
    // recorded for the checks after start(). The three flags begin at the opposite of what is
    // expected, so a handler that never ran would fail the test.
    auto log = headless_.app.on_msg_box;
    headless_.app.on_msg_box = [&](const forms::MessageBoxRecord& box) {
        config_open = form("Config").visible();
        viewer_loaded = headless_.app.find_form("Viewwndo")->loaded();
        zip_loaded = headless_.app.find_form("Zipit")->loaded();
        log(box);
    };
    start();

    // An ASSERT and not an EXPECT, since the next line takes element 0 and must not be reached
    // with an empty list.
    ASSERT_EQ(headless_.message_boxes().size(), 1u);
    const auto& box = headless_.message_boxes()[0];
    EXPECT_EQ(box.text, "Please Configure ZORPEL immediately");
    EXPECT_EQ(box.title, "");
    EXPECT_EQ(box.style, forms::msgbox::kOkOnly);
    EXPECT_TRUE(config_open) << "the defaults routine shows the Configure dialog first";
    EXPECT_FALSE(viewer_loaded) << "the viewer and Zip Files load after the message";
    EXPECT_FALSE(zip_loaded);

    // The dialog was visible while the message stood on the screen, as config_open shows, and is
    // closed again by the time start() returns.
    EXPECT_FALSE(form("Config").visible());
    EXPECT_TRUE(form("Zipcont").visible());
    EXPECT_TRUE(form("Dm_mdi").visible());
    // Loaded and visible are separate states: these forms must exist after the start-up without
    // being shown. find_form() is used for the first check so that the state is read from the
    // application's own lookup.
    for (const char* name : {"Viewwndo", "Zipit", "Editgame", "ExternalPgms"}) {
        EXPECT_TRUE(headless_.app.find_form(name)->loaded()) << name;
        EXPECT_FALSE(form(name).visible()) << name;
    }
    EXPECT_EQ(headless_.app.display_setting(forms::display::kShadow), 1);
    EXPECT_EQ(program_.values.WadPath, "C:\\DOOM");
    EXPECT_EQ(form("Zipcont").dir_list("DirectoryBox").path(), "C:\\DOOM");
    EXPECT_FALSE(std::filesystem::exists(host("DOOM/zorpel3.cfg"))) << "nothing is written";
    EXPECT_FALSE(ended());
}

// The stored path has two leading blanks and a small drive letter. Trimming gives "c:\wads" with
// its case kept in WadPath, while the directory box shows the same place as "C:\WADS".
TEST_F(MainWindowTest, StartUpTrimsTheWadPathAndPointsTheLauncherAtIt) {
    write_config("DOOM", record("C:\\DOOM", "  c:\\wads"));
    start();
    // The text after << is evaluated only when the check fails, so texts()[0] is reached only when
    // there is at least one box.
    EXPECT_TRUE(headless_.message_boxes().empty()) << texts()[0];
    EXPECT_EQ(program_.values.WadPath, "c:\\wads");
    EXPECT_EQ(form("Zipcont").dir_list("DirectoryBox").path(), "C:\\WADS");
    EXPECT_EQ(form("Zipcont").drive_list("DriveBox").drive(), "c:");
    EXPECT_FALSE(form("Config").visible());
}

TEST_F(MainWindowTest, StartUpOnAnotherDriveKeepsTheWadDirectoryInTheBox) {
    // Drive D: gets the host directory GAMES/D as its root, so D:\LEVELS is GAMES/D/LEVELS. Both
    // the directory and the mount must exist before start(), which resolves the WAD path.
    std::filesystem::create_directories(host("GAMES/D/LEVELS"));
    dos_.drives().mount('D', host("GAMES/D"));
    write_config("DOOM", record("C:\\DOOM", "D:\\LEVELS"));
    start();
    EXPECT_EQ(form("Zipcont").drive_list("DriveBox").drive(), "d:");
    // The full path is checked as well as the drive, because a box that had merely switched to D:
    // would show its root and lose LEVELS.
    EXPECT_EQ(form("Zipcont").dir_list("DirectoryBox").path(), "D:\\LEVELS");
}

// A WAD path the program cannot use leaves the launcher's boxes on the
// current directory, says why, and the program goes on.
TEST_F(MainWindowTest, StartUpWithAnUnusableWadPathKeepsRunning) {
    struct Case {
        const char* wad_path;
        const char* directory_box;  // after the start-up
        const char* message;        // "" when none
    };
    // Paths resolve from C:\DOOM, the current directory. "\WADS" lacks a drive and becomes
    // C:\WADS, which exists; "WADS" lacks the backslash too and would be C:\DOOM\WADS, which does
    // not, hence "Path not found.". Blank paths are passed over without a message.
    const Case cases[] = {
        {"", "C:\\DOOM", ""},
        {"      ", "C:\\DOOM", ""},
        {"\\WADS", "C:\\WADS", ""},  // no drive letter: the current drive's
        {"C:\\NOPE", "C:\\DOOM", "Can't Use Wad Path C:\\NOPE\n\r\n\rPath not found."},
        {"Q:\\WADS", "C:\\DOOM", "Can't Use Wad Path Q:\\WADS\n\r\n\rInvalid drive."},
        {"WADS", "C:\\DOOM", "Can't Use Wad Path WADS\n\r\n\rPath not found."},
        {"C:\\DOOM\\ZORPEL3.CFG", "C:\\DOOM",
         "Can't Use Wad Path C:\\DOOM\\ZORPEL3.CFG\n\r\n\rNot a directory."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.wad_path);
        // Each pass builds its own screen and program, so forms and recorded messages start fresh.
        // The disk and dos_ are shared by the passes, which is why the configuration is rewritten
        // and the directory set again each time.
        forms::Headless headless;
        ui::Program program(headless.app, dos_);
        headless.app.set_file_system(std::make_shared<ui::DosFileSystemView>(dos_));
        app::register_program_forms(program);
        write_config("DOOM", record("C:\\DOOM", c.wad_path));
        ASSERT_TRUE(dos_.change_directory("C:\\DOOM").ok());
        headless.app.form("Dm_mdi").show();
        headless.run_until_idle();

        EXPECT_EQ(headless.app.form("Zipcont").dir_list("DirectoryBox").path(), c.directory_box);
        EXPECT_EQ(headless.app.form("Zipcont").drive_list("DriveBox").drive(), "c:");
        std::vector<std::string> shown;
        for (const auto& box : headless.message_boxes()) shown.push_back(box.text);
        // Tests the first character: an empty string starts with the terminating zero and so
        // stands for no message at all.
        if (*c.message) {
            EXPECT_EQ(shown, std::vector<std::string>{c.message});
        } else {
            EXPECT_TRUE(shown.empty());
        }
        EXPECT_FALSE(headless.app.quitting());
        EXPECT_TRUE(headless.app.form("Zipcont").visible());
    }
}

// --- Help

TEST_F(MainWindowTest, HelpShowsFiveMessagesInOrderThenOpensTheManual) {
    start();
    // Without a configuration file the start-up shows its own message. Clearing it lets box i in
    // the loop belong to key press i + 1.
    headless_.clear_message_boxes();
    const std::string see = NL + NL + "(Please see ZORPEL.TXT for Help)";
    const std::vector<std::string> expected = {
        "   You think you need Help NOW?" + NL + NL + " Just wait until you run DOOM!!" + see,
        "You must be getting a little shell shocked." + NL + NL +
            "      Ain't no Help here, remember?" + see,
        NL + NL + "              DUH!!" + NL + NL + see,
        "            Look, Einstein. " + NL + NL + "NoHelpNoHelpNoHelpNoHelpNoHelpNoHelpNoHelp" +
            NL + NL + "                GET IT?" + NL + NL + see,
        "               OK, THAT'S IT!" + NL + NL + "            You no longer amuse us." + NL +
            NL + "In fact, you've ticked us off one time too many!" + NL + NL + see,
    };
    // Each press adds one box and moves the count on by one. Box 0 is message 1, so help_message()
    // is asked for i + 1; Help must still be enabled before every press.
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i + 1);
        EXPECT_TRUE(menu("mnuHelp").enabled());
        headless_.alt('h');
        ASSERT_EQ(headless_.message_boxes().size(), i + 1);
        const auto& box = headless_.message_boxes()[i];
        EXPECT_EQ(box.text, expected[i]);
        EXPECT_EQ(box.title, "ZORPEL HELP");
        EXPECT_EQ(box.style, forms::msgbox::kOkOnly);
        EXPECT_EQ(app::help_message(static_cast<int>(i + 1)), expected[i]);
    }
    // Five presses take the count from 1 to 6. The value 6 lies past the last message and stands
    // for the manual, which the presses below then open.
    EXPECT_EQ(program_.HelpCount, 6);

    // The entry after the five: the manual the messages point to, by the key
    // and by a click alike, every time.
    write_file("DOOM/ZORPEL.TXT", "ZORPEL 3.0\r\nThe manual.\r\n");
    // Esc is queued before the key is sent, so that it closes the viewer once the program is idle
    // with the viewer open. The text box can still be read after the form is hidden.
    headless_.on_idle([this] { headless_.esc(); });
    headless_.alt('h');
    EXPECT_EQ(form("Viewwndo").text_box("txtView").text(), "ZORPEL 3.0\r\nThe manual.");
    // Empties the box so that the check after the click cannot pass on text left over from the key
    // press.
    form("Viewwndo").text_box("txtView").set_text("");
    headless_.on_idle([this] { headless_.esc(); });
    headless_.click(1, static_cast<int>(headless_.text_lines()[1].find("Help")));
    EXPECT_EQ(form("Viewwndo").text_box("txtView").text(), "ZORPEL 3.0\r\nThe manual.");
    EXPECT_FALSE(form("Viewwndo").visible());
    EXPECT_TRUE(menu("mnuHelp").enabled());
    // Still five boxes: opening the manual twice adds no further message.
    EXPECT_EQ(headless_.message_boxes().size(), expected.size());
    EXPECT_TRUE(std::filesystem::exists(host("DOOM/ZORPEL.TXT")))
        << "the manual is shown, never removed";
}

// F1 opens the manual in the built-in viewer wherever the menus can be
// reached: the copy in the DOOM directory first, else the one beside the
// program; a missing one is named.
TEST_F(MainWindowTest, F1OpensTheManualFromTheDoomDirectoryOrBesideTheProgram) {
    write_config("DOOM", record("C:\\DOOM", "C:\\WADS"));
    TempDir beside;
    beside.write("ZORPEL.TXT", "The installed manual.\r\n");
    // This directory is where F1 looks second. C:\DOOM holds no ZORPEL.TXT yet, so the first F1
    // below has to take the copy from here.
    program_.program_directory = beside.path();
    start();
    headless_.clear_message_boxes();
    std::string title;
    bool file_menu = true;
    // Arms one look into the open viewer and the Esc that closes it. It must be called before each
    // F1 that opens the viewer. file_menu starts as true, so a false value shows that the look
    // took place while the viewer was open.
    auto look_and_close = [&] {
        headless_.on_idle([&] {
            title = form("Viewwndo").caption();
            file_menu = menu("mnuFile").enabled();
            headless_.esc();
        });
    };
    look_and_close();
    headless_.key(terminal::Key::F1);
    EXPECT_EQ(title, "ZORPEL.TXT");
    EXPECT_FALSE(file_menu) << "the viewer's menus, as for a member";
    EXPECT_EQ(form("Viewwndo").text_box("txtView").text(), "The installed manual.");
    EXPECT_TRUE(menu("mnuFile").enabled());

    // Now both copies exist, and the differing texts tell which one was opened: the DOOM
    // directory's comes first.
    write_file("DOOM/ZORPEL.TXT", "The set-up's copy.\r\n");
    look_and_close();
    headless_.key(terminal::Key::F1);
    EXPECT_EQ(form("Viewwndo").text_box("txtView").text(), "The set-up's copy.");
    EXPECT_TRUE(headless_.message_boxes().empty()) << headless_.message_boxes()[0].text;

    // With both copies gone no viewer opens, so look_and_close() is not armed here. The message
    // has to name both directories that were searched.
    std::filesystem::remove(host("DOOM/ZORPEL.TXT"));
    std::filesystem::remove(beside.path() / "ZORPEL.TXT");
    headless_.key(terminal::Key::F1);
    ASSERT_EQ(headless_.message_boxes().size(), 1u);
    EXPECT_EQ(
        headless_.message_boxes()[0].text,
        "The Manual ZORPEL.TXT Is Neither In C:\\DOOM Nor In " + beside.path().string() + ".");
    EXPECT_FALSE(form("Viewwndo").visible());
}

TEST_F(MainWindowTest, HelpStandsAtTheRightOfTheMenuBarAndAnswersAClick) {
    start();
    headless_.clear_message_boxes();
    const std::string bar = headless_.text_lines()[1];
    const auto help = bar.find("Help");
    ASSERT_NE(help, std::string::npos) << bar;
    EXPECT_GE(help, 60u) << "the spacers push Help to the right: " << bar;
    EXPECT_LT(bar.find("Utilities"), 20u) << bar;
    // One column past the start lands on the second letter, so the entry answers to a click inside
    // its word and not just on its first column.
    headless_.click(1, static_cast<int>(help) + 1);
    ASSERT_EQ(headless_.message_boxes().size(), 1u);
    EXPECT_EQ(headless_.message_boxes()[0].title, "ZORPEL HELP");
}

TEST_F(MainWindowTest, HelpCountOutsideItsRangeStartsAgainAtTheFirstMessage) {
    start();
    headless_.clear_message_boxes();
    // The values -3 and 9 lie below and above the counts 1 to 6 that a normal run passes through.
    // Both show message 1 and leave the count at 2; counting on from the bad value would have
    // given -2 or 10.
    program_.HelpCount = -3;
    headless_.alt('h');
    program_.HelpCount = 9;
    headless_.alt('h');
    ASSERT_EQ(headless_.message_boxes().size(), 2u);
    EXPECT_EQ(headless_.message_boxes()[0].text, app::help_message(1));
    EXPECT_EQ(headless_.message_boxes()[1].text, app::help_message(1));
    EXPECT_EQ(program_.HelpCount, 2);
}

// --- menu states

TEST_F(MainWindowTest, MenusAtStartAndTheUserProgramEntriesOfTheConfiguration) {
    auto r = record("C:\\DOOM", "C:\\WADS");
    // Rows 0 and 2 are filled and row 1 is left blank, to check that a gap neither gets a menu
    // entry nor shifts the later one: row 2 stays element 2, and element 1 does not exist.
    r.program_labels[0].store("Editor");
    r.program_commands[0].store("ECHO one >ONE.TXT");
    r.program_labels[2].store("Third");
    r.program_commands[2].store("ECHO three >THREE.TXT");
    write_config("DOOM", r);
    start();

    for (const char* bar : {"mnuFile", "mnuUtil", "mnuHelp"})
        EXPECT_TRUE(menu(bar).enabled()) << bar;
    EXPECT_EQ(menu("mnuFileExit").shortcut(), "F10");
    EXPECT_TRUE(menu("PgmSep").visible());
    EXPECT_TRUE(menu("mnuPgmArray", 0).visible());
    EXPECT_EQ(menu("mnuPgmArray", 0).caption(), "Editor");
    EXPECT_FALSE(form("Dm_mdi").array("mnuPgmArray").contains(1));
    EXPECT_TRUE(menu("mnuPgmArray", 2).visible());
    EXPECT_EQ(menu("mnuPgmArray", 2).caption(), "Third");

    // The entries stand last in Utilities, in index order: Up from the first
    // entry reaches element 2, and Up again element 0.
    headless_.alt('u').up().enter();
    // Up from the first entry wraps round to the last. One Up therefore runs the third row and two
    // run the first, which is why the commands are recorded in that order.
    headless_.alt('u').up().up().enter();
    EXPECT_EQ(program_.commands_run(),
              (std::vector<std::string>{"ECHO three >THREE.TXT", "ECHO one >ONE.TXT"}));
    EXPECT_EQ(read_file("DOOM/THREE.TXT"), "three\r\n");
    EXPECT_EQ(read_file("DOOM/ONE.TXT"), "one\r\n");
}

TEST_F(MainWindowTest, WithoutUserProgramsTheirSeparatorAndEntryStayHidden) {
    start();
    EXPECT_FALSE(menu("PgmSep").visible());
    EXPECT_FALSE(menu("mnuPgmArray", 0).visible());
    // Element 0 of the array exists even when no program is configured; it is only hidden.
    // Wrapping upwards skips hidden entries and so lands on Zip Files.
    EXPECT_EQ(form("Dm_mdi").array("mnuPgmArray").count(), 1);
    headless_.alt('u').up().enter();  // the last visible entry: Zip Files
    EXPECT_TRUE(form("Zipit").visible());
    EXPECT_TRUE(program_.commands_run().empty());
}

TEST_F(MainWindowTest, AUserProgramRunsTheCommandLineTheDialogHoldsNow) {
    auto r = record("C:\\DOOM", "C:\\WADS");
    r.program_labels[0].store("Lister");
    r.program_commands[0].store("ECHO old >OLD.TXT");
    write_config("DOOM", r);
    start();
    // The edit is made after the start-up, so the row in the dialog and the row in the file
    // differ. The command is taken from the dialog when the entry is chosen, while the caption was
    // set at load and stays.
    form("ExternalPgms").text_box("txtExternalCmdLine", 0).set_text("ECHO new >NEW.TXT");
    headless_.alt('u').up().enter();
    EXPECT_EQ(program_.commands_run(), std::vector<std::string>{"ECHO new >NEW.TXT"});
    EXPECT_EQ(read_file("DOOM/NEW.TXT"), "new\r\n");
    EXPECT_EQ(menu("mnuPgmArray", 0).caption(), "Lister") << "captions change at the next load";
    EXPECT_EQ(dos_.current_directory(), "C:\\DOOM");
    EXPECT_TRUE(form("Dm_mdi").visible());

    // A row emptied in the dialog runs nothing (no stray interactive prompt).
    form("ExternalPgms").text_box("txtExternalCmdLine", 0).set_text("   ");
    headless_.alt('u').up().enter();
    // The count is still 1 from the run above, so the row of blanks added no command.
    EXPECT_EQ(program_.commands_run().size(), 1u);
}

TEST_F(MainWindowTest, AccessKeysOpenTheDialogs) {
    start();
    headless_.alt('f').ch('a');
    EXPECT_TRUE(form("Wadabout").visible());
    form("Wadabout").hide();

    headless_.alt('u').ch('e');
    EXPECT_TRUE(form("Editgame").visible());
    form("Editgame").hide();

    // Configure is modal: the key returns only once the dialog is closed.
    bool modal = false;
    headless_.alt('u');
    // The hook must be queued before the "c" is sent, because that call returns only when the
    // modal dialog has closed. The hook both notes the state and hides the form; without the hide
    // the test would not get past the key.
    headless_.on_idle([&] {
        modal = form("Config").visible() && form("Config").modal();
        form("Config").hide();
    });
    headless_.ch('c');
    EXPECT_TRUE(modal);
    EXPECT_FALSE(form("Config").visible());

    headless_.alt('u').ch('z');
    EXPECT_TRUE(form("Zipit").visible());
    EXPECT_FALSE(ended());
}

// --- Zip Files

TEST_F(MainWindowTest, ZipFilesMakesTheWadDirectoryCurrentForTheRestOfTheRun) {
    write_config("DOOM", record("C:\\DOOM", "C:\\WADS"));
    start();
    headless_.alt('u').ch('z');
    EXPECT_TRUE(form("Zipit").visible());
    EXPECT_EQ(dos_.current_directory(), "C:\\WADS");
    EXPECT_EQ(form("Zipit").dir_list("dirZipFiles").path(), "C:\\WADS");
    EXPECT_EQ(form("Zipit").drive_list("drvZipDrive").drive(), "c:");
    form("Zipit").hide();
    // The program started in C:\DOOM. Closing the dialog does not bring that directory back,
    // unlike the Map Editor, which restores the old one.
    EXPECT_EQ(dos_.current_directory(), "C:\\WADS");
}

TEST_F(MainWindowTest, ZipFilesWithAMissingWadDirectoryStillOpensTheDialog) {
    start();
    // Set after start(), so that the start-up runs with a usable path and the failure comes from
    // the menu command alone.
    program_.values.WadPath = "C:\\GONE";
    headless_.clear_message_boxes();
    headless_.alt('u').ch('z');
    EXPECT_EQ(texts(), std::vector<std::string>{"Can't Use Wad Path C:\\GONE" + NL + NL +
                                                "Path not found."});
    EXPECT_TRUE(form("Zipit").visible());
    EXPECT_EQ(dos_.current_directory(), "C:\\DOOM");
    EXPECT_FALSE(ended());
}

// --- Map Editor

TEST_F(MainWindowTest, MapEditorWithoutOneConfiguredRunsNothing) {
    start();
    headless_.clear_message_boxes();
    // Blanks alone count as no editor. Passed on as a command they would reach the command
    // interpreter, so the check that nothing ran matters as much as the message.
    program_.values.MapEditor = "    ";
    headless_.alt('u').ch('m');
    EXPECT_EQ(texts(), std::vector<std::string>{"No Map Editor Defined"});
    EXPECT_EQ(headless_.message_boxes()[0].title, "");
    EXPECT_TRUE(program_.commands_run().empty());
}

TEST_F(MainWindowTest, MapEditorRunsInTheDoomDirectoryAndPutsTheOldOneBack) {
    // The configuration lies in WADS because the program starts there. With a DOOM path that
    // differs from the starting directory, both the change and the return can be seen.
    write_config("WADS", record("C:\\DOOM", "C:\\WADS"));
    start("C:\\WADS");
    program_.values.MapEditor = " ECHO edit >MAP.TXT";
    std::string during;
    // Wraps the runner to note the directory at the moment the command runs. The capture "real"
    // copies the old runner before the assignment replaces it; a call through program_.runner
    // instead would call this lambda again without end.
    program_.runner = [&, real = program_.runner](std::string_view line) {
        during = dos_.current_directory();
        return real(line);
    };
    headless_.alt('u').ch('m');
    EXPECT_EQ(program_.commands_run(), std::vector<std::string>{" ECHO edit >MAP.TXT"})
        << "untrimmed";
    EXPECT_EQ(during, "C:\\DOOM");
    EXPECT_EQ(read_file("DOOM/MAP.TXT"), "edit\r\n");
    EXPECT_EQ(dos_.current_directory(), "C:\\WADS");
    EXPECT_TRUE(form("Dm_mdi").visible());
}

TEST_F(MainWindowTest, MapEditorOnAnotherDriveMakesThatDriveCurrentWhileItRuns) {
    std::filesystem::create_directories(host("GAMES/D/DOOM"));
    dos_.drives().mount('D', host("GAMES/D"));
    write_config("WADS", record("D:\\DOOM", "C:\\WADS"));
    start("C:\\WADS");
    program_.values.MapEditor = "ECHO edit >MAP.TXT";
    std::string during;
    program_.runner = [&, real = program_.runner](std::string_view line) {
        during = dos_.current_directory();
        return real(line);
    };
    headless_.alt('u').ch('m');
    EXPECT_EQ(during, "D:\\DOOM");
    EXPECT_EQ(read_file("GAMES/D/DOOM/MAP.TXT"), "edit\r\n");
    // Two things are put back: the current drive with its directory, C:\WADS, and the directory
    // that D: remembers for itself. The latter was the root before the editor ran in D:\DOOM.
    EXPECT_EQ(dos_.current_directory(), "C:\\WADS");
    EXPECT_EQ(dos_.current_directory('D').value(), "D:\\") << "put back as it was found";
}

TEST_F(MainWindowTest, MapEditorWithABlankDoomPathRunsWhereTheProgramStands) {
    write_config("WADS", record("", "C:\\WADS"));
    start("C:\\WADS");
    program_.values.MapEditor = "ECHO edit >MAP.TXT";
    headless_.alt('u').ch('m');
    EXPECT_EQ(read_file("WADS/MAP.TXT"), "edit\r\n");
    EXPECT_EQ(dos_.current_directory(), "C:\\WADS");
}

TEST_F(MainWindowTest, MapEditorWithAMissingDoomDirectorySaysSoAndRunsNothing) {
    start();
    program_.values.MapEditor = "ECHO edit >MAP.TXT";
    // Changed after the start-up, so the menu command is what meets the bad path. It must stop
    // before running anything, or the editor would work in the wrong directory.
    program_.values.DoomPath = "Q:\\DOOM";
    headless_.clear_message_boxes();
    headless_.alt('u').ch('m');
    EXPECT_EQ(texts(), std::vector<std::string>{"Can't Use Doom Path Q:\\DOOM" + NL + NL +
                                                "Invalid drive."});
    EXPECT_TRUE(program_.commands_run().empty());
    EXPECT_EQ(dos_.current_directory(), "C:\\DOOM");
    EXPECT_FALSE(ended());
}

// --- DOS Shell

TEST_F(MainWindowTest, DosShellClearsTheScreenThenGivesAPromptWithTheWindowHidden) {
    start();
    std::vector<bool> shown_during;
    // Replaces the runner altogether: nothing is executed, so the empty command line opens no real
    // prompt that would wait for input. The commands are recorded all the same.
    program_.runner = [&](std::string_view) {
        shown_during.push_back(form("Dm_mdi").visible());
        return 0;
    };
    headless_.alt('f').ch('d');
    // The order matters: the screen is cleared first, and the empty command line then stands for
    // an interactive prompt. The window has to be hidden during both.
    EXPECT_EQ(program_.commands_run(), (std::vector<std::string>{"cls", ""}));
    EXPECT_EQ(shown_during, (std::vector<bool>{false, false}));
    EXPECT_TRUE(form("Dm_mdi").visible());
    EXPECT_TRUE(form("Zipcont").visible());
    EXPECT_GE(headless_.driver.suspend_count(), 2) << "each command gets the terminal";
    EXPECT_FALSE(ended());
}

// --- exit

enum class ExitBy { F10, FileExit, ClosingTheWindow };

// The names become part of the test names, where GoogleTest accepts only letters, digits and
// underscores for a parameter. The return after the switch covers a value outside the enum.
const char* name_of(ExitBy by) {
    switch (by) {
        case ExitBy::F10: return "F10";
        case ExitBy::FileExit: return "FileExit";
        case ExitBy::ClosingTheWindow: return "ClosingTheWindow";
    }
    return "?";
}
// GoogleTest finds this function through the namespace of its argument, so it must stay in the
// same namespace as ExitBy to be used in failure messages.
void PrintTo(ExitBy by, std::ostream* out) {
    *out << name_of(by);
}

// Runs the same exit checks once for each way of leaving the program, since all of them must write
// the batch and hand the state back.
class ExitTest : public MainWindowTest, public ::testing::WithParamInterface<ExitBy> {
  protected:
    void exit_program() {
        switch (GetParam()) {
            case ExitBy::F10: headless_.f10(); break;
            case ExitBy::FileExit: headless_.alt('f').ch('x'); break;
            case ExitBy::ClosingTheWindow: form("Dm_mdi").unload(); break;
        }
    }
};

TEST_P(ExitTest, WritesTheHandOffBatchInTheDoomDirectoryAndEnds) {
    // Uses 43 lines where the other tests use 50, so the first line of the batch shows that the
    // configured number is used and not a fixed one.
    write_config("WADS", record("C:\\DOOM", "C:\\WADS", "43"));
    start("C:\\WADS");
    // An older batch under a name in capitals: the exit must replace its contents under DOS rules
    // for names, without regard to case, rather than leave a second file beside it.
    write_file("DOOM/_ZORPEL_.BAT", "old contents\r\n");
    exit_program();
    EXPECT_TRUE(ended());
    EXPECT_TRUE(headless_.message_boxes().empty()) << texts()[0];
    EXPECT_EQ(read_file("DOOM/_ZORPEL_.BAT"),
              "mode con lines = 43\r\necho WHEW, Thank God THAT'S over!\r\necho.\r\necho.\r\n");
    EXPECT_FALSE(std::filesystem::exists(host("WADS/_zorpel_.bat")));
    EXPECT_EQ(dos_.current_directory(), "C:\\DOOM") << "the program ends in the DOOM directory";
    // The wrapper continues in the state handed back.
    const char* handed = std::getenv(dos::kStateVariable);
    // Stops here if nothing was handed back, because deserialise() would otherwise be given a null
    // pointer.
    ASSERT_NE(handed, nullptr);
    auto state = dos::DosState::deserialise(handed);
    ASSERT_TRUE(state.ok());
    EXPECT_EQ(state->current_directory(), "C:\\DOOM");
}

INSTANTIATE_TEST_SUITE_P(EveryWay, ExitTest,
                         ::testing::Values(ExitBy::F10, ExitBy::FileExit, ExitBy::ClosingTheWindow),
                         [](const auto& info) { return std::string(name_of(info.param)); });

TEST_F(MainWindowTest, ExitRunsOnce) {
    start();
    headless_.f10();
    // Deleting the batch makes a second write visible. The two further ways out, unloading the
    // window and a direct call, must not create the file again.
    std::filesystem::remove(host("DOOM/_zorpel_.bat"));
    form("Dm_mdi").unload();
    app::exit_program(program_);
    EXPECT_FALSE(std::filesystem::exists(host("DOOM/_zorpel_.bat")));
}

TEST_F(MainWindowTest, ExitWithABlankDoomPathWritesWhereTheProgramStands) {
    write_config("WADS", record("   ", "C:\\WADS"));
    start("C:\\WADS");
    program_.values.ScreenLines = "50";
    headless_.f10();
    EXPECT_EQ(read_file("WADS/_zorpel_.bat"), kExitBatch);
    EXPECT_FALSE(std::filesystem::exists(host("DOOM/_zorpel_.bat")));
    EXPECT_EQ(dos_.current_directory(), "C:\\WADS");
    EXPECT_TRUE(ended());
}

TEST_F(MainWindowTest, ExitOnTheDoomPathOfAnotherDriveChangesOnlyThatDrive) {
    std::filesystem::create_directories(host("GAMES/D/DOOM"));
    dos_.drives().mount('D', host("GAMES/D"));
    write_config("WADS", record("D:\\DOOM", "C:\\WADS"));
    start("C:\\WADS");
    headless_.f10();
    // As with CD in DOS, a path on another drive moves only that drive's own directory. C: stays
    // the current drive, so the batch goes to C:\WADS, while D: now remembers D:\DOOM.
    EXPECT_EQ(read_file("WADS/_zorpel_.bat"), kExitBatch);
    EXPECT_EQ(dos_.current_directory(), "C:\\WADS");
    EXPECT_EQ(dos_.current_directory('D').value(), "D:\\DOOM");
}

// A DOOM path the program cannot use is reported; the batch lands where the
// program stands, so the wrapper still finds it, and the program ends.
TEST_F(MainWindowTest, ExitWithAnUnusableDoomPathStillWritesTheBatchAndEnds) {
    struct Case {
        const char* doom_path;
        const char* reason;
    };
    const Case cases[] = {
        {"C:\\GONE", "Path not found."},
        {"Q:\\DOOM", "Invalid drive."},
        {"GONE", "Path not found."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.doom_path);
        forms::Headless headless;
        ui::Program program(headless.app, dos_);
        headless.app.set_file_system(std::make_shared<ui::DosFileSystemView>(dos_));
        app::register_program_forms(program);
        ASSERT_TRUE(dos_.change_directory("C:\\WADS").ok());
        // Removes the batch of the previous pass, so that the read at the end proves this pass
        // wrote its own.
        std::filesystem::remove(host("WADS/_zorpel_.bat"));
        write_config("WADS", record(c.doom_path, "C:\\WADS"));
        headless.app.form("Dm_mdi").show();
        headless.run_until_idle();
        headless.f10();
        // The list was not cleared after the start-up, so a count of one also shows that the bad
        // DOOM path is first reported at the exit.
        ASSERT_EQ(headless.message_boxes().size(), 1u);
        EXPECT_EQ(headless.message_boxes()[0].text,
                  "Can't Use Doom Path " + std::string(c.doom_path) + NL + NL + c.reason);
        EXPECT_EQ(read_file("WADS/_zorpel_.bat"), kExitBatch);
        EXPECT_TRUE(headless.app.quitting());
    }
}

TEST_F(MainWindowTest, AnUnwritableHandOffBatchIsReportedAndTheProgramStillEnds) {
    write_config("DOOM", record("C:\\DOOM", "C:\\WADS"));
    start();
    // A directory of that name: the file cannot be created, even by root.
    std::filesystem::create_directories(host("DOOM/_zorpel_.bat"));
    headless_.f10();
    ASSERT_EQ(headless_.message_boxes().size(), 1u);
    // A result of 0 from rfind() with start position 0 means the text begins with this string. The
    // reason that follows the blank line is left open.
    EXPECT_EQ(headless_.message_boxes()[0].text.rfind(
                  "Can't Write _zorpel_.bat in C:\\DOOM" + NL + NL, 0),
              0u)
        << headless_.message_boxes()[0].text;
    EXPECT_TRUE(ended());
    EXPECT_FALSE(form("Dm_mdi").visible());
}

// --- a second ZORPEL on a DOOM directory whose hand-off is pending

// Another ZORPEL launched a game from C:\DOOM: its hand-off batch and its
// choices wait there for the game to end, and the game holds the lock.
class PendingHandOffTest : public MainWindowTest {
  protected:
    const std::string pending_batch = "del MYLEVEL.WAD\r\nmode con lines = 50\r\nZORPEL.BAT\r\n";
    const std::string pending_choices = "ZORPEL CHOICES 1\r\nturbo=1\r\n";
    // Lays down the two files and then takes the lock that a running game would hold. Call it
    // before start() to test the start-up and after it to test the exit.
    void leave_pending_hand_off() {
        write_file("DOOM/_zorpel_.bat", pending_batch);
        write_file("DOOM/_zorpel_.cho", pending_choices);
        auto taken = dos::HandOffLock::take(dos_, "C:\\DOOM\\_zorpel_.bat");
        ASSERT_TRUE(taken.ok()) << taken.message();
        // The lock has to outlive this function, so it is moved into the member and held until
        // end_the_game() or the end of the test.
        game_.emplace(std::move(taken).value());
    }
    void end_the_game() { game_.reset(); }
    std::optional<dos::HandOffLock> game_;
};

TEST_F(PendingHandOffTest, ExitLeavesTheBatchAndChoicesOfAGameAnotherZorpelRuns) {
    write_config("WADS", record("C:\\DOOM", "C:\\WADS"));
    start("C:\\WADS");
    leave_pending_hand_off();
    headless_.f10();
    EXPECT_EQ(read_file("DOOM/_zorpel_.bat"), pending_batch);
    EXPECT_EQ(read_file("DOOM/_zorpel_.cho"), pending_choices);
    EXPECT_EQ(texts(), std::vector<std::string>{"Can't Write _zorpel_.bat in C:\\DOOM" + NL + NL +
                                                "Another ZORPEL's game is running there."});
    EXPECT_TRUE(ended());
    // Refusing the write does not change where the program ends: the DOOM directory is made
    // current just as after a normal exit.
    EXPECT_EQ(dos_.current_directory(), "C:\\DOOM");
}

TEST_F(PendingHandOffTest, StartUpLeavesTheChoicesOfAGameAnotherZorpelRuns) {
    write_config("DOOM", record("C:\\DOOM", "C:\\WADS"));
    leave_pending_hand_off();
    start();
    EXPECT_EQ(read_file("DOOM/_zorpel_.cho"), pending_choices);
    EXPECT_EQ(read_file("DOOM/_zorpel_.bat"), pending_batch);
    // The waiting choices contain turbo=1, so a flag that is still false shows that they were
    // neither applied nor removed.
    EXPECT_FALSE(program_.flags.Turbo);
    EXPECT_TRUE(headless_.message_boxes().empty()) << texts()[0];
}

// Once the game has ended (the lock is free) the hand-off is no longer
// pending: the ZORPEL the wrapper starts again takes its choices back.
TEST_F(PendingHandOffTest, AfterTheGameTheChoicesAreTakenBack) {
    write_config("DOOM", record("C:\\DOOM", "C:\\WADS"));
    leave_pending_hand_off();
    // Only the lock goes; both files stay on the disk. That the choices are now taken back shows
    // that the lock decides whether a hand-off is pending, not the presence of the files.
    end_the_game();
    start();
    EXPECT_FALSE(std::filesystem::exists(host("DOOM/_zorpel_.cho")));
    EXPECT_TRUE(program_.flags.Turbo);
}

// The wrapper asks zorpel-shell, which answers by its exit code and starts
// no screen: 1 while a game holds the hand-off of the current directory.
TEST_F(PendingHandOffTest, TheProgramAnswersTheWrappersQuestion) {
    const auto shell =
        std::filesystem::read_symlink("/proc/self/exe").parent_path() / "zorpel-shell";
    if (!std::filesystem::exists(shell)) GTEST_SKIP() << "zorpel-shell is not built";
    // Runs the real program as a separate process in the host directory, with C: mapped to the
    // test's root so that both sides mean the same DOS directory. An end other than a normal exit
    // gives -1, which matches neither answer.
    auto ask = [&](const std::string& directory) {
        const CommandOutcome asked =
            run_host_command("cd " + shell_quote(host(directory).string()) +
                             " && ZORPEL_DRIVES=" + shell_quote("C=" + root_.string()) + " " +
                             shell_quote(shell.string()) + " --hand-off-held");
        EXPECT_EQ(asked.output, "");
        return WIFEXITED(asked.status) ? WEXITSTATUS(asked.status) : -1;
    };
    EXPECT_EQ(ask("DOOM"), 0);
    leave_pending_hand_off();
    EXPECT_EQ(ask("DOOM"), 1);
    // The lock belongs to one directory: a game started from C:\DOOM does not hold up a ZORPEL in
    // C:\WADS.
    EXPECT_EQ(ask("WADS"), 0);
    end_the_game();
    EXPECT_EQ(ask("DOOM"), 0);
}

TEST(ExitLines, AreTheFourLinesOfTheHandOffBatch) {
    // The lines come without line ends; the CR LF after each is added when the batch is written,
    // as kExitBatch shows.
    EXPECT_EQ(app::exit_lines("43"),
              (std::vector<std::string>{"mode con lines = 43", "echo WHEW, Thank God THAT'S over!",
                                        "echo.", "echo."}));
}

}  // namespace
}  // namespace zorpel::testing
