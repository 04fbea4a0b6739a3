// The program in a real terminal: `zorpel` (the wrapper batch and the
// program) runs in tmux at 80 x 50, driven by scripts/tmux_check.sh, on a
// drive C: made for the test. Skipped where tmux is missing.

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>

#include "rules/config_record.h"
#include "support/host_command.h"
#include "support/config_records.h"
#include "support/temp_dir.h"
#include "support/tmux_session.h"

namespace zorpel::testing {
namespace {


class ShellInTerminal : public ::testing::Test {
protected:
    void SetUp() override {
        if (!TmuxSession::available()) GTEST_SKIP() << "tmux is not installed";
        dir_.dir("c/DOOM");
        dir_.dir("c/WADS");
    }

    void write_config() { dir_.write("c/DOOM/zorpel3.cfg", record_file_bytes(player_configuration())); }
    // `zorpel` as a player types it, in C:\DOOM.
    void start() {
        const CommandOutcome r =
            tmux_.start("env ZORPEL_DRIVES=" + shell_quote("C=" + (dir_ / "c").string()) + " SHELL=/bin/sh sh -c " +
                        shell_quote("cd \"$1\" && exec \"$2\"") + " sh " + shell_quote((dir_ / "c/DOOM").string()) +
                        " " + shell_quote(std::string(ZORPEL_BIN_DIR) + "/zorpel"));
        ASSERT_EQ(r.status, 0) << r.output;
    }
    CommandOutcome tmux(const std::string& action, const std::string& args = "") { return tmux_.run(action, args); }
    void keys(const std::string& names) { ASSERT_EQ(tmux_.keys(names).status, 0); }
    void wait_for(const std::string& text) {
        const CommandOutcome r = tmux_.wait_for(text);
        ASSERT_EQ(r.status, 0) << r.output;
    }
    // Waits until `text` has left the screen.
    void wait_gone(const std::string& text) {
        for (int i = 0; i < 200; ++i) {
            if (!contains(screen(), text)) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        FAIL() << "\"" << text << "\" stayed on the screen:\n" << screen();
    }
    std::string screen() { return tmux_.screen(); }

    TempDir dir_;
    TmuxSession tmux_{"shell"};
};

TEST_F(ShellInTerminal, MainWindowHelpAndF10EndTheWrapperWithTheFourExitLines) {
    write_config();
    start();
    wait_for("File  Utilities");
    const std::string first = screen();
    EXPECT_TRUE(contains(first.substr(0, first.find('\n')), "ZORPEL")) << first;
    const std::string bar = first.substr(first.find('\n') + 1, 81);
    EXPECT_TRUE(contains(bar, "Help")) << bar;
    EXPECT_GE(bar.find("Help"), 60u) << bar;

    const char* messages[] = {"You think you need Help NOW?", "shell shocked.", "DUH!!", "Look, Einstein.",
                              "You no longer amuse us."};
    for (const char* message : messages) {
        SCOPED_TRACE(message);
        keys("M-h");
        wait_for(message);
        const std::string box = screen();
        EXPECT_TRUE(contains(box, "ZORPEL HELP")) << box;
        EXPECT_TRUE(contains(box, "(Please see ZORPEL.TXT for Help)")) << box;
        keys("Enter");
        wait_gone("ZORPEL HELP");
    }
    // Help is disabled now: a sixth Alt+H shows nothing.
    keys("M-h");
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_FALSE(contains(screen(), "ZORPEL HELP")) << screen();

    keys("F10");
    wait_for("[exited 0]");
    EXPECT_EQ(read_bytes(dir_ / "c/DOOM/_zorpel_.bat"),
              "mode con lines = 50\r\necho WHEW, Thank God THAT'S over!\r\necho.\r\necho.\r\n");
    // The wrapper ran the batch: the farewell and two empty lines, and no
    // new start of the program after them.
    const std::string after = screen();
    EXPECT_TRUE(contains(after, "WHEW, Thank God THAT'S over!\n\n\n\n[exited 0]")) << after;
    EXPECT_FALSE(contains(after, "File  Utilities")) << after;
    const std::string flags = tmux("flags").output;
    EXPECT_TRUE(contains(flags, "alternate=0") && contains(flags, "cursor=1") && contains(flags, "mouse_any=0")) << flags;
}

TEST_F(ShellInTerminal, WithoutConfigurationAsksToConfigureThenDosShellGivesAPrompt) {
    start();
    wait_for("Please Configure ZORPEL immediately");
    EXPECT_TRUE(contains(screen(), "Configure ZORPEL")) << screen();
    keys("Enter");
    wait_for("File  Utilities");
    EXPECT_FALSE(contains(screen(), "Configure ZORPEL")) << screen();

    keys("M-f d");
    wait_gone("File  Utilities");
    ASSERT_EQ(tmux("text", shell_quote("echo shell-was-here; exit")).status, 0);
    keys("Enter");
    wait_for("File  Utilities");

    keys("F10");
    wait_for("[exited 0]");
    EXPECT_TRUE(contains(read_bytes(dir_ / "c/DOOM/_zorpel_.bat"), "mode con lines = 25\r\n"));
}

}  // namespace
}  // namespace zorpel::testing
