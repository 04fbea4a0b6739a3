// DeHackEd patches and the preview row, through the whole program: archives
// made with Info-ZIP zip, the real pkunzip, the launcher driven by clicks;
// the game's start is recorded instead of taking the test's place.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "launcher/zipcont_fixture.h"
#include "ui/program.h"

namespace zorpel::testing {
namespace {

namespace fs = std::filesystem;

// Holds the helpers shared by the tests below. `start()` brings the launcher up, and the tests
// then compare `command_row()` or, after a click on Launch, `game_arguments()`. `last_message()`
// serves as the failure text where no message box is expected. Tests that need archives make them
// before `start()`.
class PatchesTest : public ZipcontFixture {
  protected:
    // The configuration in C:\DOOM, DOOM.EXE and DOOM2.EXE beside it, the launcher on C:\WADS.
    void start(int doom_version = 1, bool executables = true) {
        // The executables are written before the launcher opens, so the preview can name the game
        // from the start. With DOOM.EXE absent the row holds a "Can't Find" refusal instead of a
        // command line.
        if (executables) {
            write_game_executables();
        }
        open_launcher(doom_version);
    }
    std::vector<std::string> game_arguments() const {
        // With no game or several, the count comes back as a single pseudo-argument such as "(0
        // games)". The caller's comparison then fails with the reason in its output, and `front()`
        // is not reached on an empty vector.
        if (games_started_.size() != 1)
            return {"(" + std::to_string(games_started_.size()) + " games)"};
        const auto& argv = games_started_.front().argv;
        // The program name in `argv[0]` is skipped, so callers compare from the first option on;
        // `argv` must hold at least that one entry.
        return std::vector<std::string>(argv.begin() + 1, argv.end());
    }
    std::string last_message() const {
        const auto& boxes = headless_.message_boxes();
        // Gives "title|text" of the latest box, or an empty string when there was none, since
        // `back()` needs a non-empty vector.
        return boxes.empty() ? std::string() : boxes.back().title + "|" + boxes.back().text;
    }
};

TEST_F(PatchesTest, APatchGoesWithItsWadOrIsChosenByHand) {
    struct Case {
        const char* what;
        Members members;
        std::vector<std::string> double_clicks;  // after the listing's own picks
        std::string preview;
    };
    const std::string wad = tiny_wad("E1M1");
    // The expectations follow one order: a patch with the WAD's base name, else the sole patch,
    // else none. In the second case `level.bex` is stored in lower case and still beats OTHER.DEH,
    // so the match ignores case and accepts either ending.
    const Case cases[] = {
        {"the patch of the WAD's name",
         {{"FDLEVEL.WAD", wad}, {"FDLEVEL.DEH", "Patch File for DeHackEd v3.0\n"}},
         {},
         "DOOM.EXE -file FDLEVEL.WAD -deh FDLEVEL.DEH -skill 3"},
        {"the base name wins over the others",
         {{"LEVEL.WAD", wad}, {"OTHER.DEH", "x"}, {"level.bex", "x"}},
         {},
         "DOOM.EXE -file LEVEL.WAD -deh LEVEL.BEX -skill 3"},
        {"the archive's only patch",
         {{"LEVEL.WAD", wad}, {"ONLY.DEH", "x"}},
         {},
         "DOOM.EXE -file LEVEL.WAD -deh ONLY.DEH -skill 3"},
        {"two patches, neither of the WAD's name",
         {{"LEVEL.WAD", wad}, {"A.DEH", "x"}, {"B.DEH", "x"}},
         {},
         "DOOM.EXE -file LEVEL.WAD -skill 3"},
        {"one chosen by double-click",
         {{"LEVEL.WAD", wad}, {"A.DEH", "x"}, {"B.DEH", "x"}},
         {"B.DEH"},
         "DOOM.EXE -file LEVEL.WAD -deh B.DEH -skill 3"},
        {"a patch for the plain game",
         {{"PATCH.DEH", "x"}, {"README.TXT", "x"}},
         {"PATCH.DEH"},
         "DOOM.EXE -deh PATCH.DEH -skill 3"},
        {"a patch without a WAD is not taken by itself",
         {{"PATCH.DEH", "x"}},
         {},
         "DOOM.EXE -skill 3"},
    };
    int n = 0;
    for (const Case& c : cases) make_zip("CASE" + std::to_string(++n) + ".ZIP", c.members);
    start();
    // Both loops count from 1 in table order, so the reset pairs each case with its own archive:
    // the third case reads CASE3.ZIP.
    n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A WAD label outlives the choice of an archive that has no WAD. Without this click,
        // LEVEL.WAD from the fifth case would still stand in the row of the sixth, which expects a
        // patch alone.
        click("cmdClearLaunch");
        choose_archive_by_keys("CASE" + std::to_string(++n) + ".ZIP");
        for (const std::string& member : c.double_clicks) take_member(member);
        EXPECT_EQ(command_row(), c.preview);
        // A patch member never becomes the View member.
        EXPECT_EQ(launcher().label("lblViewBox").caption().find(".DEH"), std::string::npos);
    }
    EXPECT_TRUE(headless_.message_boxes().empty()) << last_message();

