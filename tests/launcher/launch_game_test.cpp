// The game follows the add-on: the level kinds of the chosen WADs decide
// between DOOM and DOOM II, Configure's game stands for the rest. Driven
// through the whole program like a player: archives made with Info-ZIP zip,
// the real pkunzip, the game's start recorded.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "launcher/zipcont_fixture.h"

namespace zorpel::testing {
namespace {

namespace fs = std::filesystem;

void put_le32(std::string& bytes, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xff);
}

// A PWAD whose directory holds `names`, each an empty lump.
std::string wad_of(const std::vector<std::string>& names) {
    std::string bytes(12, '\0');
    bytes.replace(0, 4, "PWAD");
    for (const std::string& name : names) {
        std::string entry(16, '\0');
        put_le32(entry, 0, 12);
        entry.replace(8, name.size(), name);
        bytes += entry;
    }
    put_le32(bytes, 4, static_cast<std::uint32_t>(names.size()));
    put_le32(bytes, 8, 12);
    return bytes;
}

const std::vector<std::string> kDoom2Level = {"MAP05", "THINGS", "LINEDEFS"};
const std::vector<std::string> kDoomLevel = {"E2M4", "THINGS", "LINEDEFS"};

class LaunchGameTest : public ZipcontFixture {
  protected:
    // DOOM.EXE and DOOM2.EXE in C:\DOOM, the configuration saved with
    // `doom_version`, the launcher open on C:\WADS.
    void start(int doom_version) {
        write_game_executables();
        open_launcher(doom_version);
    }

    std::string wad_label() { return launcher().label("lblWadBox").caption(); }

    // Configure opened from the Utilities menu, its game chosen, OK.
    void configure_game(int doom_version) {
        headless_.alt('u');
        headless_.on_idle([&] {
            headless_.click(
                form("Config").control(doom_version == 2 ? "optDoomVersion2" : "optDoomVersion1"));
            headless_.click(form("Config").control("cmdOKConfig"));
        });
        headless_.ch('c');
        ASSERT_FALSE(form("Config").visible());
        ASSERT_EQ(program_.values.DoomVersion, doom_version);
    }

