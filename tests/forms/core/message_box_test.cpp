// Message boxes: buttons by style, answers by key and mouse, line ends and
// wrapping, the title, the harness's log with scripted answers, the bell.

#include <gtest/gtest.h>

#include <algorithm>

#include "test_layouts.h"

namespace zorpel::forms {
namespace {

using namespace testing;
using terminal::Key;

// Checks how message text is split into lines, how boxes are drawn and answered, and what the
// harness records about them. The MessageBoxes fixture makes boxes interactive: msg_box then
// blocks in its own loop, so show first registers an idle script that captures the screen and
// queues the answer. The MessageBoxLog tests leave that mode off, and there msg_box returns at
// once with the next scripted answer, or with the first button when none is left. Boxes are logged
// in both modes with text, title, style, buttons and answer.
TEST(MessageText, LineEndsAndWrapping) {
    // Lines hold at most 76 columns, so this string just fits and one more character forces a
    // break.
    const std::string x76(76, 'x');
    struct Case {
        const char* what;
        std::string text;
        std::vector<std::string> lines;
    };
    // In the blank case 70 + 1 + 10 = 81 columns are too many, so the line breaks at the blank,
    // which is dropped. Without a blank the break falls hard after column 76. A trailing line end
    // leaves an empty last line.
    const std::vector<Case> cases{
        {"LF", "one\ntwo", {"one", "two"}},
        {"CR", "one\rtwo", {"one", "two"}},
        {"CR LF is one line end", "one\r\ntwo", {"one", "two"}},
        {"LF CR is two", "one\n\rtwo", {"one", "", "two"}},
        {"LF LF", "a\n\nb", {"a", "", "b"}},
        {"trailing CR LF", "end\r\n", {"end", ""}},
        {"exactly 76 columns", x76, {x76}},
        {"77 without a blank", x76 + "y", {x76, "y"}},
        {"wrapped at the last blank",
         std::string(70, 'a') + " bbbbbbbbbb",
         {std::string(70, 'a'), "bbbbbbbbbb"}},
        {"a long second line wraps on its own",
         "short\n" + x76 + x76 + "zz",
         {"short", x76, x76, "zz"}},
    };
    for (const auto& c : cases) EXPECT_EQ(message_lines(c.text), c.lines) << c.what;
}

class MessageBoxes : public ::testing::Test {
  protected:
    void SetUp() override {
        // Without this, msg_box would answer by itself and neither draw a box nor read the keys.
        h.set_interactive_message_boxes(true);
        h.app.register_form(Layout{FormSpec{"Back", FormKind::Dialog, "Back", 2, 2, 10, 30}, {}});
        h.app.form("Back").show();
        h.run_until_idle();
    }
    // Shows a box; `script` runs once the box waits for input (the screen is
    // captured first) and queues the player's answer.
    int show(std::string_view text, int style, std::string_view title,
             const std::function<void()>& script) {
        // The script has to be registered before msg_box is called, because that call does not
        // return until the box is answered.
        h.on_idle([this, script] {
            screen = h.text_lines();
            // The box is a form of its own and is the active one while it waits; a script can use
            // this pointer to find its buttons.
            box = h.app.active_form();
            script();
        });
        return h.app.msg_box(text, style, title);
    }
    // Rows of the screen (trimmed) that contain `text`.
    int row_of(std::string_view text) const {
        // This searches the captured lines and not the live screen, so it still works after the
        // box has closed. The first matching row counts, and -1 means no match.
        for (std::size_t r = 0; r < screen.size(); ++r)
            if (screen[r].find(text) != std::string::npos) return static_cast<int>(r);
        return -1;
    }
    Headless h;
    std::vector<std::string> screen;
    Form* box = nullptr;
};

TEST_F(MessageBoxes, StylesShowTheirButtonsAndKeysGiveTheAnswers) {
    struct Case {
        int style;
        std::vector<std::string> buttons;
        std::function<void(terminal::HeadlessDriver&)> keys;
        int answer;
        const char* what;
    };
    using D = terminal::HeadlessDriver;
    // The answers are 1 for OK, 2 for Cancel, 6 for Yes and 7 for No. Esc picks the last button:
    // OK when it stands alone, otherwise Cancel or No.
    const std::vector<Case> cases{
        {0, {"OK"}, [](D& d) { d.push_key(Key::Enter); }, 1, "OK by Enter"},
        {0, {"OK"}, [](D& d) { d.push_key(Key::Escape); }, 1, "OK by Esc"},
        {1, {"OK", "Cancel"}, [](D& d) { d.push_key(Key::Enter); }, 1, "OK by Enter"},
        {1, {"OK", "Cancel"}, [](D& d) { d.push_key(Key::Escape); }, 2, "Cancel by Esc"},
        {1,
         {"OK", "Cancel"},
         [](D& d) {
             d.push_key(Key::Tab);
             d.push_key(Key::Enter);
         },
         2,
         "Cancel by Tab, Enter"},
        {4, {"Yes", "No"}, [](D& d) { d.push_key(Key::Enter); }, 6, "Yes by Enter"},
        {4, {"Yes", "No"}, [](D& d) { d.push_key(Key::Escape); }, 7, "No by Esc"},
        {4, {"Yes", "No"}, [](D& d) { d.push_alt('N'); }, 7, "No by Alt+N"},
        {4,
         {"Yes", "No"},
         [](D& d) {
             // Tab moves the focus to No first, so the answer 6 shows that Alt+Y goes by the
             // access key and not by the focus.
             d.push_key(Key::Tab);
             d.push_alt('Y');
         },
         6,
         "Yes by Alt+Y"},
    };
    for (const auto& c : cases) {
        // Clearing the log leaves one entry per round, so index 0 is the box of the current case.
        h.clear_message_boxes();
        const int answer = show("Question?", c.style, "", [&] { c.keys(h.driver); });
        EXPECT_EQ(answer, c.answer) << c.what;
        // The buttons are looked for in the lines captured while the box was up, whereas the check
        // for "Question?" below reads the screen as it is now.
        for (const auto& b : c.buttons) EXPECT_GE(row_of(b), 0) << c.what << ": button " << b;
        ASSERT_EQ(h.message_boxes().size(), 1u);
        EXPECT_EQ(h.message_boxes()[0].buttons, c.buttons) << c.what;
        EXPECT_EQ(h.message_boxes()[0].answer, c.answer) << c.what;
        EXPECT_EQ(h.message_boxes()[0].style, c.style);
        EXPECT_FALSE(h.screen_contains("Question?")) << c.what << ": the box is gone afterwards";
    }
    // After a whole series of boxes the form shown before them is active again.
    EXPECT_EQ(h.app.active_form(), h.app.find_form("Back"));
}

// Keys typed ahead of the answer belong to what comes after the box: the
// box's loop ends with its answer and leaves them for the next loop.
TEST_F(MessageBoxes, KeysSentWithTheAnswerAreLeftForWhatComesNext) {
    const int answer = show("Question?", 4, "", [&] {
        // Enter gives Yes, which is 6, and ends the loop at once, although two more keys are
        // already in the queue.
        h.driver.push_key(Key::Enter);
        h.driver.push_key(Key::F10);
        h.driver.push_text("x");
    });
    EXPECT_EQ(answer, 6);
    EXPECT_EQ(h.driver.pending_input(), 2u) << "F10 and x wait for the next loop";
}

TEST_F(MessageBoxes, AClickOnAButtonAnswers) {
    const int answer = show("Delete it?", msgbox::kYesNo, "", [this] {
        // Element 1 of cmdAnswer is the second button, here No. cell_of turns row 1, column 3
        // inside it into a screen row and column, which are passed on in that order.
        h.driver.push_click(h.cell_of(box->button("cmdAnswer", 1), 1, 3).first,
                            h.cell_of(box->button("cmdAnswer", 1), 1, 3).second);
    });
    EXPECT_EQ(answer, msgbox::kNo);
    EXPECT_EQ(h.message_boxes().back().answer, msgbox::kNo);
}

TEST_F(MessageBoxes, TextLinesWrapAndTitleAreDrawn) {
    // These are 79 columns without a blank, so the text breaks after the 76th and "rap" gets a row
    // of its own.
    const std::string long_line = std::string(76, 'w') + "rap";
    show("first\r\nsecond\rthird\n\rfourth\n" + long_line, msgbox::kOkOnly, "Notice",
         [this] { h.driver.push_key(Key::Enter); });
    const int first = row_of("first");
    ASSERT_GE(first, 0);
    EXPECT_EQ(row_of("second"), first + 1);
    EXPECT_EQ(row_of("third"), first + 2);
    EXPECT_EQ(row_of("fourth"), first + 4) << "LF CR leaves an empty line between";
    EXPECT_EQ(row_of(std::string(76, 'w')), first + 5);
    EXPECT_EQ(row_of("rap"), first + 6);
    // The blanks belong to the search text: the title is drawn with one on either side, set into
    // the border line.
    const int title_row = row_of(" Notice ");
    ASSERT_GE(title_row, 0);
    EXPECT_LT(title_row, first);
    EXPECT_NE(screen[static_cast<std::size_t>(title_row)].find("\u2550"), std::string::npos)
        << "the title sits in the box's double border";
    EXPECT_EQ(h.message_boxes().back().title, "Notice");
    EXPECT_EQ(h.message_boxes().back().text, "first\r\nsecond\rthird\n\rfourth\n" + long_line)
        << "the log keeps the text as given";
}

TEST_F(MessageBoxes, WithoutTitleTheBorderIsPlain) {
    show("Plain", msgbox::kOkOnly, "", [this] { h.driver.push_key(Key::Enter); });
    const int text_row = row_of("Plain");
    // The top border is read two rows above the text, so a smaller row number would give an index
    // below zero.
    ASSERT_GT(text_row, 1);
    // The text starts on the second row inside the border.
    const std::string& top = screen[static_cast<std::size_t>(text_row - 2)];
    EXPECT_NE(top.find("\u2554\u2550\u2550"), std::string::npos);
    // A title would put a blank right after a border character, so finding no such pair means the
    // line runs through.
    EXPECT_EQ(top.find("\u2550 "), std::string::npos) << "no caption gap in the top border";
    EXPECT_EQ(h.message_boxes().back().title, "");
}

TEST(MessageBoxLog, ScriptedAnswersInOrderThenTheFirstButton) {
    Headless h;
    // Answers are used up in the order given, one for each box, so the third and fourth boxes
    // below find none.
    h.answer(msgbox::kNo).answer(msgbox::kCancel);
    EXPECT_EQ(h.app.msg_box("Overwrite?", msgbox::kYesNo, "Zip"), msgbox::kNo);
    EXPECT_EQ(h.app.msg_box("Go on?", msgbox::kOkCancel), msgbox::kCancel);
    EXPECT_EQ(h.app.msg_box("Sure?", msgbox::kYesNo), msgbox::kYes)
        << "unscripted: the first button";
    // Without a style the box has only OK, which is then both its first button and its answer.
    EXPECT_EQ(h.app.msg_box("Done"), msgbox::kOk);
    const auto& log = h.message_boxes();
    ASSERT_EQ(log.size(), 4u);
    EXPECT_EQ(log[0].title, "Zip");
    EXPECT_EQ(log[0].text, "Overwrite?");
    EXPECT_EQ(log[0].buttons, (std::vector<std::string>{"Yes", "No"}));
    EXPECT_EQ(log[0].answer, msgbox::kNo);
    EXPECT_EQ(log[1].buttons, (std::vector<std::string>{"OK", "Cancel"}));
    EXPECT_EQ(log[2].answer, msgbox::kYes);
    EXPECT_EQ(log[3].buttons, std::vector<std::string>{"OK"});
    EXPECT_EQ(log[3].style, msgbox::kOkOnly);
    h.clear_message_boxes();
    EXPECT_TRUE(h.message_boxes().empty());
}

TEST(MessageBoxLog, BoxFromAHandlerAndTheBell) {
    static const std::array rows{ctl("cmdGo", ControlKind::Button, 0, 0, 3, 10, "&Go", 0)};
    Headless h;
    std::vector<int> answers;
    h.app.register_form(Layout{FormSpec{"F", FormKind::Dialog, "F", 0, 0, 10, 30}, rows},
                        [&](Form& f) {
                            f.button("cmdGo").on_click = [&] {
                                // This is the only ring in the handler, so a count above 1 would
                                // have to come from one of the two boxes.
                                f.app().bell();
                                answers.push_back(f.app().msg_box("Bad path", msgbox::kOkOnly));
                                answers.push_back(f.app().msg_box("Again?", msgbox::kYesNo));
                            };
                        });
    h.app.form("F").show();
    // Both answers must be waiting before Enter is sent, because the handler opens its two boxes
    // while that key is still being handled.
    h.answer(msgbox::kOk).answer(msgbox::kNo);
    h.enter();
    EXPECT_EQ(answers, (std::vector<int>{msgbox::kOk, msgbox::kNo}));
    EXPECT_EQ(h.driver.bell_count(), 1) << "the bell rings once; a message box does not ring it";
    ASSERT_EQ(h.message_boxes().size(), 2u);
    EXPECT_EQ(h.message_boxes()[1].text, "Again?");
}

TEST_F(MessageBoxes, ABoxOverAModalDialogReturnsToIt) {
    static const std::array rows{
        ctl("cmdAsk", ControlKind::Button, 0, 0, 3, 10, "&Ask", 0),
        ctl("cmdClose", ControlKind::Button, 0, 12, 3, 10, "Close", 1, kCancel)};
    int answer = 0;
    h.app.register_form(
        Layout{FormSpec{"Modal", FormKind::Dialog, "Modal", 10, 10, 10, 30}, rows}, [&](Form& f) {
            // The box's loop runs inside the click handler, which itself runs inside the modal
            // dialog's loop, so two loops are nested here.
            f.button("cmdAsk").on_click = [&] { answer = h.app.msg_box("Sure?", msgbox::kYesNo); };
            f.button("cmdClose").on_click = [&f] { f.hide(); };
        });
    // Enter asks; in the box Tab, Enter answers No; Esc then closes the dialog.
    h.driver.push_key(Key::Enter);
    h.driver.push_key(Key::Tab);
    h.driver.push_key(Key::Enter);
    // The box stops reading once it is answered, so Esc stays queued for the dialog, where it
    // clicks cmdClose through the kCancel flag.
    h.driver.push_key(Key::Escape);
    h.app.form("Modal").show(ShowMode::Modal);
    EXPECT_EQ(answer, msgbox::kNo);
    EXPECT_FALSE(h.app.form("Modal").visible());
    // An empty queue shows that each of the four keys was read by one of the two loops.
    EXPECT_EQ(h.driver.pending_input(), 0u);
}

}  // namespace
}  // namespace zorpel::forms
