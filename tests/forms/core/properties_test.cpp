// Properties: one assign-compare-notify path for every control; events
// raised by writes from code; lists and combo boxes.

#include <gtest/gtest.h>

#include <functional>

#include "test_layouts.h"

namespace zorpel::forms {
namespace {

using namespace testing;

// Checks what happens when code, not the user, writes to controls: which event a write raises, in
// what order, and how lists, combo boxes and the spin control keep their state consistent. SetUp
// creates the dialog without showing it and hooks Click and Change on its controls to append
// "name.Event" to a shared log. The tests write properties and compare the log and the values read
// back. No event loop is run, so the events they see are raised inside the write itself.
class Properties : public ::testing::Test {
  protected:
    void SetUp() override {
        h.app.register_form(dialog_layout(), [this](Form& f) {
            for (Control* c : f.controls()) {
                const std::string name = c->name();
                c->on_click = [this, name] { log.push_back(name + ".Click"); };
                c->on_change = [this, name] { log.push_back(name + ".Change"); };
            }
        });
        form = &h.app.form("Dlg");
    }
    Headless h;
    Form* form = nullptr;
    std::vector<std::string> log;
};

// Each write from code: the event it raises, and nothing when unchanged.
TEST_F(Properties, WritesRaiseTheirEventOnceAndUnchangedWritesNothing) {
    struct Case {
        // Names the case in failure messages, since all cases run through the same two checks.
        const char* what;
        std::function<void(Form&)> write;
        std::vector<std::string> events;
    };
    const std::vector<Case> cases{
        {"text box Text",
         [](Form& f) { f.text_box("txtName").set_text("abc"); },
         {"txtName.Change"}},
        {"check box Value",
         [](Form& f) { f.check_box("chkLoud").set_value(1); },
         {"chkLoud.Click"}},
        {"option Value",
         [](Form& f) { f.option_button("optLarge").set_value(1); },
         {"optLarge.Click"}},
        {"combo Text",
         [](Form& f) { f.combo_box("cmboPick").set_text("Blue"); },
         {"cmboPick.Change"}},
        // A label's caption change raises Change (other forms watch a label this way).
        {"label Caption",
         [](Form& f) { f.label("lblStatus").set_caption("x"); },
         {"lblStatus.Change"}},
        {"list ListIndex",
         [](Form& f) {
             // This case runs twice, so the second pass adds another "a". It has to land after the
             // first one: were it inserted before, the selection would move to index 1 and writing
             // 0 would count as a change and raise Click.
             f.list_box("lstItems").add_item("a");
             f.list_box("lstItems").set_list_index(0);
         },
         {"lstItems.Click"}},
    };
    for (const auto& c : cases) {
        // The cases share one form and one log, so what an earlier case raised must be dropped
        // first.
        log.clear();
        c.write(*form);
        EXPECT_EQ(log, c.events) << c.what;
        log.clear();
        c.write(*form);  // the same value again
        EXPECT_TRUE(log.empty()) << c.what << " raised " << (log.empty() ? "" : log.front());
    }
}

TEST_F(Properties, HandlerThatEmptiesItsOwnBoxEnds) {
    int changes = 0;
    auto& box = form->text_box("txtName");
    box.on_change = [&] {
        ++changes;
        box.set_text("");  // would recurse forever if an unchanged write notified
    };
    // Writing "x" raises the first Change. Its handler writes "", which raises a second one from
    // inside the first. That inner handler writes "" again, which is no change, and the chain ends
    // at two.
    box.set_text("x");
    EXPECT_EQ(box.text(), "");
    EXPECT_EQ(changes, 2);
}

TEST_F(Properties, EventsRunInTheOrderTheHandlerSetTheControls) {
    // Replaces the logging handler from SetUp, which is why cmdOK.Click is missing from the
    // expected log.
    form->button("cmdOK").on_click = [this] {
        form->check_box("chkLoud").set_value(1);
        form->text_box("txtName").set_text("n");
        form->option_button("optLarge").set_value(1);
        // chkLoud goes from 1 back to 0, which is a change of its own and raises a second Click.
        // Events are not merged per control.
        form->check_box("chkLoud").set_value(0);
    };
    form->button("cmdOK").raise_click();
    EXPECT_EQ(log, (std::vector<std::string>{"chkLoud.Click", "txtName.Change", "optLarge.Click",
                                             "chkLoud.Click"}));
}

TEST_F(Properties, OneOptionSelectedPerContainer) {
    auto& small = form->option_button("optSmall");
    auto& large = form->option_button("optLarge");
    // The layout starts with optSmall selected, and the log check further down shows that this
    // initial value raised no Click.
    EXPECT_EQ(small.value(), 1);
    large.set_value(1);
    EXPECT_EQ(small.value(), 0);
    EXPECT_EQ(large.value(), 1);
    EXPECT_EQ(log, std::vector<std::string>{"optLarge.Click"})
        << "the cleared option raises nothing";
    // Clearing the selected option does not select another, so the container may end up with none.
    large.set_value(0);
    EXPECT_EQ(small.value(), 0);
}

TEST_F(Properties, GenericPropertiesThroughTheBaseControl) {
    Control& c = form->control("chkLoud");
    c.set_enabled(false);
    c.set_visible(false);
    c.set_back_color(4);
    c.set_fore_color(15);
    // The arguments are left, top, width and height, whereas the ctl rows of the layouts give top
    // and left first, then height and width.
    c.move(3, 4, 20, 1);
    c.set_caption("&Quiet");
    EXPECT_FALSE(c.enabled());
    EXPECT_FALSE(c.visible());
    EXPECT_EQ(c.back_color(), 4);
    EXPECT_EQ(c.fore_color(), 15);
    EXPECT_EQ(c.left(), 3);
    EXPECT_EQ(c.top(), 4);
    EXPECT_EQ(c.width(), 20);
    // The letter after the ampersand becomes the access key.
    EXPECT_EQ(c.access_key(), 'Q');
    c.set_value(1);
    EXPECT_EQ(c.value(), 1);
    // A text box has no value of its own; reading it through the base class gives 0 instead of
    // failing.
    EXPECT_EQ(form->control("txtName").value(), 0);
}

TEST_F(Properties, SortedListIgnoresCaseAndKeepsSelectionOnItsEntry) {
    auto& list = form->list_box("lstItems");
    // An ordering by character code would put "Bravo" and "Charlie" before "alpha"; ignoring case
    // puts "alpha" first.
    for (const char* item : {"delta", "Bravo", "alpha", "Charlie"}) list.add_item(item);
    EXPECT_EQ(list.items(), (std::vector<std::string>{"alpha", "Bravo", "Charlie", "delta"}));
    list.set_list_index(2);
    list.add_item("ABLE");  // lands before the selection: the index follows its entry
    EXPECT_EQ(list.list(0), "ABLE");
    // "ABLE" goes in at index 0 and pushes "Charlie" from 2 to 3. Had the index stayed at 2, the
    // selection would have jumped to "Bravo".
    EXPECT_EQ(list.list_index(), 3);
    EXPECT_EQ(list.text(), "Charlie");
    list.add_item("zulu", 0);  // an explicit index wins over sorting
    EXPECT_EQ(list.list(0), "zulu");
    EXPECT_EQ(list.list_count(), 6);
    list.remove_item(0);
    // Inserting "zulu" moved "Charlie" to index 4 and removing it moves it back to 3; the
    // selection follows both ways.
    EXPECT_EQ(list.text(), "Charlie");
    list.remove_item(list.list_index());
    // Removing the selected entry leaves nothing selected; its neighbour does not take over.
    EXPECT_EQ(list.list_index(), -1);
    EXPECT_EQ(list.text(), "");
    EXPECT_EQ(list.list(99), "");
    list.remove_item(99);  // out of range: nothing happens
    // Six entries less "zulu" and "Charlie" leaves four, so the out-of-range removal took none.
    EXPECT_EQ(list.list_count(), 4);
    list.clear();
    EXPECT_EQ(list.list_count(), 0);
}

TEST_F(Properties, UnsortedListAddsAtTheEndOrAtTheIndex) {
    static const std::array rows{ctl("lstPlain", ControlKind::ListBox, 0, 0, 5, 10)};
    h.app.register_form(Layout{FormSpec{"Plain", FormKind::Dialog, "P", 0, 0, 10, 20}, rows});
    auto& list = h.app.form("Plain").list_box("lstPlain");
    list.add_item("b");
    list.add_item("a");
    // Goes in before "a", giving b, c, a.
    list.add_item("c", 1);
    // An index past the end is treated as the end, so no gap appears and the entry is not lost.
    list.add_item("end", 99);
    EXPECT_EQ(list.items(), (std::vector<std::string>{"b", "c", "a", "end"}));
}

TEST_F(Properties, ComboSelectionSetsTextAndRaisesClick) {
    auto& combo = form->combo_box("cmboPick");
    combo.add_item("Red");
    combo.add_item("Green");
    combo.set_list_index(1);
    EXPECT_EQ(combo.text(), "Green");
    // Selecting by index changes the text too, yet Click is the one event raised, with no Change
    // beside it.
    EXPECT_EQ(log, std::vector<std::string>{"cmboPick.Click"});
    log.clear();
    combo.set_text("red");  // typed-style text that names an entry selects it quietly
    // "red" matches the entry "Red" because case is ignored.
    EXPECT_EQ(combo.list_index(), 0);
    EXPECT_EQ(log, std::vector<std::string>{"cmboPick.Change"});
    combo.set_text("purple");
    // Text that names no entry is still accepted, but it clears the selection.
    EXPECT_EQ(combo.list_index(), -1);
}

TEST(Spin, PropertiesGoThroughTheBehaviourHook) {
    static const std::array rows{[] {
        ControlSpec s{"spnHealth", ControlKind::Spin, "", 0, 0, 2, 1};
        s.max = 255;
        s.interval_ms = 50;
        return s;
    }()};
    Headless h;
    h.app.register_form(Layout{FormSpec{"S", FormKind::Dialog, "S", 0, 0, 10, 20}, rows});
    auto& spin = h.app.form("S").spin("spnHealth");
    EXPECT_EQ(spin.max(), 255);
    EXPECT_EQ(spin.repeat_interval_ms(), 50);
    // With no hook installed, set_value stores the number directly.
    spin.set_value(7);
    EXPECT_EQ(spin.value(), 7);
    std::vector<int> seen;
    // Once installed, the hook receives the requested number and decides what to keep. It must
    // save through store_value, which does not call the hook again; set_value here would come
    // straight back to it.
    spin.on_set_property = [&](Spin::Property p, int v) {
        if (p == Spin::Property::Value) spin.store_value(std::min(v, spin.max()));
        seen.push_back(v);
    };
    spin.set_value(999);
    EXPECT_EQ(spin.value(), 255);
    // The hook saw the raw 999, so the limit of 255 was applied by the hook and not before it. One
    // entry also shows that storing did not trigger it a second time.
    EXPECT_EQ(seen, std::vector<int>{999});
    spin.store_orientation(1);
    // The spin was created two rows high and one column wide; changing the orientation swaps the
    // two.
    EXPECT_EQ(spin.width(), 2);
    EXPECT_EQ(spin.height(), 1);
}

}  // namespace
}  // namespace zorpel::forms
