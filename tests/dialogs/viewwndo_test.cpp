/*
 * Checks the launcher's View button from end to end in a headless program: which member is
 * extracted, what the viewer form shows or prints, and what stays on disk. A test builds an
 * archive, chooses it by keys and calls press_view, which queues the player's steps and then
 * clicks View. View takes its member from the caption of lblViewBox, so a test can aim it at
 * another member by overwriting that caption. Results are read from the recorded message boxes,
 * the bell count, the logged DOS commands and the files under DOOM. A few tests call the dialog's
 * own functions directly, to pin down trimming, print layout and load errors.
 */
#include "dialogs/viewwndo.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "launcher/zipcont_fixture.h"
#include "ui/program.h"
#include "ui/view_member.h"

namespace zorpel::testing {
namespace {

using namespace std::string_literals;

class ViewwndoTest : public ZipcontFixture {
  protected:
    // printed_path() may be called this early because the base fixture, which supplies host(), is
    // already constructed. cat copies its standard input, so the file holds the print job byte for
    // byte.
    ViewwndoTest() {
        // Printing lands in a file of the test's own; nothing reaches a printer.
        program_.print_command = {"/bin/sh", "-c", "cat > '" + printed_path().string() + "'"};
    }

    std::filesystem::path printed_path() const { return host("printed.out"); }

    forms::Form& viewer() { return form("Viewwndo"); }
    forms::Form& main_window() { return form("Dm_mdi"); }
    std::string view_text() { return viewer().text_box("txtView").text(); }

    // An archive holding `members`, chosen in the launcher like a player would.
    void open_archive(const Members& members) {
        make_zip("TEXTS.ZIP", members);
        open_launcher();
        choose_archive_by_keys("TEXTS.ZIP");
        // Choosing the archive may leave boxes behind; dropping them lets a test expect exactly
        // the boxes that View raises.
        headless_.clear_message_boxes();
    }

    // Clicks View; once the viewer waits for the player, each step runs at
    // one wait for input (the events a step queues are handled before the
    // next step), and the last must close it. Returns whether the viewer was
    // shown.
    bool press_view(std::vector<std::function<void()>> steps = {}) {
        // The steps are queued before the click because the click returns only after the viewer
        // has closed. They hold a reference to this local, so pass steps only where the viewer is
        // expected to open and run them.
        bool shown = false;
        for (std::size_t i = 0; i < steps.size(); ++i)
            headless_.on_idle([this, &shown, i, step = std::move(steps[i])] {
                // Only the first step samples visibility, since a later one may find the viewer
                // closing. With no steps nothing sets the flag and the result is false; the check
                // after the click then shows that no viewer stayed open.
                if (i == 0) shown = viewer().visible();
                step();
            });
        headless_.click(launcher().button("ViewButton"), 1, 3);
        EXPECT_FALSE(viewer().loaded() && viewer().visible()) << "the viewer is still open";
        return shown;
    }

