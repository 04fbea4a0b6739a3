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
#include <vector>

#include "rules/config_record.h"
#include "support/comspec_script.h"
#include "support/config_records.h"
#include "support/host_command.h"
#include "support/temp_dir.h"
#include "support/tmux_session.h"

namespace zorpel::testing {
namespace {

// One captured row (capture-colours of that row alone, so it starts from the
// terminal's default colours) as cells: the text, one byte a cell ('?' for a
// character beyond ASCII), and each cell's text and background colours as
// the terminal holds them (-1: the terminal's default colour). Cells the
// terminal erased rather than wrote are not captured.
struct ColouredRow {
    std::string text;
    std::vector<int> fore;
    std::vector<int> back;
};

ColouredRow parse_row(const std::string& captured) {
    ColouredRow row;
    int fore = -1;
    int back = -1;
    std::size_t i = 0;
    while (i < captured.size() && captured[i] != '\n') {
        if (captured[i] == '\x1b') {
            if (i + 1 < captured.size() && captured[i + 1] == '[') {
                const std::size_t end = captured.find_first_of(
                    "@ABCDEFGHIJKLMNOPQRSTUVWXYZ`abcdefghijklmnopqrstuvwxyz~", i + 2);
                if (end == std::string::npos) break;
                if (captured[end] == 'm') {
                    std::vector<int> params;
                    std::string number;
                    for (std::size_t k = i + 2; k <= end; ++k) {
                        if (captured[k] == ';' || k == end) {
                            params.push_back(number.empty() ? 0 : std::stoi(number));
                            number.clear();
                        } else {
                            number += captured[k];
                        }
                    }
                    for (std::size_t k = 0; k < params.size(); ++k) {
                        const int p = params[k];
                        if (p == 0)
                            fore = back = -1;
                        else if (p == 39)
                            fore = -1;
                        else if (p == 49)
                            back = -1;
                        else if (p >= 30 && p <= 37)
                            fore = p - 30;
                        else if (p >= 90 && p <= 97)
                            fore = p - 90 + 8;
                        else if (p >= 40 && p <= 47)
                            back = p - 40;
                        else if (p >= 100 && p <= 107)
                            back = p - 100 + 8;
                        else if ((p == 38 || p == 48) && k + 2 < params.size() &&
                                 params[k + 1] == 5) {
                            (p == 38 ? fore : back) = params[k + 2];
                            k += 2;
                        }
                    }
                }
                i = end + 1;
            } else {
                i += 2;  // a two-byte escape (character sets)
            }
            continue;
        }
        const auto lead = static_cast<unsigned char>(captured[i]);
        const std::size_t length = lead < 0x80         ? 1
                                   : (lead >> 5) == 6  ? 2
                                   : (lead >> 4) == 14 ? 3
                                                       : 4;
        row.text += lead < 0x80 ? static_cast<char>(lead) : '?';
        row.fore.push_back(fore);
        row.back.push_back(back);
        i += length;
    }
    return row;
}

class ShellInTerminal : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!TmuxSession::available()) GTEST_SKIP() << "tmux is not installed";
        dir_.dir("c/DOOM");
        dir_.dir("c/WADS");
    }

    void write_config() {
        dir_.write("c/DOOM/zorpel3.cfg", record_file_bytes(player_configuration()));
    }
    // `zorpel` as a player types it, in C:\DOOM; `comspec` set as COMSPEC;
    // `setup` runs in the shell first (a ulimit, say).
    void start(const std::string& comspec = "", const std::string& setup = "true") {
        const CommandOutcome r = tmux_.start(
            "env ZORPEL_DRIVES=" + shell_quote("C=" + (dir_ / "c").string()) + " SHELL=/bin/sh" +
            (comspec.empty() ? "" : " COMSPEC=" + shell_quote(comspec)) + " sh -c " +
            shell_quote(setup + " && cd \"$1\" && exec \"$2\"") + " sh " +
            shell_quote((dir_ / "c/DOOM").string()) + " " +
            shell_quote(std::string(ZORPEL_BIN_DIR) + "/zorpel"));
        ASSERT_EQ(r.status, 0) << r.output;
    }
    CommandOutcome tmux(const std::string& action, const std::string& args = "") {
        return tmux_.run(action, args);
    }
    void keys(const std::string& names) { ASSERT_EQ(tmux_.keys(names).status, 0); }
    void wait_for(const std::string& text) {
        const CommandOutcome r = tmux_.wait_for(text);
        ASSERT_EQ(r.status, 0) << r.output;
    }
    // Waits (up to 10 s) until `text` has left the screen.
    void wait_gone(const std::string& text) {
        const CommandOutcome r = tmux_.wait_gone(text, 10);
        ASSERT_EQ(r.status, 0) << r.output;
    }
    std::string screen() { return tmux_.screen(); }
    ColouredRow row(int index) { return parse_row(tmux_.capture_colours(index)); }
    // The 0-based row and column of the first cell of `text` on the screen.
    std::pair<int, int> cell_of(const std::string& text) {
        for (int r = 0; r < 50; ++r) {
            const std::size_t col = row(r).text.find(text);
            if (col != std::string::npos) return {r, static_cast<int>(col)};
        }
        ADD_FAILURE() << "\"" << text << "\" is not on the screen:\n" << screen();
        return {0, 0};
    }
    // A click with the left button, as an xterm reports it (1-based cells).
    void click(int row, int col) {
        const std::string at = std::to_string(col + 1) + ";" + std::to_string(row + 1);
        ASSERT_EQ(tmux_.text("\x1b[<0;" + at + "M").status, 0);
        ASSERT_EQ(tmux_.text("\x1b[<0;" + at + "m").status, 0);
    }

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

    const char* messages[] = {"You think you need Help NOW?", "shell shocked.", "DUH!!",
                              "Look, Einstein.", "You no longer amuse us."};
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
    // After the five, Help opens the manual beside the program in the viewer.
    keys("M-h");
    wait_for("Player's manual");
    EXPECT_TRUE(contains(screen(), "ZORPEL.TXT")) << screen();
    EXPECT_FALSE(contains(screen(), "ZORPEL HELP")) << screen();
    keys("Escape");
    wait_gone("Player's manual");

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
    EXPECT_TRUE(contains(flags, "alternate=0") && contains(flags, "cursor=1") &&
                contains(flags, "mouse_any=0"))
        << flags;
}

