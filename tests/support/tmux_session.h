#pragma once
// A program in a real terminal for tests: one session of scripts/tmux_check.sh
// (80 x 50 unless told otherwise, on a private tmux server), named so that no
// other test running at the same time uses it, and stopped when the test
// ends. Every call gives the script's outcome, so that a failed wait can show
// the screen.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <utility>

#include "support/host_command.h"

namespace zorpel::testing {

// Where the programs under test are built: beside the test program.
inline std::filesystem::path binary_dir() {
    return std::filesystem::read_symlink("/proc/self/exe").parent_path();
}

// The shell command that starts `zorpel` as a player types it in ROOT/c/DOOM,
// with drive C: at ROOT/c and no DOS state of an earlier run.
inline std::string zorpel_on_drive_c(const std::filesystem::path& root) {
    return "sh -c " +
           shell_quote("cd " + shell_quote((root / "c/DOOM").string()) +
                       " && exec env -u ZORPEL_DOS_STATE -u ZORPEL_DOS_STATE_FILE ZORPEL_DRIVES=" +
                       shell_quote("C=" + (root / "c").string()) + " " +
                       shell_quote((binary_dir() / "zorpel").string()));
}

class TmuxSession {
  public:
    static bool available() { return run_host_command("command -v tmux").status == 0; }

    // "PREFIX-PID-TEST": the prefix, this process and the running test's
    // name, cut so that the server's socket path stays short.
    explicit TmuxSession(const std::string& prefix) {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        name_ = prefix + "-" + std::to_string(::getpid()) +
                (info ? "-" + std::string(info->name()).substr(0, 20) : "");
        for (char& c : name_) {
            if (c == '/') c = '-';
        }
    }
    ~TmuxSession() {
        if (started_) stop();
    }
    TmuxSession(const TmuxSession&) = delete;
    TmuxSession& operator=(const TmuxSession&) = delete;

    // Starts `command` (shell words), with `environment` (VAR=value words)
    // given to the script.
    CommandOutcome start(const std::string& command, const std::string& environment = "") {
        started_ = true;
        return run_host_command((environment.empty() ? "" : environment + " ") + script() +
                                " start " + shell_quote(name_) + " " + command);
    }
    // The same in a terminal of `rows` x `cols`.
    CommandOutcome start_sized(int rows, int cols, const std::string& command,
                               const std::string& environment = "") {
        return start(command, "TMUX_CHECK_ROWS=" + std::to_string(rows) +
                                  " TMUX_CHECK_COLS=" + std::to_string(cols) +
                                  (environment.empty() ? "" : " " + environment));
    }
    // Ends the session and its server, so that the next start begins afresh.
    CommandOutcome stop() {
        started_ = false;
        return run("stop");
    }
    // tmux_check.sh ACTION NAME ARGS, ARGS as shell words.
    CommandOutcome run(const std::string& action, const std::string& args = "") const {
        return run_host_command(script() + " " + action + " " + shell_quote(name_) +
                                (args.empty() ? "" : " " + args));
    }
    CommandOutcome keys(const std::string& names) const { return run("keys", names); }
    CommandOutcome text(const std::string& literal) const {
        return run("text", shell_quote(literal));
    }
    CommandOutcome wait_for(const std::string& what, int seconds = 15) const {
        return run("wait", shell_quote(what) + " " + std::to_string(seconds));
    }
    // Waits until the screen no longer shows `what`; a failed outcome with
    // the screen when it still does after `seconds`.
    CommandOutcome wait_gone(const std::string& what, int seconds = 15) const {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        std::string shown;
        do {
            shown = screen();
            if (!contains(shown, what)) return CommandOutcome{0, shown};
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        } while (std::chrono::steady_clock::now() < deadline);
        return CommandOutcome{1, "\"" + what + "\" stayed on the screen:\n" + shown};
    }
    CommandOutcome resize(int rows, int cols) const {
        return run("size", std::to_string(rows) + " " + std::to_string(cols));
    }
    std::string screen() const { return run("capture").output; }
    // The screen with its colour sequences; `row` (from 0) alone, starting
    // from the default colours, when given.
    std::string capture_colours(std::optional<int> row = std::nullopt) const {
        return run("capture-colours", row ? std::to_string(*row) : "").output;
    }
    std::string flags() const { return run("flags").output; }

