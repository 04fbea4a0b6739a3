// The Zip Files dialog as a player meets it: a whole program on drive C:
// (C:\DOOM, C:\WADS), opened from Utilities, Zip Files with the WAD
// directory C:\WADS; the real interpreter runs the real pkzip, and the
// archives are checked with Info-ZIP unzip.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "rules/config_record.h"
#include "support/zip_fixture.h"
#include "ui/program_fixture.h"
#include "zorpel/forms/application.h"

namespace zorpel::testing {
namespace {

// Line feed first, then carriage return: the break inside message box texts, the reverse of the
// "\r\n" that ends lines in files.
const std::string NL = "\n\r";

// Output of a shell command (unzip -l / -z on a host file).
std::string shell_output(const std::string& command) {
    // A pipe that cannot be opened gives an empty text, so the caller's check on the contents
    // fails instead of the helper. The exit status of the command is not passed on.
    std::string out;
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), ::pclose);
    if (!pipe) return out;
    // Each read takes at most 511 characters plus the terminator; a longer line arrives in pieces
    // that the appending joins again.
    std::array<char, 512> buffer{};
    while (std::fgets(buffer.data(), buffer.size(), pipe.get())) out += buffer.data();
    return out;
}

// Drives the dialog through simulated clicks and keys, then judges it by the controls, the message
// boxes, the logged commands and the files on the host. A test writes its files, calls
// open_dialog() once, and works with the helpers below; the name-based helpers expect the file to
// be in the directory the file list shows.
class ZipFilesTest : public ProgramFixture {
  protected:
    // The environment belongs to the whole process, so a state variable left by one test would be
    // seen by the next.
    ~ZipFilesTest() override { ::unsetenv(dos::kStateVariable); }

    // Starts the program with DOOM in C:\DOOM and the WADs in C:\WADS, then
    // opens the dialog from the menu (which makes C:\WADS current).
    void open_dialog() {
        // The record must be on disk before the main form is shown, because start-up takes the
        // DOOM and WAD directories from it.
        config::ConfigRecord r;
        r.doom_path.store("C:\\DOOM");
        r.wad_path.store("C:\\WADS");
        r.skill.store("3");
        r.viewer.store("");
        r.screen_lines.store("50");
        r.map_editor.store("");
        for (int i = 0; i < config::kProgramCount; ++i) {
            r.program_labels[static_cast<std::size_t>(i)].store("");
            r.program_commands[static_cast<std::size_t>(i)].store("");
        }
        r.game_version = 1;
        const auto bytes = config::encode_record(r);
        write_file("DOOM/zorpel3.cfg", std::string(bytes.begin(), bytes.end()));
        form("Dm_mdi").show();
        headless_.run_until_idle();
        reopen();
        // Drops whatever start-up reported, so that tests can compare texts() with exactly the
        // boxes they caused.
        headless_.clear_message_boxes();
    }
    void reopen() {
        headless_.alt('u').ch('z');
        ASSERT_TRUE(zip().visible());
        ASSERT_EQ(dos_.current_directory(), "C:\\WADS");
    }
    forms::Form& zip() { return form("Zipit"); }
    forms::FileList& files() { return zip().file_list("filFileList"); }
    forms::ListBox& to_zip() { return zip().list_box("lstFilesToZip"); }
    std::string zip_name() { return zip().text_box("txtZipName").text(); }

