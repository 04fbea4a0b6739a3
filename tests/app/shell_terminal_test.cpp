// The program in a real terminal: `zorpel` (the wrapper batch and the
// program) runs in tmux at 80 x 50, driven by scripts/tmux_check.sh, on a
// drive C: made for the test. Skipped where tmux is missing.

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "config/config_record.h"
#include "support/host_command.h"
#include "support/config_records.h"

namespace zorpel::testing {
namespace {


class ShellInTerminal : public ::testing::Test {
protected:
    void SetUp() override {
        if (run_host_command("command -v tmux").status != 0) GTEST_SKIP() << "tmux is not installed";
        std::random_device random;
        session_ = "shell-" + std::to_string(::getpid()) + "-" + std::to_string(random() % 100000);
        root_ = std::filesystem::temp_directory_path() / ("zorpel-" + session_);
        std::filesystem::create_directories(root_ / "c" / "DOOM");
        std::filesystem::create_directories(root_ / "c" / "WADS");
    }
    void TearDown() override {
        if (session_.empty()) return;
        tmux("stop");
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }

    void write_config() {
        std::ofstream(root_ / "c" / "DOOM" / "zorpel3.cfg", std::ios::binary)
            << record_file_bytes(player_configuration());
    }
    // `zorpel` as a player types it, in C:\DOOM.
    // `setup` runs in the shell first (a ulimit, say).
    void start(const std::string& setup = "true") {
        const std::string drive = (root_ / "c").string();
        const std::string doom = (root_ / "c" / "DOOM").string();
        const CommandOutcome r = tmux("start", "env ZORPEL_DRIVES=" + shell_quote("C=" + drive) + " SHELL=/bin/sh sh -c " +
                                            shell_quote(setup + " && cd \"$1\" && exec \"$2\"") + " sh " + shell_quote(doom) + " " +
                                            shell_quote(std::string(ZORPEL_BIN_DIR) + "/zorpel"));
        ASSERT_EQ(r.status, 0) << r.output;
    }
    CommandOutcome tmux(const std::string& action, const std::string& args = "") {
        return run_host_command(shell_quote(kScript) + " " + action + " " + session_ + (args.empty() ? "" : " " + args));
    }
    void keys(const std::string& names) { ASSERT_EQ(tmux("keys", names).status, 0); }
    void wait_for(const std::string& text) {
        const CommandOutcome r = tmux("wait", shell_quote(text));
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
    std::string screen() { return tmux("capture").output; }

    const std::string kScript = std::string(ZORPEL_SOURCE_DIR) + "/scripts/tmux_check.sh";
    std::string session_;
    std::filesystem::path root_;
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
    EXPECT_EQ(read_whole_file(root_ / "c" / "DOOM" / "_zorpel_.bat"),
              "mode con lines = 50\r\necho WHEW, Thank God THAT'S over!\r\necho.\r\necho.\r\n");
    // The wrapper ran the batch: the farewell and two empty lines, and no
    // new start of the program after them.
    const std::string after = screen();
    EXPECT_TRUE(contains(after, "WHEW, Thank God THAT'S over!\n\n\n\n[exited 0]")) << after;
    EXPECT_FALSE(contains(after, "File  Utilities")) << after;
    const std::string flags = tmux("flags").output;
    EXPECT_TRUE(contains(flags, "alternate=0") && contains(flags, "cursor=1") && contains(flags, "mouse_any=0")) << flags;
}

// Under a file-size limit of nothing, the hand-off batch cannot be written:
// F10 says so and the program ends normally, leaving no temporary file.
TEST_F(ShellInTerminal, F10UnderAFileSizeLimitReportsTheFailedWriteAndEndsNormally) {
    write_config();
    start("ulimit -f 0");
    wait_for("File  Utilities");
    keys("F10");
    wait_for("Can't Write _zorpel_.bat");
    keys("Enter");
    wait_for("[exited");
    const std::string after = screen();
    EXPECT_FALSE(contains(after, "[exited 153]")) << after;
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(root_ / "c" / "DOOM"))
        left.push_back(entry.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{"zorpel3.cfg"}) << after;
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
    EXPECT_TRUE(contains(read_whole_file(root_ / "c" / "DOOM" / "_zorpel_.bat"), "mode con lines = 25\r\n"));
}

}  // namespace
}  // namespace zorpel::testing
