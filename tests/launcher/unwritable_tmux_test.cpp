// The launcher in a real terminal with a DOOM directory the player cannot
// write: choosing an archive must leave the screen as the program drew it,
// with the reason in a message box. The whole program (zorpel, its wrapper
// batch and zorpel-shell) runs in tmux at 80 x 50; as root, whom
// permissions do not stop, it runs as the user nobody. Skipped where tmux,
// Info-ZIP or the program is missing.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "rules/config_record.h"
#include "support/config_records.h"
#include "support/host_command.h"
#include "support/temp_dir.h"
#include "support/tmux_session.h"
#include "support/zip_fixture.h"

namespace {

using zorpel::testing::CommandOutcome;
using zorpel::testing::run_host_command;
using zorpel::testing::shell_quote;
using zorpel::testing::TempDir;
using zorpel::testing::TmuxSession;

namespace fs = std::filesystem;

class UnwritableDoomTerminal : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!TmuxSession::available()) GTEST_SKIP() << "tmux is not installed";
        if (run_host_command("command -v zip").status != 0)
            GTEST_SKIP() << "Info-ZIP zip is needed";
        bin_ = zorpel::testing::binary_dir();
        if (!fs::exists(bin_ / "zorpel") || !fs::exists(bin_ / "zorpel-shell"))
            GTEST_SKIP() << "zorpel and zorpel-shell are not built in " << bin_;
        if (::geteuid() == 0) {
            if (run_host_command("command -v setpriv").status != 0)
                GTEST_SKIP() << "running as root without setpriv to become nobody";
            as_player_ = "setpriv --reuid=65534 --regid=65534 --clear-groups ";
        }

        fs::create_directories(doom());
        fs::create_directories(wads());
        std::ofstream(doom() / "zorpel3.cfg", std::ios::binary)
            << zorpel::testing::record_file_bytes(zorpel::testing::player_configuration());
        const CommandOutcome zipped = zorpel::testing::make_zip(
            wads() / "LEVELS.ZIP", {{"MYLEVEL.WAD", "PWAD level bytes"}, {"README.TXT", "hi"}});
        ASSERT_EQ(zipped.status, 0) << zipped.output;
        // Readable by the player, and C:\DOOM writable by nobody but root.
        fs::permissions(dir_.path(), fs::perms::owner_all | fs::perms::group_read |
                                         fs::perms::group_exec | fs::perms::others_read |
                                         fs::perms::others_exec);
        fs::permissions(doom(),
                        fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                        fs::perm_options::remove);
    }

    fs::path doom() const { return dir_.path() / "c" / "DOOM"; }
    fs::path wads() const { return dir_.path() / "c" / "WADS"; }

    // The player's start: the wrapper in C:\DOOM, the drive given by ZORPEL_DRIVES.
    void start_program() {
        const std::string command = "cd " + shell_quote(doom().string()) + " && exec " +
                                    as_player_ + shell_quote((bin_ / "zorpel").string());
        const CommandOutcome started =
            tmux_.start("env ZORPEL_DRIVES=" + shell_quote("C=" + (dir_.path() / "c").string()) +
                        " sh -c " + shell_quote(command));
        ASSERT_EQ(started.status, 0) << started.output;
        wait_for("Launch>");
    }

    void wait_for(const std::string& text, int seconds = 15) {
        const CommandOutcome waited = tmux_.wait_for(text, seconds);
        ASSERT_EQ(waited.status, 0) << "waiting for \"" << text << "\"\n" << tmux_.screen();
    }

    fs::path bin_;
    std::string as_player_;
    TempDir dir_;
    TmuxSession tmux_{"ro"};
};

TEST_F(UnwritableDoomTerminal, ChoosingAnArchiveSaysWhyAndLeavesTheScreenAlone) {
    start_program();
    const CommandOutcome clicked = tmux_.click_on("LEVELS.ZIP", 0, 2);
    ASSERT_EQ(clicked.status, 0) << clicked.output;
    wait_for("Can't Be Written.");
    const std::string screen = tmux_.screen();
    EXPECT_NE(screen.find("Can't List \"C:\\WADS\\LEVELS.ZIP\": The Directory C:\\DOOM"),
              std::string::npos)
        << screen;
    EXPECT_EQ(screen.find("File creation error"), std::string::npos) << screen;
    EXPECT_EQ(screen.find("No listing"), std::string::npos) << screen;
    // The launcher is still drawn around the box: its file box and buttons.
    EXPECT_NE(screen.find("LEVELS.ZIP"), std::string::npos) << screen;
    EXPECT_NE(screen.find("Launch>"), std::string::npos) << screen;
}

}  // namespace
