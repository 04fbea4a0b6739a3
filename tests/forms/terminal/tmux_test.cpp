// The terminal layer in a real terminal: zorpel-term-demo runs in tmux at
// 80 x 50, driven by scripts/tmux_check.sh. Skipped where tmux is missing.
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "support/host_command.h"

namespace {

using zorpel::testing::CommandOutcome;
using zorpel::testing::contains;
using zorpel::testing::run_host_command;
using zorpel::testing::shell_quote;

class TmuxDemo : public testing::Test {
protected:
    void SetUp() override {
        if (run_host_command("command -v tmux").status != 0) GTEST_SKIP() << "tmux is not installed";
        const auto* info = testing::UnitTest::GetInstance()->current_test_info();
        session_ = "term-" + std::to_string(::getpid()) + "-" + info->name();
        for (char& c : session_)
            if (c == '/') c = '-';
    }
    void TearDown() override {
        if (!session_.empty()) check("stop");
    }

    // Starts the demo; after it ends, the terminal's line settings are shown.
    void start(const std::string& env = "") {
        const std::string wrapper =
            "\"$1\"; code=$?; echo; stty -a | tr -s ' ;' '\\n\\n' | "
            "grep -E '^-?(icanon|echo|isig|icrnl|opost)$' | tr '\\n' ' '; echo; exit $code";
        const CommandOutcome r = run_host_command(env + " " + shell_quote(kScript) + " start " + session_ + " sh -c " +
                          shell_quote(wrapper) + " sh " + shell_quote(kDemo));
        ASSERT_EQ(r.status, 0) << r.output;
    }
    CommandOutcome check(const std::string& args) {
        return run_host_command(shell_quote(kScript) + " " + args.substr(0, args.find(' ')) + " " + session_ +
                   (args.find(' ') == std::string::npos ? "" : args.substr(args.find(' '))));
    }
    void wait_for(const std::string& text) {
        const CommandOutcome r = check("wait " + shell_quote(text));
        ASSERT_EQ(r.status, 0) << r.output;
    }
    std::string screen() { return check("capture").output; }
    std::string flags() { return check("flags").output; }

    void expect_terminal_given_back() {
        const std::string f = flags();
        EXPECT_TRUE(contains(f, "mouse_any=0") && contains(f, "mouse_button=0") && contains(f, "mouse_sgr=0") &&
                    contains(f, "mouse_standard=0"))
            << f;
        EXPECT_TRUE(contains(f, "alternate=0")) << f;
        EXPECT_TRUE(contains(f, "cursor=1")) << f;
        EXPECT_TRUE(contains(f, "keypad_cursor=0")) << f;
        const std::string s = screen();
        EXPECT_TRUE(contains(s, "icanon") && contains(s, "isig") && contains(s, "echo") && contains(s, "icrnl") &&
                    contains(s, "opost"))
            << s;
        EXPECT_FALSE(contains(s, "-icanon") || contains(s, "-echo") || contains(s, "-isig") || contains(s, "-icrnl") ||
                     contains(s, "-opost"))
            << s;
    }