    // The row of `name` in the file list; fails the test when not listed.
    int row_of(const std::string& name) {
        // Files may have been written or deleted on the host since the list was read, so it is
        // read again before the search. The result counts from the first visible item: item 7 with
        // top index 5 is row 2.
        files().refresh();
        headless_.run_until_idle();
        const auto& items = files().items();
        for (std::size_t i = 0; i < items.size(); ++i)
            if (items[i] == name) return static_cast<int>(i) - files().top_index();
        ADD_FAILURE() << name << " is not in the file list";
        return 0;
    }
    // List boxes are drawn with a border: entry rows start one row down.
    void pick(const std::string& name) { headless_.click(files(), 1 + row_of(name), 1); }
    void add(const std::string& name) { headless_.dbl_click(files(), 1 + row_of(name), 1); }
    // Rows count from 0 at the top of the list and scrolling is not taken into account, so this
    // suits short lists that have not scrolled.
    void pick_entry(int row) { headless_.click(to_zip(), 1 + row, 1); }
    void remove_entry(int row) { headless_.dbl_click(to_zip(), 1 + row, 1); }
    void press(std::string_view button) { headless_.click(zip().button(button), 1, 2); }
    void type_into(std::string_view box, const std::string& text) {
        // The click gives the box the focus; the text then arrives as key strokes, unlike
        // set_text(), which tests use to replace the whole contents at once.
        headless_.click(zip().text_box(box), 1, 1);
        headless_.type(text);
    }
    void type_comment_lines(const std::vector<std::string>& lines) {
        headless_.click(zip().text_box("txtZipComments"), 1, 1);
        for (std::size_t i = 0; i < lines.size(); ++i) {
            // Enter goes between lines and not after the last one, so the comment gets no trailing
            // line end.
            if (i > 0) headless_.enter();
            headless_.type(lines[i]);
        }
    }
    std::vector<std::string> texts() const {
        std::vector<std::string> out;
        for (const auto& box : headless_.message_boxes()) out.push_back(box.text);
        return out;
    }
    std::string last_command() const {
        return program_.commands_run().empty() ? "" : program_.commands_run().back();
    }
    std::string unzip(const std::string& option, const std::string& archive) const {
        // The quotes keep the shell from splitting the host path, and error output is merged in so
        // that a failed check can see it.
        return shell_output("unzip " + option + " '" + host(archive).string() + "' 2>&1");
    }
    // Member names of an archive, as unzip -Z1 lists them.
    std::vector<std::string> members(const std::string& archive) const {
        std::vector<std::string> names;
        // Error output is dropped here, since each line that remains is taken as a member name.
        std::string out = shell_output("unzip -Z1 '" + host(archive).string() + "' 2>/dev/null");
        std::size_t start = 0;
        // Cuts at each line feed: "A.WAD\nB.WAD\n" gives ends 5 and 11, and the search from 12
        // finds nothing and stops. Text after the last line feed would not be counted.
        for (std::size_t end; (end = out.find('\n', start)) != std::string::npos; start = end + 1)
            names.push_back(out.substr(start, end - start));
        return names;
    }
    void make_zip(const std::string& archive, const ZipMembers& members) {
        // The qualified name is needed: inside the class, plain make_zip finds this method and
        // hides the free function.
        const CommandOutcome zipped = zorpel::testing::make_zip(host(archive), members);
        ASSERT_EQ(zipped.status, 0) << zipped.output;
    }
};

