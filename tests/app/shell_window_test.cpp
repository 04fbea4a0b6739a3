// The program in terminals other than 80 x 50, through tmux: the window onto
// the screen follows the launcher, the menus, the Configure dialog and the
// message boxes, by keys and by mouse; a live change of size; the way out of
// a terminal that is too small; terminal types that cannot be used.
// Skipped where tmux is missing.

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "rules/config_record.h"
#include "support/config_records.h"
#include "support/host_command.h"
#include "support/temp_dir.h"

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
        if (run_host_command("command -v tmux").status != 0)
            GTEST_SKIP() << "tmux is not installed";
        std::random_device random;
        session_ = "window-" + std::to_string(::getpid()) + "-" + std::to_string(random() % 100000);
        root_ = std::filesystem::temp_directory_path() / ("zorpel-" + session_);
        std::filesystem::create_directories(root_ / "c" / "DOOM");
        std::filesystem::create_directories(root_ / "c" / "WADS");
        std::ofstream(root_ / "c" / "DOOM" / "zorpel3.cfg", std::ios::binary)
            << record_file_bytes(player_configuration());
    }
    void TearDown() override {
        if (session_.empty()) return;
        tmux("stop");
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }

    // `program` as a player starts it in C:\DOOM, in a terminal of `size`.
    void start(TerminalSize size, const std::string& env = "",
               const std::string& program = "zorpel") {
        const std::string drive = (root_ / "c").string();
        const std::string doom = (root_ / "c" / "DOOM").string();
        const CommandOutcome r = run_host_command(
            "TMUX_CHECK_ROWS=" + std::to_string(size.rows) +
            " TMUX_CHECK_COLS=" + std::to_string(size.cols) + " " + shell_quote(kScript) +
            " start " + session_ + " env " + env + " ZORPEL_DRIVES=" + shell_quote("C=" + drive) +
            " SHELL=/bin/sh sh -c " + shell_quote("cd \"$1\" && exec \"$2\"") + " sh " +
            shell_quote(doom) + " " + shell_quote(std::string(ZORPEL_BIN_DIR) + "/" + program));
        ASSERT_EQ(r.status, 0) << r.output;
    }
    CommandOutcome tmux(const std::string& action, const std::string& args = "") {
        return run_host_command(shell_quote(kScript) + " " + action + " " + session_ +
                                (args.empty() ? "" : " " + args));
    }
    void keys(const std::string& names) { ASSERT_EQ(tmux("keys", names).status, 0); }
    void resize(TerminalSize size) {
        ASSERT_EQ(tmux("size", std::to_string(size.rows) + " " + std::to_string(size.cols)).status,
                  0);
    }
    void wait_for(const std::string& text) {
        const CommandOutcome r = tmux("wait", shell_quote(text) + " 30");
        ASSERT_EQ(r.status, 0) << r.output;
    }
    // Waits (up to 30 s, for a busy machine) until `text` has left the screen.
    void wait_gone(const std::string& text) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (std::chrono::steady_clock::now() < deadline) {
            if (!contains(screen(), text)) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        FAIL() << "\"" << text << "\" stayed on the screen:\n" << screen();
    }
    std::string screen() { return tmux("capture").output; }
    // The terminal cell (row, column) where `text` starts on the screen.
    std::optional<std::pair<int, int>> cell_of(const std::string& text) {
        std::istringstream lines(screen());
        std::string line;
        for (int row = 0; std::getline(lines, line); ++row) {
            const auto at = line.find(text);
            if (at == std::string::npos) continue;
            int col = 0;
            for (std::size_t i = 0; i < at; ++i)
                if ((static_cast<unsigned char>(line[i]) & 0xC0) != 0x80) ++col;
            return std::pair{row, col};
        }
        return std::nullopt;
    }
    // A left click, as the terminal reports it, on the first cell of `text` (+ dx).
    void click(const std::string& text, int dx = 0) {
        const auto at = cell_of(text);
        ASSERT_TRUE(at) << "\"" << text << "\" is not on the screen:\n" << screen();
        const std::string where =
            std::to_string(at->second + dx + 1) + ";" + std::to_string(at->first + 1);
        ASSERT_EQ(tmux("text", shell_quote("\x1b[<0;" + where + "M\x1b[<0;" + where + "m")).status,
                  0);
    }
    std::string hand_off_batch() { return read_bytes(root_ / "c" / "DOOM" / "_zorpel_.bat"); }

    const std::string kScript = std::string(ZORPEL_SOURCE_DIR) + "/scripts/tmux_check.sh";
    std::string session_;
    std::filesystem::path root_;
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
        const std::string flags = tmux("flags").output;
        EXPECT_TRUE(contains(flags, "alternate=0") && contains(flags, "mouse_any=0") &&
                    contains(flags, "cursor=1"))
            << flags;
        tmux("stop");
    }
}

}  // namespace
}  // namespace zorpel::testing
