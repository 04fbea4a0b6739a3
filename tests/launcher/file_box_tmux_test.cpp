// The file box in a real terminal: `zorpel` in tmux at 80 x 50 on a drive
// C: made for the test, its WAD directory full of long host names. A search
// typed into the box shows in its frame and finds an archive past its 8.3
// alias; archives copied in or deleted from outside show at the player's
// next key, not before, and so does the chosen archive rewritten in place.
// Skipped where tmux or the programs are missing.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "support/drive_c_tmux.h"
#include "support/host_command.h"
#include "support/zip_fixture.h"

namespace {

using zorpel::testing::binary_dir;
using zorpel::testing::CommandOutcome;
using zorpel::testing::ZipMembers;

namespace fs = std::filesystem;

bool has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

class FileBoxInTmux : public zorpel::testing::ZorpelOnDriveCInTmux {
  protected:
    FileBoxInTmux() : ZorpelOnDriveCInTmux("filebox") {}

    void SetUp() override {
        ZorpelOnDriveCInTmux::SetUp();
        if (IsSkipped()) return;
        for (const char* name : {"alpha.zip", "FreeDoom Phase 1.zip", "FreeDoom Phase 2.zip"})
            std::ofstream(wads() / name) << name;
    }
};

TEST_F(FileBoxInTmux, SearchFindsALongNameAndNewArchivesShowAtTheNextKey) {
    start();
    ASSERT_EQ(tmux_.click_on("ALPHA.ZIP").status, 0);  // the file box takes the focus
    ASSERT_EQ(tmux_.text("/phase 2").status, 0);
    wait_for("Find:phase 2");
    ASSERT_EQ(tmux_.keys("Escape").status, 0);
    wait_gone("Find:");
    // The player copies an archive in and deletes another, then waits.
    std::ofstream(wads() / "Beta Levels.zip") << "beta";
    fs::remove(wads() / "alpha.zip");
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    const std::string idle = tmux_.screen();
    EXPECT_FALSE(has(idle, "BETALE~1.ZIP")) << idle;
    EXPECT_TRUE(has(idle, "ALPHA.ZIP")) << idle;
    // The next key shows the directory as it is now.
    ASSERT_EQ(tmux_.keys("Down").status, 0);
    wait_for("BETALE~1.ZIP");
    wait_gone("ALPHA.ZIP");
}

TEST_F(FileBoxInTmux, TheChosenArchiveRewrittenInPlaceShowsItsNewMembersAtTheNextKey) {
    ASSERT_EQ(zorpel::testing::make_zip(wads() / "levels.zip", {{"ONE.TXT", "one"}}).status, 0);
    fs::last_write_time(wads(), fs::file_time_type::clock::now() - std::chrono::hours(1));
    start();
    ASSERT_EQ(tmux_.click_on("LEVELS.ZIP").status, 0);
    ASSERT_EQ(tmux_.keys("Enter").status, 0);
    wait_for("ONE.TXT");
    // Another archive's bytes written over it: same file, same directory.
    const fs::path made = dir_ / "made.zip";
    ASSERT_EQ(zorpel::testing::make_zip(made, ZipMembers{{"TWO.TXT", "two"}}).status, 0);
    const auto directory_time = fs::last_write_time(wads());
    std::ofstream(wads() / "levels.zip", std::ios::binary | std::ios::trunc)
        << zorpel::testing::read_bytes(made);
    ASSERT_EQ(fs::last_write_time(wads()), directory_time);
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    const std::string idle = tmux_.screen();
    EXPECT_TRUE(has(idle, "ONE.TXT")) << idle;
    EXPECT_FALSE(has(idle, "TWO.TXT")) << idle;
    ASSERT_EQ(tmux_.keys("Down").status, 0);
    wait_for("TWO.TXT");
    wait_gone("ONE.TXT");
}

}  // namespace