    const dos::PreparedExec& only_game() {
        EXPECT_EQ(games_started_.size(), 1u)
            << (headless_.message_boxes().empty() ? "" : titles_and_texts().front());
        static const dos::PreparedExec none;
        return games_started_.empty() ? none : games_started_.front();
    }
    std::vector<std::string> game_arguments() {
        const auto& argv = only_game().argv;
        return argv.empty() ? std::vector<std::string>{}
                            : std::vector<std::string>(argv.begin() + 1, argv.end());
    }
};

// The archive of the report: its comment says MAP05, Configure says DOOM.
TEST_F(LaunchGameTest, ADoomTwoArchiveUnderTheDoomSettingWarpsToItsMapWithDoom2) {
    make_zip("HELLMAP.ZIP", {{"HELLMAP.WAD", wad_of(kDoom2Level)}}, "Starts at MAP05.");
    start(1);
    headless_.click(launcher().check_box("chkAutoWarp"));
    ASSERT_TRUE(program_.values.AutoWarp);

    choose_archive_by_keys("HELLMAP.ZIP");

    EXPECT_EQ(titles_and_texts(), std::vector<std::string>{});
    EXPECT_EQ(wad_label(), "HELLMAP.WAD");
    EXPECT_EQ(launcher().combo_box("cmboEpisode").text(), "N/A");
    EXPECT_EQ(launcher().combo_box("cmboMission").text(), "5");
    EXPECT_EQ(launcher().check_box("chkWarp").value(), 1);
    EXPECT_EQ(command_row(), "DOOM2.EXE -file HELLMAP.WAD -warp 5 -skill 3");

    click("cmdLaunch");
    EXPECT_EQ(only_game().program, host("DOOM/DOOM2.EXE"));
    EXPECT_EQ(game_arguments(),
              (std::vector<std::string>{"-file", "HELLMAP.WAD", "-warp", "5", "-skill", "3"}));
}

// Under either setting: a WAD of one game's levels takes that game, the rest
// (both kinds, no level, the plain game) Configure's.
TEST_F(LaunchGameTest, TheCommandRowShowsTheGameEachWadTakes) {
    struct Case {
        const char* what;
        std::vector<std::string> names;  // empty: the plain game, no WAD
        const char* under_doom;
        const char* under_doom2;
    };
    const Case cases[] = {
        {"MAPnn only", kDoom2Level, "DOOM2.EXE", "DOOM2.EXE"},
        {"ExMy only", kDoomLevel, "DOOM.EXE", "DOOM.EXE"},
        {"both kinds", {"E1M1", "MAP01"}, "DOOM.EXE", "DOOM2.EXE"},
        {"no level", {"DSPISTOL", "PLAYPAL"}, "DOOM.EXE", "DOOM2.EXE"},
        {"the plain game", {}, "DOOM.EXE", "DOOM2.EXE"},
    };
    int n = 0;
    for (const Case& c : cases) {
        ++n;
        if (!c.names.empty())
            make_zip("KIND" + std::to_string(n) + ".ZIP", {{"K.WAD", wad_of(c.names)}});
    }
    start(1);
    for (int setting : {1, 2}) {
        if (setting == 2) configure_game(2);
        n = 0;
        for (const Case& c : cases) {
            ++n;
            SCOPED_TRACE(std::string(c.what) + (setting == 2 ? " under DOOM II" : " under DOOM"));
            click("cmdClearLaunch");
            std::string expected = setting == 2 ? c.under_doom2 : c.under_doom;
            if (!c.names.empty()) {
                choose_archive_by_keys("KIND" + std::to_string(n) + ".ZIP");
                ASSERT_EQ(wad_label(), "K.WAD");
                expected += " -file K.WAD";
            } else {
                EXPECT_EQ(wad_label(), setting == 2 ? "Just DOOM II" : "Just DOOM");
            }
            EXPECT_EQ(command_row(), expected + " -skill 3");
        }
    }
}

TEST_F(LaunchGameTest, MultiWadsOfBothGamesAreRefusedNamingOneOfEach) {
    make_zip("MIXED.ZIP", {{"EPI.WAD", wad_of(kDoomLevel)},
                           {"BOTH.WAD", wad_of({"E1M1", "MAP01"})},
                           {"MAPS.WAD", wad_of(kDoom2Level)},
                           {"MORE.WAD", wad_of({"MAP07"})}});
    start(1);
    click("optMultiLaunch");
    choose_archive_by_keys("MIXED.ZIP");
    take_member("BOTH.WAD");
    take_member("MAPS.WAD");
    // A WAD of both kinds goes with either game.
    EXPECT_EQ(command_row(), "DOOM2.EXE -file BOTH.WAD MAPS.WAD  -skill 3");
    take_member("MORE.WAD");
    take_member("EPI.WAD");

    const std::string refusal =
        "Can't Mix DOOM And DOOM II: EPI.WAD Is DOOM's, MAPS.WAD DOOM II's.";
    EXPECT_EQ(command_row(), refusal);
    click("cmdLaunch");
    EXPECT_EQ(titles_and_texts(), std::vector<std::string>{"|" + refusal});
    EXPECT_TRUE(games_started_.empty());
    EXPECT_FALSE(fs::exists(host("DOOM/EPI.WAD")));
}

TEST_F(LaunchGameTest, ChangingConfiguresGameKeepsTheChosenWad) {
    make_zip("EPISODE.ZIP", {{"EPISODE.WAD", wad_of(kDoomLevel)}});
    start(1);
    choose_archive_by_keys("EPISODE.ZIP");
    ASSERT_EQ(wad_label(), "EPISODE.WAD");

    configure_game(2);
    EXPECT_EQ(wad_label(), "EPISODE.WAD");
    EXPECT_EQ(command_row(), "DOOM.EXE -file EPISODE.WAD -skill 3");
    // With no WAD chosen the label names the configured game.
    click("cmdClearLaunch");
    EXPECT_EQ(wad_label(), "Just DOOM II");
    configure_game(1);
    EXPECT_EQ(wad_label(), "Just DOOM");

    // A WAD of both kinds goes with Configure's game, level lists and all.
    make_zip("BOTH.ZIP", {{"BOTH.WAD", wad_of({"E1M1", "MAP01"})}});
    launcher().file_list("FileBox").refresh();
    choose_archive_by_keys("BOTH.ZIP");
    EXPECT_EQ(command_row(), "DOOM.EXE -file BOTH.WAD -skill 3");
    configure_game(2);
    EXPECT_EQ(wad_label(), "BOTH.WAD");
    EXPECT_EQ(command_row(), "DOOM2.EXE -file BOTH.WAD -skill 3");
    EXPECT_EQ(launcher().combo_box("cmboEpisode").text(), "N/A");
    EXPECT_EQ(launcher().combo_box("cmboMission").list_count(), 32);
}

TEST_F(LaunchGameTest, AfterARestartWithDoomTwoSavedTheLabelSaysJustDoomTwo) {
    start(2);
    EXPECT_EQ(wad_label(), "Just DOOM II");
    EXPECT_EQ(command_row(), "DOOM2.EXE -skill 3");
}

TEST_F(LaunchGameTest, EditGamesSuperShotgunFollowsTheChosenAddOnsGame) {
    make_zip("HELLMAP.ZIP", {{"HELLMAP.WAD", wad_of(kDoom2Level)}});
    start(1);
    auto open_edit_game = [&] {
        form("Dm_mdi").menu("mnuUtilEditGame").raise_click();
        headless_.run_until_idle();
        return form("Editgame").check_box("chkSuperShotgun").enabled();
    };
    auto close_edit_game = [&] {
        headless_.click(form("Editgame").button("cmdExitEdit"));
        headless_.run_until_idle();
    };
    EXPECT_FALSE(open_edit_game()) << "the plain game under DOOM";
    close_edit_game();

    choose_archive_by_keys("HELLMAP.ZIP");
    EXPECT_TRUE(open_edit_game()) << "a DOOM II add-on";
    headless_.click(form("Editgame").button("cmdGoCrazy"));
    EXPECT_EQ(form("Editgame").check_box("chkSuperShotgun").value(), 1);
    close_edit_game();

    click("cmdClearLaunch");
    EXPECT_FALSE(open_edit_game()) << "the plain game again";
}

}  // namespace
}  // namespace zorpel::testing
