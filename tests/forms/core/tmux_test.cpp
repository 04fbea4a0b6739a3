// The sample program in a real terminal: zorpel-forms-demo runs in tmux at
// 80 x 50, driven by scripts/tmux_check.sh, and answers keys and a mouse
// click through its status label. Skipped where tmux is missing.
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <string>

#include "support/tmux_session.h"

namespace {

using zorpel::testing::CommandOutcome;
using zorpel::testing::contains;
using zorpel::testing::TmuxSession;

class TmuxFormsDemo : public testing::Test {
  protected:
    void SetUp() override {
        if (!TmuxSession::available()) GTEST_SKIP() << "tmux is not installed";
        const CommandOutcome r =
            tmux_.start(zorpel::testing::then_show_line_settings(ZORPEL_FORMS_DEMO));
        ASSERT_EQ(r.status, 0) << r.output;
    }
    void keys(const std::string& names) { ASSERT_EQ(tmux_.keys(names).status, 0); }
    void text(const std::string& literal) { ASSERT_EQ(tmux_.text(literal).status, 0); }
    // Waits for the status label (or any text) to show `what`.
    void wait_for(const std::string& what) {
        const CommandOutcome r = tmux_.wait_for(what);
        ASSERT_EQ(r.status, 0) << r.output;
    }
    std::string screen() { return tmux_.screen(); }
    std::string flags() { return tmux_.flags(); }

    TmuxSession tmux_{"forms"};
};

TEST_F(TmuxFormsDemo, AnswersKeysAndMouseAndLeavesNoModes) {
    wait_for("ZORPEL forms demo");
    wait_for("Ready");
    const std::string first = screen();
    EXPECT_TRUE(
        contains(first, "┌────────────────────────────── Sample ──────────────────────────────┐"))
        << first;
    EXPECT_TRUE(contains(first, "(•) Small")) << first;
    const std::string running = flags();
    EXPECT_TRUE(contains(running, "mouse_button=1") && contains(running, "alternate=1")) << running;

    text("Doom");
    wait_for("Name: Doom");
    keys("Tab Space");  // Tab to Loud, Space checks it
    wait_for("Loud on");
    keys("M-g");  // Alt+G: the option "Lar&ge"
    wait_for("Size: Large");
    keys("M-i Down");  // Alt+I: the label hands the focus to the list; Down selects
    wait_for("Item: BFG");
    keys("Down Down");
    wait_for("Item: plasma");  // sorted ignoring case: BFG, chainsaw, plasma
    keys("Up");
    wait_for("Item: chainsaw");
    keys("Enter");  // the list's double-click, before the Default button
    wait_for("Chosen: chainsaw");
    keys("Escape");
    wait_for("Cancelled");
    // A left click on the Loud box: screen row 5, column 46 (1-based 6, 47).
    text("\x1b[<0;47;6M\x1b[<0;47;6m");
    wait_for("Loud off");
    keys("M-h");  // a menu bar entry without items acts at once
    wait_for("Help chosen");
    keys("M-f");
    wait_for("Exit");
    keys("Escape F10");
    wait_for("[exited 0]");

    zorpel::testing::expect_terminal_given_back(tmux_);
}

}  // namespace