    // Clear drops the chosen patch with the WAD.
    click("cmdClearLaunch");
    // The fifth case's archive has LEVEL.WAD, A.DEH and B.DEH. Neither patch has the WAD's name,
    // so a `-deh` in the row after Clear could come only from the earlier choice by hand.
    choose_archive_by_keys("CASE5.ZIP");
    take_member("B.DEH");
    click("cmdClearLaunch");
    EXPECT_EQ(command_row(), "DOOM.EXE -skill 3");
    // ... and a WAD taken again brings the patch of its own name only.
    take_member("LEVEL.WAD");
    EXPECT_EQ(command_row(), "DOOM.EXE -file LEVEL.WAD -skill 3");
}

TEST_F(PatchesTest, LaunchExtractsThePatchPassesItAfterTheWadsAndDeletesIt) {
    make_zip("FDLEVEL.ZIP", {{"FDLEVEL.WAD", tiny_wad("E1M4")},
                             {"FDLEVEL.DEH", "Patch File for DeHackEd v3.0\n"}});
    start();
    choose_archive_by_keys("FDLEVEL.ZIP");
    const std::string shown = command_row();
    EXPECT_EQ(shown, "DOOM.EXE -file FDLEVEL.WAD -deh FDLEVEL.DEH -skill 3");
    click("cmdLaunch");

    EXPECT_TRUE(headless_.message_boxes().empty()) << last_message();
    EXPECT_EQ(game_arguments(), (std::vector<std::string>{"-file", "FDLEVEL.WAD", "-deh",
                                                          "FDLEVEL.DEH", "-skill", "3"}));
    // The patch is still in C:\DOOM with its bytes intact at this point; its deletion stands as a
    // line in the batch file checked next.
    EXPECT_EQ(read_file("DOOM/FDLEVEL.DEH"), "Patch File for DeHackEd v3.0\n");
    const std::string batch = read_file("DOOM/_zorpel_.bat");
    // `rfind` with position 0 tests for a prefix, so whatever follows the `mode con` line is left
    // open here.
    EXPECT_EQ(batch.rfind("del FDLEVEL.WAD\r\ndel FDLEVEL.DEH\r\nmode con lines = 50\r\n", 0), 0u)
        << batch;
    EXPECT_EQ(commands_starting("pkunzip -e").back(),
              "pkunzip -e -o C:\\WADS\\FDLEVEL.ZIP FDLEVEL.DEH>NUL");
}

TEST_F(PatchesTest, EachCollectedWadBringsItsArchivesPatchOnce) {
    make_zip("ONE.ZIP", {{"A.WAD", tiny_wad("E1M1")}, {"A.DEH", "a"}});
    make_zip("TWO.ZIP",
             {{"B.WAD", tiny_wad("E1M2")}, {"C.WAD", tiny_wad("E1M3")}, {"SHARED.BEX", "s"}});
    make_zip("THREE.ZIP", {{"D.WAD", tiny_wad("E1M4")}, {"X.DEH", "x"}, {"Y.DEH", "y"}});
    start();
    // Multi mode has to be on before the first WAD is taken, because in single mode a later WAD
    // replaces the earlier one.
    click("optMultiLaunch");
    choose_archive_by_keys("ONE.ZIP");
    take_member("A.WAD");
    choose_archive_by_keys("TWO.ZIP");
    take_member("B.WAD");
    take_member("C.WAD");
    choose_archive_by_keys("THREE.ZIP");
    take_member("D.WAD");
    // SHARED.BEX is the sole patch of TWO.ZIP and appears once although two WADs came from there.
    // D.WAD brings nothing, as X.DEH and Y.DEH both lack its name. The double blank before `-deh`
    // belongs to the expected row; the recorded arguments below contain no empty entry for it.
    EXPECT_EQ(command_row(),
              "DOOM.EXE -file A.WAD B.WAD C.WAD D.WAD  -deh A.DEH SHARED.BEX -skill 3");
    take_member("Y.DEH");  // THREE.ZIP's WADs bring the patch chosen there
    EXPECT_EQ(command_row(),
              "DOOM.EXE -file A.WAD B.WAD C.WAD D.WAD  -deh A.DEH SHARED.BEX Y.DEH -skill 3");
    click("cmdLaunch");

    EXPECT_TRUE(headless_.message_boxes().empty()) << last_message();
    EXPECT_EQ(game_arguments(),
              (std::vector<std::string>{"-file", "A.WAD", "B.WAD", "C.WAD", "D.WAD", "-deh",
                                        "A.DEH", "SHARED.BEX", "Y.DEH", "-skill", "3"}));
    // The whole batch is compared here: seven deletions, the four WADs before the three patches,
    // and then the closing lines.
    EXPECT_EQ(read_file("DOOM/_zorpel_.bat"),
              "del A.WAD\r\ndel B.WAD\r\ndel C.WAD\r\ndel D.WAD\r\ndel A.DEH\r\ndel "
              "SHARED.BEX\r\ndel Y.DEH\r\n"
              "mode con lines = 50\r\nZORPEL.BAT\r\n");
}

// --- the preview row

TEST_F(PatchesTest, ThePreviewShowsTheLineOrTheRefusalAndChangesNothing) {
    struct Case {
        const char* what;
        std::function<void()> set_up;
        std::string preview;
    };
    start();
    forms::Form& z = launcher();
    const Case cases[] = {
        {"the plain game", [] {}, "DOOM.EXE -skill 3"},
        {"no game version yet: DOOM, as Configure shows",
         [this] { program_.values.DoomVersion = 0; }, "DOOM.EXE -skill 3"},
        {"DOOM II with warp",
         [this, &z] {
             program_.values.DoomVersion = 2;
             click("chkWarp");
             z.combo_box("cmboMission").set_text("7");
         },
         "DOOM2.EXE -warp 7 -skill 3"},
        {"the executable missing", [this] { fs::remove(host("DOOM/DOOM.EXE")); },
         "Can't Find DOOM.EXE In C:\\DOOM."},
        {"recording from an empty slot",
         [this] {
             click("chkLoadGame");
             click("chkLoadGame");
             click("chkLoadGame");
             click("chkRecordDemo");
             launcher().text_box("txtRecordDemo").set_text("TAKE1");
         },
         "There Is No Saved Game To Run."},
        {"options past the row",
         [this] {
             // Flipping the value suits both kinds of box: music and effects start checked, so 1
             // becomes 0 and yields `-nomusic` and `-nosfx`, while the others go from 0 to 1.
             for (const char* box : {"chkNoMonsters", "chkRespawn", "chkFast", "chkMusic",
                                     "chkEffects", "chkNoMouse", "chkNoJoystick", "chkTurbo"})
                 launcher().check_box(box).set_value(1 - launcher().check_box(box).value());
             click("chkWarp");
         },
         "DOOM.EXE -warp 1 1 -skill 3 -nomonsters -respawn -fast -nomusic -nosfx -n..."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.set_up();
        // The counts are taken after `set_up`, so its own clicks are not charged to the preview.
        const std::size_t commands_before = program_.commands_run().size();
        const int slot_before = z.combo_box("cmboSavedGame").list_index();
        EXPECT_EQ(command_row(), c.preview);
        // The longest case fills the limit exactly: 73 characters of the command and three dots
        // make 76.
        EXPECT_LE(command_row().size(), 76u);
        EXPECT_TRUE(headless_.screen_contains(c.preview));
        // Nothing run, written or chosen for it.
        EXPECT_EQ(program_.commands_run().size(), commands_before);
        EXPECT_EQ(z.combo_box("cmboSavedGame").list_index(), slot_before);
        EXPECT_FALSE(fs::exists(host("DOOM/_zorpel_.bat")));
        EXPECT_TRUE(games_started_.empty());
        // Back to the plain start for the next case.
        write_file("DOOM/DOOM.EXE", "#!/bin/sh\nexit 0\n");
        fs::permissions(host("DOOM/DOOM.EXE"), fs::perms::owner_all);
        program_.values.DoomVersion = 1;
        z.combo_box("cmboMission").set_text("1");
        // These boxes are reset, but the eight switches flipped by the last case are not. A case
        // added after it would start with them still changed.
        for (const char* box : {"chkWarp", "chkLoadGame", "chkRecordDemo"})
            z.check_box(box).set_value(0);
    }
    EXPECT_TRUE(headless_.message_boxes().empty()) << last_message();
}

// The row's look-up of the game is answered again without the disk only
// while the directories it read stay as they were: in directories that last
// changed long ago, a file removed or added and the DOOM directory changed
// in Configure all show at once.
TEST_F(PatchesTest, ThePreviewFollowsTheDiskInDirectoriesUnchangedForLong) {
    start();
    // GAMES must exist before `age()` runs, since `last_write_time` throws for a missing path.
    fs::create_directories(host("GAMES"));
    // Computed once, so each ageing restores the identical time and a directory looks unmodified
    // by its timestamp.
    const auto long_ago = fs::file_time_type::clock::now() - std::chrono::hours(1);
    const auto age = [&] {
        // The empty name stands for the root of C:, whose own time changes when a directory in it
        // is added or renamed.
        for (const char* dir : {"", "DOOM", "GAMES"}) fs::last_write_time(host(dir), long_ago);
    };
    age();
    EXPECT_EQ(command_row(), "DOOM.EXE -skill 3");
    // The repeated read lets the row answer from what it remembers before the file is removed.
    EXPECT_EQ(command_row(), "DOOM.EXE -skill 3");
    fs::remove(host("DOOM/DOOM.EXE"));
    EXPECT_EQ(command_row(), "Can't Find DOOM.EXE In C:\\DOOM.");
    age();
    EXPECT_EQ(command_row(), "Can't Find DOOM.EXE In C:\\DOOM.");
    write_file("DOOM/DOOM.EXE", "#!/bin/sh\nexit 0\n");
    EXPECT_EQ(command_row(), "DOOM.EXE -skill 3");
    age();
    // No directory changes here, only the setting, so a remembered answer for C:\DOOM must not be
    // given for C:\GAMES.
    program_.values.DoomPath = "C:\\GAMES";
    EXPECT_EQ(command_row(), "Can't Find DOOM.EXE In C:\\GAMES.");
    write_file("GAMES/DOOM.EXE", "#!/bin/sh\nexit 0\n");
    EXPECT_EQ(command_row(), "DOOM.EXE -skill 3");
    // The work directory renamed away and another put in its place.
    age();
    fs::rename(host("GAMES"), host("OLDGAMES"));
    fs::create_directories(host("GAMES"));
    // The new, empty GAMES now has the same path and the same time as the one renamed away, so
    // those two alone cannot tell them apart; the row must still miss DOOM.EXE.
    age();
    EXPECT_EQ(command_row(), "Can't Find DOOM.EXE In C:\\GAMES.");
}

}  // namespace
}  // namespace zorpel::testing
