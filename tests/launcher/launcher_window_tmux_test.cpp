// The launcher in real terminals smaller than its screen, as a new player
// meets it: `zorpel` (the wrapper ZORPEL.BAT and zorpel-shell) in tmux at
// 80 x 24, 60 x 20 and 40 x 12 on a drive C: made for the test. Tab goes
// through the whole launcher after an archive of 30 members was chosen,
// and at every step the focused control's cursor and the line Launch would
// run are on the screen; Ctrl+C leaves ZORPEL running and, through the
// wrapper, ends the game and brings ZORPEL back; F1 opens the manual.
// Skipped where tmux, Info-ZIP zip or the programs are missing.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "support/config_records.h"
#include "support/host_command.h"
#include "support/temp_dir.h"
#include "support/tmux_session.h"
#include "support/zip_fixture.h"

namespace {

using zorpel::testing::binary_dir;
using zorpel::testing::CommandOutcome;
using zorpel::testing::run_host_command;
using zorpel::testing::TempDir;
using zorpel::testing::TmuxSession;
using zorpel::testing::zorpel_on_drive_c;

namespace fs = std::filesystem;

bool has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// A WAD of one empty lump named `marker`.
std::string tiny_wad(const std::string& marker) {
    std::string wad = "PWAD";
    for (std::uint32_t v : {1u, 12u, 0u, 0u})
        for (int i = 0; i < 4; ++i) wad += static_cast<char>((v >> (8 * i)) & 0xff);
    std::string name = marker;
    name.resize(8, '\0');
    return wad + name;
}

// The screen's rows without their last character (the window's indicator),
// one after the other: a line wrapped over the kept rows reads whole.
std::string rows_joined(const std::string& screen) {
    std::istringstream lines(screen);
    std::string all;
    for (std::string line; std::getline(lines, line);) {
        std::size_t end = line.size();
        while (end > 0 && (static_cast<unsigned char>(line[end - 1]) & 0xc0) == 0x80) --end;
        if (end > 0) --end;
        all += line.substr(0, end);
    }
    return all;
}

// The text from the cell at column `col` of row `row` (both from 0) to the
// end of that row.
std::string text_at(const std::string& screen, int row, int col) {
    std::istringstream lines(screen);
    std::string line;
    for (int i = 0; i <= row && std::getline(lines, line); ++i) {
    }
    std::size_t at = 0;
    for (int c = 0; c < col && at < line.size(); ++c) do
            ++at;
        while (at < line.size() && (static_cast<unsigned char>(line[at]) & 0xc0) == 0x80);
    return line.substr(std::min(at, line.size()));
}

struct Cursor {
    bool shown = false;
    int x = -1, y = -1;
    friend bool operator==(const Cursor&, const Cursor&) = default;
};

int flag_value(const std::string& flags, const std::string& name) {
    const auto at = flags.find(name + "=");
    return at == std::string::npos ? -1 : std::stoi(flags.substr(at + name.size() + 1));
}

class LauncherWindowInTmux : public testing::Test {
  protected:
    void SetUp() override {
        if (!TmuxSession::available()) GTEST_SKIP() << "tmux is not installed";
        if (run_host_command("command -v zip").status != 0)
            GTEST_SKIP() << "Info-ZIP zip is not installed";
        for (const char* program :
             {"zorpel", "zorpel-shell", "zorpel-command", "pkunzip", "ZORPEL.BAT", "ZORPEL.TXT"}) {
            if (!fs::exists(binary_dir() / program)) GTEST_SKIP() << program << " is not built";
        }
        dir_.dir("c/WADS");
        dir_.dir("c/DOOM");
        std::ofstream(dir_ / "c/DOOM/zorpel3.cfg", std::ios::binary)
            << zorpel::testing::record_file_bytes(zorpel::testing::player_configuration());
        // The game: says it runs, then waits to be ended.
        dir_.script("c/DOOM/DOOM.EXE", "#!/bin/sh\necho GAME RUNNING\nexec sleep 60\n");
        zorpel::testing::ZipMembers members{{"LEVEL.WAD", tiny_wad("E1M3")}};
        for (int i = 1; i <= 29; ++i)
            members.push_back({"MEMBER" + std::to_string(i) + ".TXT", "t"});
        const CommandOutcome zipped = zorpel::testing::make_zip(dir_ / "c/WADS/MANY.ZIP", members);
        ASSERT_EQ(zipped.status, 0) << zipped.output;
    }

