// The terminal layer in a real terminal: zorpel-term-demo runs in tmux at
// 80 x 50, driven by scripts/tmux_check.sh. Skipped where tmux is missing.
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

struct Outcome {
    int status = -1;
    std::string output;
};

Outcome run_command(const std::string& command) {
    Outcome result;
    FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
    if (pipe == nullptr) return result;
    std::array<char, 4096> buffer;
    std::size_t n;
    while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) result.output.append(buffer.data(), n);
    result.status = ::pclose(pipe);
    return result;
}

std::string quote(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

class TmuxDemo : public testing::Test {
protected:
    void SetUp() override {
        if (run_command("command -v tmux").status != 0) GTEST_SKIP() << "tmux is not installed";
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
        const Outcome r = run_command(env + " " + quote(kScript) + " start " + session_ + " sh -c " +
                          quote(wrapper) + " sh " + quote(kDemo));
        ASSERT_EQ(r.status, 0) << r.output;
    }
    Outcome check(const std::string& args) {
        return run_command(quote(kScript) + " " + args.substr(0, args.find(' ')) + " " + session_ +
                   (args.find(' ') == std::string::npos ? "" : args.substr(args.find(' '))));
    }
    void wait_for(const std::string& text) {
        const Outcome r = check("wait " + quote(text));
        ASSERT_EQ(r.status, 0) << r.output;
    }
    std::string screen() { return check("capture").output; }
    std::string flags() { return check("flags").output; }

    void expect_terminal_given_back() {
        const std::string f = flags();
        EXPECT_TRUE(has(f, "mouse_any=0") && has(f, "mouse_button=0") && has(f, "mouse_sgr=0") &&
                    has(f, "mouse_standard=0"))
            << f;
        EXPECT_TRUE(has(f, "alternate=0")) << f;
        EXPECT_TRUE(has(f, "cursor=1")) << f;
        EXPECT_TRUE(has(f, "keypad_cursor=0")) << f;
        const std::string s = screen();
        EXPECT_TRUE(has(s, "icanon") && has(s, "isig") && has(s, "echo") && has(s, "icrnl") &&
                    has(s, "opost"))
            << s;
        EXPECT_FALSE(has(s, "-icanon") || has(s, "-echo") || has(s, "-isig") || has(s, "-icrnl") ||
                     has(s, "-opost"))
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
    EXPECT_TRUE(has(s, "╔════════════════════════════════════════╗")) << s;
    EXPECT_TRUE(has(s, "Glyphs: ♫ ►◄ ↑↓ ▲▼ ░▒▓█ ┌─┐ é ½")) << s;
    EXPECT_TRUE(has(s, "Cursor                    ♫")) << "bottom right cell drawn";
    const std::string f = flags();
    EXPECT_TRUE(has(f, "mouse_button=1") && has(f, "mouse_sgr=1") && has(f, "alternate=1")) << f;
    // Light blue (9) and yellow (14) backgrounds come out as bright ANSI colours.
    const std::string colours = check("capture-colours").output;
    EXPECT_TRUE(has(colours, "\x1b[104m") && has(colours, "\x1b[103m")) << colours;

    ASSERT_EQ(check("keys F10 M-f BTab Up PageDown").status, 0);
    ASSERT_EQ(check("text " + quote("\x1b[<0;11;6M\x1b[<32;12;6M\x1b[<0;12;6m")).status, 0);
    wait_for("Last event: Release Left 5,11");
    const std::string echoed = screen();
    for (const char* line : {"    F10", "    Alt+F", "    Shift+Tab", "    Up", "    PageDown",
                             "    Press Left 5,10", "    Move Left 5,11"})
        EXPECT_TRUE(has(echoed, line)) << line << "\n" << echoed;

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
    EXPECT_TRUE(has(during, "mouse_any=0") && has(during, "alternate=0") && has(during, "cursor=1")) << during;
    wait_for("Last event: Char 's'");
    const std::string after = flags();
    EXPECT_TRUE(has(after, "mouse_button=1") && has(after, "alternate=1")) << after;
    EXPECT_TRUE(has(screen(), "Glyphs: ♫"));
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
    EXPECT_FALSE(has(screen(), "[exited 0]")) << screen();
    expect_terminal_given_back();
}

// A stop sent from outside (as a job-control shell's Ctrl+Z would) hands a
// plain terminal to the shell; fg brings the screen back.
TEST_F(TmuxDemo, StopAndContinueUnderAJobControlShell) {
    if (run_command("command -v bash").status != 0) GTEST_SKIP() << "bash is not installed";
    const Outcome started =
        run_command(quote(kScript) + " start " + session_ + " bash --norc --noprofile -i");
    ASSERT_EQ(started.status, 0) << started.output;
    ASSERT_EQ(check("text " + quote(kDemo)).status, 0);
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
    EXPECT_TRUE(has(stopped, "mouse_any=0") && has(stopped, "alternate=0") && has(stopped, "cursor=1"))
        << stopped;

    ASSERT_EQ(check("text fg").status, 0);
    ASSERT_EQ(check("keys Enter").status, 0);
    wait_for("Last event: Resize 50x80");  // came back and redrew
    const std::string back = flags();
    EXPECT_TRUE(has(back, "mouse_button=1") && has(back, "alternate=1") && has(back, "cursor=0")) << back;
    ASSERT_EQ(check("keys q").status, 0);
    ASSERT_EQ(check("text " + quote("echo END-$?")).status, 0);
    ASSERT_EQ(check("keys Enter").status, 0);
    wait_for("END-0");
    const std::string end = flags();
    EXPECT_TRUE(has(end, "mouse_any=0") && has(end, "alternate=0") && has(end, "cursor=1")) << end;
}

TEST_F(TmuxDemo, TerminalTooSmallWaitsForAResize) {
    start("TMUX_CHECK_ROWS=30 TMUX_CHECK_COLS=70");
    wait_for("ZORPEL needs a terminal of 80 x 50; this one is 70 x 30.");
    ASSERT_EQ(check("keys q").status, 0);  // ignored: nothing can be seen yet
    ASSERT_EQ(check("size 50 80").status, 0);
    wait_for("Last event: Resize 50x80");
    EXPECT_FALSE(has(screen(), "[exited"));
    ASSERT_EQ(check("keys q").status, 0);
    wait_for("[exited 0]");
    expect_terminal_given_back();
}

}  // namespace
