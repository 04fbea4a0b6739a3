// The launcher's Demo, Load Game and Level frames, driven as a player does:
// clicks, the Tab and space keys, typing; checked through the controls, the
// launch option flags, the screen and the message-box log.
#include "launcher/zipcont_options.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "rules/config_record.h"
#include "ui/program_fixture.h"

namespace zorpel::testing {
namespace {

using launcher::kDemoRowsCollapsed;
using launcher::kDemoRowsExpanded;
using launcher::kEmptySlotText;
using launcher::kLevelRowsCollapsed;
using launcher::kLevelRowsExpanded;
using launcher::kNoSlotText;
using Args = std::vector<std::string>;

class OptionsTest : public ProgramFixture {
  protected:
    // The program started as the player starts it (no configuration file:
    // the defaults apply, skill 3), with the launcher on screen. The start-up
    // messages are dropped.
    void start(int doom_version = 1) {
        program_.values.DoomVersion = static_cast<std::int16_t>(doom_version);
        form("Dm_mdi").show();
        headless_.run_until_idle();
        headless_.clear_message_boxes();
    }

    forms::Form& z() { return form("Zipcont"); }
    forms::Control& c(std::string_view name) { return z().control(name); }
    int value(std::string_view name) { return z().check_box(name).value(); }
    bool enabled(std::string_view name) { return c(name).enabled(); }
    std::string text(std::string_view name) { return c(name).text(); }
    int rows(std::string_view frame) { return z().frame(frame).height(); }

    // A click on the control's first cell (a check box's mark, a button's
    // first row inside its border).
    void click(std::string_view name) {
        forms::Control& control = c(name);
        headless_.click(control, control.kind() == forms::ControlKind::Button ? 1 : 0,
                        control.kind() == forms::ControlKind::Button ? 1 : 0);
    }

    // Tab until `name` has the focus, as a player would.
    void tab_to(std::string_view name) {
        forms::Control& control = c(name);
        for (int i = 0; i < 80 && !control.has_focus(); ++i) headless_.tab();
        ASSERT_TRUE(control.has_focus()) << name;
    }
    // Into the box, its text wiped with Backspace, then `typed`.
    void retype(std::string_view name, const std::string& typed) {
        tab_to(name);
        headless_.key(terminal::Key::End);
        for (std::size_t i = text(name).size(); i > 0; --i) headless_.key(terminal::Key::Backspace);
        headless_.type(typed);
    }

    std::vector<std::string> messages() const {
        std::vector<std::string> out;
        for (const auto& box : headless_.message_boxes()) out.push_back(box.title + "|" + box.text);
        return out;
    }
    static std::string untitled(std::string_view text) { return "|" + std::string(text); }
    int bells() const { return headless_.driver.bell_count(); }