    // `zorpel` in the DOOM directory, as a player types it there.
    void start(int rows, int cols) {
        const CommandOutcome started =
            tmux_.start_sized(rows, cols, zorpel_on_drive_c(dir_.path()));
        ASSERT_EQ(started.status, 0) << started.output;
        wait_for("Utilities");
    }
    void wait_for(const std::string& text, int seconds = 15) {
        const CommandOutcome seen = tmux_.wait_for(text, seconds);
        ASSERT_EQ(seen.status, 0) << seen.output;
    }
    void keys(const std::string& names) { ASSERT_EQ(tmux_.keys(names).status, 0); }
    Cursor cursor() const {
        const std::string f = tmux_.flags();
        return {flag_value(f, "cursor") == 1, flag_value(f, "cursor_x"), flag_value(f, "cursor_y")};
    }
    // Polls until `done` holds (true) or 5 s pass (false).
    template <typename Done>
    bool eventually(Done done) {
        for (int i = 0; i < 100; ++i) {
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return done();
    }

    TempDir dir_;
    TmuxSession tmux_{"lwin"};
};

TEST_F(LauncherWindowInTmux, TabThroughTheLauncherKeepsTheFocusAndTheCommandRowInSight) {
    const std::string row = "DOOM.EXE -file LEVEL.WAD -skill 3";
    for (const auto& [rows, cols] : {std::pair{24, 80}, {20, 60}, {12, 40}}) {
        SCOPED_TRACE(std::to_string(cols) + " x " + std::to_string(rows));
        start(rows, cols);
        // Into the file box, onto the archive, Enter: the command row names its WAD.
        keys("Tab Tab M Enter");
        ASSERT_TRUE(eventually([&] { return has(rows_joined(tmux_.screen()), row); }))
            << tmux_.screen();
        Cursor before = cursor();
        std::string before_screen = tmux_.screen();
        bool list_seen = false;
        for (int step = 1; step <= 36; ++step) {
            keys("Tab");
            // The focus went on (the cursor or the picture changed) and the
            // cursor shows: the focused control is in sight.
            const bool moved = eventually([&] {
                const Cursor now = cursor();
                return now.shown && (!(now == before) || tmux_.screen() != before_screen);
            });
            const Cursor now = cursor();
            const std::string shown = tmux_.screen();
            EXPECT_TRUE(moved) << "step " << step << ": the cursor is hidden or stayed\n" << shown;
            EXPECT_TRUE(has(rows_joined(shown), row)) << "step " << step << ": no command row\n"
                                                      << shown;
            before = now;
            before_screen = shown;
            const std::string here = text_at(shown, now.y, now.x);
            if (here.rfind("LEVEL.WAD", 0) != 0 && here.rfind("MEMBER", 0) != 0) continue;
            // The member list: its last member is brought into sight too.
            list_seen = true;
            auto cursor_on = [&](const std::string& entry) {
                return eventually([&] {
                    const Cursor at = cursor();
                    return at.shown && text_at(tmux_.screen(), at.y, at.x).rfind(entry, 0) == 0;
                });
            };
            keys("End");
            EXPECT_TRUE(cursor_on("MEMBER9.TXT")) << tmux_.screen();
            EXPECT_TRUE(has(rows_joined(tmux_.screen()), row)) << tmux_.screen();
            keys("Home");
            ASSERT_TRUE(cursor_on("LEVEL.WAD")) << tmux_.screen();
            before = cursor();
            before_screen = tmux_.screen();
        }
        EXPECT_TRUE(list_seen) << "Tab never reached the member list";
        keys("F10");
        wait_for("[exited 0]");
        tmux_.stop();
    }
}

// Ctrl+C is how a game is ended; in ZORPEL it does nothing. Through the
// wrapper it ends the game, a second press at once too, and ZORPEL is back.
TEST_F(LauncherWindowInTmux, CtrlCEndsTheGameButNeverZorpel) {
    start(24, 80);
    wait_for("DOOM.EXE -skill 3");
    keys("C-c");
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_FALSE(has(tmux_.screen(), "[exited")) << tmux_.screen();
    const Cursor before = cursor();
    keys("Tab");
    EXPECT_TRUE(eventually([&] { return !(cursor() == before); })) << "ZORPEL answers keys";

    keys("M-l");
    wait_for("GAME RUNNING");
    keys("C-c C-c");
    wait_for("DOOM.EXE -skill 3");
    keys("C-c");
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_FALSE(has(tmux_.screen(), "[exited")) << tmux_.screen();
    keys("F10");
    wait_for("[exited 0]");
}

TEST_F(LauncherWindowInTmux, F1OpensTheManual) {
    start(24, 80);
    keys("F1");
    wait_for("Player's manual");
    EXPECT_TRUE(has(tmux_.screen(), "ZORPEL.TXT")) << tmux_.screen();
    keys("Escape");
    ASSERT_EQ(tmux_.wait_gone("Player's manual").status, 0) << tmux_.screen();
    wait_for("DOOM.EXE -skill 3");
    keys("F10");
    wait_for("[exited 0]");
}

}  // namespace
