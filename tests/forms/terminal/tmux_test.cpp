// The terminal layer in a real terminal: zorpel-term-demo runs in tmux at
// 80 x 50, driven by scripts/tmux_check.sh. Skipped where tmux is missing.
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "support/tmux_session.h"

namespace {

using zorpel::testing::CommandOutcome;
using zorpel::testing::contains;
using zorpel::testing::run_host_command;
using zorpel::testing::shell_quote;
using zorpel::testing::TmuxSession;

// Each test gets its own session and drives the demo by keys or signals. A wait_for must come
// before the screen or flags are read, because the demo runs as a separate process and draws in
// its own time.
class TmuxDemo : public testing::Test {
  protected:
    void SetUp() override {
        if (!TmuxSession::available()) GTEST_SKIP() << "tmux is not installed";
    }

    // Starts the demo in a terminal of `rows` x `cols`; after it ends, the
    // terminal's line settings are shown.
    void start(int rows = 50, int cols = 80) {
        const CommandOutcome r =
            tmux_.start_sized(rows, cols, zorpel::testing::then_show_line_settings(kDemo));
        // A failed ASSERT here leaves only this helper; the test that called it goes on.
        ASSERT_EQ(r.status, 0) << r.output;
    }
    // "ACTION ARGS" of the script.
    CommandOutcome check(const std::string& args) {
        // Splits at the first space only: "keys F10 M-f" gives the action "keys" and the arguments
        // "F10 M-f". Without a space the whole string is the action and the arguments are empty.
        const std::size_t space = args.find(' ');
        return tmux_.run(args.substr(0, space),
                         space == std::string::npos ? "" : args.substr(space + 1));
    }
    void wait_for(const std::string& text) {
        const CommandOutcome r = tmux_.wait_for(text);
        ASSERT_EQ(r.status, 0) << r.output;
    }
    std::string screen() { return tmux_.screen(); }
    std::string flags() { return tmux_.flags(); }

    void expect_terminal_given_back() { zorpel::testing::expect_terminal_given_back(tmux_); }