    // Launch pressed with DOOM.EXE in C:\DOOM: the game's arguments, or
    // nothing when the launch was refused.
    std::vector<std::string> launch() {
        write_file("DOOM/DOOM.EXE", "#!/bin/sh\nexit 0\n");
        std::filesystem::permissions(host("DOOM/DOOM.EXE"), std::filesystem::perms::owner_all);
        click("cmdLaunch");
        if (games_started_.empty()) return {};
        const auto& argv = games_started_.front().argv;
        return {argv.begin() + 1, argv.end()};
    }
};

// --- lists filled at load

struct ListCase {
    int version;
    std::vector<std::string> episodes;
    std::string episode_text;
    bool episode_enabled_by_warp;
    int missions;
};

class OptionListsTest : public OptionsTest, public ::testing::WithParamInterface<ListCase> {};

std::vector<std::string> numbers(int last) {
    std::vector<std::string> out;
    for (int i = 1; i <= last; ++i) out.push_back(std::to_string(i));
    return out;
}

TEST_P(OptionListsTest, ListsAndTextsFollowTheGameVersionKnownAtLoad) {
    const ListCase& expected = GetParam();
    start(expected.version);
    const auto& flags = program_.flags;

    EXPECT_EQ(z().combo_box("cmboEpisode").items(), expected.episodes);
    EXPECT_EQ(text("cmboEpisode"), expected.episode_text);
    EXPECT_EQ(z().combo_box("cmboMission").items(), numbers(expected.missions));
    EXPECT_EQ(text("cmboMission"), "1");
    EXPECT_EQ(z().combo_box("cmboSkillLevel").items(), numbers(5));
    EXPECT_EQ(flags.Episode, expected.episode_text);
    EXPECT_EQ(flags.Mission, "1");
    EXPECT_EQ(value("chkSkillLevel"), 1);
    EXPECT_TRUE(enabled("cmboSkillLevel"));
    EXPECT_TRUE(flags.SkillOn);
    EXPECT_EQ(text("cmboSkillLevel"), "3");  // the defaults' skill
    EXPECT_FALSE(enabled("cmboEpisode"));
    EXPECT_FALSE(enabled("cmboMission"));
    EXPECT_TRUE(messages().empty());

    // Warp turns the boxes on; DOOM II's episode box stays off at "N/A".
    click("chkWarp");
    EXPECT_EQ(enabled("cmboEpisode"), expected.episode_enabled_by_warp);
    EXPECT_EQ(enabled("lblEpisode"), expected.episode_enabled_by_warp);
    EXPECT_TRUE(enabled("cmboMission"));
    EXPECT_TRUE(enabled("lblMission"));
    EXPECT_EQ(text("cmboEpisode"), expected.episode_text);
    EXPECT_TRUE(flags.WarpOn);
}

INSTANTIATE_TEST_SUITE_P(Versions, OptionListsTest,
                         ::testing::Values(ListCase{1, {"1", "2", "3"}, "1", true, 9},
                                           ListCase{2, {}, "N/A", false, 32},
                                           // No version yet: DOOM's lists.
                                           ListCase{0, {"1", "2", "3"}, "1", true, 9}),
                         [](const auto& info) {
                             return "Version" + std::to_string(info.param.version);
                         });

TEST_F(OptionsTest, TheConfiguredGameVersionFillsTheListsAtStartUp) {
    config::ConfigRecord record;
    record.doom_path.store("C:\\DOOM");
    record.wad_path.store("C:\\WADS");
    record.skill.store("4");
    record.music = true;
    record.sound_effects = true;
    record.screen_lines.store("50");
    record.game_version = 2;
    ASSERT_TRUE(config::save_config(host("DOOM"), record).ok);

    form("Dm_mdi").show();
    headless_.run_until_idle();
    EXPECT_TRUE(messages().empty()) << messages().front();
    EXPECT_EQ(program_.values.DoomVersion, 2);
    EXPECT_TRUE(z().combo_box("cmboEpisode").items().empty());
    EXPECT_EQ(text("cmboEpisode"), "N/A");
    EXPECT_EQ(z().combo_box("cmboMission").list_count(), 32);
    EXPECT_EQ(text("cmboSkillLevel"), "4");
    EXPECT_EQ(program_.flags.Episode, "N/A");
    EXPECT_TRUE(program_.flags.SkillOn);
}

// --- the saved-game list

std::string description(const std::string& text) {
    std::string field = text;
    field.resize(24, '\0');
    return field;
}

// A saved game: its description, the version text with digit 9 at byte 34,
// and more bytes after the editable block.
std::string saved_game(const std::string& text) {
    std::string file = description(text) + "version 109";
    file.resize(400, '\x01');
    return file;
}

TEST_F(OptionsTest, SavedGamesFillTheirSlotsAndTheOthersReadEmpty) {
    write_file("DOOM/DOOMSAV1.DSG", saved_game("E1M3 NUKAGE"));
    write_file("DOOM/DOOMSAV4.DSG", saved_game("MAP07 SIMPLE"));
    write_file("DOOM/DOOMSAV7.DSG", saved_game("SLOT SEVEN"));  // no such slot
    write_file("WADS/DOOMSAV2.DSG", saved_game("ELSEWHERE"));   // not the current directory
    write_file("DOOM/DOOMSAV.DSG", saved_game("NO DIGIT"));     // not "doomsav?.dsg"
    start();

    auto& saved = z().combo_box("cmboSavedGame");
    const std::string empty(kEmptySlotText);
    EXPECT_EQ(empty.size(), 24u);
    EXPECT_EQ(saved.items(), (std::vector<std::string>{empty, description("E1M3 NUKAGE"), empty,
                                                       empty, description("MAP07 SIMPLE"), empty}));
    EXPECT_EQ(saved.list_index(), 0);
    EXPECT_EQ(saved.text(), empty);
    EXPECT_FALSE(saved.enabled());
    EXPECT_FALSE(program_.flags.LoadGameOn);
    EXPECT_TRUE(messages().empty());
}

TEST_F(OptionsTest, ASlotCharacterThatIsNoDigitNamesSlotZeroAndAShortFileShowsWhatItHas) {
    write_file("DOOM/DOOMSAVX.DSG", saved_game("LETTER SLOT"));
    write_file("DOOM/DOOMSAV3.DSG", "SHORT");
    start();

    auto& saved = z().combo_box("cmboSavedGame");
    EXPECT_EQ(saved.list(0), description("LETTER SLOT"));
    EXPECT_EQ(saved.list(3), "SHORT");
    EXPECT_EQ(saved.list_count(), 6);
    EXPECT_EQ(saved.list_index(), 0);
    EXPECT_EQ(saved.text(), description("LETTER SLOT"));
}

// --- Load Game frame

TEST_F(OptionsTest, LoadGameTurnsTheSlotBoxOnAndOffAndForgetsTheSlot) {
    write_file("DOOM/DOOMSAV2.DSG", saved_game("TWO"));
    start();
    auto& saved = z().combo_box("cmboSavedGame");
    const auto& flags = program_.flags;

    click("chkLoadGame");
    EXPECT_EQ(value("chkLoadGame"), 1);
    EXPECT_TRUE(saved.enabled());
    EXPECT_TRUE(flags.LoadGameOn);
    EXPECT_EQ(saved.list_index(), 0);  // the load's selection stands

    click("chkLoadGame");
    EXPECT_FALSE(saved.enabled());
    EXPECT_FALSE(flags.LoadGameOn);
    EXPECT_EQ(saved.text(), kNoSlotText);
    EXPECT_EQ(saved.list_index(), -1);

    click("chkLoadGame");
    EXPECT_TRUE(flags.LoadGameOn);
    EXPECT_EQ(saved.text(), kNoSlotText);
    EXPECT_EQ(saved.list_index(), -1);

    // Choosing from the list with the keys: Down, Down, Down reaches slot 2.
    tab_to("cmboSavedGame");
    headless_.down().down().down();
    EXPECT_EQ(saved.list_index(), 2);
    EXPECT_EQ(saved.text(), description("TWO"));
    EXPECT_TRUE(messages().empty());
}

// The slot list dropped down with F4 closes with Esc (the slot kept) and
// with Enter (the slot the keys moved to taken), as every such list does.
TEST_F(OptionsTest, TheSlotListClosesWithEscapeAndEnter) {
    write_file("DOOM/DOOMSAV1.DSG", saved_game("ONE"));
    start();
    auto& saved = z().combo_box("cmboSavedGame");
    click("chkLoadGame");
    tab_to("cmboSavedGame");
    headless_.key(terminal::Key::F4);
    ASSERT_TRUE(saved.dropped_down());
    headless_.key(terminal::Key::Escape);
    EXPECT_FALSE(saved.dropped_down());
    EXPECT_EQ(saved.list_index(), 0);

    headless_.key(terminal::Key::F4);
    ASSERT_TRUE(saved.dropped_down());
    headless_.down();
    headless_.key(terminal::Key::Enter);
    EXPECT_FALSE(saved.dropped_down());
    EXPECT_EQ(saved.list_index(), 1);
    EXPECT_EQ(saved.text(), description("ONE"));
    EXPECT_TRUE(messages().empty());
}

TEST_F(OptionsTest, TheSlotBoxTakesNoTypedKeys) {
    write_file("DOOM/DOOMSAV1.DSG", saved_game("ONE"));
    start();
    auto& saved = z().combo_box("cmboSavedGame");
    click("chkLoadGame");
    tab_to("cmboSavedGame");
    headless_.down();
    ASSERT_EQ(saved.list_index(), 1);

    headless_.type("abc 9");
    headless_.key(terminal::Key::Backspace);
    headless_.key(terminal::Key::Home);
    headless_.key(terminal::Key::Delete);
    headless_.key(terminal::Key::Delete);
    EXPECT_EQ(saved.text(), description("ONE"));
    EXPECT_EQ(saved.list_index(), 1);

    // No slot chosen: "[none]" stays as it is too.
    click("chkLoadGame");
    click("chkLoadGame");
    tab_to("cmboSavedGame");
    headless_.key(terminal::Key::Home);
    headless_.key(terminal::Key::Delete);
    headless_.type("x");
    EXPECT_EQ(saved.text(), kNoSlotText);
    EXPECT_EQ(saved.list_index(), -1);
    EXPECT_TRUE(program_.flags.LoadGameOn);
}

TEST_F(OptionsTest, ASlotIsChosenWithTheMouseFromTheOpenList) {
    write_file("DOOM/DOOMSAV5.DSG", saved_game("FIVE"));
    start();
    auto& saved = z().combo_box("cmboSavedGame");
    click("chkLoadGame");
    // The arrow at the right end opens the list; its rows start below the
    // box and the list's top border.
    headless_.click(saved, 0, saved.width() - 1);
    ASSERT_TRUE(saved.dropped_down());
    headless_.click(saved, 2 + 5, 2);
    EXPECT_FALSE(saved.dropped_down());
    EXPECT_EQ(saved.list_index(), 5);
    EXPECT_EQ(saved.text(), description("FIVE"));
}

// --- Warp, Load Game and Edit

TEST_F(OptionsTest, WarpExpandsTheLevelFrameAndTurnsLoadGameOff) {
    start();
    const auto& flags = program_.flags;
    click("chkLoadGame");
    ASSERT_TRUE(flags.LoadGameOn);

    click("chkWarp");
    EXPECT_EQ(value("chkWarp"), 1);
    EXPECT_TRUE(flags.WarpOn);
    EXPECT_EQ(value("chkLoadGame"), 0);
    EXPECT_FALSE(flags.LoadGameOn);
    EXPECT_FALSE(enabled("cmboSavedGame"));
    EXPECT_EQ(text("cmboSavedGame"), kNoSlotText);  // Load Game's own handler ran
    for (const char* name : {"lblEpisode", "cmboEpisode", "lblMission", "cmboMission"})
        EXPECT_TRUE(enabled(name)) << name;
    EXPECT_EQ(rows("frameWarp"), kLevelRowsExpanded);

    click("chkWarp");
    EXPECT_FALSE(flags.WarpOn);
    for (const char* name : {"lblEpisode", "cmboEpisode", "lblMission", "cmboMission"})
        EXPECT_FALSE(enabled(name)) << name;
    EXPECT_EQ(rows("frameWarp"), kLevelRowsCollapsed);
    EXPECT_EQ(value("chkLoadGame"), 0);
}

TEST_F(OptionsTest, LoadGameTurnsWarpOffAndFoldsTheLevelFrame) {
    start();
    const auto& flags = program_.flags;
    click("chkWarp");
    ASSERT_EQ(rows("frameWarp"), kLevelRowsExpanded);

    click("chkLoadGame");
    EXPECT_TRUE(flags.LoadGameOn);
    EXPECT_EQ(value("chkWarp"), 0);
    EXPECT_FALSE(flags.WarpOn);
    EXPECT_EQ(rows("frameWarp"), kLevelRowsCollapsed);
    for (const char* name : {"lblEpisode", "cmboEpisode", "lblMission", "cmboMission"})
        EXPECT_FALSE(enabled(name)) << name;
}

TEST_F(OptionsTest, WarpAndEditExcludeEachOtherWhileEditAndLoadGameGoTogether) {
    start(2);
    const auto& flags = program_.flags;

    // Edit turns the level boxes on whatever the version, and Warp off.
    click("chkWarp");
    click("chkEditLevel");
    EXPECT_EQ(value("chkWarp"), 0);
    EXPECT_FALSE(flags.WarpOn);
    EXPECT_EQ(rows("frameWarp"), kLevelRowsCollapsed);
    EXPECT_TRUE(enabled("cmdSaveLevel"));
    EXPECT_TRUE(enabled("cmboEpisode"));

    // Load Game leaves Edit checked.
    click("chkLoadGame");
    EXPECT_EQ(value("chkEditLevel"), 1);
    EXPECT_TRUE(flags.LoadGameOn);
    EXPECT_TRUE(enabled("cmdSaveLevel"));

    // Warp turns both off; the level boxes stay on for the warp.
    click("chkWarp");
    EXPECT_EQ(value("chkEditLevel"), 0);
    EXPECT_FALSE(enabled("cmdSaveLevel"));
    EXPECT_EQ(value("chkLoadGame"), 0);
    EXPECT_FALSE(flags.LoadGameOn);
    EXPECT_TRUE(flags.WarpOn);
    EXPECT_TRUE(enabled("cmboMission"));
    EXPECT_FALSE(enabled("cmboEpisode"));  // DOOM II
    EXPECT_EQ(text("cmboEpisode"), "N/A");
    EXPECT_EQ(rows("frameWarp"), kLevelRowsExpanded);
    EXPECT_TRUE(messages().empty());
}

// --- the frames' folding

TEST_F(OptionsTest, TheLevelFrameShowsItsLowerRowsOnlyWhileExpandedAndCoversTheDemoFrame) {
    start();
    const auto& flags = program_.flags;
    // Collapsed: the lower rows are cut off, and a click there lands in the
    // Demo frame below.
    EXPECT_FALSE(headless_.screen_contains("No Monsters"));
    EXPECT_FALSE(headless_.screen_contains("Respawn"));
    click("chkNoMonsters");
    EXPECT_EQ(value("chkNoMonsters"), 0);
    EXPECT_TRUE(headless_.screen_contains("Run"));

    click("chkWarp");
    EXPECT_TRUE(headless_.screen_contains("No Monsters"));
    EXPECT_TRUE(headless_.screen_contains("Respawn"));
    EXPECT_TRUE(headless_.screen_contains("Skill:"));
    // The expanded frame lies over the Demo frame's upper rows: Run is
    // hidden and a click on its cell does not reach it.
    EXPECT_FALSE(headless_.screen_contains("Run"));
    click("chkRunDemo");
    EXPECT_EQ(value("chkRunDemo"), 0);
    EXPECT_FALSE(flags.RunDemo);

    for (const char* name : {"chkNoMonsters", "chkFast", "chkRespawn"}) click(name);
    EXPECT_TRUE(flags.NoMonsters);
    EXPECT_TRUE(flags.Fast);
    EXPECT_TRUE(flags.Respawn);
    click("chkSkillLevel");
    EXPECT_FALSE(flags.SkillOn);
    EXPECT_FALSE(enabled("cmboSkillLevel"));
    click("chkSkillLevel");
    EXPECT_TRUE(flags.SkillOn);
    EXPECT_TRUE(enabled("cmboSkillLevel"));

    // Folded again: the settings still count, and Run is reachable.
    click("chkWarp");
    EXPECT_FALSE(headless_.screen_contains("No Monsters"));
    EXPECT_TRUE(flags.NoMonsters && flags.Fast && flags.Respawn && flags.SkillOn);
    click("chkRunDemo");
    EXPECT_TRUE(flags.RunDemo);
}

TEST_F(OptionsTest, RecordExpandsTheDemoFrameOverTheSoundFrameAndDoneFoldsIt) {
    start();
    EXPECT_FALSE(headless_.screen_contains("Max Demo"));
    EXPECT_TRUE(headless_.screen_contains("Music"));

    click("chkRecordDemo");
    EXPECT_EQ(rows("frmDemo"), kDemoRowsExpanded);
    EXPECT_TRUE(headless_.screen_contains("Max Demo"));
    EXPECT_TRUE(headless_.screen_contains("KBytes"));
    EXPECT_FALSE(headless_.screen_contains("Music"));
    click("chkMusic");  // covered: nothing happens
    EXPECT_EQ(value("chkMusic"), 1);
    EXPECT_FALSE(program_.flags.NoMusic);

    click("cmdDemoDone");
    EXPECT_EQ(rows("frmDemo"), kDemoRowsCollapsed);
    EXPECT_EQ(value("chkRecordDemo"), 1);
    EXPECT_TRUE(program_.flags.RecordDemo);
    EXPECT_FALSE(headless_.screen_contains("Max Demo"));
    EXPECT_TRUE(headless_.screen_contains("Music"));
    click("chkMusic");
    EXPECT_TRUE(program_.flags.NoMusic);
}

TEST_F(OptionsTest, TheFrameOpenedLastLiesOnTopAndAnOpenFrameComesBackWhenItFolds) {
    start();
    click("chkWarp");
    ASSERT_FALSE(headless_.screen_contains("Record"));

    // Record is under the Level frame: the keyboard still reaches it.
    tab_to("chkRecordDemo");
    headless_.type(" ");
    ASSERT_EQ(rows("frmDemo"), kDemoRowsExpanded);
    EXPECT_TRUE(headless_.screen_contains("Record"));
    EXPECT_TRUE(headless_.screen_contains("Max Demo"));
    EXPECT_FALSE(headless_.screen_contains("Respawn"));  // Level row 10, under the Demo frame now

    click("cmdDemoDone");
    EXPECT_TRUE(headless_.screen_contains("Respawn"));
    EXPECT_FALSE(headless_.screen_contains("Record"));
    click("chkRespawn");
    EXPECT_TRUE(program_.flags.Respawn);
}

// --- Demo frame

TEST_F(OptionsTest, RunAndRecordHandOverToEachOther) {
    start();
    const auto& flags = program_.flags;

    click("chkRunDemo");
    EXPECT_TRUE(flags.RunDemo);
    EXPECT_TRUE(enabled("txtLmpBox"));
    EXPECT_TRUE(enabled("cmdClearDemo"));
    EXPECT_FALSE(enabled("txtRecordDemo"));

    click("chkRecordDemo");
    EXPECT_TRUE(flags.RecordDemo);
    EXPECT_FALSE(flags.RunDemo);
    EXPECT_EQ(value("chkRunDemo"), 0);
    EXPECT_FALSE(enabled("cmdClearDemo"));  // Run's own handler ran
    EXPECT_FALSE(enabled("txtLmpBox"));
    EXPECT_TRUE(enabled("txtRecordDemo"));
    EXPECT_TRUE(enabled("cmdClearRecord"));

    // Run after Record: Record keeps its mark but records nothing.
    click("chkRunDemo");
    EXPECT_TRUE(flags.RunDemo);
    EXPECT_FALSE(flags.RecordDemo);
    EXPECT_EQ(value("chkRecordDemo"), 1);
    EXPECT_FALSE(enabled("txtRecordDemo"));
    EXPECT_EQ(rows("frmDemo"), kDemoRowsExpanded);

    click("chkRecordDemo");
    EXPECT_EQ(value("chkRecordDemo"), 0);
    EXPECT_FALSE(flags.RecordDemo);
    EXPECT_TRUE(flags.RunDemo);
    EXPECT_FALSE(enabled("txtRecordDemo"));
    EXPECT_FALSE(enabled("cmdClearRecord"));
    EXPECT_EQ(rows("frmDemo"), kDemoRowsCollapsed);

    click("chkRunDemo");
    EXPECT_FALSE(flags.RunDemo);
    EXPECT_FALSE(enabled("txtLmpBox"));
    EXPECT_FALSE(enabled("cmdClearDemo"));
    EXPECT_TRUE(messages().empty());
}

TEST_F(OptionsTest, LeavingTheDemoBoxCutsTheExtensionAndAnEmptyBoxTurnsRunOff) {
    start();
    click("chkRunDemo");
    retype("txtLmpBox", "DEMO2.LMP");
    headless_.tab();
    EXPECT_EQ(text("txtLmpBox"), "DEMO2");
    EXPECT_TRUE(program_.flags.RunDemo);

    retype("txtLmpBox", ".LMP");
    headless_.tab();
    EXPECT_EQ(text("txtLmpBox"), "");
    EXPECT_EQ(value("chkRunDemo"), 0);
    EXPECT_FALSE(program_.flags.RunDemo);
    EXPECT_FALSE(enabled("txtLmpBox"));
    EXPECT_TRUE(messages().empty());
}

TEST_F(OptionsTest, ARecordingNeedsANameWhileRecordIsInForce) {
    start();
    click("chkRecordDemo");
    retype("txtRecordDemo", "TAKE1.LMP");
    headless_.tab();
    EXPECT_EQ(text("txtRecordDemo"), "TAKE1");
    EXPECT_TRUE(messages().empty());

    // Emptied: the message, and the focus comes back, each time.
    retype("txtRecordDemo", "");
    headless_.tab();
    EXPECT_EQ(messages(), std::vector<std::string>{untitled("Need Demo Filename.")});
    EXPECT_TRUE(c("txtRecordDemo").has_focus());
    headless_.tab();
    EXPECT_EQ(messages().size(), 2u);
    EXPECT_TRUE(c("txtRecordDemo").has_focus());

    // "X.LMP" is cut to "X" and lets the player go.
    headless_.type("X.LMP");
    headless_.tab();
    EXPECT_EQ(text("txtRecordDemo"), "X");
    EXPECT_FALSE(c("txtRecordDemo").has_focus());
    EXPECT_EQ(messages().size(), 2u);
}

TEST_F(OptionsTest, AnEmptyRecordBoxLetsThePlayerCallTheRecordingOff) {
    start();
    // Straight from the empty box to the Record check box: no message, and
    // the click turns Record off.
    click("chkRecordDemo");
    tab_to("txtRecordDemo");
    click("chkRecordDemo");
    EXPECT_TRUE(messages().empty());
    EXPECT_EQ(value("chkRecordDemo"), 0);
    EXPECT_FALSE(program_.flags.RecordDemo);
    EXPECT_EQ(rows("frmDemo"), kDemoRowsCollapsed);

    // Shift+Tab goes back to it as well; any other way out asks for the
    // name first (the click on the clear button is lost with it).
    click("chkRecordDemo");
    tab_to("txtRecordDemo");
    click("cmdClearRecord");
    EXPECT_EQ(messages(), std::vector<std::string>{untitled("Need Demo Filename.")});
    EXPECT_TRUE(c("txtRecordDemo").has_focus());
    EXPECT_EQ(value("chkRecordDemo"), 1);
    headless_.shift_tab();
    EXPECT_TRUE(c("chkRecordDemo").has_focus());
    headless_.type(" ");
    EXPECT_EQ(value("chkRecordDemo"), 0);
    EXPECT_EQ(messages().size(), 1u);

    // Once Record is off the box is passed by like any other.
    for (int i = 0; i < 60; ++i) headless_.tab();
    EXPECT_EQ(messages().size(), 1u);
}

TEST_F(OptionsTest, TheClearButtonsEmptyTheirBoxUncheckAndFocusTheCheckBox) {
    start();
    click("chkRunDemo");
    retype("txtLmpBox", "DEMO1");
    click("cmdClearDemo");
    EXPECT_EQ(text("txtLmpBox"), "");
    EXPECT_EQ(value("chkRunDemo"), 0);
    EXPECT_FALSE(program_.flags.RunDemo);
    EXPECT_TRUE(c("chkRunDemo").has_focus());
    EXPECT_FALSE(enabled("cmdClearDemo"));

    click("chkRecordDemo");
    retype("txtRecordDemo", "TAKE2");
    click("cmdClearRecord");
    EXPECT_EQ(text("txtRecordDemo"), "");
    EXPECT_EQ(value("chkRecordDemo"), 0);
    EXPECT_FALSE(program_.flags.RecordDemo);
    EXPECT_EQ(rows("frmDemo"), kDemoRowsCollapsed);
    EXPECT_TRUE(c("chkRecordDemo").has_focus());
    EXPECT_TRUE(messages().empty());
}

TEST_F(OptionsTest, MaxDemoTakesUpToThreeDigits) {
    start();
    click("chkRecordDemo");
    EXPECT_FALSE(enabled("txtMaxDemo"));

    click("chkMaxDemo");
    EXPECT_TRUE(enabled("txtMaxDemo"));
    EXPECT_TRUE(enabled("lblDemoBytes"));
    tab_to("txtMaxDemo");
    headless_.type("1a-2 ");  // other keys dropped without a sound
    EXPECT_EQ(text("txtMaxDemo"), "12");
    EXPECT_EQ(bells(), 0);
    headless_.type("3");
    EXPECT_EQ(text("txtMaxDemo"), "123");
    headless_.type("4x");  // a full box drops every key with the bell
    EXPECT_EQ(text("txtMaxDemo"), "123");
    EXPECT_EQ(bells(), 2);
    headless_.key(terminal::Key::Backspace);
    EXPECT_EQ(text("txtMaxDemo"), "12");
    headless_.type("9");
    EXPECT_EQ(text("txtMaxDemo"), "129");
    EXPECT_EQ(bells(), 2);

    click("chkMaxDemo");
    EXPECT_FALSE(enabled("txtMaxDemo"));
    EXPECT_FALSE(enabled("lblDemoBytes"));
}

// --- skill, episode and mission boxes

TEST_F(OptionsTest, SkillOutsideOneToFiveAsTextIsRefusedAndTheBoxEmptied) {
    start();
    click("chkWarp");
    retype("cmboSkillLevel", "");
    // Emptying it is already outside the range.
    EXPECT_EQ(messages(), std::vector<std::string>{untitled("1 - 5, Please.")});
    headless_.clear_message_boxes();

    headless_.type("7");
    EXPECT_EQ(messages(),
              (std::vector<std::string>{untitled("1 - 5, Please."), untitled("1 - 5, Please.")}));
    EXPECT_EQ(text("cmboSkillLevel"), "");
    headless_.clear_message_boxes();

    for (const char* passes : {"10", "3x", "5"}) {
        retype("cmboSkillLevel", passes);
        headless_.clear_message_boxes();  // the Backspace that emptied it
        EXPECT_EQ(text("cmboSkillLevel"), passes);
    }
    // From the list: Up from "5" gives "4" with no message.
    headless_.up();
    EXPECT_EQ(text("cmboSkillLevel"), "4");
    EXPECT_TRUE(messages().empty());
}

struct LevelBoxCase {
    int version;
    bool edit;
    const char* box;
    const char* typed;
    bool accepted;
};

class LevelBoxTest : public OptionsTest, public ::testing::WithParamInterface<LevelBoxCase> {};

TEST_P(LevelBoxTest, LeavingTheBoxChecksTheLevel) {
    const LevelBoxCase& k = GetParam();
    start(k.version);
    click(k.edit ? "chkEditLevel" : "chkWarp");
    ASSERT_TRUE(enabled(k.box));
    retype(k.box, k.typed);
    const std::string flag =
        std::string(k.box) == "cmboEpisode" ? program_.flags.Episode : program_.flags.Mission;
    EXPECT_EQ(flag, k.typed);  // kept as typed until the box is left
    EXPECT_TRUE(messages().empty());

    headless_.tab();
    const char* refusal = std::string(k.box) == "cmboEpisode" ? "Hey, ain't no such episode!"
                                                              : "Hey, ain't no such mission!";
    if (k.accepted) {
        EXPECT_TRUE(messages().empty()) << messages().front();
        EXPECT_EQ(text(k.box), k.typed);
        EXPECT_FALSE(c(k.box).has_focus());
    } else {
        // Emptied, and the focus stays for a new try; leaving the empty
        // box then asks nothing.
        EXPECT_EQ(messages(), std::vector<std::string>{untitled(refusal)});
        EXPECT_EQ(text(k.box), "");
        EXPECT_EQ(
            std::string(k.box) == "cmboEpisode" ? program_.flags.Episode : program_.flags.Mission,
            "");
        EXPECT_TRUE(c(k.box).has_focus());
        headless_.tab();
        EXPECT_FALSE(c(k.box).has_focus());
        EXPECT_EQ(messages().size(), 1u);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LevelBoxTest,
    ::testing::Values(LevelBoxCase{1, false, "cmboEpisode", "3", true},
                      LevelBoxCase{1, false, "cmboEpisode", "4", true},  // Ultimate DOOM
                      LevelBoxCase{1, false, "cmboEpisode", "5", false},
                      LevelBoxCase{1, false, "cmboEpisode", "0", false},
                      LevelBoxCase{1, false, "cmboEpisode", "12", false},
                      LevelBoxCase{1, false, "cmboEpisode", "", true},  // no level named
                      LevelBoxCase{1, false, "cmboMission", "9", true},
                      LevelBoxCase{1, false, "cmboMission", "10", false},
                      LevelBoxCase{1, false, "cmboMission", "x", false},
                      LevelBoxCase{2, false, "cmboMission", "32", true},
                      LevelBoxCase{2, false, "cmboMission", "07", true},
                      LevelBoxCase{2, false, "cmboMission", "33", false},
                      LevelBoxCase{2, false, "cmboMission", "0", false},
                      // Editing a marker "ExMy": Save takes the first
                      // character of each box, in DOOM II too.
                      LevelBoxCase{2, true, "cmboMission", "8", true},
                      LevelBoxCase{2, true, "cmboMission", "12", true},
                      LevelBoxCase{2, true, "cmboMission", "x1", false},
                      LevelBoxCase{1, true, "cmboMission", "0", false},
                      LevelBoxCase{2, true, "cmboEpisode", "2", true},
                      LevelBoxCase{2, true, "cmboEpisode", "N/A", true},
                      LevelBoxCase{2, true, "cmboEpisode", "9", false},
                      LevelBoxCase{1, true, "cmboMission", " 7 ", true}),
    [](const auto& info) {
        const LevelBoxCase& k = info.param;
        std::string typed;
        for (const char* p = k.typed; *p; ++p)
            typed += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
        return "V" + std::to_string(k.version) + (k.edit ? "Edit" : "Warp") + (k.box + 4) + "_" +
               (typed.empty() ? std::string("empty") : typed);
    });

TEST_F(OptionsTest, ALevelRefusedOnTheWayToLaunchStopsTheLaunch) {
    start();
    click("chkWarp");
    retype("cmboEpisode", "7");
    click("cmdLaunch");
    EXPECT_EQ(messages(), std::vector<std::string>{untitled("Hey, ain't no such episode!")});
    EXPECT_TRUE(games_started_.empty());
    EXPECT_TRUE(c("cmboEpisode").has_focus());
    headless_.type("2");
    EXPECT_EQ(launch(), (Args{"-warp", "2", "1", "-skill", "3"}));
}

TEST_F(OptionsTest, DoomTwosEpisodeBoxIsNeverRefused) {
    start(2);
    click("chkEditLevel");
    ASSERT_TRUE(enabled("cmboEpisode"));
    tab_to("cmboEpisode");
    headless_.tab();
    EXPECT_EQ(text("cmboEpisode"), "N/A");
    EXPECT_EQ(program_.flags.Episode, "N/A");
    EXPECT_TRUE(messages().empty());
}

TEST_F(OptionsTest, ListChoicesAndProgramChangesSetEpisodeAndMission) {
    start();
    click("chkWarp");
    tab_to("cmboEpisode");
    headless_.down();
    EXPECT_EQ(program_.flags.Episode, "2");
    tab_to("cmboMission");
    headless_.down().down();
    EXPECT_EQ(program_.flags.Mission, "3");

    // As the level detection sets them: taken as they are, never checked.
    z().combo_box("cmboEpisode").set_text("4");
    z().combo_box("cmboMission").set_text("7");
    EXPECT_EQ(program_.flags.Episode, "4");
    EXPECT_EQ(program_.flags.Mission, "7");
    EXPECT_TRUE(messages().empty());
}

// --- the launches the frames lead to

TEST_F(OptionsTest, WarpAndSkillReachTheGame) {
    start();
    click("chkWarp");
    tab_to("cmboEpisode");
    headless_.down();  // 2
    retype("cmboMission", "5");
    retype("cmboSkillLevel", "4");
    headless_.clear_message_boxes();  // the skill box emptied on the way
    click("chkNoMonsters");
    click("chkFast");
    EXPECT_EQ(launch(), (Args{"-warp", "2", "5", "-skill", "4", "-nomonsters", "-fast"}));
}

TEST_F(OptionsTest, LoadGameLoadsTheChosenSlot) {
    write_file("DOOM/DOOMSAV2.DSG", saved_game("TWO"));
    start();
    click("chkWarp");
    click("chkSkillLevel");
    click("chkLoadGame");
    tab_to("cmboSavedGame");
    headless_.down().down();
    EXPECT_EQ(launch(), (Args{"-loadgame", "2"}));
}

TEST_F(OptionsTest, RecordingFromASavedGameTakesTheSlotAndTheMaxDemoSize) {
    write_file("DOOM/DOOMSAV2.DSG", saved_game("TWO"));
    start();
    click("chkRecordDemo");
    retype("txtRecordDemo", "TAKE1.LMP");
    click("chkMaxDemo");
    retype("txtMaxDemo", "129");
    click("chkLoadGame");
    tab_to("cmboSavedGame");
    headless_.down().down();
    EXPECT_EQ(launch(), (Args{"-recordfrom", "2", "TAKE1", "-maxdemo", "129", "-skill", "3"}));
    EXPECT_TRUE(messages().empty());
}

TEST_F(OptionsTest, AnEmptySlotIsRefusedAndNoSlotLoadsSlotZero) {
    write_file("DOOM/DOOMSAV0.DSG", saved_game("ZERO"));
    start();
    click("chkLoadGame");
    tab_to("cmboSavedGame");
    headless_.down();  // slot 1: empty
    EXPECT_EQ(launch(), Args{});
    EXPECT_EQ(messages(), std::vector<std::string>{untitled("There Is No Saved Game To Run.")});

    // Unchecked and checked again: "[none]", and the launch takes slot 0.
    click("chkLoadGame");
    click("chkLoadGame");
    ASSERT_EQ(text("cmboSavedGame"), kNoSlotText);
    EXPECT_EQ(launch(), (Args{"-loadgame", "0", "-skill", "3"}));
}

TEST_F(OptionsTest, RunCheckedAfterRecordLeavesNothingToRecord) {
    start();
    click("chkRecordDemo");
    retype("txtRecordDemo", "TAKE1");
    click("chkRunDemo");
    click("chkRunDemo");  // Run off again: neither plays nor records
    EXPECT_EQ(value("chkRecordDemo"), 1);
    EXPECT_EQ(launch(), (Args{"-skill", "3"}));
}

}  // namespace
}  // namespace zorpel::testing
