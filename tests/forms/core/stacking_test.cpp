// Overlapping controls (bring_to_front), the focus target seen by a
// LostFocus handler, and punctuation typed into text and list controls.

#include <gtest/gtest.h>

#include <algorithm>

#include "test_layouts.h"

namespace zorpel::forms {
namespace {

using namespace testing;

// Two frames, the upper one grown over the lower one, each with a check box
// on the cells they share.
const std::vector<ControlSpec>& overlap_controls() {
    static const std::vector<ControlSpec> rows{
        ctl("fraTop", ControlKind::Frame, 0, 1, 10, 30, "Top", 0, 0, {}, Border::Single),
        ctl("chkTop", ControlKind::CheckBox, 5, 1, 1, 10, "Upper", 1, 0, "fraTop"),
        ctl("fraLow", ControlKind::Frame, 4, 1, 6, 30, "Low", 2, 0, {}, Border::Single),
        ctl("chkLow", ControlKind::CheckBox, 1, 1, 1, 10, "Lower", 3, 0, "fraLow"),
        ctl("txtName", ControlKind::TextBox, 11, 1, 1, 20, "", 4),
        ctl("lstItems", ControlKind::ListBox, 12, 1, 5, 20, "", 5),
    };
    return rows;
}

class Stacking : public ::testing::Test {
  protected:
    void SetUp() override {
        h.app.register_form(
            Layout{FormSpec{"Ovl", FormKind::Dialog, "Overlap", 2, 2, 20, 40, 7, 0, Border::Single},
                   overlap_controls()});
        form = &h.app.form("Ovl");
        form->show();
        h.run_until_idle();
    }
    Headless h;
    Form* form = nullptr;
};

TEST_F(Stacking, ALaterControlLiesOnTopUntilAnEarlierOneIsBroughtToTheFront) {
    // Both check boxes sit on the same screen row.
    auto& top = form->check_box("chkTop");
    auto& low = form->check_box("chkLow");
    ASSERT_EQ(h.cell_of(top), h.cell_of(low));
    EXPECT_TRUE(h.screen_contains("Lower"));
    EXPECT_FALSE(h.screen_contains("Upper"));
    h.click(top);
    EXPECT_EQ(low.value(), 1);
    EXPECT_EQ(top.value(), 0);

    form->frame("fraTop").bring_to_front();
    h.run_until_idle();
    EXPECT_TRUE(h.screen_contains("Upper"));
    EXPECT_FALSE(h.screen_contains("Lower"));
    h.click(top);
    EXPECT_EQ(top.value(), 1);
    EXPECT_EQ(low.value(), 1);
    // A container still comes before what it holds; tab order is unchanged.
    const auto controls = form->controls();
    const auto at = [&controls](std::string_view name) {
        return std::find_if(controls.begin(), controls.end(),
                            [name](Control* c) { return c->name() == name; }) -
               controls.begin();
    };
    EXPECT_LT(at("fraTop"), at("chkTop"));
    EXPECT_GT(at("fraTop"), at("chkLow"));
    std::vector<std::string> order;
    for (Control* c : form->tab_order()) order.push_back(c->name());
    EXPECT_EQ(order, (std::vector<std::string>{"chkTop", "chkLow", "txtName", "lstItems"}));
}

TEST_F(Stacking, ALostFocusHandlerSeesWhereTheFocusGoes) {
    std::vector<std::string> seen;
    auto& name = form->text_box("txtName");
    name.on_lost_focus = [&] {
        const Control* target = form->focus_target();
        seen.push_back(target ? target->name() : "(none)");
    };
    name.set_focus();
    h.tab();
    name.set_focus();
    h.click(form->check_box("chkLow"));
    EXPECT_EQ(seen, (std::vector<std::string>{"lstItems", "chkLow"}));
    EXPECT_EQ(form->focus_target(), nullptr);
}

TEST_F(Stacking, PunctuationIsTypedNotTakenForNavigationKeys) {
    auto& name = form->text_box("txtName");
    name.set_focus();
    // "." has the code of Delete, "(" of Down, "%" of Left, "$" of Home.
    h.type("DEMO2.LMP (50%) $-#!&'\"");
    EXPECT_EQ(name.text(), "DEMO2.LMP (50%) $-#!&'\"");

    auto& list = form->list_box("lstItems");
    for (const char* item : {"alpha", "beta", "gamma"}) list.add_item(item);
    list.set_list_index(0);
    list.set_focus();
    h.type("(&!");
    EXPECT_EQ(list.list_index(), 0);
}

}  // namespace
}  // namespace zorpel::forms
