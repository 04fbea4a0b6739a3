// Rendering: the active window in display settings 1 and 2, its shadow by
// setting 3, button text by setting 4, a change repaints only what changed
// (and drawing only what changed gives the whole picture), code page 437 on
// the screen, and the sample form as a screen snapshot.

#include <gtest/gtest.h>

#include "demo_forms.h"
#include "test_layouts.h"

namespace zorpel::forms {
namespace {

using namespace testing;
using cells::make_attr;

// This menu table and the two dialog controls below feed the Render fixture, which puts a small
// dialog over a full-screen main window and reads back the characters and colours the headless
// driver received. Tests change a display setting or a property, let the loop run until idle, and
// then inspect single cells or count how many were sent. The sample form tests at the end build
// their own application and compare whole screens. Menu entries are tied together by name: the
// second field of mnuFileExit names its parent.
const std::array kMenus{MenuSpec{"mnuFile", "", "&File"},
                        MenuSpec{"mnuFileExit", "mnuFile", "E&xit"}};
const std::array kDialogRows{
    ctl("lblInfo", ControlKind::Label, 1, 2, 1, 30, "Info"),
    ctl("cmdOK", ControlKind::Button, 4, 2, 3, 10, "&OK", 0),
};
// The dialog's outer box on the screen.
constexpr int kTop = 10, kLeft = 20, kHeight = 12, kWidth = 40;

class Render : public ::testing::Test {
  protected:
    void SetUp() override {
        h.app.register_form(
            Layout{FormSpec{"Main", FormKind::Main, "Main", 0, 0, 50, 80, 1, 15}, {}, kMenus});
        h.app.register_form(
            Layout{FormSpec{"Dlg", FormKind::Dialog, "Title", kTop, kLeft, kHeight, kWidth, 3, 0},
                   kDialogRows});
        // Shown first so that the dialog lies above it and is the active window. The main window
        // then serves as the inactive one, and as the background under the dialog's shadow.
        h.app.form("Main").show();
        h.app.form("Dlg").show();
        // Gets the first full picture out of the way, so later counts of presents and sent cells
        // cover just what a test changes.
        h.run_until_idle();
    }
    // Reads what reached the driver, not the application's own grid, so a change is not visible
    // here before it has been presented.
    std::uint8_t attr_at(int row, int col) { return h.driver.screen().at(row, col).attr; }
    std::uint8_t ch_at(int row, int col) { return h.driver.screen().at(row, col).ch; }
    Headless h;
};

TEST_F(Render, DefaultsOfTheSettingsThatFormsUse) {
    const auto d = Application::default_display_settings();
    EXPECT_EQ(d[display::kActiveBack], 7);
    EXPECT_EQ(d[display::kActiveText], 0);
    EXPECT_EQ(d[display::kShadow], 1);
    EXPECT_EQ(d[display::kButtonText], 0);
    EXPECT_EQ(h.app.display_setting(display::kActiveBack), 7);
    // kCount is one past the last setting. Writing on either side of the range is dropped, and
    // reading there gives 0 and not the 5 just written.
    h.app.set_display_setting(-1, 5);
    h.app.set_display_setting(display::kCount, 5);
    EXPECT_EQ(h.app.display_setting(display::kCount), 0) << "out of range: ignored";
}

TEST_F(Render, ActiveWindowBorderAndTitleUseSettingsOneAndTwo) {
    EXPECT_EQ(ch_at(kTop, kLeft), cells::box::kSingleTL);
    // make_attr takes the background first, so this is background 7 with text 0, the defaults of
    // the first two settings.
    EXPECT_EQ(attr_at(kTop, kLeft), make_attr(7, 0));
    EXPECT_EQ(attr_at(kTop + kHeight - 1, kLeft + 5), make_attr(7, 0));
    EXPECT_NE(h.screen_text(kTop, 1).find(" Title "), std::string::npos);
    EXPECT_EQ(attr_at(kTop + 1, kLeft + 1), make_attr(3, 0)) << "the body keeps the form's colours";
    EXPECT_EQ(attr_at(0, 5), make_attr(h.app.display_setting(display::kInactiveBack),
                                       h.app.display_setting(display::kInactiveText)))
        << "the main window's title row is drawn as inactive";

    // Two settings are changed before the loop runs again, yet the count may rise by just one: the
    // changes are collected and presented together.
    const auto presents = h.driver.present_count();
    h.app.set_display_setting(display::kActiveBack, 4);
    h.app.set_display_setting(display::kActiveText, 15);
    h.run_until_idle();
    EXPECT_EQ(h.driver.present_count(), presents + 1) << "a change repaints, once per loop turn";
    EXPECT_EQ(attr_at(kTop, kLeft), make_attr(4, 15));
    EXPECT_EQ(attr_at(kTop + 5, kLeft + kWidth - 1), make_attr(4, 15));
    // The border has two rows of 40 and two columns of 12, with the four corners counted twice: 2
    // * 52 - 4 = 100 cells. A higher number would mean that the body or the shadow was sent as
    // well.
    EXPECT_EQ(h.driver.cells_sent_last(), static_cast<std::size_t>(2 * (kWidth + kHeight) - 4))
        << "only the border cells went to the terminal";

    // Hiding the dialog makes the main window active, so its title row has to be redrawn in the
    // new colours although nothing about that form was changed.
    h.app.form("Dlg").hide();
    h.run_until_idle();
    EXPECT_EQ(attr_at(0, 5), make_attr(4, 15)) << "the main window is active now";
}

TEST_F(Render, ShadowUnderTheActiveWindowBySettingThree) {
    // Two columns right of the box and one row below it, shifted by one.
    const std::vector<std::pair<int, int>> shadow{{kTop + 1, kLeft + kWidth},
                                                  {kTop + kHeight, kLeft + kWidth + 1},
                                                  {kTop + kHeight, kLeft + 2},
                                                  {kTop + 5, kLeft + kWidth + 1}};
    // Cells just off the shadow's ends: beside the top row, below the box one column too far left,
    // and one row too low. They catch a shadow that is not shifted or is too large.
    const std::vector<std::pair<int, int>> outside{
        {kTop, kLeft + kWidth}, {kTop + kHeight, kLeft + 1}, {kTop + kHeight + 1, kLeft + 5}};
    const auto body = make_attr(1, 15);  // the main window's colours under the shadow
    for (auto [r, c] : shadow) EXPECT_EQ(attr_at(r, c), make_attr(0, 8)) << r << "," << c;
    for (auto [r, c] : outside) EXPECT_EQ(attr_at(r, c), body) << r << "," << c;
    EXPECT_EQ(ch_at(kTop + 1, kLeft + kWidth), ' ') << "the characters under the shadow stay";

    h.app.set_display_setting(display::kShadow, 0);
    h.run_until_idle();
    // Switching the shadow off must bring back the colours underneath, so those main window cells
    // have to be drawn again too.
    for (auto [r, c] : shadow) EXPECT_EQ(attr_at(r, c), body) << r << "," << c;

    h.app.set_display_setting(display::kShadow, 1);
    static const std::array rows{ctl("lblTop", ControlKind::Label, 0, 0, 1, 5, "Top")};
    h.app.register_form(Layout{FormSpec{"Top", FormKind::Dialog, "Top", 30, 5, 5, 20, 2, 0}, rows});
    // Showing a second dialog takes the active state from the first. This one starts at (30,5) and
    // is 20 columns wide, so its own shadow begins at (31,25).
    h.app.form("Top").show();
    h.run_until_idle();
    EXPECT_EQ(attr_at(kTop + 1, kLeft + kWidth), body) << "only the active window has a shadow";
    EXPECT_EQ(attr_at(31, 25), make_attr(0, 8));
}

TEST_F(Render, ButtonTextBySettingFour) {
    // The caption without its ampersand is two characters in a width of 10, so it starts at column
    // (10 - 2) / 2 = 4.
    const auto [row, col] = h.cell_of(h.app.form("Dlg").button("cmdOK"), 1, 4);  // "OK" centred
    EXPECT_EQ(ch_at(row, col), 'O');
    // Read one cell further on, at the K, because the O is the access key and may be coloured
    // differently.
    EXPECT_EQ(cells::attr_fore(attr_at(row, col + 1)), 0);
    h.app.set_display_setting(display::kButtonText, 14);
    h.run_until_idle();
    EXPECT_EQ(cells::attr_fore(attr_at(row, col + 1)), 14);
}

// A caption that fits the button's width shows whole: the sides give way
// (the right one first), the caption does not; only a caption wider than
// the whole button is cut.
TEST(ButtonCaption, ShowsWholeWhereverTheWidthAllows) {
    struct Case {
        int height, width;
        const char* caption;
        std::string row;  // the caption's row of the button, code page 437
    };
    // The button is the form's one control and so has the focus, which gives it the double frame.
    const std::string v(1, static_cast<char>(cells::box::kDoubleV));  // the focused button's frame
    // "Defaults" has eight characters. Width 10 leaves room for both sides, 9 for the left one, 8
    // for none, and 7 cuts the last letter. The ampersand takes no cell, as the third case shows.
    // One-row buttons follow the same steps with angle brackets as their sides.
    const Case cases[] = {
        {3, 10, "Defaults", v + "Defaults" + v}, {3, 9, "Defaults", v + "Defaults"},
        {3, 8, "&Defaults", "Defaults"},         {3, 7, "Defaults", "Default"},
        {1, 12, "OK", "<    OK    >"},           {1, 9, "Defaults", "<Defaults"},
        {1, 8, "Defaults", "Defaults"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.caption) + " in " + std::to_string(c.width));
        // Declared before the application, so the rows are still there until it has been
        // destroyed.
        const std::array rows{
            ctl("cmdOne", ControlKind::Button, 1, 2, c.height, c.width, c.caption)};
        Headless h;
        h.app.register_form(
            Layout{FormSpec{"Dlg", FormKind::Dialog, "T", 5, 5, 10, 30, 7, 0}, rows});
        h.app.form("Dlg").show();
        h.run_until_idle();
        const auto [top, left] = h.cell_of(h.app.form("Dlg").button("cmdOne"), 0, 0);
        // A framed button has its caption on the middle row, 3 / 2 = 1; a one-row button has just
        // row 0.
        const int row = top + (c.height >= 3 ? c.height / 2 : 0);
        std::string shown;
        // Reads exactly the button's width, so a side that was left out shows up as a missing
        // character in the string.
        for (int i = 0; i < c.width; ++i)
            shown += static_cast<char>(h.driver.screen().at(row, left + i).ch);
        EXPECT_EQ(shown, c.row);
    }
}

TEST_F(Render, APropertyChangeSendsOnlyTheCellsThatChanged) {
    h.app.form("Dlg").label("lblInfo").set_caption("Inf0");
    h.run_until_idle();
    // "Info" and "Inf0" differ in the last letter alone. The label may be redrawn whole, but
    // comparing with what the terminal already shows reduces that to one cell.
    EXPECT_EQ(h.driver.cells_sent_last(), 1u);
    const auto presents = h.driver.present_count();
    h.app.form("Dlg").label("lblInfo").set_caption("Inf0");
    h.run_until_idle();
    EXPECT_EQ(h.driver.present_count(), presents) << "an unchanged write draws nothing";
}

TEST_F(Render, CodePage437CharactersReachTheScreenAsUnicode) {
    struct Case {
        std::uint8_t cp437;
        const char* utf8;
    };
    const std::vector<Case> cases{
        {14, "\u266b"},   {16, "\u25ba"},   {17, "\u25c4"},   {24, "\u2191"},   {25, "\u2193"},
        {30, "\u25b2"},   {31, "\u25bc"},   {0xC4, "\u2500"}, {0xB3, "\u2502"}, {0xC9, "\u2554"},
        {0xCD, "\u2550"}, {0xBC, "\u255d"}, {0xB0, "\u2591"}, {0xDB, "\u2588"}, {0x82, "\u00e9"},
        {0x9C, "\u00a3"}, {0xE1, "\u00df"}, {0xFB, "\u221a"},
    };
    std::string caption;
    std::string expected;
    // Builds one caption with all the characters, so that a single screen search checks their
    // mapping and their order. The 18 bytes fit in the label's 30 columns.
    for (const auto& c : cases) {
        caption += static_cast<char>(c.cp437);
        expected += c.utf8;
    }
    h.app.form("Dlg").label("lblInfo").set_caption(caption);
    // On failure it prints the label's screen row: one down for the border and one for the label's
    // own position.
    EXPECT_TRUE(h.screen_contains(expected)) << h.screen_text(kTop + 2, 1);
    // Typed text goes the other way: UTF-8 from the terminal, code page 437 in the model.
    static const std::array rows{ctl("txtIn", ControlKind::TextBox, 0, 0, 1, 20, "", 0)};
    h.app.register_form(Layout{FormSpec{"In", FormKind::Dialog, "In", 30, 5, 5, 30}, rows});
    h.app.form("In").show();
    h.type("caf\u00e9 \u00a3");
    // Each accented or currency character arrives as several UTF-8 bytes but must be stored as one
    // byte, or cursor positions and lengths in the text would no longer match the cells.
    EXPECT_EQ(h.app.form("In").text_box("txtIn").text(), "caf\x82 \x9c");
}

TEST_F(Render, PictureBoxPrintsAtCurrentXYAndClsClears) {
    static const std::array rows{ctl("picArt", ControlKind::PictureBox, 1, 1, 4, 10)};
    h.app.register_form(Layout{FormSpec{"Pic", FormKind::Dialog, "Pic", 30, 5, 8, 20, 0, 7}, rows});
    Form& f = h.app.form("Pic");
    f.show();
    PictureBox& pic = f.picture_box("picArt");
    // Set before printing, since the colour of the printed cells is checked further down.
    pic.set_fore_color(14);
    pic.set_current_x(2);
    pic.set_current_y(1);
    pic.print("Hi");
    EXPECT_EQ(pic.current_x(), 0) << "Print moves to the start of the next line";
    EXPECT_EQ(pic.current_y(), 2);
    // The second argument suppresses the move to the next line, so the position stays behind the
    // last character printed.
    pic.print("0123456789ABC", false);  // clipped to the box
    // The position counts all 13 characters although the box shows 10. It is not clamped to the
    // width.
    EXPECT_EQ(pic.current_x(), 13);
    h.run_until_idle();
    const auto [row, col] = h.cell_of(pic);
    EXPECT_EQ(h.driver.screen().text(row + 1, col, 5), "  Hi ");
    // Eleven cells are read from a box ten wide: the last one belongs to the form and must still
    // be blank, which shows that the text was clipped.
    EXPECT_EQ(h.driver.screen().text(row + 2, col, 11), "0123456789 ");
    EXPECT_EQ(attr_at(row + 1, col + 2), make_attr(0, 14));
    pic.cls();
    h.run_until_idle();
    // Clearing also resets the position to the top-left corner, so the next print starts there.
    EXPECT_EQ(pic.current_x(), 0);
    EXPECT_EQ(pic.current_y(), 0);
    EXPECT_FALSE(h.screen_contains("Hi"));
    EXPECT_FALSE(h.screen_contains("0123"));
}

TEST_F(Render, OutsideCommandsGiveUpTheScreenOrKeepIt) {
    bool ran = false;
    h.app.run_outside([&] {
        ran = true;
        // Checked inside the command, because the screen is given up just for the time it runs and
        // is taken back before run_outside returns.
        EXPECT_TRUE(h.driver.suspended());
    });
    EXPECT_TRUE(ran);
    EXPECT_FALSE(h.driver.suspended());
    EXPECT_EQ(h.driver.suspend_count(), 1);
    EXPECT_EQ(h.driver.resume_count(), 1);
    // No loop turn is run in between: the redraw is part of run_outside itself.
    EXPECT_TRUE(h.screen_contains(" Title ")) << "every visible form is drawn again";

    // The caption change is still waiting to be drawn here. When the screen is kept, it must be
    // presented before the command starts, or the user would look at an outdated picture while it
    // runs.
    h.app.form("Dlg").label("lblInfo").set_caption("Working");
    h.app.run_outside(
        [&] { EXPECT_TRUE(h.screen_contains("Working")) << "presented before the command"; },
        OutsideMode::KeepScreen);
    EXPECT_EQ(h.driver.suspend_count(), 1) << "a redirected command keeps the screen";

    // The exception passes through to the caller, but the screen has to be resumed first, or the
    // application would go on without one.
    EXPECT_THROW(h.app.run_outside([] { throw std::runtime_error("failed"); }), std::runtime_error);
    EXPECT_FALSE(h.driver.suspended()) << "the screen comes back when the command fails";
}

TEST(SampleForm, ScreenSnapshot) {
    Headless h;
    demo::register_demo_forms(h.app);
    demo::show_demo(h.app);
    Form& child = h.app.form("DemoChild");
    // Goes to whichever control has the focus after the demo is shown, so the snapshot also
    // depends on the initial focus.
    h.type("Marine");
    h.app.form("DemoChild").list_box("lstItems").set_list_index(1);
    child.text_box("txtNotes").set_text("first line\r\nsecond line");
    h.run_until_idle();
    // Characters and attributes are compared separately, so a colour that changes under the same
    // text is noticed too.
    const auto result = compare_snapshot(std::string(ZORPEL_SNAPSHOT_DIR) + "/sample_form.txt",
                                         h.text_lines(), h.attr_lines());
    EXPECT_TRUE(result.ok) << result.diff;
}

TEST(SampleForm, RespondsToKeysAndMouse) {
    Headless h;
    demo::register_demo_forms(h.app);
    demo::show_demo(h.app);
    Form& child = h.app.form("DemoChild");
    // Reads the caption afresh on each call. The demo's handlers report into this label, which
    // makes it the test's view of which handler ran last.
    auto status = [&] { return child.label("lblStatus").caption(); };
    EXPECT_EQ(status(), "Ready");
    // The steps build on one another and share one form, so moving or removing one can change what
    // later ones find.
    h.type("Doom");
    EXPECT_EQ(status(), "Name: Doom");
    h.tab().ch(' ');  // Tab to Loud, Space checks it
    EXPECT_EQ(status(), "Loud on");
    h.alt('g');
    EXPECT_EQ(status(), "Size: Large");
    h.alt('i').down();
    EXPECT_EQ(status(), "Item: BFG") << "sorted ignoring case";
    h.enter();
    EXPECT_EQ(status(), "Chosen: BFG") << "Enter on the list acts as its double-click";
    h.esc();
    EXPECT_EQ(status(), "Cancelled");
    // The box was checked with Space earlier, so this click switches it off.
    h.click(child.check_box("chkLoud"), 0, 1);
    EXPECT_EQ(status(), "Loud off");
    h.alt('H');
    EXPECT_EQ(status(), "Help chosen");
    h.alt('F').type("a");
    // Stops the test here if no box was recorded, because the next line reads the first element.
    ASSERT_EQ(h.message_boxes().size(), 1u);
    EXPECT_EQ(h.message_boxes()[0].title, "About");
    // Makes sure that none of the keys so far, Esc included, has ended the application, so that
    // the next check is down to F10.
    EXPECT_FALSE(h.app.quitting());
    h.f10();
    EXPECT_TRUE(h.app.quitting());
}

// A changed control draws again only what it covers; the screen must still
// be what drawing everything gives, under another window and its shadow
// too.
TEST(SampleForm, DrawingWhatChangedGivesTheWholePicture) {
    Headless h;
    demo::register_demo_forms(h.app);
    // Registered now but not shown until later, so the first steps run without anything on top of
    // the demo form.
    h.app.register_form(
        Layout{FormSpec{"Dlg", FormKind::Dialog, "Over", 10, 20, 6, 20, 3, 0}, kDialogRows});
    demo::show_demo(h.app);
    Form& child = h.app.form("DemoChild");
    ListBox& items = child.list_box("lstItems");
    // Lets the pending partial drawing finish, then draws everything into an empty grid and
    // compares the two. Text and attributes are both needed: a shadow changes colours while
    // leaving the characters alone.
    auto same_as_whole = [&](const char* step) {
        h.run_until_idle();
        cells::CellGrid whole;
        h.app.render(whole);
        EXPECT_EQ(h.app.screen().text_lines(), whole.text_lines()) << step;
        EXPECT_EQ(h.app.screen().attr_lines(), whole.attr_lines()) << step;
    };
    h.type("Doom");
    same_as_whole("typing, and the status label following");
    h.tab().ch(' ');
    same_as_whole("a check box");
    h.alt('g');
    same_as_whole("an option button in a frame");
    h.alt('i').down().down();
    same_as_whole("down a list");
    // The new caption is shorter than the old one, so the cells behind it must be blanked; drawing
    // just the new text would leave the old tail.
    child.label("lblStatus").set_caption("A");
    same_as_whole("a shorter caption");
    h.alt('r').key(terminal::Key::Down, false, false).down();
    same_as_whole("a combo box's open list");
    // Closing the list uncovers whatever lay beneath it, which must be drawn again although those
    // controls did not change.
    h.esc();
    same_as_whole("the open list closed");
    items.set_visible(false);
    same_as_whole("a list hidden");
    items.set_visible(true);
    // The columns the list gives up no longer belong to it, so redrawing the list in its new size
    // would not be enough.
    items.set_width(10);
    same_as_whole("a list made narrower");

    h.app.form("Dlg").show();
    same_as_whole("a window over the list");
    // These writes hit controls that may lie partly under the dialog or its shadow. Redrawing them
    // must neither paint over the dialog nor wipe the shadow's colours.
    items.set_list_index(3);
    child.label("lblStatus").set_caption("Under the window and its shadow");
    child.text_box("txtNotes").set_text("a\r\nb");
    same_as_whole("changes under the window");
}

}  // namespace
}  // namespace zorpel::forms