    // Extractions of members other than WADs (a chosen archive's WAD is
    // extracted for its level).
    std::vector<std::string> extractions() const {
        std::vector<std::string> found;
        // The output redirection follows the member name directly, as in "README.TXT>NUL", so
        // ".WAD>" matches a WAD member and not an archive or folder whose name merely contains
        // WAD.
        for (const std::string& line : commands_starting("pkunzip -e"))
            if (line.find(".WAD>") == std::string::npos) found.push_back(line);
        return found;
    }
    // A running total, so a test compares it with an earlier reading or relies on nothing having
    // rung before View.
    int bells() const { return headless_.driver.bell_count(); }
    // True only if both menus are enabled. Its negation does not prove that both are off, so a
    // test for that must look at each menu.
    bool menus_enabled() {
        return main_window().menu("mnuFile").enabled() && main_window().menu("mnuUtil").enabled();
    }
};

TEST_F(ViewwndoTest, TextMemberIsShownInTheViewerAndTheCopyRemoved) {
    open_archive({{"LEVEL.WAD", tiny_wad()}, {"README.TXT", "Hello there\r\nSecond line\r\n"}});
    ASSERT_EQ(launcher().label("lblViewBox").caption(), "README.TXT");
    EXPECT_EQ(viewer().caption(), "[ View ]");

    // These hold only while the viewer is open, so the step records them and the checks follow
    // once it has closed.
    bool menus_off = false, copy_gone = false, on_screen = false;
    std::string title, text;
    const bool shown = press_view({[&] {
        title = viewer().caption();
        text = view_text();
        menus_off =
            !main_window().menu("mnuFile").enabled() && !main_window().menu("mnuUtil").enabled();
        // The copy must be gone while the text is still on screen: the built-in viewer works from
        // the text box, not from the file.
        copy_gone = !std::filesystem::exists(host("DOOM/README.TXT"));
        on_screen = headless_.screen_contains("Hello there") &&
                    headless_.screen_contains("README.TXT") && headless_.screen_contains("PRINT");
        headless_.esc();
    }});
    EXPECT_TRUE(shown);
    EXPECT_EQ(title, "README.TXT");
    EXPECT_EQ(text, "Hello there\r\nSecond line");
    EXPECT_TRUE(menus_off);
    EXPECT_TRUE(copy_gone);
    EXPECT_TRUE(on_screen);
    EXPECT_TRUE(menus_enabled());
    EXPECT_EQ(extractions(),
              std::vector<std::string>{"pkunzip -e -o C:\\WADS\\TEXTS.ZIP README.TXT>NUL"});
    EXPECT_TRUE(headless_.message_boxes().empty());

    // The copy was deleted, so a second View extracts the member afresh.
    EXPECT_TRUE(press_view({[&] { headless_.esc(); }}));
    EXPECT_EQ(extractions().size(), 2u);
    EXPECT_FALSE(std::filesystem::exists(host("DOOM/README.TXT")));
}

TEST_F(ViewwndoTest, ViewShowsTheWholeTextLessOnlyItsFinalLineEnd) {
    // The bytes stored in the archive and the text the box should hold.
    struct Case {
        const char* what;
        std::string bytes;
        std::string shown;
    };
    // At most one line end is dropped: "a\r\n\r\n" keeps its first and shows as "a\r\n". A closing
    // 0x1A goes before that, so "text\r\n\x1a" shows as "text", but a 0x1A with more bytes after
    // it is kept. The s suffix is needed for the binary case, as a plain literal would end at the
    // NUL.
    const std::vector<Case> cases = {
        {"no final line end", "THE END.", "THE END."},
        {"bare LF lines", "one\ntwo\n", "one\ntwo"},
        {"end-of-file mark", "text\r\n\x1a", "text"},
        {"blank last line kept", "a\r\n\r\n", "a\r\n"},
        {"empty file", "", ""},
        {"binary bytes as stored",
         "\x01\x00\xff\x1a"
         "z"s,
         "\x01\x00\xff\x1a"
         "z"s},
        {"largest file", std::string(dialogs::kMaxViewBytes, 'x'),
         std::string(dialogs::kMaxViewBytes, 'x')},
    };
    std::vector<std::pair<std::string, std::string>> members;
    for (std::size_t i = 0; i < cases.size(); ++i)
        members.emplace_back("T" + std::to_string(i) + ".TXT", cases[i].bytes);
    open_archive(members);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].what);
        const std::string name = "T" + std::to_string(i) + ".TXT";
        launcher().label("lblViewBox").set_caption(name);
        std::string text;
        EXPECT_TRUE(press_view({[&] {
            text = view_text();
            headless_.esc();
        }}));
        EXPECT_EQ(text, cases[i].shown);
        EXPECT_FALSE(std::filesystem::exists(host("DOOM/" + name)));
    }
    EXPECT_TRUE(headless_.message_boxes().empty());
}

