// Forms: load on first touch, show modeless and modal, hide, unload and
// reload, refresh, move; control lookups and control arrays.

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "test_layouts.h"

namespace zorpel::forms {
namespace {

using namespace testing;

// Follows forms through load, show, hide, unload and load again, and checks how their controls are
// found in each state. The fixture registers a dialog whose setup callback wires its handlers anew
// on each load; they add to the shared counts, and the Cancel button hides the form. Since Esc
// clicks that button, it is also how the tests end a modal show. Control arrays, lookups after a
// reload and a form that unloads itself use small layouts of their own.
struct Counts {
    int loads = 0;
    int unloads = 0;
};

class Lifecycle : public ::testing::Test {
  protected:
    void SetUp() override {
        h.app.register_form(dialog_layout("Dlg"), [this](Form& f) {
            f.on_load = [this] { ++counts.loads; };
            f.on_unload = [this] { ++counts.unloads; };
            // Hiding is what ends a modal loop, so the tests below that close the dialog with Esc
            // depend on this handler.
            f.button("cmdCancel").on_click = [&f] { f.hide(); };
        });
    }
    Headless h;
    Counts counts;
};

TEST_F(Lifecycle, FirstTouchLoadsEvenWhenOnlySettingAProperty) {
    // Unlike a write to a property, find_form does not load the form, so it can be used to look at
    // the unloaded state.
    Form* dlg = h.app.find_form("Dlg");
    ASSERT_NE(dlg, nullptr);
    EXPECT_FALSE(dlg->loaded());
    EXPECT_EQ(counts.loads, 0);
    dlg->set_caption("Changed");  // a write is a touch
    EXPECT_TRUE(dlg->loaded());
    EXPECT_EQ(counts.loads, 1);
    h.app.form("Dlg").text_box("txtName").set_text("x");
    h.app.form("Dlg").hide();  // hiding a loaded form does not load again
    EXPECT_EQ(counts.loads, 1);
    EXPECT_FALSE(h.app.form("Dlg").visible());
}

TEST_F(Lifecycle, UnloadedFormLoadsAnewFromItsLayout) {
    Form& dlg = h.app.form("Dlg");
    dlg.text_box("txtName").set_text("typed");
    dlg.set_caption("Other");
    dlg.show();
    // The Form object outlives its unload and the reference stays usable; only what was loaded
    // into it is given up.
    dlg.unload();
    EXPECT_EQ(counts.unloads, 1);
    EXPECT_FALSE(dlg.loaded());
    // Unloading a form that is still shown also takes it off the screen list; no hide is needed
    // first.
    EXPECT_TRUE(h.app.visible_forms().empty());
    // The next touch builds the controls again, handlers included.
    EXPECT_EQ(dlg.text_box("txtName").text(), "");
    EXPECT_EQ(dlg.caption(), "Dialog");
    EXPECT_EQ(counts.loads, 2);
    dlg.show();
    h.esc();
    EXPECT_FALSE(dlg.visible()) << "the Cancel handler is wired again on the new load";
}

TEST_F(Lifecycle, ModalShowRunsNestedLoopUntilHidden) {
    Form& dlg = h.app.form("Dlg");
    std::vector<std::string> seen;
    // The keys are queued before the modal loop starts: it reads the same queue.
    h.driver.push_text("abc");
    h.driver.push_key(terminal::Key::Escape);
    // This call returns only after Esc has clicked Cancel and hidden the form, which is why the
    // input had to be queued beforehand.
    dlg.show(ShowMode::Modal);
    // The typed text can still be read, because hiding keeps the form loaded with its values.
    seen.push_back(dlg.text_box("txtName").text());
    EXPECT_EQ(seen, std::vector<std::string>{"abc"});
    EXPECT_FALSE(dlg.visible());
    EXPECT_EQ(h.driver.pending_input(), 0u);
}

TEST_F(Lifecycle, ModalShowFromAHandlerReturnsAfterTheDialogCloses) {
    static const std::array main_controls{
        ctl("cmdOpen", ControlKind::Button, 0, 0, 3, 10, "&Open", 0),
        ctl("lblAfter", ControlKind::Label, 4, 0, 1, 20, "", 1)};
    h.app.register_form(
        Layout{FormSpec{"Owner", FormKind::Dialog, "Owner", 0, 0, 10, 30}, main_controls},
        [this](Form& f) {
            // The line after the modal show runs only when the dialog has closed, so it can copy
            // what was typed there into the label.
            f.button("cmdOpen").on_click = [this, &f] {
                h.app.form("Dlg").show(ShowMode::Modal);
                f.label("lblAfter").set_caption(h.app.form("Dlg").text_box("txtName").text());
            };
        });
    h.app.form("Owner").show();
    // The Enter sent below is handled first and opens the dialog. This script runs once the
    // dialog's own loop has nothing left to read, so its keys go to the dialog and not to Owner.
    h.on_idle([this] {
        h.driver.push_text("hi");
        h.driver.push_key(terminal::Key::Escape);
    });
    h.enter();
    EXPECT_EQ(h.app.form("Owner").label("lblAfter").caption(), "hi");
    EXPECT_EQ(h.app.active_form(), h.app.find_form("Owner"));
}

TEST_F(Lifecycle, ModalLoopThatNeverGetsInputStallsInsteadOfHanging) {
    h.stall_limit = std::chrono::seconds(5);
    // No key is queued and no idle script is set, so nothing could ever hide the dialog; the
    // harness throws out of show.
    EXPECT_THROW(h.app.form("Dlg").show(ShowMode::Modal), HeadlessStall);
    // The exception leaves through the modal show, which must still reset the modal state on its
    // way out.
    EXPECT_FALSE(h.app.find_form("Dlg")->modal());
}

TEST_F(Lifecycle, RefreshPresentsAtOnceAndMoveChangesPlace) {
    Form& dlg = h.app.form("Dlg");
    dlg.show();
    const auto before = h.driver.present_count();
    dlg.label("lblStatus").set_caption("step 1");
    dlg.refresh();  // from inside a long handler the screen updates without the loop
    // Exactly one more frame is presented, and it comes from refresh, since the loop has not run
    // in between.
    EXPECT_EQ(h.driver.present_count(), before + 1);
    EXPECT_TRUE(h.screen_contains("step 1"));
    dlg.move(20, 2);
    EXPECT_EQ(dlg.left(), 20);
    EXPECT_EQ(dlg.top(), 2);
    EXPECT_EQ(dlg.width(), 44);
    h.run_until_idle();
    // The screen is addressed by row, then column, while move takes left, then top: move(20, 2)
    // puts the corner at (2, 20).
    EXPECT_EQ(h.driver.screen().at(2, 20).ch, cells::box::kSingleTL);
    // The dialog's corner was at row 5, column 10 before; the old place must be repainted, not
    // left with a copy of the border.
    EXPECT_NE(h.driver.screen().at(5, 10).ch, cells::box::kSingleTL);
}

TEST_F(Lifecycle, LookupsByNameAndKindFailLoudly) {
    Form& dlg = h.app.form("Dlg");
    EXPECT_EQ(&dlg.control("txtName"), &dlg.text_box("txtName"));
    EXPECT_EQ(dlg.control("txtName").kind(), ControlKind::TextBox);
    EXPECT_THROW(dlg.control("txtMissing"), std::out_of_range);
    // The name exists but the kind is wrong, which gives logic_error. As out_of_range derives from
    // it, one catch of logic_error covers both failures.
    EXPECT_THROW(dlg.check_box("txtName"), std::logic_error);
    EXPECT_THROW(h.app.form("NoSuchForm"), std::out_of_range);
    // For a name that may be absent, find gives null where control throws.
    EXPECT_EQ(dlg.find("txtMissing"), nullptr);
}

// Control arrays: elements from the layout and elements loaded at run time.
TEST(ControlArrays, LoadedElementCopiesElementZeroAndHandlersGetTheIndex) {
    static const std::array rows{
        element(ctl("txtRow", ControlKind::TextBox, 1, 1, 1, 10, "first", 0), 0),
        element(ctl("txtRow", ControlKind::TextBox, 2, 1, 1, 10, "", 1), 1),
    };
    Headless h;
    std::vector<int> changed;
    h.app.register_form(
        Layout{FormSpec{"Arr", FormKind::Dialog, "A", 0, 0, 10, 30}, rows},
        [&](Form& f) { f.array("txtRow").on_change = [&](int i) { changed.push_back(i); }; });
    Form& f = h.app.form("Arr");
    EXPECT_THROW(f.control("txtRow"), std::out_of_range);  // an array needs the index
    f.text_box("txtRow", 1).set_text("x");
    // Element 0 is the model for the new one, hence the text "first" and top 1. Copying the text
    // raises no Change: the log later holds only the 1 and 2 from the two set_text calls.
    Control& third = f.load_element("txtRow", 2);
    EXPECT_EQ(third.index(), 2);
    EXPECT_EQ(third.text(), "first");
    EXPECT_EQ(third.top(), 1);
    EXPECT_FALSE(third.visible()) << "new elements start hidden";
    // A new element goes behind the existing one in tab order and does not share the index of the
    // element it was copied from.
    EXPECT_GT(third.tab_index(), f.text_box("txtRow", 1).tab_index());
    third.set_text("y");
    EXPECT_EQ(changed, (std::vector<int>{1, 2}));
    EXPECT_EQ(&f.load_element("txtRow", 2), &third) << "loading an existing element returns it";
    EXPECT_EQ(f.array("txtRow").count(), 3);
    f.unload_element("txtRow", 2);
    EXPECT_EQ(f.find("txtRow", 2), nullptr);
    f.unload_element("txtRow", 0);  // layout elements stay
    EXPECT_NE(f.find("txtRow", 0), nullptr);
}

// A form loaded again has new controls: looked up by name, it gives them,
// not the ones of the last load.
TEST(Lookup, NamesFindTheControlsOfTheCurrentLoad) {
    static const std::array rows{
        ctl("txtName", ControlKind::TextBox, 1, 1, 1, 10, "layout", 0),
        element(ctl("txtRow", ControlKind::TextBox, 2, 1, 1, 10, "row", 1), 0),
    };
    Headless h;
    h.app.register_form(Layout{FormSpec{"Again", FormKind::Dialog, "A", 0, 0, 10, 30}, rows},
                        [](Form&) {});
    Form& f = h.app.form("Again");
    f.text_box("txtName").set_text("typed");
    f.text_box("txtRow", 0).set_text("typed");
    f.unload();
    // Asking for the controls after the unload loads the form again, so this list holds the new
    // controls only.
    const std::vector<Control*> now = f.controls();
    for (const auto& [name, index] : {std::pair{"txtName", kNotArray}, std::pair{"txtRow", 0}}) {
        Control* found = f.find(name, index);
        ASSERT_NE(found, nullptr) << name;
        EXPECT_NE(std::find(now.begin(), now.end(), found), now.end()) << name;
        // The address check shows that the control belongs to this load; the text shows that
        // nothing typed before the unload came along.
        EXPECT_NE(found->text(), "typed") << name;
    }
}

TEST(Handlers, AFormUnloadedByItsOwnButtonIsSafe) {
    static const std::array rows{ctl("cmdClose", ControlKind::Button, 0, 0, 3, 10, "&Close", 0)};
    Headless h;
    int loads = 0;
    h.app.register_form(Layout{FormSpec{"Self", FormKind::Dialog, "S", 0, 0, 10, 30}, rows},
                        [&](Form& f) {
                            f.on_load = [&] { ++loads; };
                            // The button is removed by its own Click handler, so the toolkit must
                            // get through the rest of the click without it.
                            f.button("cmdClose").on_click = [&f] { f.unload(); };
                        });
    h.app.form("Self").show();
    h.enter();
    EXPECT_FALSE(h.app.find_form("Self")->loaded());
    h.app.form("Self").show();
    // The second round goes through the access key instead of Enter, so both ways to a click meet
    // the unload.
    h.alt('C');
    EXPECT_FALSE(h.app.find_form("Self")->loaded());
    EXPECT_EQ(loads, 2);
}

}  // namespace
}  // namespace zorpel::forms
