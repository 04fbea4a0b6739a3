// The program in terminals other than 80 x 50, through tmux: the window onto
// the screen follows the launcher, the menus, the Configure dialog and the
// message boxes, by keys and by mouse; a live change of size; the way out of
// a terminal that is too small; terminal types that cannot be used.
// Skipped where tmux is missing.

#include <gtest/gtest.h>

#include <chrono>
#include <ostream>
#include <string>
#include <thread>

#include "rules/config_record.h"
#include "support/config_records.h"
#include "support/host_command.h"
#include "support/temp_dir.h"
#include "support/tmux_session.h"

namespace zorpel::testing {
namespace {

struct TerminalSize {
    int rows, cols;
};
void PrintTo(const TerminalSize& size, std::ostream* out) {
    *out << size.cols << " x " << size.rows;
}

class ShellWindow : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!TmuxSession::available()) GTEST_SKIP() << "tmux is not installed";
        dir_.dir("c/WADS");
        dir_.write("c/DOOM/zorpel3.cfg", record_file_bytes(player_configuration()));
    }

    // `program` as a player starts it in C:\DOOM, in a terminal of `size`.
    void start(TerminalSize size, const std::string& env = "",
               const std::string& program = "zorpel") {
        const CommandOutcome r = tmux_.start_sized(
            size.rows, size.cols,
            "env " + env + " ZORPEL_DRIVES=" + shell_quote("C=" + (dir_ / "c").string()) +
                " SHELL=/bin/sh sh -c " + shell_quote("cd \"$1\" && exec \"$2\"") + " sh " +
                shell_quote((dir_ / "c/DOOM").string()) + " " +
                shell_quote(std::string(ZORPEL_BIN_DIR) + "/" + program));
        ASSERT_EQ(r.status, 0) << r.output;
    }
    void keys(const std::string& names) { ASSERT_EQ(tmux_.keys(names).status, 0); }
    void resize(TerminalSize size) { ASSERT_EQ(tmux_.resize(size.rows, size.cols).status, 0); }
    // The waits allow 30 s, for a busy machine.
    void wait_for(const std::string& text) {
        const CommandOutcome r = tmux_.wait_for(text, 30);
        ASSERT_EQ(r.status, 0) << r.output;
    }
    // Waits until `text` has left the screen.
    void wait_gone(const std::string& text) {
        const CommandOutcome r = tmux_.wait_gone(text, 30);
        ASSERT_EQ(r.status, 0) << r.output;
    }
    std::string screen() { return tmux_.screen(); }
    // A left click, as the terminal reports it, on the first cell of `text` (+ dx).
    void click(const std::string& text, int dx = 0) {
        const CommandOutcome r = tmux_.click_on(text, dx);
        ASSERT_EQ(r.status, 0) << r.output;
    }
    std::string hand_off_batch() { return read_bytes(dir_ / "c/DOOM/_zorpel_.bat"); }

    TempDir dir_;
    TmuxSession tmux_{"window"};
};

class ShellWindowSized : public ShellWindow, public ::testing::WithParamInterface<TerminalSize> {};

TEST_P(ShellWindowSized, LauncherMenuConfigureAndMessageBoxByKeysAndMouse) {
    start(GetParam());
    wait_for("File  Utilities");
    EXPECT_TRUE(contains(screen(), "Launch>")) << screen();
    if (GetParam().rows < 50) {
        // The player moves the window away from the menu bar and back.
        keys("C-Down C-Down");
        wait_gone("File  Utilities");
        keys("C-Up C-Up");
        wait_for("File  Utilities");
    }

    // By keys: the menu, then the Configure dialog from it, closed with Esc.
    keys("M-u");
    wait_for("Edit Game");
    keys("Enter");
    wait_for("Doom Path:");
    keys("Escape");
    wait_gone("Doom Path:");

    // By mouse: the same through the window.
    click("Utilities");
    wait_for("Edit Game");
    click("Configure");
    wait_for("Doom Path:");
    keys("Escape");
    wait_gone("Doom Path:");

    // A message box, answered by a click on its button.
    keys("M-h");
    wait_for("ZORPEL HELP");
    click("  OK  ", 2);
    wait_gone("ZORPEL HELP");

    keys("F10");
    wait_for("[exited 0]");
}

INSTANTIATE_TEST_SUITE_P(Terminals, ShellWindowSized,
                         ::testing::Values(TerminalSize{24, 80}, TerminalSize{30, 100},
                                           TerminalSize{20, 60}, TerminalSize{60, 132}),
                         [](const auto& info) {
                             return std::to_string(info.param.cols) + "x" +
                                    std::to_string(info.param.rows);
                         });

TEST_F(ShellWindow, LiveResizeWithADialogAMessageBoxAndAMenuUp) {
    start({50, 80});
    wait_for("File  Utilities");
    resize({24, 80});
    wait_for("█");  // the indicator: the window is in use
    EXPECT_TRUE(contains(screen(), "File  Utilities")) << screen();

    keys("M-u Enter");
    wait_for("Doom Path:");
    resize({50, 80});
    wait_gone("█");
    EXPECT_TRUE(contains(screen(), "Doom Path:")) << screen();
    resize({24, 80});
    wait_for("█");
    EXPECT_TRUE(contains(screen(), "Doom Path:")) << screen();
    keys("Escape");
    wait_gone("Doom Path:");

    keys("M-h");
    wait_for("ZORPEL HELP");
    resize({50, 80});
    wait_gone("█");
    EXPECT_TRUE(contains(screen(), "ZORPEL HELP")) << screen();
    resize({24, 80});
    wait_for("█");
    click("  OK  ", 2);
    wait_gone("ZORPEL HELP");

    keys("M-f");
    wait_for("Exit");
    resize({50, 80});
    wait_gone("█");
    EXPECT_TRUE(contains(screen(), "Exit")) << screen();
    resize({24, 80});
    wait_for("█");
    click("Exit");
    wait_for("[exited 0]");
}

TEST_F(ShellWindow, TooSmallTerminalStillEndsWithF10) {
    start({10, 30});
    wait_for("enlarge it.");
    keys("Tab a Enter");  // nothing is done blind
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_FALSE(contains(screen(), "[exited")) << screen();
    keys("F10");
    wait_for("[exited 0]");
    EXPECT_EQ(hand_off_batch(),
              "mode con lines = 50\r\necho WHEW, Thank God THAT'S over!\r\necho.\r\necho.\r\n");
    EXPECT_TRUE(contains(screen(), "WHEW, Thank God THAT'S over!")) << screen();
}

TEST_F(ShellWindow, TerminalTypesWithoutCursorAddressingAreRefused) {
    struct Case {
        const char* env;
        const char* message;
    };
    const Case cases[] = {{"TERM=dumb", "cannot place the cursor"}, {"-u TERM", "TERM is not set"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.env);
        start({24, 80}, c.env, "zorpel-shell");
        wait_for("[exited 1]");
        EXPECT_TRUE(contains(screen(), c.message)) << screen();
        const std::string flags = tmux_.flags();
        EXPECT_TRUE(contains(flags, "alternate=0") && contains(flags, "mouse_any=0") &&
                    contains(flags, "cursor=1"))
            << flags;
        tmux_.stop();
    }
}

}  // namespace
}  // namespace zorpel::testing
