// Mouse: clicks, double-clicks, and press/move/release with positions in
// cells relative to the control, as the spin control needs them.

#include <gtest/gtest.h>

#include "test_layouts.h"

namespace zorpel::forms {
namespace {

using namespace testing;
using namespace std::chrono_literals;

// Drives mouse input through a headless application and checks which events the controls raise and
// what state they are left in. SetUp builds the dialog, hooks Click and DblClick on its controls
// so that they append "name.Event" to a shared log, and fills the list with three entries. Tests
// then press, move and release at screen cells, or at cells relative to a control, and compare the
// log. Time is simulated, so a test advances the clock itself whenever two clicks must not pair
// into a double-click.
class Mouse : public ::testing::Test {
  protected:
    void SetUp() override {
        h.app.register_form(dialog_layout(), [this](Form& f) {
            for (Control* c : f.controls()) {
                const std::string name = c->name();
                // The name is captured by value because the handler runs long after this loop
                // iteration, and its local string, has ended.
                c->on_click = [this, name] { log.push_back(name + ".Click"); };
                c->on_dbl_click = [this, name] { log.push_back(name + ".DblClick"); };
            }
        });
        form = &h.app.form("Dlg");
        form->show();
        auto& list = form->list_box("lstItems");
        for (const char* item : {"alpha", "bravo", "charlie"}) list.add_item(item);
        h.run_until_idle();
        // Drops whatever creating, showing and filling the form may have logged, so a test sees
        // just the events of its own input.
        log.clear();
    }
    Headless h;
    // Points at the form that h.app hands out; the fixture does not own it.
    Form* form = nullptr;
    std::vector<std::string> log;
};

TEST_F(Mouse, ClickActsOnTheControlUnderThePointer) {
    struct Case {
        const char* control;
        // Row first, then column, counted from the control's top-left cell.
        int dy, dx;
        std::vector<std::string> events;
        // Checked after the click, for effects that the log cannot show, such as the focus or the
        // list's selection.
        std::function<bool(Form&)> state;
    };
    // The order of the cases matters, since they share one form. Clicking the list leaves the
    // focus on lstItems, and the two cases after it check that a click on a label or on cmdOff
    // leaves it there. cmdOff must not log anything either.
    const std::vector<Case> cases{
        {"chkLoud",
         0,
         5,
         {"chkLoud.Click"},
         [](Form& f) { return f.check_box("chkLoud").value() == 1; }},
        {"optLarge",
         0,
         0,
         {"optLarge.Click"},
         [](Form& f) {
             return f.option_button("optLarge").value() == 1 &&
                    f.option_button("optSmall").value() == 0;
         }},
        {"cmdOK",
         1,
         4,
         {"cmdOK.Click"},
         [](Form& f) { return f.active_control()->name() == "cmdOK"; }},
        // Row 0 is the border; entry 1 is on row 2.
        {"lstItems",
         2,
         3,
         {"lstItems.Click"},
         [](Form& f) { return f.list_box("lstItems").text() == "bravo"; }},
        {"lblName",
         0,
         0,
         {"lblName.Click"},
         [](Form& f) { return f.active_control()->name() == "lstItems"; }},
        {"cmdOff", 1, 4, {}, [](Form& f) { return f.active_control()->name() == "lstItems"; }},
    };
    for (const auto& c : cases) {
        log.clear();
        h.advance(1s);  // no double-click with the case before
        h.click(form->control(c.control), c.dy, c.dx);
        EXPECT_EQ(log, c.events) << c.control;
        EXPECT_TRUE(c.state(*form)) << c.control;
    }
}

TEST_F(Mouse, ReleaseOutsideTheButtonDoesNotClickIt) {
    auto& ok = form->button("cmdOK");
    // The cell is kept in screen coordinates because press, move and release take those, while
    // click takes a cell relative to a control.
    const auto [row, col] = h.cell_of(ok, 1, 4);
    // Pressed on the button but let go 20 columns to the right: the release position decides, so
    // no Click is raised.
    h.press(row, col).move(row, col + 20).release(row, col + 20);
    EXPECT_TRUE(log.empty());
    auto& loud = form->check_box("chkLoud");
    const auto [crow, ccol] = h.cell_of(loud, 0, 1);
    // The same rule for a check box, this time with no move reported between the press and the
    // release five rows lower.
    h.press(crow, ccol).release(crow + 5, ccol);
    EXPECT_EQ(loud.value(), 0);
    h.press(row, col).move(row, col + 20).move(row, col + 1).release(row, col + 1);
    // The log has not been cleared since the test began, so this single entry also shows that the
    // check box attempt raised nothing.
    EXPECT_EQ(log, std::vector<std::string>{"cmdOK.Click"}) << "back inside before the release";
}

TEST_F(Mouse, SecondPressInTimeOnTheSameControlIsADoubleClick) {
    auto& list = form->list_box("lstItems");
    // Row 3 is entry 2, as row 0 is the border. The first press selects it and raises Click; the
    // second adds DblClick without another Click.
    h.dbl_click(list, 3, 2);
    EXPECT_EQ(list.text(), "charlie");
    EXPECT_EQ(log, (std::vector<std::string>{"lstItems.Click", "lstItems.DblClick"}));

    log.clear();
    h.click(list, 1, 2);
    // One millisecond past the limit is enough to keep the two presses apart.
    h.advance(h.app.double_click_time + 1ms);
    h.click(list, 1, 2);
    // There is one Click although there were two presses: the first selects entry 0, and the
    // second finds it already selected, so the selection does not change and nothing is raised.
    EXPECT_EQ(log, std::vector<std::string>{"lstItems.Click"}) << "too slow: two clicks";

    log.clear();
    h.advance(1s);
    // Entry 0 is still selected from the step before, so the list's press logs nothing and the
    // button's Click stands alone.
    h.click(list, 1, 2).click(form->button("cmdOK"), 1, 3);
    EXPECT_EQ(log, std::vector<std::string>{"cmdOK.Click"}) << "another control: no double-click";

    log.clear();
    h.advance(1s);
    // The three entries take rows 1 to 3, so row 5 would be entry 4, which does not exist.
    h.dbl_click(list, 5, 2);  // below the last entry
    EXPECT_TRUE(log.empty()) << "a double-click on no entry does nothing";

    log.clear();
    h.advance(1s);
    h.dbl_click(form->label("lblStatus"));
    EXPECT_EQ(log, (std::vector<std::string>{"lblStatus.Click", "lblStatus.DblClick"}))
        << "the second click of a double-click on a label is its DblClick only";

    log.clear();
    h.advance(1s);
    h.click(list, 1, 2).click(list, 1, 2).click(list, 1, 2);
    // Presses one and two make the pair. If the third could pair with the second, the count would
    // be 2.
    EXPECT_EQ(std::count(log.begin(), log.end(), "lstItems.DblClick"), 1)
        << "a third quick press starts a new pair";
}

// Every mouse event a handler sees, with its cell relative to the control.
struct Trace {
    std::vector<std::string> events;
    // The handlers keep a pointer to this Trace, so it must stay alive and in place for as long as
    // the control can still raise mouse events.
    void attach(Control& c) {
        c.on_mouse_down = [this](const MouseArgs& a) { add("down", a); };
        c.on_mouse_move = [this](const MouseArgs& a) { add("move", a); };
        c.on_mouse_up = [this](const MouseArgs& a) { add("up", a); };
    }
    // Writes row before column, so a press in the second cell of the top row becomes "down 0,1".
    void add(const char* what, const MouseArgs& a) {
        events.push_back(std::string(what) + " " + std::to_string(a.y) + "," + std::to_string(a.x));
    }
};

TEST_F(Mouse, PressMoveReleaseInCellsRelativeToTheControl) {
    // Static storage lets the rows outlast the test body, as the fixture's application does. The
    // last argument of picPad names its container, which makes its position relative to the frame.
    static const std::array rows{
        ctl("fraBox", ControlKind::Frame, 2, 3, 8, 30, "Box"),
        ctl("picPad", ControlKind::PictureBox, 1, 4, 4, 10, "", kNoTab, 0, "fraBox"),
    };
    h.app.register_form(Layout{FormSpec{"Pad", FormKind::Dialog, "Pad", 10, 20, 14, 40}, rows});
    Form& pad = h.app.form("Pad");
    pad.show();
    Trace trace;
    trace.attach(pad.picture_box("picPad"));
    // Form at (10,20) with a border; frame at (2,3) in it with its border;
    // the picture box at (1,4) inside the frame: its top-left cell is
    // 10 + 1 + 2 + 1 + 1 = 15, 20 + 1 + 3 + 1 + 4 = 29.
    EXPECT_EQ(h.cell_of(pad.picture_box("picPad")), (std::pair<int, int>{15, 29}));
    // With the box's corner at (15,29), the screen cell (13,26) becomes -2,-3 and (16,40) becomes
    // 1,11. The box is 10 columns wide, so both lie outside it, and coordinates are neither
    // clamped nor dropped.
    h.press(15, 30).move(16, 31).move(13, 26).release(16, 40);
    EXPECT_EQ(trace.events,
              (std::vector<std::string>{"down 0,1", "move 1,2", "move -2,-3", "up 1,11"}))
        << "the pressed control keeps the mouse until the release, outside it too";
    trace.events.clear();
    h.move(15, 30);
    EXPECT_TRUE(trace.events.empty()) << "no moves without a button held";
    // Column 0 is left of the form, which starts at column 20. Releasing on the box's own corner
    // afterwards does not reach its handlers, because it did not get the press.
    h.press(15, 0).release(15, 29);
    EXPECT_TRUE(trace.events.empty()) << "a press elsewhere is not the box's";
}

TEST_F(Mouse, SpinLikeControlGetsPressRepeatAndRelease) {
    // The spin control's pattern: a press starts a repeat, moves are followed
    // while held, the release stops it.
    static const std::array rows{[] {
        ControlSpec s{"spnValue", ControlKind::Spin, "", 1, 1, 2, 1};
        s.max = 10;
        return s;
    }()};
    h.app.register_form(Layout{FormSpec{"S", FormKind::Dialog, "S", 0, 0, 10, 20}, rows});
    Form& f = h.app.form("S");
    f.show();
    Trace trace;
    Spin& spin = f.spin("spnValue");
    trace.attach(spin);
    const auto [row, col] = h.cell_of(spin);
    // The spin is two rows high and one column wide, so row + 1 is its lower cell and the move
    // goes to the upper one.
    h.press(row + 1, col).move(row, col).release(row, col);
    EXPECT_EQ(trace.events, (std::vector<std::string>{"down 1,0", "move 0,0", "up 0,0"}));
    EXPECT_EQ(f.active_control(), &spin) << "a press gives a focusable control the focus";
}

TEST_F(Mouse, ComboOpensItsListAndAClickChooses) {
    auto& combo = form->combo_box("cmboPick");
    for (const char* colour : {"Red", "Green", "Blue"}) combo.add_item(colour);
    // The last column of row 0 is the cell that opens the list.
    h.click(combo, 0, combo.width() - 1);
    ASSERT_TRUE(combo.dropped_down());
    EXPECT_TRUE(h.screen_contains("Green"));
    // Keeps the choosing click from pairing with the one that opened the list, as both land on the
    // same control.
    h.advance(1s);
    h.click(combo, 3, 2);  // row 1 is the open list's border: row 3 is the second entry
    EXPECT_FALSE(combo.dropped_down());
    EXPECT_EQ(combo.text(), "Green");
    // Filling and opening the combo box log nothing; choosing an entry raises Click and no
    // DblClick.
    EXPECT_EQ(log, std::vector<std::string>{"cmboPick.Click"});
    h.click(combo, 0, combo.width() - 1);
    h.click(form->label("lblStatus"));  // outside the open list: it closes, nothing chosen
    EXPECT_FALSE(combo.dropped_down());
    EXPECT_EQ(combo.text(), "Green");
}

TEST_F(Mouse, ClickInATextBoxPlacesTheCursor) {
    auto& box = form->text_box("txtName");
    box.set_text("abcdef");
    h.click(box, 0, 3);
    // Column 3 puts the cursor before the fourth character, so the typed X lands between "abc" and
    // "def".
    EXPECT_EQ(box.sel_start(), 3);
    h.type("X");
    EXPECT_EQ(box.text(), "abcXdef");
    h.advance(1s);
    h.click(box, 0, 15);  // past the end of the text
    // The text is seven characters long after the insertion, and a click beyond it is clamped to
    // that length.
    EXPECT_EQ(box.sel_start(), 7);
}

TEST_F(Mouse, WheelScrollsAList) {
    auto& list = form->list_box("lstItems");
    // Starting at 10 keeps the numbers at two digits, so sorting as text gives the same order as
    // counting.
    for (int i = 0; i < 20; ++i) list.add_item("item" + std::to_string(10 + i));
    const auto [row, col] = h.cell_of(list, 1, 1);
    // Pushed straight into the driver as a terminal event; nothing handles it until run_until_idle
    // takes it from the queue.
    h.driver.push(terminal::MouseEvent{terminal::MouseAction::WheelDown,
                                       terminal::MouseButton::None, row, col});
    h.run_until_idle();
    EXPECT_EQ(list.top_index(), 3);
    EXPECT_EQ(list.list_index(), -1) << "scrolling selects nothing";
}

}  // namespace
}  // namespace zorpel::forms
