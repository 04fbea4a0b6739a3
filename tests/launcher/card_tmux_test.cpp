// The archive's card in a real terminal: `zorpel` in tmux at 80 x 50 (UTF-8)
// on a drive C: made for the test. Choosing an archive shows its card in the
// launcher's top row (read through pkunzip); F6 shows the whole card with
// its first level drawn in braille; Esc closes it. Skipped where tmux, zip
// or the programs are missing.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/drive_c_tmux.h"
#include "support/host_command.h"
#include "support/wad_writer.h"
#include "support/zip_fixture.h"

namespace {

using zorpel::testing::binary_dir;
using zorpel::testing::CommandOutcome;
using zorpel::testing::run_host_command;
using zorpel::testing::WadWriter;

namespace fs = std::filesystem;

const std::string kCard =
    "Title                   : Fortress of Dawn\r\n"
    "Author                  : A. Mapper\r\n"
    "Description             : One room and a pillar.\r\n"
    "\r\n"
    "Game                    : DOOM2\r\n"
    "Advanced engine needed  : None\r\n";

class CardInTmux : public zorpel::testing::ZorpelOnDriveCInTmux {
  protected:
    CardInTmux() : ZorpelOnDriveCInTmux("card") {}

    void SetUp() override {
        ZorpelOnDriveCInTmux::SetUp();
        if (IsSkipped()) return;
        if (run_host_command("command -v zip").status != 0) GTEST_SKIP() << "zip is missing";
        if (!fs::exists(binary_dir() / "pkunzip")) GTEST_SKIP() << "pkunzip is not built";
        const std::string wad = WadWriter().room_with_a_pillar("MAP01").bytes();
        const CommandOutcome zipped = zorpel::testing::make_zip(
            wads() / "FDAWN.ZIP", {{"FDAWN.WAD", wad}, {"FDAWN.TXT", kCard}});
        ASSERT_EQ(zipped.status, 0) << zipped.output;
    }
};

TEST_F(CardInTmux, ChoosingAnArchiveShowsItsCardAndF6ItsMapInBraille) {
    start();
    ASSERT_EQ(tmux_.click_on("FDAWN.ZIP", 0, 2).status, 0);  // a double-click chooses it
    wait_for("Fortress of Dawn by A. Mapper - DOOM2 - 1 Map - None");
    ASSERT_EQ(tmux_.keys("F6").status, 0);
    wait_for("Title   : Fortress of Dawn");
    const auto title = tmux_.position_of("Title   : Fortress of Dawn");
    const auto author = tmux_.position_of("Author  : A. Mapper");
    ASSERT_TRUE(title && author);
    EXPECT_EQ(author->second, title->second + 1) << "the card's lines one under another";
    wait_for("  One room and a pillar.");
    wait_for("\u284F");  // the room's north-west corner in braille: ⡏
    const std::string screen = tmux_.screen();
    EXPECT_EQ(screen.find("\u2580\u2580\u2580"), std::string::npos) << "no half blocks:\n"
                                                                    << screen;
    ASSERT_EQ(tmux_.keys("Escape").status, 0);
    wait_gone("Title   : Fortress of Dawn");
    wait_for("Fortress of Dawn by A. Mapper");
}

}  // namespace