    // Column and row (from 1, as the terminal's mouse reports count) of the
    // first place the screen shows `what`, reading rows top to bottom.
    std::optional<std::pair<int, int>> position_of(const std::string& what) const {
        std::istringstream lines(screen());
        std::string line;
        for (int row = 1; std::getline(lines, line); ++row) {
            const std::size_t at = line.find(what);
            if (at == std::string::npos) continue;
            // Columns count characters; the box-drawing ones take several bytes.
            int column = 1;
            for (std::size_t i = 0; i < at; ++i) {
                if ((static_cast<unsigned char>(line[i]) & 0xc0) != 0x80) ++column;
            }
            return std::make_pair(column, row);
        }
        return std::nullopt;
    }
    // `times` left-button presses and releases (SGR mouse encoding) on the
    // cell `dx` columns right of where the screen shows `what`; a failed
    // outcome with the screen when it shows no such text.
    // The text is waited for (up to 15 s) first: a program that has only
    // begun to draw, as ZORPEL back from a game, shows it a moment later.
    CommandOutcome click_on(const std::string& what, int dx = 0, int times = 1) const {
        const auto at = position_when_shown(what, std::chrono::seconds(15));
        if (!at) return CommandOutcome{-1, "\"" + what + "\" is not on the screen:\n" + screen()};
        const std::string cell = std::to_string(at->first + dx) + ";" + std::to_string(at->second);
        std::string events;
        for (int i = 0; i < times; ++i) events += "\x1b[<0;" + cell + "M\x1b[<0;" + cell + "m";
        return text(events);
    }

  private:
    std::optional<std::pair<int, int>> position_when_shown(
        const std::string& what, std::chrono::steady_clock::duration wait) const {
        const auto deadline = std::chrono::steady_clock::now() + wait;
        for (;;) {
            if (auto at = position_of(what)) return at;
            if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }

    static std::string script() {
        return shell_quote(std::string(ZORPEL_SOURCE_DIR) + "/scripts/tmux_check.sh");
    }

    std::string name_;
    bool started_ = false;
};

// Shell words that run `program` and, once it has ended, show the terminal's
// line settings (icanon, echo, isig, icrnl, opost; "-" where off), so that a
// test sees whether the program gave the terminal back as it found it.
inline std::string then_show_line_settings(const std::string& program) {
    const std::string wrapper =
        "\"$1\"; code=$?; echo; stty -a | tr -s ' ;' '\\n\\n' | "
        "grep -E '^-?(icanon|echo|isig|icrnl|opost)$' | tr '\\n' ' '; echo; exit $code";
    return "sh -c " + shell_quote(wrapper) + " sh " + shell_quote(program);
}

// After a program started with then_show_line_settings has ended: no mouse
// reports, the normal screen, a visible cursor, normal cursor keys, and the
// line settings as a shell wants them.
inline void expect_terminal_given_back(const TmuxSession& tmux) {
    const std::string f = tmux.flags();
    EXPECT_TRUE(contains(f, "mouse_any=0") && contains(f, "mouse_button=0") &&
                contains(f, "mouse_sgr=0") && contains(f, "mouse_standard=0"))
        << f;
    EXPECT_TRUE(contains(f, "alternate=0")) << "back on the normal screen: " << f;
    EXPECT_TRUE(contains(f, "cursor=1")) << "cursor visible: " << f;
    EXPECT_TRUE(contains(f, "keypad_cursor=0")) << f;
    const std::string s = tmux.screen();
    EXPECT_TRUE(contains(s, "icanon") && contains(s, "isig") && contains(s, "echo") &&
                contains(s, "icrnl") && contains(s, "opost"))
        << s;
    EXPECT_FALSE(contains(s, "-icanon") || contains(s, "-echo") || contains(s, "-isig") ||
                 contains(s, "-icrnl") || contains(s, "-opost"))
        << s;
}

}  // namespace zorpel::testing