TEST_F(ZipFilesTest, ZipItWithACommentAndMoveBuildsTheArchiveAndMovesTheFiles) {
    write_file("WADS/A.WAD", std::string(3000, 'a'));
    write_file("WADS/README.TXT", "read me\r\n");
    open_dialog();
    add("README.TXT");
    pick("A.WAD");
    type_into("txtZipName", "MYMAPS");
    press("cmdAddFile");
    // README.TXT was added first, so this order shows that the list sorts. A.WAD came in through
    // Add File, which takes the name selected in the file list.
    EXPECT_EQ(to_zip().items(), (std::vector<std::string>{"A.WAD", "README.TXT"}));
    EXPECT_EQ(zip_name(), "MYMAPS") << "a WAD added under a typed zip name keeps that name";
    headless_.click(zip().check_box("chkMove"), 0, 1);
    ASSERT_EQ(zip().check_box("chkMove").value(), 1);
    type_comment_lines({"  Two maps", "and a readme  "});
    // Taken just before zipping, so the comparison below shows that a successful run does not
    // beep.
    const int bells = headless_.driver.bell_count();

    press("cmdZip");

    // The comment brings in -z and the redirected COMMENT.TXT, Move brings in -m. The archive is
    // named by full path without an extension, while the files need no path because C:\WADS is
    // current.
    EXPECT_EQ(last_command(), "pkzip  -z  -m C:\\WADS\\MYMAPS A.WAD README.TXT >NUL <COMMENT.TXT");
    // The comment box's line end becomes a blank: pkzip reads one line.
    EXPECT_EQ(texts(), std::vector<std::string>{"Two maps and a readme"});
    EXPECT_EQ(headless_.driver.bell_count(), bells);
    EXPECT_EQ(members("WADS/MYMAPS.ZIP"), (std::vector<std::string>{"A.WAD", "README.TXT"}));
    EXPECT_NE(unzip("-z", "WADS/MYMAPS.ZIP").find("Two maps and a readme"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(host("WADS/A.WAD")));
    EXPECT_FALSE(std::filesystem::exists(host("WADS/README.TXT")));
    EXPECT_EQ(read_file("WADS/comment.txt"), "Two maps and a readme\r\n") << "stays after zipping";
    // Cleared, with Move still ticked; both file boxes show the new archive.
    EXPECT_EQ(zip_name(), "");
    EXPECT_EQ(to_zip().list_count(), 0);
    EXPECT_EQ(zip().text_box("txtZipComments").text(), "");
    EXPECT_EQ(zip().check_box("chkMove").value(), 1);
    const auto& launcher_files = form("Zipcont").file_list("FileBox").items();
    EXPECT_NE(std::find(launcher_files.begin(), launcher_files.end(), "MYMAPS.ZIP"),
              launcher_files.end());
    const auto& own_files = files().items();
    EXPECT_NE(std::find(own_files.begin(), own_files.end(), "MYMAPS.ZIP"), own_files.end());
}

TEST_F(ZipFilesTest, ZipItExtendsTheArchiveClickedWithTheNamesInSortedOrder) {
    make_zip("WADS/OLD.ZIP", {{"X.WAD", "old level"}});
    write_file("WADS/B.WAD", "bee");
    // Lower case on the host, yet listed, added and passed to pkzip as A.TXT.
    write_file("WADS/a.txt", "ay");
    open_dialog();
    add("B.WAD");
    add("A.TXT");
    add("A.TXT");
    EXPECT_EQ(to_zip().items(), (std::vector<std::string>{"A.TXT", "B.WAD"}))
        << "once each, sorted";
    // A click on an archive names it the target, and only a click.
    pick("OLD.ZIP");
    // The name is taken without its extension, and the names already collected stay in the list.
    EXPECT_EQ(zip_name(), "OLD");
    EXPECT_TRUE(zip().button("cmdEditComments").enabled());
    EXPECT_EQ(to_zip().list_count(), 2);
    // Five blanks count as an empty comment, so neither -z nor a comment file may appear below.
    type_into("txtZipComments", "     ");

    press("cmdZip");

    EXPECT_EQ(last_command(), "pkzip C:\\WADS\\OLD A.TXT B.WAD >NUL") << "blanks are no comment";
    EXPECT_TRUE(texts().empty());
    // The old member stays first and the new ones follow in the order of the command line.
    EXPECT_EQ(members("WADS/OLD.ZIP"), (std::vector<std::string>{"X.WAD", "A.TXT", "B.WAD"}));
    EXPECT_TRUE(std::filesystem::exists(host("WADS/B.WAD"))) << "without Move the files stay";
    EXPECT_TRUE(std::filesystem::exists(host("WADS/a.txt")));
    EXPECT_FALSE(std::filesystem::exists(host("WADS/comment.txt")));
}

TEST_F(ZipFilesTest, AddingAndRemovingNames) {
    write_file("WADS/E1M1.WAD", "1");
    write_file("WADS/E1M2.WAD", "2");
    write_file("WADS/NOTES.TXT", "n");
    open_dialog();
    add("NOTES.TXT");
    EXPECT_EQ(zip_name(), "") << "only a WAD names the archive";
    add("E1M1.WAD");
    EXPECT_EQ(zip_name(), "E1M1");
    // The double-click's first click on a non-archive clears the name first.
    add("E1M2.WAD");
    EXPECT_EQ(zip_name(), "E1M2");
    EXPECT_EQ(to_zip().items(), (std::vector<std::string>{"E1M1.WAD", "E1M2.WAD", "NOTES.TXT"}));
    // Add File keeps a name that is there.
    zip().text_box("txtZipName").set_text("MINE");
    press("cmdAddFile");
    EXPECT_EQ(zip_name(), "MINE");
    EXPECT_EQ(to_zip().list_count(), 3);
    zip().text_box("txtZipName").set_text("E1M1");

    // A double-click removes the entry; the last one leaves the zip name.
    remove_entry(0);
    remove_entry(0);
    EXPECT_EQ(to_zip().items(), std::vector<std::string>{"NOTES.TXT"});
    remove_entry(0);
    EXPECT_EQ(to_zip().list_count(), 0);
    EXPECT_EQ(zip_name(), "E1M1");

    // Remove empties the zip name with the last entry.
    add("E1M2.WAD");
    add("NOTES.TXT");
    zip().text_box("txtZipName").set_text("E1M1");
    // Row 1 is NOTES.TXT. Removing it leaves one entry, so the zip name must survive this press
    // and go only with the next one.
    pick_entry(1);
    press("cmdRemoveFile");
    EXPECT_EQ(to_zip().items(), std::vector<std::string>{"E1M2.WAD"});
    EXPECT_EQ(zip_name(), "E1M1");
    pick_entry(0);
    press("cmdRemoveFile");
    EXPECT_EQ(to_zip().list_count(), 0);
    EXPECT_EQ(zip_name(), "");

    // A click on a non-archive clears a typed name and hides SAVE.
    write_file("WADS/OLD.ZIP", "");
    pick("OLD.ZIP");
    press("cmdEditComments");
    EXPECT_TRUE(zip().button("cmdSaveComments").visible());
    pick("NOTES.TXT");
    EXPECT_EQ(zip_name(), "");
    EXPECT_FALSE(zip().button("cmdEditComments").enabled());
    EXPECT_FALSE(zip().button("cmdSaveComments").visible());
    EXPECT_TRUE(program_.commands_run().empty());
}

TEST_F(ZipFilesTest, ZipItRefusesWithoutAUsableZipNameOrFiles) {
    write_file("WADS/A.WAD", "a");
    // One refused attempt: the typed zip name, whether A.WAD is in the list, and the single
    // message expected.
    struct Case {
        std::string name;
        bool add_file;
        std::string message;
    };
    // The first case lacks both name and files and gets the name message, so the name is checked
    // before the list. Of the unusable names, a blank would split into two arguments, ">" would
    // redirect output, "..\UP" carries a path and NUL is a DOS device.
    const std::vector<Case> cases = {
        {"", false, "Hey! Gotta have a Zip Name."},
        {"", true, "Hey! Gotta have a Zip Name."},
        {"MAPS", false, "Nothing To Zip!"},
        {"A B", true,
         "Can't Use Zip Name A B" + NL + NL + "A Zip Name is one DOS file name, without a path."},
        {"X>Y", true,
         "Can't Use Zip Name X>Y" + NL + NL + "A Zip Name is one DOS file name, without a path."},
        {"..\\UP", true,
         "Can't Use Zip Name ..\\UP" + NL + NL +
             "A Zip Name is one DOS file name, without a path."},
        {"NUL", true,
         "Can't Use Zip Name NUL" + NL + NL + "A Zip Name is one DOS file name, without a path."},
    };
    open_dialog();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        while (to_zip().list_count() > 0) to_zip().remove_item(0);
        if (c.add_file) add("A.WAD");
        // Must follow add(), because adding A.WAD writes "A" into the zip name box and would
        // replace the case's name.
        zip().text_box("txtZipName").set_text(c.name);
        headless_.clear_message_boxes();
        const int bells = headless_.driver.bell_count();
        press("cmdZip");
        EXPECT_EQ(texts(), std::vector<std::string>{c.message});
        // Exactly one beep for each refusal.
        EXPECT_EQ(headless_.driver.bell_count(), bells + 1);
    }
    EXPECT_TRUE(program_.commands_run().empty());
    EXPECT_TRUE(std::filesystem::exists(host("WADS/A.WAD")));
}