    const std::string kDemo = ZORPEL_TERM_DEMO;
    TmuxSession tmux_{"term"};
};

TEST_F(TmuxDemo, DrawsCodePage437InColourEchoesInputAndLeavesNoModes) {
    start();
    wait_for("ZORPEL terminal check");
    const std::string s = screen();
    EXPECT_TRUE(contains(s, "╔════════════════════════════════════════╗")) << s;
    EXPECT_TRUE(contains(s, "Glyphs: ♫ ►◄ ↑↓ ▲▼ ░▒▓█ ┌─┐ é ½")) << s;
    // The last cell is checked by itself because writing there can make a terminal wrap or scroll.
    EXPECT_TRUE(contains(s, "Cursor                    ♫")) << "bottom right cell drawn";
    const std::string f = flags();
    EXPECT_TRUE(contains(f, "mouse_button=1") && contains(f, "mouse_sgr=1") &&
                contains(f, "alternate=1"))
        << f;
    // Light blue (9) and yellow (14) backgrounds come out as bright ANSI colours.
    const std::string colours = tmux_.capture_colours();
    // Background codes 100 to 107 are the bright colours: 104 is bright blue, 103 bright yellow.
    EXPECT_TRUE(contains(colours, "\x1b[104m") && contains(colours, "\x1b[103m")) << colours;

    ASSERT_EQ(check("keys F10 M-f BTab Up PageDown").status, 0);
    // Mouse reports in SGR form: button, column, row, counted from 1. Adding 32 to the button
    // marks a move, and a final small m a release. Column 11, row 6 therefore comes out as 5,10,
    // row first and counted from 0.
    ASSERT_EQ(check("text " + shell_quote("\x1b[<0;11;6M\x1b[<32;12;6M\x1b[<0;12;6m")).status, 0);
    // The release is the last input sent, so once it shows, the earlier events have been handled
    // too.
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
    // Must be read while the outside command still has the terminal; the demo switches the modes
    // on again when it comes back.
    const std::string during = flags();
    EXPECT_TRUE(contains(during, "mouse_any=0") && contains(during, "alternate=0") &&
                contains(during, "cursor=1"))
        << during;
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
    // Exec replaces the demo's process, so this is the status of the program it ran, and the
    // terminal had to be restored before the exec.
    wait_for("[exited 0]");
    expect_terminal_given_back();
}

TEST_F(TmuxDemo, CrashRestoresTheTerminal) {
    start();
    wait_for("ZORPEL terminal check");
    ASSERT_EQ(check("keys k").status, 0);
    // The status is left open here, since the next check only asks that it is not 0.
    wait_for("[exited");
    EXPECT_FALSE(contains(screen(), "[exited 0]")) << screen();
    expect_terminal_given_back();
}

// The demo's process id, from its row 48.
std::string demo_pid(const std::string& screen) {
    // The number starts 8 characters on, after "Process ", and ends before the first character
    // that is not a digit. The result is empty when the word is not found, so callers check it
    // before they build a kill command from it.
    const std::size_t at = screen.find("Process ");
    if (at == std::string::npos) return {};
    return screen.substr(at + 8, screen.find_first_not_of("0123456789", at + 8) - (at + 8));
}

// Every signal whose default action ends the process gives the terminal
// back first, and the process still ends by that signal.
TEST_F(TmuxDemo, EveryEndingSignalRestoresTheTerminal) {
    for (const int sig : {SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU, SIGTRAP, SIGSYS,
                          SIGPWR, SIGIO, SIGRTMIN + 3, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(sig);
        start();
        wait_for("ZORPEL terminal check");
        const std::string pid = demo_pid(screen());
        ASSERT_FALSE(pid.empty()) << screen();
        ASSERT_EQ(run_host_command("kill -" + std::to_string(sig) + " " + pid).status, 0);
        // A process ended by signal n is reported as 128 + n, so SIGTERM, 15, must show "[exited
        // 143]". An ordinary exit after the clean-up would show another number.
        wait_for("[exited " + std::to_string(128 + sig) + "]");
        expect_terminal_given_back();
        // All rounds share one fixture, so the session is ended before the next start.
        tmux_.stop();
    }
}

// A closed pipe or the file-size limit makes writes fail; they never end
// the program.
TEST_F(TmuxDemo, PipeAndFileSizeSignalsDoNotEndTheProgram) {
    start();
    wait_for("ZORPEL terminal check");
    const std::string pid = demo_pid(screen());
    ASSERT_FALSE(pid.empty()) << screen();
    // The default action of both signals would end the process; the key sent next shows that it
    // still reads input.
    ASSERT_EQ(run_host_command("kill -PIPE " + pid + " && kill -XFSZ " + pid).status, 0);
    ASSERT_EQ(check("keys b").status, 0);
    wait_for("Last event: Char 'b'");
    ASSERT_EQ(check("keys q").status, 0);
    wait_for("[exited 0]");
    expect_terminal_given_back();
}

// A stop sent from outside (as a job-control shell's Ctrl+Z would) hands a
// plain terminal to the shell; fg brings the screen back.
TEST_F(TmuxDemo, StopAndContinueUnderAJobControlShell) {
    if (run_host_command("command -v bash").status != 0) GTEST_SKIP() << "bash is not installed";
    // Job control needs an interactive shell, and without its startup files the user's own
    // settings cannot change the outcome.
    const CommandOutcome started = tmux_.start("bash --norc --noprofile -i");
    ASSERT_EQ(started.status, 0) << started.output;
    ASSERT_EQ(check("text " + shell_quote(kDemo)).status, 0);
    ASSERT_EQ(check("keys Enter").status, 0);
    wait_for("ZORPEL terminal check");
    const std::string s = screen();
    const auto at = s.find("Process ");
    ASSERT_NE(at, std::string::npos) << s;
    const int pid = std::atoi(s.c_str() + at + 8);
    // kill treats 0 and negative numbers as process groups, and 1 is the init process, so a
    // misread number must not get through.
    ASSERT_GT(pid, 1);

    // SIGTSTP can be caught, unlike SIGSTOP, which gives the demo its chance to restore the
    // terminal before it stops.
    ASSERT_EQ(::kill(pid, SIGTSTP), 0);
    // This is the shell's own report of the stopped job, so by then the shell has the terminal
    // back.
    wait_for("Stopped");
    const std::string stopped = flags();
    EXPECT_TRUE(contains(stopped, "mouse_any=0") && contains(stopped, "alternate=0") &&
                contains(stopped, "cursor=1"))
        << stopped;

    ASSERT_EQ(check("text fg").status, 0);
    ASSERT_EQ(check("keys Enter").status, 0);
    wait_for("Last event: Resize 50x80");  // came back and redrew
    const std::string back = flags();
    EXPECT_TRUE(contains(back, "mouse_button=1") && contains(back, "alternate=1") &&
                contains(back, "cursor=0"))
        << back;
    ASSERT_EQ(check("keys q").status, 0);
    // The shell puts the demo's exit status in place of $?. The typed line itself reads "END-$?",
    // so waiting for "END-0" can match only the output.
    ASSERT_EQ(check("text " + shell_quote("echo END-$?")).status, 0);
    ASSERT_EQ(check("keys Enter").status, 0);
    wait_for("END-0");
    const std::string end = flags();
    EXPECT_TRUE(contains(end, "mouse_any=0") && contains(end, "alternate=0") &&
                contains(end, "cursor=1"))
        << end;
}

TEST_F(TmuxDemo, TerminalTooSmallWaitsForAResize) {
    // 70 columns would be enough, but 10 rows are below the 12 needed.
    start(10, 70);
    wait_for("ZORPEL needs a terminal of at least 40 x 12; this one is 70 x 10.");
    ASSERT_EQ(check("keys q").status, 0);  // ignored: nothing can be seen yet
    ASSERT_EQ(tmux_.resize(50, 80).status, 0);
    wait_for("Last event: Resize 50x80");
    // The early q must be dropped, not kept: if it were acted on after the resize, the demo would
    // end here.
    EXPECT_FALSE(contains(screen(), "[exited"));
    ASSERT_EQ(check("keys q").status, 0);
    wait_for("[exited 0]");
    expect_terminal_given_back();
}

}  // namespace