    const std::string kScript = std::string(ZORPEL_SOURCE_DIR) + "/scripts/tmux_check.sh";
    const std::string kDemo = ZORPEL_TERM_DEMO;
    std::string session_;
};

TEST_F(TmuxDemo, DrawsCodePage437InColourEchoesInputAndLeavesNoModes) {
    start();
    wait_for("ZORPEL terminal check");
    const std::string s = screen();
    EXPECT_TRUE(contains(s, "╔════════════════════════════════════════╗")) << s;
    EXPECT_TRUE(contains(s, "Glyphs: ♫ ►◄ ↑↓ ▲▼ ░▒▓█ ┌─┐ é ½")) << s;
    EXPECT_TRUE(contains(s, "Cursor                    ♫")) << "bottom right cell drawn";
    const std::string f = flags();
    EXPECT_TRUE(contains(f, "mouse_button=1") && contains(f, "mouse_sgr=1") && contains(f, "alternate=1")) << f;
    // Light blue (9) and yellow (14) backgrounds come out as bright ANSI colours.
    const std::string colours = check("capture-colours").output;
    EXPECT_TRUE(contains(colours, "\x1b[104m") && contains(colours, "\x1b[103m")) << colours;

    ASSERT_EQ(check("keys F10 M-f BTab Up PageDown").status, 0);
    ASSERT_EQ(check("text " + shell_quote("\x1b[<0;11;6M\x1b[<32;12;6M\x1b[<0;12;6m")).status, 0);
    wait_for("Last event: Release Left 5,11");
    const std::string echoed = screen();
    for (const char* line : {"    F10", "    Alt+F", "    Shift+Tab", "    Up", "    PageDown",
                             "    Press Left 5,10", "    Move Left 5,11"})
        EXPECT_TRUE(contains(echoed, line)) << line << "\n" << echoed;

    ASSERT_EQ(check("keys q").status, 0);
    wait_for("[exited 0]");
    expect_terminal_given_back();
}

TEST_F(TmuxDemo, OutsideCommandGetsAPlainTerminalAndTheScreenComesBack) {
    start();
    wait_for("ZORPEL terminal check");
    ASSERT_EQ(check("keys s").status, 0);
    wait_for("OUTSIDE-COMMAND-RAN");
    const std::string during = flags();
    EXPECT_TRUE(contains(during, "mouse_any=0") && contains(during, "alternate=0") && contains(during, "cursor=1")) << during;
    wait_for("Last event: Char 's'");
    const std::string after = flags();
    EXPECT_TRUE(contains(after, "mouse_button=1") && contains(after, "alternate=1")) << after;
    EXPECT_TRUE(contains(screen(), "Glyphs: ♫"));
    ASSERT_EQ(check("keys q").status, 0);
    wait_for("[exited 0]");
    expect_terminal_given_back();
}

TEST_F(TmuxDemo, ExecOfAnotherProgramGetsARestoredTerminal) {
    start();
    wait_for("ZORPEL terminal check");
    ASSERT_EQ(check("keys x").status, 0);
    wait_for("EXEC-RAN");
    wait_for("[exited 0]");
    expect_terminal_given_back();
}

TEST_F(TmuxDemo, CrashRestoresTheTerminal) {
    start();
    wait_for("ZORPEL terminal check");
    ASSERT_EQ(check("keys k").status, 0);
    wait_for("[exited");
    EXPECT_FALSE(contains(screen(), "[exited 0]")) << screen();
    expect_terminal_given_back();
}

// A stop sent from outside (as a job-control shell's Ctrl+Z would) hands a
// plain terminal to the shell; fg brings the screen back.
TEST_F(TmuxDemo, StopAndContinueUnderAJobControlShell) {
    if (run_host_command("command -v bash").status != 0) GTEST_SKIP() << "bash is not installed";
    const CommandOutcome started =
        run_host_command(shell_quote(kScript) + " start " + session_ + " bash --norc --noprofile -i");
    ASSERT_EQ(started.status, 0) << started.output;
    ASSERT_EQ(check("text " + shell_quote(kDemo)).status, 0);
    ASSERT_EQ(check("keys Enter").status, 0);
    wait_for("ZORPEL terminal check");
    const std::string s = screen();
    const auto at = s.find("Process ");
    ASSERT_NE(at, std::string::npos) << s;
    const int pid = std::atoi(s.c_str() + at + 8);
    ASSERT_GT(pid, 1);

    ASSERT_EQ(::kill(pid, SIGTSTP), 0);
    wait_for("Stopped");
    const std::string stopped = flags();
    EXPECT_TRUE(contains(stopped, "mouse_any=0") && contains(stopped, "alternate=0") && contains(stopped, "cursor=1"))
        << stopped;

    ASSERT_EQ(check("text fg").status, 0);
    ASSERT_EQ(check("keys Enter").status, 0);
    wait_for("Last event: Resize 50x80");  // came back and redrew
    const std::string back = flags();
    EXPECT_TRUE(contains(back, "mouse_button=1") && contains(back, "alternate=1") && contains(back, "cursor=0")) << back;
    ASSERT_EQ(check("keys q").status, 0);
    ASSERT_EQ(check("text " + shell_quote("echo END-$?")).status, 0);
    ASSERT_EQ(check("keys Enter").status, 0);
    wait_for("END-0");
    const std::string end = flags();
    EXPECT_TRUE(contains(end, "mouse_any=0") && contains(end, "alternate=0") && contains(end, "cursor=1")) << end;
}

TEST_F(TmuxDemo, TerminalTooSmallWaitsForAResize) {
    start("TMUX_CHECK_ROWS=10 TMUX_CHECK_COLS=70");
    wait_for("ZORPEL needs a terminal of at least 40 x 12; this one is 70 x 10.");
    ASSERT_EQ(check("keys q").status, 0);  // ignored: nothing can be seen yet
    ASSERT_EQ(check("size 50 80").status, 0);
    wait_for("Last event: Resize 50x80");
    EXPECT_FALSE(contains(screen(), "[exited"));
    ASSERT_EQ(check("keys q").status, 0);
    wait_for("[exited 0]");
    expect_terminal_given_back();
}

}  // namespace