TEST_F(ZipFilesTest, AFailedZipIsReportedAndKeepsTheListAndTheFiles) {
    write_file("WADS/A.WAD", "a");
    write_file("WADS/B.WAD", "b");
    open_dialog();
    add("A.WAD");
    add("B.WAD");
    headless_.click(zip().check_box("chkMove"), 0, 1);
    std::filesystem::remove(host("WADS/B.WAD"));  // gone behind the dialog's back

    press("cmdZip");

    // The archive is called B because the WAD added last gives the name. B.WAD is still passed
    // although it is gone, so it is pkzip that fails here and not a check in the dialog.
    EXPECT_EQ(last_command(), "pkzip  -m C:\\WADS\\B A.WAD B.WAD >NUL");
    EXPECT_EQ(texts(), std::vector<std::string>{"PKZIP Could Not Zip B" + NL + NL +
                                                "The list is kept; nothing was moved."});
    EXPECT_FALSE(std::filesystem::exists(host("WADS/B.ZIP")));
    EXPECT_TRUE(std::filesystem::exists(host("WADS/A.WAD")))
        << "Move deletes nothing when zipping failed";
    EXPECT_EQ(zip_name(), "B");
    EXPECT_EQ(to_zip().items(), (std::vector<std::string>{"A.WAD", "B.WAD"}));
}

