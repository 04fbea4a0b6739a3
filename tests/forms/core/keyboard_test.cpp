// Keyboard: tab order, focus events, access keys, Enter/Esc, arrows,
// KeyPress by reference and text editing.

#include <gtest/gtest.h>

#include "test_layouts.h"

namespace zorpel::forms {
namespace {

using namespace testing;
using terminal::Key;

// Sends simulated keys and clicks to a form in a headless app, then checks which control has the
// focus, what the controls hold and which events were raised. The fixture registers one dialog and
// hooks its controls so that gaining focus, losing it and being clicked append +name, -name and
// name.Click to a shared log, whose order the tests compare. SetUp empties the log after showing
// the form, and tests empty it again before a step they want to measure alone. Tests that need
// another layout build their own Headless and form.
class Keyboard : public ::testing::Test {
  protected:
    void SetUp() override {
        h.app.register_form(dialog_layout(), [this](Form& f) {
            for (Control* c : f.controls()) {
                // The name is copied into each handler, because the handlers run long after this
                // loop has ended.
                const std::string name = c->name();
                c->on_got_focus = [this, name] { log.push_back("+" + name); };
                c->on_lost_focus = [this, name] { log.push_back("-" + name); };
                c->on_click = [this, name] { log.push_back(name + ".Click"); };
            }
        });
        form = &h.app.form("Dlg");
        form->show();
        // Showing the form puts the focus on txtName; dropping what was logged so far lets a test
        // compare the whole log with what its own keys raised.
        log.clear();
    }
    std::string focused() {
        // A form without an active control gives a readable name here, so a failed comparison
        // prints it instead of following a null pointer.
        return form->active_control() ? form->active_control()->name() : "(none)";
    }
    Headless h;
    Form* form = nullptr;
    std::vector<std::string> log;
};

TEST_F(Keyboard, ShowFocusesTheFirstTabStop) {
    EXPECT_EQ(focused(), "txtName");
}

TEST_F(Keyboard, TabFollowsTabIndexSkippingWhatCannotTakeFocus) {
    form->check_box("chkLoud").set_visible(false);
    std::vector<std::string> order;
    // Seven stops remain, so the seventh Tab is back on txtName and the eighth repeats optSmall,
    // which shows the wrap at the end.
    for (int i = 0; i < 8; ++i) {
        h.tab();
        order.push_back(focused());
    }
    // Labels and frames never; the hidden box and the disabled button skipped;
    // the option group entered at its selected button only.
    EXPECT_EQ(order, (std::vector<std::string>{"optSmall", "lstItems", "cmboPick", "txtNotes",
                                               "cmdOK", "cmdCancel", "txtName", "optSmall"}));
    h.shift_tab();
    EXPECT_EQ(focused(), "txtName");
    // Going back from the first stop wraps to the last one.
    h.shift_tab();
    EXPECT_EQ(focused(), "cmdCancel");
}

TEST_F(Keyboard, LostFocusOnTheControlLeftThenGotFocusOnTheOneEntered) {
    h.tab();
    EXPECT_EQ(log, (std::vector<std::string>{"-txtName", "+chkLoud"}));
}

TEST_F(Keyboard, LostFocusHandlerThatSetsFocusBackKeepsIt) {
    auto& name = form->text_box("txtName");
    // This replaces the hook from SetUp, so it has to write the log entry itself. While the text
    // is empty it calls set_focus in the middle of the focus change, and that call wins over the
    // move under way.
    name.on_lost_focus = [&] {
        log.push_back("-txtName");
        if (name.text().empty()) name.set_focus();
    };
    h.tab();
    EXPECT_EQ(focused(), "txtName");
    EXPECT_EQ(log, std::vector<std::string>{"-txtName"}) << "no GotFocus anywhere";
    h.click(form->check_box("chkLoud"));  // the mouse cannot take the focus away either
    EXPECT_EQ(focused(), "txtName");
    // The click is dropped along with the focus move; a box that had taken it would read 1.
    EXPECT_EQ(form->check_box("chkLoud").value(), 0);
    // With text in the box the handler no longer takes the focus back, so the same Tab now goes
    // through.
    h.type("ok").tab();
    EXPECT_EQ(focused(), "chkLoud");
}

TEST_F(Keyboard, AltLetterActivatesTheControlOfThatAccessKey) {
    h.alt('L');
    EXPECT_EQ(focused(), "chkLoud");
    // The access key also toggles the box, as a click would, and does not stop at moving the
    // focus.
    EXPECT_EQ(form->check_box("chkLoud").value(), 1);
    h.alt('g');
    EXPECT_EQ(focused(), "optLarge");
    EXPECT_EQ(form->option_button("optLarge").value(), 1);
    h.alt('N');  // a label hands the focus to the next control in tab order
    EXPECT_EQ(focused(), "txtName");
    log.clear();
    h.alt('F');  // the disabled button does nothing
    // An empty log rules out a focus event as well as a click, so txtName has kept the focus.
    EXPECT_TRUE(log.empty());
    h.alt('O');
    EXPECT_EQ(focused(), "cmdOK");
    // Only the last entry is compared, since moving from txtName to cmdOK logs focus events ahead
    // of the click.
    EXPECT_EQ(log.back(), "cmdOK.Click");
}

TEST_F(Keyboard, EnterClicksTheFocusedButtonAndEscTheCancelButton) {
    form->button("cmdOK").set_focus();
    log.clear();
    h.enter();
    EXPECT_EQ(log, std::vector<std::string>{"cmdOK.Click"});
    form->text_box("txtName").set_focus();
    log.clear();
    h.esc();
    // The log holds the click alone, so Cancel is clicked without taking the focus on the way.
    EXPECT_EQ(log, std::vector<std::string>{"cmdCancel.Click"});
    EXPECT_EQ(focused(), "txtName") << "Esc does not move the focus";
    form->button("cmdCancel").set_enabled(false);
    log.clear();
    h.esc();
    EXPECT_TRUE(log.empty());
}

TEST(DefaultButton, EnterAnywhereClicksItExceptOnAListThatActsOnEnter) {
    static const std::array rows{ctl("txtA", ControlKind::TextBox, 0, 0, 1, 10, "", 0),
                                 ctl("cmdGo", ControlKind::Button, 2, 0, 3, 8, "Go", 1, kDefault),
                                 ctl("lstPick", ControlKind::ListBox, 5, 0, 4, 10, "", 2),
                                 ctl("lstPlain", ControlKind::ListBox, 5, 10, 4, 10, "", 3)};
    Headless h;
    int clicks = 0, picks = 0;
    h.app.register_form(Layout{FormSpec{"D", FormKind::Dialog, "D", 0, 0, 12, 24}, rows},
                        [&](Form& f) {
                            f.button("cmdGo").on_click = [&] { ++clicks; };
                            // Of the two lists only lstPick gets this handler and an item; that
                            // difference decides below who receives Enter.
                            f.list_box("lstPick").on_dbl_click = [&] { ++picks; };
                        });
    Form& d = h.app.form("D");
    d.list_box("lstPick").add_item("one");
    d.show();
    h.type("a").enter();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(d.text_box("txtA").text(), "a");
    d.list_box("lstPick").set_focus();
    // Down selects the item so that Enter has a row to act on. The list then uses Enter up, and
    // clicks stays at 1.
    h.down().enter();
    EXPECT_EQ(picks, 1) << "the list's double-click, reachable by Enter";
    EXPECT_EQ(clicks, 1);
    d.list_box("lstPlain").set_focus();
    h.enter();
    EXPECT_EQ(clicks, 2) << "a list with nothing to do on Enter leaves it to the Default button";
}

TEST_F(Keyboard, ArrowsMoveInOptionGroupsListsAndCombos) {
    form->option_button("optSmall").set_focus();
    log.clear();
    h.right();
    EXPECT_EQ(focused(), "optLarge");
    EXPECT_EQ(form->option_button("optLarge").value(), 1);
    EXPECT_EQ(form->option_button("optSmall").value(), 0);
    h.left();
    EXPECT_EQ(form->option_button("optSmall").value(), 1);

    auto& list = form->list_box("lstItems");
    for (const char* item : {"a", "b", "c"}) list.add_item(item);
    list.set_focus();
    log.clear();
    // Nothing is selected at first, so the four keys give index 0, 1, 2 and again 2. The last one
    // changes nothing and raises no Click, hence three entries.
    h.down().down().down().down();
    EXPECT_EQ(list.list_index(), 2);
    EXPECT_EQ(log,
              (std::vector<std::string>{"lstItems.Click", "lstItems.Click", "lstItems.Click"}));
    h.up();
    EXPECT_EQ(list.text(), "b");
    h.key(Key::Home);
    EXPECT_EQ(list.list_index(), 0);

    auto& combo = form->combo_box("cmboPick");
    combo.add_item("Red");
    combo.add_item("Green");
    combo.set_focus();
    h.down();
    EXPECT_EQ(combo.text(), "Red");
    h.down();
    EXPECT_EQ(combo.text(), "Green");
}

TEST_F(Keyboard, EnterOnAListActsAsItsDoubleClickOnce) {
    auto& list = form->list_box("lstItems");
    list.add_item("one");
    int dbl = 0;
    list.set_focus();
    h.enter();  // no DblClick handler: nothing to act on
    list.on_dbl_click = [&] { ++dbl; };
    h.down().enter();
    EXPECT_EQ(dbl, 1);
    // A KeyPress handler that acted on Enter and discarded it: no DblClick.
    int key_acted = 0;
    // KeyPress runs before the list acts on Enter (character 13) and gets the key by reference, so
    // setting it to 0 also cancels the DblClick that would follow.
    list.on_key_press = [&](int& key) {
        if (key == 13) {
            ++key_acted;
            key = 0;
        }
    };
    h.enter();
    EXPECT_EQ(key_acted, 1);
    EXPECT_EQ(dbl, 1);
}

TEST_F(Keyboard, KeyPressCanChangeOrDiscardTheCharacter) {
    auto& box = form->text_box("txtName");
    // For "abxc", a becomes 97 - 32 = 65, which is A, and b and c change likewise. The x becomes
    // 0, which the range test then leaves alone, and a 0 adds no character.
    box.on_key_press = [](int& key) {
        if (key == 'x') key = 0;
        if (key >= 'a' && key <= 'z') key -= 32;
    };
    h.type("abxc");
    EXPECT_EQ(box.text(), "ABC");
    auto& combo = form->combo_box("cmboPick");
    combo.add_item("slot 0");
    combo.on_key_press = [](int& key) { key = 0; };
    combo.set_focus();
    h.type("zz");
    EXPECT_EQ(combo.text(), "") << "a combo that discards every key keeps its text";
    h.down();
    EXPECT_EQ(combo.text(), "slot 0") << "choosing from the list still works";
}

TEST_F(Keyboard, SingleLineEditing) {
    auto& box = form->text_box("txtName");
    int changes = 0;
    box.on_change = [&] { ++changes; };
    // Four typed letters make four changes. Two Lefts put the cursor between b and c, so Backspace
    // removes b as the fifth; Delete at Home, x and y bring the total to 8.
    h.type("abcd").left().left().key(Key::Backspace);
    EXPECT_EQ(box.text(), "acd");
    h.key(Key::Home).key(Key::Delete);
    EXPECT_EQ(box.text(), "cd");
    h.key(Key::End).type("x").left().type("y");
    EXPECT_EQ(box.text(), "cdyx");
    h.key(Key::Home).key(Key::Backspace);  // nothing before the cursor
    h.key(Key::End).key(Key::Delete);      // nothing after it
    EXPECT_EQ(box.text(), "cdyx");
    EXPECT_EQ(changes, 8) << "one Change per edit, none for moves or no-op keys";
    h.enter();  // single line: Enter adds nothing
    EXPECT_EQ(box.text(), "cdyx");
}

TEST_F(Keyboard, MultiLineEditingKeepsCrLfLineEnds) {
    auto& box = form->text_box("txtNotes");
    box.set_focus();
    h.type("ab").enter().type("cd");
    EXPECT_EQ(box.text(), "ab\r\ncd");
    // Lines and columns count from 0: the cursor goes from the end of "cd" at (1, 2) to the end of
    // "ab" at (0, 2).
    h.up();
    EXPECT_EQ(box.cursor_line_col(), (std::pair<int, int>{0, 2}));
    h.down().key(Key::Home).key(Key::Backspace);  // joins the lines: CR LF goes as one
    EXPECT_EQ(box.text(), "abcd");
    h.key(Key::End).enter().enter().enter().enter().enter().type("end");
    EXPECT_EQ(box.top_line(), 3) << "the box scrolls to keep the cursor in view";
    // The text has 4 + 5 * 2 + 3 = 17 characters. Three Lefts pass "end" and reach 14, and the
    // fourth passes CR LF and reaches 12, which is 17 - 5.
    h.left().left().left().left();
    EXPECT_EQ(box.sel_start(), static_cast<int>(box.text().size()) - 5)
        << "Left steps over CR LF at once";
}

TEST_F(Keyboard, LockedTextMovesButDoesNotChange) {
    auto& box = form->text_box("txtNotes");
    box.set_text("read only");
    box.set_locked(true);
    box.set_focus();
    h.type("zz").key(Key::Delete).key(Key::End).key(Key::Backspace);
    EXPECT_EQ(box.text(), "read only");
    // Position 9 is the end of "read only", so End still moved the cursor while the edits around
    // it were refused.
    EXPECT_EQ(box.sel_start(), 9);
}

// A frame shorter than its contents (a folding frame, collapsed) and a form
// whose client area ends before its last control: what they hide entirely
// takes neither the focus nor a key; what still shows in part does.
TEST(HiddenByItsFrame, NoTabStopAndNoKeysUntilItShows) {
    // At height 4 the frame cuts cmdHalf, which starts on row 1, and hides chkHidden on row 3.
    // chkBeyond on row 12 lies below a form only 12 rows high.
    const std::array controls{
        ctl("fraFold", ControlKind::Frame, 0, 1, 4, 30, "Fold", 0),
        ctl("chkShown", ControlKind::CheckBox, 0, 1, 1, 12, "&Shown", 1, 0, "fraFold"),
        ctl("cmdHalf", ControlKind::Button, 1, 14, 3, 10, "&Half", 2, 0, "fraFold"),
        ctl("chkHidden", ControlKind::CheckBox, 3, 1, 1, 12, "H&idden", 3, 0, "fraFold"),
        ctl("cmdLast", ControlKind::Button, 5, 1, 3, 10, "&Last", 4),
        ctl("chkBeyond", ControlKind::CheckBox, 12, 1, 1, 12, "&Beyond", 5),
    };
    Headless h;
    h.app.register_form(
        Layout{FormSpec{"Dlg", FormKind::Dialog, "Dialog", 5, 10, 12, 44, 7, 0, Border::Single},
               controls});
    Form& form = h.app.form("Dlg");
    form.show();
    h.run_until_idle();
    auto focused = [&form] { return std::string(form.active_control()->name()); };
    std::vector<std::string> order;
    // The focus is recorded before each Tab, so the list starts with the control focused by show.
    // The fourth Tab is not recorded and leaves the focus on cmdHalf, where the next checks start.
    for (int i = 0; i < 4; ++i) order.push_back(focused()), h.tab();
    EXPECT_EQ(order, (std::vector<std::string>{"chkShown", "cmdHalf", "cmdLast", "chkShown"}));
    h.alt('I').alt('B');
    EXPECT_EQ(focused(), "cmdHalf") << "access keys of hidden controls do nothing";
    EXPECT_EQ(form.control("chkHidden").value(), 0);
    EXPECT_EQ(form.control("chkBeyond").value(), 0);

    // Expanded, the frame shows the box: a tab stop; collapsed again while
    // it has the focus, Space no longer reaches it, and Tab moves on.
    form.frame("fraFold").set_height(6);
    h.tab();
    ASSERT_EQ(focused(), "chkHidden");
    h.type(" ");
    EXPECT_EQ(form.control("chkHidden").value(), 1);
    form.frame("fraFold").set_height(4);
    // The box is at 1 from the first Space, so a second one that reached it would turn it back to
    // 0.
    h.type(" ");
    EXPECT_EQ(form.control("chkHidden").value(), 1) << "a key went to a control nobody sees";
    h.tab();
    EXPECT_EQ(focused(), "cmdLast");
}

}  // namespace
}  // namespace zorpel::forms
