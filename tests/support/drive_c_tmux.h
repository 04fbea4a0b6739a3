#pragma once
// `zorpel` in tmux (80 x 50) on a drive C: made for the test: C:\DOOM with
// the player's configuration and an empty C:\WADS. Skipped where tmux or
// the programs are missing; a test's own SetUp calls this one first and
// returns when it skipped.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/config_records.h"
#include "support/host_command.h"
#include "support/temp_dir.h"
#include "support/tmux_session.h"

namespace zorpel::testing {

class ZorpelOnDriveCInTmux : public ::testing::Test {
  protected:
    explicit ZorpelOnDriveCInTmux(const std::string& session) : tmux_(session) {}

    void SetUp() override {
        if (!TmuxSession::available()) GTEST_SKIP() << "tmux is not installed";
        for (const char* program : {"zorpel", "zorpel-shell", "zorpel-command", "ZORPEL.BAT"}) {
            if (!std::filesystem::exists(binary_dir() / program))
                GTEST_SKIP() << program << " is not built";
        }
        dir_.dir("c/DOOM");
        dir_.dir("c/WADS");
        std::ofstream(dir_ / "c/DOOM/zorpel3.cfg", std::ios::binary)
            << record_file_bytes(player_configuration());
    }

    std::filesystem::path wads() const { return dir_ / "c/WADS"; }

    void start() {
        const CommandOutcome started = tmux_.start(zorpel_on_drive_c(dir_.path()));
        ASSERT_EQ(started.status, 0) << started.output;
        wait_for("Launch>");
    }
    void wait_for(const std::string& text) {
        const CommandOutcome seen = tmux_.wait_for(text, 15);
        ASSERT_EQ(seen.status, 0) << seen.output;
    }
    void wait_gone(const std::string& text) {
        const CommandOutcome gone = tmux_.wait_gone(text, 15);
        ASSERT_EQ(gone.status, 0) << gone.output;
    }

    TempDir dir_;
    TmuxSession tmux_;
};

}  // namespace zorpel::testing