// Under a file-size limit of nothing, the hand-off batch cannot be written:
// F10 says so and the program ends normally, leaving no temporary file.
TEST_F(ShellInTerminal, F10UnderAFileSizeLimitReportsTheFailedWriteAndEndsNormally) {
    write_config();
    start("", "ulimit -f 0");
    wait_for("File  Utilities");
    keys("F10");
    wait_for("Can't Write _zorpel_.bat");
    keys("Enter");
    wait_for("[exited");
    const std::string after = screen();
    EXPECT_FALSE(contains(after, "[exited 153]")) << after;
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(dir_ / "c/DOOM"))
        left.push_back(entry.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{"zorpel3.cfg"}) << after;
    const std::string flags = tmux("flags").output;
    EXPECT_TRUE(contains(flags, "alternate=0") && contains(flags, "cursor=1") &&
                contains(flags, "mouse_any=0"))
        << flags;
}

// The terminal closes under the running program (tmux goes, as a closed
// window does): the state file the wrapper's interpreter made for
// zorpel-shell goes with them.
TEST_F(ShellInTerminal, ClosingTheTerminalLeavesNoStateFile) {
    write_config();
    const std::filesystem::path temp = dir_.dir("temp");
    start("", "export TMPDIR=" + shell_quote(temp.string()));
    wait_for("File  Utilities");
    auto state_files = [&] {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(temp))
            names.push_back(entry.path().filename().string());
        return names;
    };
    ASSERT_EQ(state_files().size(), 1u);
    EXPECT_TRUE(state_files().front().starts_with("zorpel-state-")) << state_files().front();
    ASSERT_EQ(tmux_.stop().status, 0);
    for (int i = 0; i < 100 && !state_files().empty(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(state_files(), std::vector<std::string>{});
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

TEST_F(ShellInTerminal, DosShellAndItsClearScreenGoThroughTheInterpreterComspecNames) {
    write_config();
    std::filesystem::create_directories(dir_ / "c/BIN");
    const auto script = dir_ / "c/BIN" / "logcmd";
    std::ofstream(script) << comspec_script(dir_ / "log.txt");
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    start("C:\\BIN\\LOGCMD");
    wait_for("File  Utilities");
    keys("M-f d");
    // The prompt is typed only once the interpreter has started for it: the
    // program redraws between the clear screen and the prompt.
    const std::string expected = "run: [/C] [cls]\nrun:\n";
    for (int i = 0; i < 300 && read_bytes(dir_ / "log.txt") != expected; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_EQ(read_bytes(dir_ / "log.txt"), expected);
    ASSERT_EQ(tmux("text", shell_quote("echo shell-was-here; exit")).status, 0);
    keys("Enter");
    wait_for("File  Utilities");
    EXPECT_EQ(read_bytes(dir_ / "log.txt"), expected);
    keys("F10");
    wait_for("[exited 0]");
}

TEST_F(ShellInTerminal, TheGodModeCaptionIsBlackAtTheEndOfItsCycleAndWhenUnticked) {
    write_config();
    start();
    wait_for("File  Utilities");
    keys("M-u");
    wait_for("Edit Game");
    keys("Down Enter");
    wait_for("God Mode");
    const auto [r, c] = cell_of("[ ] God Mode");
    const std::size_t caption = static_cast<std::size_t>(c) + 4;
    ASSERT_EQ(row(r).fore.at(caption), 0) << "unticked at the start";

    // Ticked, the caption cycles green, red, brown, dark grey, light green,
    // light red, yellow (terminal colours 2 1 3 8 10 9 11) and then black.
    click(r, c + 1);
    std::vector<int> seen;
    for (int i = 0; i < 150 && (seen.size() < 2 || seen[seen.size() - 2] != 11); ++i) {
        const int colour = row(r).fore.at(caption);
        if (seen.empty() || seen.back() != colour) seen.push_back(colour);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ASSERT_GE(seen.size(), 2u);
    EXPECT_EQ(seen[seen.size() - 2], 11) << "yellow before black";
    EXPECT_EQ(seen.back(), 0) << "black, not the terminal's default colour";

    // Unticked while coloured: black and still.
    for (int i = 0; i < 100 && row(r).fore.at(caption) == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_NE(row(r).fore.at(caption), 0);
    click(r, c + 1);
    for (int i = 0; i < 100 && row(r).text.find("[ ] God Mode") == std::string::npos; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const ColouredRow unticked = row(r);
    ASSERT_NE(unticked.text.find("[ ] God Mode"), std::string::npos) << unticked.text;
    EXPECT_EQ(unticked.fore.at(caption), 0);
}

// Each key's frame takes the terminal from the colours it holds: showing or
// hiding the cursor between frames must not leave a cell in the wrong ones.
TEST_F(ShellInTerminal, TheFileBoxSelectionShowsInItsColoursFromTheFirstKey) {
    write_config();
    for (const char* name : {"A.ZIP", "B.ZIP"})
        dir_.write(std::string("c/WADS/") + name,
                   std::string("PK\x05\x06") + std::string(18, '\0'));
    start();
    wait_for("A.ZIP");
    keys("Tab Tab");
    const auto [r, c] = cell_of("A.ZIP");
    const std::size_t at = static_cast<std::size_t>(c);
    keys("Down");  // the first name is chosen
    for (int i = 0; i < 100 && row(r).fore.at(at) != 15; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // Light text on blue; the name below dark on grey.
    const ColouredRow chosen = row(r), other = row(r + 1);
    ASSERT_EQ(other.text.substr(at, 5), "B.ZIP") << screen();
    for (std::size_t i = at; i < at + 5; ++i) {
        EXPECT_EQ(chosen.fore.at(i), 15) << "cell " << i - at << " of the chosen name";
        EXPECT_EQ(chosen.back.at(i), 4) << "cell " << i - at << " of the chosen name";
        EXPECT_EQ(other.fore.at(i), 0) << "cell " << i - at << " of the name below";
        EXPECT_EQ(other.back.at(i), 7) << "cell " << i - at << " of the name below";
    }
}

}  // namespace
}  // namespace zorpel::testing