TEST_F(ZipFilesTest, AFileFromAnotherDirectoryIsZippedAndMovedFromThere) {
    write_file("DOOM/E1.WAD", "the chosen one");
    // A decoy: had the command passed the bare name, pkzip would have taken this file from the
    // current directory C:\WADS.
    write_file("WADS/E1.WAD", "same name, other file");
    open_dialog();
    headless_.click(zip().check_box("chkMove"), 0, 1);
    zip().dir_list("dirZipFiles").set_path("C:\\DOOM");
    headless_.run_until_idle();
    ASSERT_EQ(files().path(), "C:\\DOOM");
    add("E1.WAD");

    press("cmdZip");

    // A file outside the current directory is passed with its full path, while the archive still
    // goes to the WAD directory.
    EXPECT_EQ(last_command(), "pkzip  -m C:\\WADS\\E1 C:\\DOOM\\E1.WAD >NUL");
    EXPECT_EQ(members("WADS/E1.ZIP"), std::vector<std::string>{"E1.WAD"});
    EXPECT_NE(unzip("-p", "WADS/E1.ZIP").find("the chosen one"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(host("DOOM/E1.WAD")));
    // The decoy is untouched, so Move deleted the file that was zipped and not its namesake.
    EXPECT_EQ(read_file("WADS/E1.WAD"), "same name, other file");
}

TEST_F(ZipFilesTest, SaveSetsTheCommentOfTheSelectedArchive) {
    write_file("WADS/X.WAD", "level");
    make_zip("WADS/OLD.ZIP", {{"X.WAD", "level"}});
    open_dialog();
    pick("OLD.ZIP");
    press("cmdEditComments");
    EXPECT_TRUE(zip().button("cmdSaveComments").visible());
    EXPECT_TRUE(zip().text_box("txtZipComments").has_focus());
    headless_.type(" A new comment ");
    press("cmdSaveComments");

    // The bare name is enough because the archive lies in the current directory. Here the
    // extension is given, unlike in the command that builds an archive.
    EXPECT_EQ(last_command(), "pkzip -z OLD.ZIP > NUL <comment.txt");
    EXPECT_NE(unzip("-z", "WADS/OLD.ZIP").find("A new comment"), std::string::npos);
    EXPECT_EQ(members("WADS/OLD.ZIP"), std::vector<std::string>{"X.WAD"});
    // Saving removes the comment file afterwards, whereas Zip It leaves it in place.
    EXPECT_FALSE(std::filesystem::exists(host("WADS/comment.txt")));
    EXPECT_EQ(zip().text_box("txtZipComments").text(), "");
    EXPECT_FALSE(zip().button("cmdSaveComments").visible());
    EXPECT_TRUE(texts().empty());
    EXPECT_EQ(zip().button("cmdZip").caption(), "ZIP IT")
        << "set when the comment box lost the focus";

    // An empty comment runs nothing and leaves the archive's comment.
    const auto runs = program_.commands_run().size();
    press("cmdEditComments");
    press("cmdSaveComments");
    EXPECT_EQ(program_.commands_run().size(), runs);
    EXPECT_NE(unzip("-z", "WADS/OLD.ZIP").find("A new comment"), std::string::npos);
    EXPECT_FALSE(zip().button("cmdSaveComments").visible());
}

TEST_F(ZipFilesTest, ASaveThatFailsIsReportedAndKeepsTheComment) {
    // Has the extension that lets the dialog offer comment editing, but contents that make pkzip
    // fail.
    write_file("WADS/BAD.ZIP", "not a zip archive");
    open_dialog();
    pick("BAD.ZIP");
    press("cmdEditComments");
    headless_.type("lost?");
    press("cmdSaveComments");
    EXPECT_EQ(last_command(), "pkzip -z BAD.ZIP > NUL <comment.txt");
    EXPECT_EQ(texts(), std::vector<std::string>{"PKZIP Could Not Set The Comment Of BAD.ZIP"});
    // The text and the SAVE button both stay after a failure, so the player can try again without
    // retyping. The comment file is removed all the same.
    EXPECT_EQ(zip().text_box("txtZipComments").text(), "lost?");
    EXPECT_TRUE(zip().button("cmdSaveComments").visible());
    EXPECT_FALSE(std::filesystem::exists(host("WADS/comment.txt")));
    EXPECT_EQ(read_file("WADS/BAD.ZIP"), "not a zip archive");
}

TEST_F(ZipFilesTest, DeleteAsksAndDeletesTheSelectedFile) {
    write_file("WADS/OLD.TXT", "x");
    write_file("TOP.TXT", "t");
    open_dialog();
    // Nothing has been clicked yet, so the dialog reports that instead of asking for confirmation.
    press("cmdDeleteFile");
    EXPECT_EQ(texts(), std::vector<std::string>{"Nothing Selected"});

    pick("OLD.TXT");
    headless_.clear_message_boxes();
    // Queued before the press, because the box is answered while the button's handler runs. It
    // serves that one question; the next press gets the headless default, which confirms.
    headless_.answer(forms::msgbox::kNo);
    press("cmdDeleteFile");
    ASSERT_EQ(headless_.message_boxes().size(), 1u);
    EXPECT_EQ(headless_.message_boxes()[0].text, "Delete OLD.TXT?");
    EXPECT_EQ(headless_.message_boxes()[0].title, "DELETE FILE");
    EXPECT_EQ(headless_.message_boxes()[0].buttons, (std::vector<std::string>{"Yes", "No"}));
    EXPECT_TRUE(std::filesystem::exists(host("WADS/OLD.TXT")));

    headless_.clear_message_boxes();
    press("cmdDeleteFile");
    EXPECT_EQ(texts(), (std::vector<std::string>{"Delete OLD.TXT?", "C:\\WADS\\OLD.TXT Deleted!"}));
    EXPECT_FALSE(std::filesystem::exists(host("WADS/OLD.TXT")));
    // The list must have dropped the name by itself: no helper that refreshes it has run since the
    // deletion.
    const auto& listed = files().items();
    EXPECT_EQ(std::find(listed.begin(), listed.end(), "OLD.TXT"), listed.end());

    // In the root the path has one backslash.
    zip().dir_list("dirZipFiles").set_path("C:\\");
    // The new path reaches the file list once pending events are handled, so this has to come
    // before the pick.
    headless_.run_until_idle();
    pick("TOP.TXT");
    headless_.clear_message_boxes();
    press("cmdDeleteFile");
    EXPECT_EQ(texts(), (std::vector<std::string>{"Delete TOP.TXT?", "C:\\TOP.TXT Deleted!"}));
    EXPECT_FALSE(std::filesystem::exists(host("TOP.TXT")));
}

TEST_F(ZipFilesTest, CloseAndEscHideTheDialogWhichKeepsItsContents) {
    write_file("WADS/A.WAD", "a");
    open_dialog();
    add("A.WAD");
    headless_.click(zip().check_box("chkMove"), 0, 1);
    type_into("txtZipComments", "kept");
    press("cmdClose");
    // Closing hides the form without unloading it, which is why the controls still hold their
    // values when it is shown again.
    EXPECT_FALSE(zip().visible());
    reopen();
    EXPECT_EQ(zip_name(), "A");
    EXPECT_EQ(to_zip().items(), std::vector<std::string>{"A.WAD"});
    EXPECT_EQ(zip().text_box("txtZipComments").text(), "kept");
    EXPECT_EQ(zip().check_box("chkMove").value(), 1);
    // Puts the focus into a text box first, so Esc is shown to close the dialog from there too.
    headless_.click(zip().text_box("txtZipName"), 1, 1);
    headless_.esc();
    EXPECT_FALSE(zip().visible());
    EXPECT_TRUE(program_.commands_run().empty());
}

TEST_F(ZipFilesTest, OutsideProblemsAreReportedAndRunOrChangeNothing) {
    write_file("WADS/A.WAD", "a");
    open_dialog();
    add("A.WAD");
    // The comment matters: without one, zipping would not write comment.txt and the first problem
    // below could not arise.
    type_into("txtZipComments", "hello");

    // comment.txt cannot be written: a directory stands in its place.
    std::filesystem::create_directories(host("WADS/comment.txt"));
    press("cmdZip");
    ASSERT_EQ(texts().size(), 2u);
    // The comment is shown before the file is written, so its box comes ahead of the error.
    EXPECT_EQ(texts()[0], "hello");
    // rfind with position 0 tests for a prefix; the rest of the message is the system's reason,
    // whose wording is not fixed here.
    EXPECT_EQ(texts()[1].rfind("Can't Write COMMENT.TXT" + NL + NL, 0), 0u) << texts()[1];
    EXPECT_TRUE(program_.commands_run().empty());
    std::filesystem::remove(host("WADS/comment.txt"));

    // The command interpreter cannot be started.
    program_.runner = [](std::string_view) -> int { throw std::runtime_error("no interpreter"); };
    headless_.clear_message_boxes();
    press("cmdZip");
    EXPECT_EQ(texts(), (std::vector<std::string>{"hello", "Can't Run The Command Interpreter" + NL +
                                                              NL + "no interpreter"}));
    EXPECT_FALSE(form("Infobox").visible()) << "the wait box goes away";
    EXPECT_EQ(to_zip().items(), std::vector<std::string>{"A.WAD"});
    EXPECT_EQ(zip().text_box("txtZipComments").text(), "hello");

    // A WAD path that would not read as one path on the command line.
    const auto runs = program_.commands_run().size();
    // Changed while the dialog is open, so the path is read again at each press. The blank would
    // make two arguments of it.
    program_.values.WadPath = "C:\\MY WADS";
    headless_.clear_message_boxes();
    press("cmdZip");
    // No "hello" box this time: the path is checked before the comment is shown or written.
    EXPECT_EQ(texts(), std::vector<std::string>{"Can't Zip Into Wad Path C:\\MY WADS"});
    EXPECT_EQ(program_.commands_run().size(), runs);
}

TEST_F(ZipFilesTest, EditCmtsWithoutAnArchiveSelectedSaysSo) {
    write_file("WADS/OLD.ZIP", "");
    open_dialog();
    pick("OLD.ZIP");
    // The archive is deleted: the list loses its selection, the button stays enabled.
    press("cmdDeleteFile");
    // A precondition of the test: with the button disabled, the press below would not reach the
    // message.
    ASSERT_TRUE(zip().button("cmdEditComments").enabled());
    headless_.clear_message_boxes();
    press("cmdEditComments");
    EXPECT_EQ(texts(),
              std::vector<std::string>{"Can Only Edit/Add Comments" + NL + "     to Zipped Files"});
    EXPECT_FALSE(zip().button("cmdSaveComments").visible());
}

TEST_F(ZipFilesTest, AFileThatCannotBeDeletedIsNotReportedDeleted) {
    write_file("WADS/GONE.TXT", "g");
    open_dialog();
    pick("GONE.TXT");
    // Removed on the host after the pick, so the list still shows the name and the question is
    // still asked; the failure comes from the deletion itself.
    std::filesystem::remove(host("WADS/GONE.TXT"));
    press("cmdDeleteFile");
    ASSERT_EQ(texts().size(), 2u);
    EXPECT_EQ(texts()[0], "Delete GONE.TXT?");
    EXPECT_EQ(texts()[1].rfind("Can't Delete C:\\WADS\\GONE.TXT" + NL + NL, 0), 0u) << texts()[1];
}

TEST_F(ZipFilesTest, LoadTurnsTheShadowOffAndUnloadPutsTheStartDirectoryBack) {
    open_dialog();
    EXPECT_EQ(headless_.app.display_setting(forms::display::kShadow), 0);
    ASSERT_EQ(dos_.current_directory(), "C:\\WADS");
    // Unloading goes further than hiding: it gives back the directory that opening the dialog had
    // changed to C:\WADS.
    zip().unload();
    EXPECT_EQ(dos_.current_directory(), "C:\\DOOM") << "the directory current at start-up";
}

TEST_F(ZipFilesTest, ChoosingADriveShowsItsCurrentDirectory) {
    std::filesystem::create_directories(root_ / "D" / "LEVELS");
    std::ofstream(root_ / "D" / "LEVELS" / "X.WAD") << "x";
    // The host directory lies inside the root of C: and is mounted a second time as a drive of its
    // own.
    dos_.drives().mount('D', root_ / "D");
    // DOS keeps a current directory for each drive, so D: remembers LEVELS although open_dialog()
    // then makes C:\WADS current.
    ASSERT_TRUE(dos_.change_directory("D:\\LEVELS").ok());
    open_dialog();
    ASSERT_TRUE(zip().drive_list("drvZipDrive").set_drive("d:"));
    headless_.run_until_idle();
    EXPECT_EQ(zip().dir_list("dirZipFiles").path(), "D:\\LEVELS");
    EXPECT_EQ(files().path(), "D:\\LEVELS");
    // Exactly one name, so the list shows D:\LEVELS and neither the root of D: nor the old
    // directory.
    EXPECT_EQ(files().items(), std::vector<std::string>{"X.WAD"});
}

TEST_F(ZipFilesTest, SaveReachesAnArchiveOutsideTheCurrentDirectory) {
    write_file("DOOM/X.WAD", "level");
    make_zip("DOOM/OLD.ZIP", {{"X.WAD", "level"}});
    // A decoy with the same name in the current directory. A command with the bare name would
    // reach this file, and its unchanged bytes are checked at the end.
    write_file("WADS/OLD.ZIP", "same name, not a zip");
    open_dialog();
    zip().dir_list("dirZipFiles").set_path("C:\\DOOM");
    headless_.run_until_idle();
    pick("OLD.ZIP");
    press("cmdEditComments");
    headless_.type("Far away");
    press("cmdSaveComments");
    // The archive gets its full path, while comment.txt stays a bare name because it is written to
    // the current directory.
    EXPECT_EQ(last_command(), "pkzip -z C:\\DOOM\\OLD.ZIP > NUL <comment.txt");
    EXPECT_NE(unzip("-z", "DOOM/OLD.ZIP").find("Far away"), std::string::npos);
    EXPECT_EQ(read_file("WADS/OLD.ZIP"), "same name, not a zip");
    EXPECT_TRUE(texts().empty());
}

TEST_F(ZipFilesTest, ADriveThatCannotBeReadIsReported) {
    std::filesystem::create_directories(root_ / "D");
    dos_.drives().mount('D', root_ / "D");
    open_dialog();
    // The drive stays mounted and listed while its root vanishes, so the failure appears when the
    // drive is chosen. The plain remove works because the directory is empty.
    std::filesystem::remove(root_ / "D");
    zip().drive_list("drvZipDrive").set_drive("d:");
    headless_.run_until_idle();
    EXPECT_EQ(texts(), std::vector<std::string>{"Can't Read Drive d:"});
    // After the failure the directory list still shows the last path that could be read.
    EXPECT_EQ(zip().dir_list("dirZipFiles").path(), "C:\\WADS");
}

}  // namespace
}  // namespace zorpel::testing