TEST_F(ViewwndoTest, FileOfThirtyThousandBytesIsRefusedAndItsCopyRemoved) {
    // One byte over the limit. The "largest file" case of the previous test is exactly at it and
    // must open, so the two together fix the boundary.
    open_archive({{"BIG.TXT", std::string(dialogs::kMaxViewBytes + 1, 'y')}});
    const int bells_before = bells();
    EXPECT_FALSE(press_view());
    // Each entry is title, bar, text; a leading bar means an empty title. The size refusal comes
    // first, then the general failure message, with a single bell for both.
    EXPECT_EQ(titles_and_texts(), (std::vector<std::string>{
                                      "|Ooops... File is too big to view with internal viewer.",
                                      "|Big Time Trouble Opening Text File.",
                                  }));
    EXPECT_EQ(bells() - bells_before, 1);
    EXPECT_FALSE(viewer().visible());
    EXPECT_FALSE(std::filesystem::exists(host("DOOM/BIG.TXT")));
    EXPECT_TRUE(menus_enabled());
}

TEST_F(ViewwndoTest, RefusalsBeforeAnythingIsExtracted) {
    open_archive({{"MAP.WAD", tiny_wad()}, {"RUN.LMP", "demo"}, {"NOTE.TXT", "note"}});
    struct Case {
        std::string member;
        std::string message;
    };
    // The extension must be refused in either letter case, and an empty caption has its own
    // message.
    const std::vector<Case> cases = {
        {"", "|No File Selected"},
        {"MAP.WAD", "|Hey! It's gotta be a text file"},
        {"map.wad", "|Hey! It's gotta be a text file"},
        {"run.lmp", "|Hey! It's gotta be a text file"},
        {"RUN.LMP", "|Hey! It's gotta be a text file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.member);
        headless_.clear_message_boxes();
        launcher().label("lblViewBox").set_caption(c.member);
        EXPECT_FALSE(press_view());
        EXPECT_EQ(titles_and_texts(), std::vector<std::string>{c.message});
    }
    EXPECT_TRUE(extractions().empty());
    // A refused choice is silent; the bell belongs to failures, such as a member that cannot be
    // extracted.
    EXPECT_EQ(bells(), 0);
}

TEST_F(ViewwndoTest, MemberThatCannotBeExtractedRingsAndSaysSo) {
    open_archive({{"NOTE.TXT", "note"}});
    // The archive has no such member, so the extraction command does run, once, but yields no file
    // to show.
    launcher().label("lblViewBox").set_caption("GONE.TXT");
    EXPECT_FALSE(press_view());
    EXPECT_EQ(extractions().size(), 1u);
    EXPECT_EQ(titles_and_texts(), std::vector<std::string>{"|Big Time Trouble Extracting File."});
    EXPECT_EQ(bells(), 1);
    EXPECT_FALSE(viewer().visible());
}

TEST_F(ViewwndoTest, ViewerSettingIsTrimmedOfBlanksAndTrailingNuls) {
    struct Case {
        std::string field;
        std::string viewer;
    };
    // The fields are 24 bytes long, padded with blanks or NULs. The results fit blanks being
    // trimmed from both ends first and trailing NULs afterwards: in "LIST  " followed by NULs the
    // two blanks are not at the end when blanks are trimmed, so they stay. The other order would
    // give "LIST".
    const std::vector<Case> cases = {
        {std::string(24, ' '), ""},
        {std::string(24, '\0'), ""},
        {std::string(10, ' ') + std::string(14, '\0'), ""},
        {"LIST" + std::string(20, '\0'), "LIST"},
        {"  LIST /S" + std::string(15, ' '), "LIST /S"},
        {"LIST  " + std::string(18, '\0'), "LIST  "},
    };
    for (const Case& c : cases)
        EXPECT_EQ(dialogs::viewer_setting(c.field), c.viewer) << c.field.size();
}

TEST_F(ViewwndoTest, OutsideViewerGetsTheMemberAndItsCopyIsRemovedAfterwards) {
    open_archive({{"README.TXT", "read me"}});
    program_.record.viewer.set_bytes("LIST" + std::string(20, '\0'));
    bool copy_there_while_viewing = false;
    // The callback claims only lines starting with LIST, so the extraction before it still runs.
    // It has to look for the copy itself, because an outside viewer reads the file from disk and
    // the copy is deleted once the command returns.
    watch_commands({}, [&](const std::string& line) {
        if (line.rfind("LIST", 0) != 0) return false;
        copy_there_while_viewing = std::filesystem::exists(host("DOOM/README.TXT"));
        return true;
    });
    EXPECT_FALSE(press_view());
    EXPECT_EQ(program_.values.Viewer, "LIST");
    EXPECT_EQ(commands_starting("LIST"), std::vector<std::string>{"LIST README.TXT"});
    EXPECT_TRUE(copy_there_while_viewing);
    EXPECT_FALSE(std::filesystem::exists(host("DOOM/README.TXT")));
    EXPECT_FALSE(viewer().visible());
    EXPECT_TRUE(headless_.message_boxes().empty());

    // "zorpel" itself, and a field of blanks, name the built-in viewer.
    for (const std::string& field : {"zorpel"s, std::string(24, ' ')}) {
        program_.record.viewer.set_bytes(field);
        EXPECT_TRUE(press_view({[&] { headless_.esc(); }}));
    }
    // Still the one run from the first View: neither field started LIST again.
    EXPECT_EQ(commands_starting("LIST").size(), 1u);
}

TEST_F(ViewwndoTest, OutsideViewerLeavesAFileThatWasThereBeforeTheExtraction) {
    open_archive({{"README.TXT", "from the archive"}});
    // The file exists before View, and that alone changes the outcome: without it the extracted
    // copy would be deleted after LIST, as in the test above.
    write_file("DOOM/README.TXT", "the player's own");
    program_.record.viewer.store("LIST");
    watch_commands({}, [](const std::string& line) { return line.rfind("LIST", 0) == 0; });
    EXPECT_FALSE(press_view());
    EXPECT_EQ(commands_starting("LIST"), std::vector<std::string>{"LIST README.TXT"});
    EXPECT_TRUE(std::filesystem::exists(host("DOOM/README.TXT")));
}

TEST_F(ViewwndoTest, PrintSendsTheCentredTitleTwoBlankLinesAndTheText) {
    open_archive({{"README.TXT", "line one\r\nline two\r\n"}});
    std::string printed;
    // Printing and reading the result are separate steps, because the click is handled only after
    // the step that queued it has ended.
    EXPECT_TRUE(press_view({
        [&] { headless_.click(viewer().button("cmdPrintText"), 1, 3); },
        [&] {
            printed = read_file("printed.out");
            headless_.click(viewer().button("cmdClose"), 1, 3);
        },
    }));
    // The indent is (80 - 10) / 2 = 35 for the ten characters of the title. The two blank lines
    // each hold one space, and the line end that the viewer dropped from the text is added again.
    EXPECT_EQ(printed, std::string(35, ' ') + "README.TXT\r\n \r\n \r\nline one\r\nline two\r\n");
    EXPECT_TRUE(headless_.message_boxes().empty());
}

TEST_F(ViewwndoTest, PrintHeadingIndentRoundsHalvesToEven) {
    struct Case {
        std::size_t title_length;
        std::size_t indent;
    };
    // The indent is half of 80 less the title length. Length 11 gives 34.5 and 13 gives 33.5, and
    // both become 34; length 5 gives 37.5 and becomes 38. Rounding halves up would turn the first
    // into 35, cutting them off would turn the second into 33. Titles over 80 would give a
    // negative indent, which is held at 0.
    const std::vector<Case> cases = {{10, 35}, {11, 34}, {13, 34}, {5, 38},
                                     {79, 0},  {80, 0},  {81, 0},  {120, 0}};
    for (const Case& c : cases) {
        const std::string title(c.title_length, 'T');
        EXPECT_EQ(dialogs::print_job(title, "x"),
                  std::string(c.indent, ' ') + title + "\r\n \r\n \r\nx\r\n")
            << c.title_length;
    }
}

TEST_F(ViewwndoTest, PrinterThatCannotPrintIsReportedAndTheViewerStaysOpen) {
    open_archive({{"README.TXT", "text\r\n"}});
    // A program that does not exist replaces the shell command, so the job cannot start and
    // printed.out must not appear.
    program_.print_command = {"/nonexistent/lpr"};
    bool still_open = false;
    EXPECT_TRUE(press_view({
        [&] { headless_.click(viewer().button("cmdPrintText"), 1, 3); },
        [&] {
            still_open = viewer().visible();
            headless_.esc();
        },
    }));
    EXPECT_TRUE(still_open);
    ASSERT_EQ(headless_.message_boxes().size(), 1u);
    // rfind with position 0 tests for a prefix, which leaves the rest of the message open.
    EXPECT_EQ(headless_.message_boxes()[0].text.rfind("Printer Not Ready.\n\r", 0), 0u)
        << headless_.message_boxes()[0].text;
    EXPECT_EQ(bells(), 1);
    EXPECT_FALSE(std::filesystem::exists(printed_path()));
}

TEST_F(ViewwndoTest, ViewerIsReadOnlyAndClosesEveryWay) {
    open_archive({{"README.TXT", "keep me\r\nas I am\r\n"}});
    const std::string shown = "keep me\r\nas I am";
    struct Way {
        const char* what;
        std::function<void()> close;
    };
    // Tab goes from the text to PRINT and then to CLOSE, so one Tab tries Esc on a button and two
    // put Enter on CLOSE.
    const std::vector<Way> ways = {
        {"Esc in the text", [&] { headless_.esc(); }},
        {"CLOSE clicked", [&] { headless_.click(viewer().button("cmdClose"), 1, 3); }},
        {"Esc on PRINT", [&] { headless_.tab().esc(); }},
        {"Enter on CLOSE", [&] { headless_.tab().tab().enter(); }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.what);
        std::string after_typing;
        bool focus_in_text = false;
        int cursor_after_keys = -1;
        EXPECT_TRUE(press_view({
            [&] {
                // Read before any key is sent, as it concerns where the focus lands on opening.
                focus_in_text = viewer().text_box("txtView").has_focus();
                headless_.down()
                    .type("xyz")
                    .key(terminal::Key::Backspace)
                    .key(terminal::Key::Delete)
                    .enter();
            },
            [&] {
                after_typing = view_text();
                cursor_after_keys = viewer().text_box("txtView").sel_start();
                way.close();
            },
        }));
        EXPECT_TRUE(focus_in_text);
        EXPECT_EQ(after_typing, shown);
        // "keep me" and its CR LF take 9 characters, so offset 9 is the start of the second line.
        EXPECT_EQ(cursor_after_keys, 9)
            << "Down moves to the second line; nothing typed moves it on";
        EXPECT_TRUE(menus_enabled());
    }
    // None of the ways of closing may print, not even Esc with the focus on PRINT.
    EXPECT_FALSE(std::filesystem::exists(printed_path()));
}

TEST_F(ViewwndoTest, LoaderErrorIsReportedByNameAndTheFileKept) {
    // A directory where the text should be cannot be read as one.
    open_archive({{"NOTE.TXT", "note"}});
    std::filesystem::create_directories(host("DOOM/DIR.TXT"));
    // Called directly, because View would first try to extract the name from the archive and fail
    // there.
    EXPECT_FALSE(dialogs::LoadViewerText(program_, "DIR.TXT"));
    // The first box carries the error itself, the second names the file that was being opened.
    ASSERT_EQ(headless_.message_boxes().size(), 2u);
    EXPECT_EQ(headless_.message_boxes()[0].title, "OpenFile");
    EXPECT_NE(headless_.message_boxes()[0].text.find("\n\rCan't open specified file"),
              std::string::npos);
    EXPECT_EQ(titles_and_texts()[1], "OpenFile|trying to open: DIR.TXT");
    // A load error leaves the entry on disk, unlike the too-big refusal through View, which
    // removes the copy.
    EXPECT_TRUE(std::filesystem::is_directory(host("DOOM/DIR.TXT")));
}

}  // namespace
}  // namespace zorpel::testing
