// Launch through the whole program: a saved configuration, archives made
// with Info-ZIP zip, the real pkunzip, the launcher driven by keys and
// clicks; the game's start is recorded instead of taking the test's place.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "launcher/zipcont_fixture.h"
#include "rules/config_record.h"
#include "support/comspec_script.h"
#include "ui/engine_files.h"
#include "ui/program.h"
#include "zorpel/dos/hand_off_lock.h"

namespace zorpel::testing {
namespace {

namespace fs = std::filesystem;

// The defaults describe a plain DOOM player, so a test names only what differs. Designated
// initializers must follow the order of the members: `{.doom_path = "D:\\GAME", .executables =
// false}` compiles, the two swapped would not.
struct Start {
    int doom_version = 1;
    std::string doom_path = "C:\\DOOM";
    bool executables = true;
};

// A test first lays out files and archives, then calls start(), picks add-ons in the launcher and
// presses Launch. What came of it is read from four places: games_started_ for the game,
// _zorpel_.bat in the DOOM directory for the hand-off, the message boxes for a refusal, and dos_
// for the current directory. Choosing or collecting a WAD can already run pkunzip to read its
// levels, so counts of extractions need a baseline taken just before the launch.
class LaunchTest : public ZipcontFixture {
  protected:
    // A player's start: the configuration saved in C:\DOOM (skill 3, music
    // and effects on, 50 lines), DOOM.EXE and DOOM2.EXE beside it, and the
    // main window loaded, which shows the launcher on C:\WADS.
    void start(const Start& setup = {}) {
        // The record goes to C:\DOOM even when setup.doom_path names another place, for doom_path
        // is just a value inside it. A test with another DOOM directory must therefore provide
        // that directory and its executable itself, as write_game_executables() also writes to
        // C:\DOOM.
        config::ConfigRecord record;
        record.doom_path.store(setup.doom_path);
        record.wad_path.store("C:\\WADS");
        record.skill.store("3");
        record.music = record.sound_effects = true;
        record.screen_lines.store("50");
        record.game_version = static_cast<std::int16_t>(setup.doom_version);
        const config::RecordBytes bytes = config::encode_record(record);
        write_file("DOOM/zorpel3.cfg", std::string(bytes.begin(), bytes.end()));
        if (setup.executables) {
            write_game_executables();
        }
        form("Dm_mdi").show();
        headless_.run_until_idle();
        // Unlike open_launcher(), nothing here moves the directory box: that it stands on C:\WADS
        // shows that the start-up read the record. A failed ASSERT leaves this helper, while the
        // test that called it goes on.
        ASSERT_EQ(launcher().dir_list("DirectoryBox").path(), "C:\\WADS");
        // The index is evaluated when the assertion fails, and then there is at least one box, so
        // element 0 exists.
        ASSERT_TRUE(headless_.message_boxes().empty()) << titles_and_texts()[0];
    }

    // The callers read the game, the batch and the messages straight after this click, without
    // waiting for the program to become idle. Answers for a question box must therefore be queued
    // before it.
    void press_launch() { click("cmdLaunch"); }

    // Types into a text box the way a player does: click into it, clear it, type.
    void type_into(std::string_view control, const std::string& text) {
        forms::Control& box = launcher().control(control);
        headless_.click(box);
        // Sixteen Backspaces clear at most sixteen characters. The text already in the box must
        // not be longer, or its rest would stay in front of the new text.
        for (int i = 0; i < 16; ++i) headless_.key(terminal::Key::Backspace);
        headless_.type(text);
    }

    // The member extractions run after the first `skipped` of them.
    std::vector<std::string> extractions_since(std::size_t skipped) {
        const std::vector<std::string> all = commands_starting("pkunzip -e");
        // With four extractions on record and `skipped` 2, the last two are returned. The clamp to
        // all.size() gives an empty list when `skipped` is too large, where the bare iterator
        // would run past the end.
        return {all.begin() + static_cast<std::ptrdiff_t>(std::min(skipped, all.size())),
                all.end()};
    }

    // Fails the test unless one game was started, but still returns something usable: an empty
    // PreparedExec instead of front() of an empty vector. That object is static because a
    // reference to it leaves the function.
    const dos::PreparedExec& only_game() {
        EXPECT_EQ(games_started_.size(), 1u);
        static const dos::PreparedExec none;
        return games_started_.empty() ? none : games_started_.front();
    }
    // The arguments the game received (argv without argv[0]).
    std::vector<std::string> game_arguments() {
        const auto& argv = only_game().argv;
        // An empty argv comes from the stand-by object of only_game(). The check is needed because
        // begin() + 1 of an empty vector is undefined.
        return argv.empty() ? std::vector<std::string>{}
                            : std::vector<std::string>(argv.begin() + 1, argv.end());
    }

    std::string batch() const { return read_file("DOOM/_zorpel_.bat"); }
    // `name` is looked up on the host, without the DOS rules, so its case matters: a file written
    // as take1.lmp is not found as TAKE1.LMP.
    bool in_doom(const std::string& name) const { return fs::exists(host("DOOM/" + name)); }

    // Nothing of a refused launch is left: no game, no batch, no member
    // extracted, the directory as it was.
    void expect_nothing_launched(const std::string& directory = "C:\\DOOM") {
        // The members are not looked for here, since their names differ from test to test; callers
        // check them with in_doom(). `directory` is what was current before Launch, so a caller
        // that moved away from C:\DOOM has to pass it. A test that itself puts something at
        // _zorpel_.bat cannot use this helper.
        EXPECT_TRUE(games_started_.empty());
        EXPECT_FALSE(in_doom("_zorpel_.bat"));
        EXPECT_FALSE(fs::exists(host("WADS/_zorpel_.bat")));
        EXPECT_EQ(dos_.current_directory(), directory);
        EXPECT_FALSE(headless_.app.quitting());
    }

    std::string last_message() const {
        const auto& boxes = headless_.message_boxes();
        // Title and text are joined by a bar, so a box without a title gives a string that starts
        // with "|". No box at all gives the empty string, which no expected message equals.
        return boxes.empty() ? std::string() : boxes.back().title + "|" + boxes.back().text;
    }
};

// --- the four launches a player makes most

TEST_F(LaunchTest, SingleWadFromAnArchive) {
    const std::string level = tiny_wad("E1M3");
    make_zip("LEVELS.ZIP", {{"MYLEVEL.WAD", level}, {"README.TXT", "read me"}});
    start();
    choose_archive_by_keys("LEVELS.ZIP");
    ASSERT_EQ(launcher().label("lblWadBox").caption(), "MYLEVEL.WAD");
    bool wait_box_shown = false;
    // The wait box has to be looked for while the launch is at work, and the watcher runs just
    // before each command reaches the interpreter. It is installed after the archive was chosen,
    // so the extraction for the level detection does not set the flag.
    watch_commands([&](const std::string& line) {
        if (line.rfind("pkunzip -e", 0) == 0)
            wait_box_shown = headless_.screen_contains("Extracting: MYLEVEL.WAD");
    });
    press_launch();

    EXPECT_TRUE(headless_.message_boxes().empty()) << last_message();
    EXPECT_TRUE(wait_box_shown);
    const dos::PreparedExec& game = only_game();
    EXPECT_EQ(game.program, host("DOOM/DOOM.EXE"));
    EXPECT_EQ(game.working_dir, host("DOOM"));
    EXPECT_EQ(game_arguments(), (std::vector<std::string>{"-file", "MYLEVEL.WAD", "-skill", "3"}));
    // The batch is what runs once the game has ended: one del for each extracted member, the
    // screen lines from the configuration (50), and ZORPEL.BAT last to bring the program back.
    EXPECT_EQ(batch(), "del MYLEVEL.WAD\r\nmode con lines = 50\r\nZORPEL.BAT\r\n");
    EXPECT_EQ(read_file("DOOM/MYLEVEL.WAD"), level);
    // back() picks the launch's own extraction; an earlier one may come from choosing the archive,
    // when the WAD's level is read.
    EXPECT_EQ(commands_starting("pkunzip -e").back(),
              "pkunzip -e -o C:\\WADS\\LEVELS.ZIP MYLEVEL.WAD>NUL");
    // The program has ended with its windows gone and the DOOM directory current.
    EXPECT_TRUE(headless_.app.quitting());
    EXPECT_FALSE(form("Dm_mdi").visible());
    EXPECT_EQ(dos_.current_directory(), "C:\\DOOM");
}

TEST_F(LaunchTest, MultiWadFromTwoArchivesWithWarpRecordAndEffectsOff) {
    make_zip("ONE.ZIP", {{"A.WAD", tiny_wad("E2M5")}});
    make_zip("TWO.ZIP", {{"B.WAD", tiny_wad("E2M6")}});
    start();
    forms::Form& z = launcher();
    click("optMultiLaunch");
    choose_archive_by_keys("ONE.ZIP");
    take_member("A.WAD");
    choose_archive_by_keys("TWO.ZIP");
    take_member("B.WAD");
    // The two lists run in parallel: row i of lstZipSelection names the source of row i in
    // lstWadSelection. The launch needs both to know which archive to open for a WAD.
    ASSERT_EQ(z.list_box("lstWadSelection").items(), (std::vector<std::string>{"A.WAD", "B.WAD"}));
    ASSERT_EQ(z.list_box("lstZipSelection").items(),
              (std::vector<std::string>{"ONE.ZIP", "TWO.ZIP"}));

    // The player sets the options in another order than the command line has them.
    click("chkEffects");
    z.combo_box("cmboSkillLevel").set_text("4");
    click("chkRecordDemo");
    type_into("txtRecordDemo", "MYDEMO");
    click("chkWarp");
    z.combo_box("cmboEpisode").set_text("2");
    z.combo_box("cmboMission").set_text("5");
    std::vector<std::string> labels_while_extracting;
    // Installed after both WADs were collected, as collecting extracts too and would add entries
    // of its own. What is left is one entry for each of the launch's two extractions.
    watch_commands([&](const std::string& line) {
        if (line.rfind("pkunzip -e", 0) == 0)
            labels_while_extracting.push_back(z.label("lblWadBox").caption() + "|" +
                                              z.label("lblFileName").caption());
    });
    press_launch();

    EXPECT_TRUE(headless_.message_boxes().empty()) << last_message();
    // The order of the arguments is fixed by the launch, whatever the order of the clicks: WADs,
    // recording, warp, skill, then the effects switch. The warp 2 5 comes from the combo boxes.
    EXPECT_EQ(game_arguments(),
              (std::vector<std::string>{"-file", "A.WAD", "B.WAD", "-record", "MYDEMO", "-warp",
                                        "2", "5", "-skill", "4", "-nosfx"}));
    EXPECT_EQ(batch(), "del A.WAD\r\ndel B.WAD\r\nmode con lines = 50\r\nZORPEL.BAT\r\n");
    EXPECT_EQ(labels_while_extracting,
              (std::vector<std::string>{"EXTRACTING|ONE.ZIP", "EXTRACTING|TWO.ZIP"}));
    // A launch that succeeds clears both labels. After a failed extraction they keep their last
    // text instead, see FailedExtractionRemovesWhatItExtractedAndKeepsTheProgramRunning.
    EXPECT_EQ(z.label("lblWadBox").caption(), "");
    EXPECT_EQ(z.label("lblFileName").caption(), "");
    EXPECT_TRUE(in_doom("A.WAD"));
    EXPECT_TRUE(in_doom("B.WAD"));
}

// A saved game of 24 description bytes is enough for the Load Game list.
void write_saved_game(const fs::path& file, const std::string& description) {
    std::string bytes = description;
    // resize() pads a short description with NULs and cuts a long one: "PLAIN GAME" gets 14 NULs
    // to reach 24 bytes. The list helpers below rely on that padding when they cut an item at its
    // first NUL. The stream creates no directories, so the parent must exist.
    bytes.resize(24, '\0');
    bytes += std::string(100, '\0');
    std::ofstream(file, std::ios::binary) << bytes;
}

TEST_F(LaunchTest, RecordFromASavedGameSlot) {
    write_saved_game(host("DOOM/doomsav2.dsg"), "BEFORE THE BOSS");
    start();
    forms::Form& z = launcher();
    click("chkLoadGame");
    z.combo_box("cmboSavedGame").set_list_index(2);
    ASSERT_NE(z.combo_box("cmboSavedGame").text().find("BEFORE THE BOSS"), std::string::npos);
    click("chkRecordDemo");
    type_into("txtRecordDemo", "MYDEMO");
    press_launch();

    EXPECT_TRUE(headless_.message_boxes().empty()) << last_message();
    // Load Game and Record Demo together become one -recordfrom with the slot and the name, in
    // place of a -loadgame and a -record. The list index is the slot number: index 2 belongs to
    // doomsav2.dsg.
    EXPECT_EQ(game_arguments(),
              (std::vector<std::string>{"-recordfrom", "2", "MYDEMO", "-skill", "3"}));
    EXPECT_EQ(batch(), "mode con lines = 50\r\nZORPEL.BAT\r\n");
}

// --- every add-on its own saves

// The saves of the Load Game list, slot by slot ("" for an empty slot).
std::vector<std::string> load_game_list(forms::Form& z) {
    std::vector<std::string> found;
    for (const std::string& item : z.combo_box("cmboSavedGame").items()) {
        // An item may carry the NUL padding of its description, which would spoil a comparison
        // with a plain string. Without a NUL, find() gives npos and substr() keeps the whole item.
        const std::string text = item.substr(0, item.find('\0'));
        // An empty slot is shown as "[EMPTY]" with blanks around it; turning it into "" lets a
        // test write its expected saves without counting blanks.
        found.push_back(text.find("[EMPTY]") == std::string::npos ? text : "");
    }
    return found;
}

// Does for the Edit Game window what load_game_list() does for the launcher, so both can be
// compared with the same expected vectors. The combo box here has its own name, with an s at the
// end.
std::vector<std::string> edit_game_list(forms::Form& edit) {
    std::vector<std::string> found;
    for (const std::string& item : edit.combo_box("cmboSavedGames").items()) {
        const std::string text = item.substr(0, item.find('\0'));
        found.push_back(text.find("[EMPTY]") == std::string::npos ? text : "");
    }
    return found;
}

// A DOOM add-on in ONE.ZIP and another in TWO.ZIP; the DOOM directory holds
// the plain game's save in slot 1, ONE's own directory a save in slot 2.
class AddonSavesTest : public LaunchTest {
  protected:
    // Everything is in place before a test calls start(). ADDONS/ONE has to be created before a
    // save can be written into it, while ADDONS/TWO is left out on purpose: several tests depend
    // on TWO having no directory yet.
    void SetUp() override {
        LaunchTest::SetUp();
        make_zip("ONE.ZIP", {{"ONE.WAD", tiny_wad("E1M1")}});
        make_zip("TWO.ZIP", {{"TWO.WAD", tiny_wad("E1M2")}});
        fs::create_directories(host("DOOM/ADDONS/ONE"));
        write_saved_game(host("DOOM/doomsav1.dsg"), "PLAIN GAME");
        write_saved_game(host("DOOM/ADDONS/ONE/doomsav2.dsg"), "ONE'S SAVE");
    }
    // The position in these vectors is the slot number, 0 to 5. doomsav1.dsg therefore shows at
    // index 1 and ONE's doomsav2.dsg at index 2, so a list taken from the wrong directory cannot
    // pass for the right one.
    const std::vector<std::string> plain_saves{"", "PLAIN GAME", "", "", "", ""};
    const std::vector<std::string> ones_saves{"", "", "ONE'S SAVE", "", "", ""};
    const std::vector<std::string> no_saves = std::vector<std::string>(6);

    void choose_wad(const std::string& archive, const std::string& wad) {
        choose_archive_by_keys(archive);
        // Choosing an archive with a single WAD already puts that WAD into the label, so the
        // double-click is needed just when it did not. Waiting for idle afterwards lets the
        // saved-game list follow the choice.
        if (launcher().label("lblWadBox").caption() != wad) take_member(wad);
        headless_.run_until_idle();
        ASSERT_EQ(launcher().label("lblWadBox").caption(), wad);
    }
    forms::Form& open_edit_game() {
        form("Dm_mdi").menu("mnuUtilEditGame").raise_click();
        headless_.run_until_idle();
        return form("Editgame");
    }
};

TEST_F(AddonSavesTest, LoadGameListsTheChosenAddonsSavesAndThePlainGameTheDoomDirectorys) {
    start();
    forms::Form& z = launcher();
    EXPECT_EQ(load_game_list(z), plain_saves);

    choose_wad("ONE.ZIP", "ONE.WAD");
    EXPECT_EQ(load_game_list(z), ones_saves);
    choose_wad("TWO.ZIP", "TWO.WAD");
    EXPECT_EQ(load_game_list(z), no_saves);  // its directory is not there yet
    // Looking at an add-on's saves reads but creates nothing. The directory is made by a launch,
    // as ALaunchOfAnAddonMakesItsDirectoryAndNamesItBesideTheDosLine shows.
    EXPECT_FALSE(fs::exists(host("DOOM/ADDONS/TWO")));

    // Back to the plain game: the DOOM directory's saves, where they were.
    click("cmdClearLaunch");
    headless_.run_until_idle();
    ASSERT_EQ(z.label("lblWadBox").caption(), "Just DOOM");
    EXPECT_EQ(load_game_list(z), plain_saves);

    // Multi-WAD mode takes the first collected WAD's add-on.
    click("optMultiLaunch");
    choose_archive_by_keys("ONE.ZIP");
    take_member("ONE.WAD");
    choose_archive_by_keys("TWO.ZIP");
    take_member("TWO.WAD");
    headless_.run_until_idle();
    // TWO.WAD was taken last and TWO has no saves, so seeing ONE's save proves that the first row
    // of the list decides and not the latest choice.
    EXPECT_EQ(load_game_list(z), ones_saves);
}

TEST_F(AddonSavesTest, TheChosenSlotStaysWhenTheListFollowsAnotherAddon) {
    start();
    forms::Form& z = launcher();
    click("chkLoadGame");
    z.combo_box("cmboSavedGame").set_list_index(2);
    choose_wad("ONE.ZIP", "ONE.WAD");
    // Slot 2 is empty for the plain game and filled for ONE. The index survives the refill of the
    // list while the text under it changes to the add-on's save.
    EXPECT_EQ(z.combo_box("cmboSavedGame").list_index(), 2);
    EXPECT_NE(z.combo_box("cmboSavedGame").text().find("ONE'S SAVE"), std::string::npos);
}

TEST_F(AddonSavesTest, EditGameEditsTheChosenAddonsSavesAndSaysWhose) {
    start();
    forms::Form& edit = open_edit_game();
    EXPECT_EQ(edit_game_list(edit), plain_saves);
    EXPECT_EQ(edit.caption(), "Edit Game");
    headless_.click(edit.control("cmdExitEdit"), 1, 1);
    headless_.run_until_idle();
    ASSERT_FALSE(edit.visible());

    choose_wad("ONE.ZIP", "ONE.WAD");
    // The returned form is the same object as `edit`, so the reference taken at the first opening
    // is still good for the checks below.
    open_edit_game();
    EXPECT_EQ(edit_game_list(edit), ones_saves);
    EXPECT_EQ(edit.caption(), "Edit Game - ONE.ZIP");
    headless_.click(edit.control("cmdExitEdit"), 1, 1);
    headless_.run_until_idle();

    choose_wad("TWO.ZIP", "TWO.WAD");
    open_edit_game();
    EXPECT_EQ(edit_game_list(edit), no_saves);
    EXPECT_EQ(edit.caption(), "Edit Game - TWO.ZIP");
    // LOAD finds no game of ONE's in TWO's slot 2.
    edit.combo_box("cmboSavedGames").set_list_index(2);
    headless_.click(edit.control("cmdLoadGame"), 1, 1);
    EXPECT_EQ(last_message(), "|There Is No Saved Game In That Position");
}

TEST_F(AddonSavesTest, ALaunchOfAnAddonMakesItsDirectoryAndNamesItBesideTheDosLine) {
    start();
    choose_wad("TWO.ZIP", "TWO.WAD");
    press_launch();

    EXPECT_TRUE(headless_.message_boxes().empty()) << last_message();
    EXPECT_EQ(game_arguments(), (std::vector<std::string>{"-file", "TWO.WAD", "-skill", "3"}));
    EXPECT_EQ(batch(), "del TWO.WAD\r\nmode con lines = 50\r\nZORPEL.BAT\r\n");
    EXPECT_TRUE(fs::is_directory(host("DOOM/ADDONS/TWO")));
    // The save directory travels in a file of its own, so the DOS arguments and the batch stay as
    // for a launch without one. The path is relative to the DOOM directory, uses forward slashes,
    // and is named after the archive without its .ZIP.
    EXPECT_EQ(read_file("DOOM/_zorpel_.eng"), "savedir=ADDONS/TWO\r\n");
}

TEST_F(AddonSavesTest, ASaveDirectoryThatCannotBeMadeStopsTheLaunchWithNothingLeft) {
    // A plain file with the directory's name makes creating ADDONS/TWO fail, while everything else
    // the launch needs is in order.
    write_file("DOOM/ADDONS/TWO", "a file in the way");
    start();
    choose_wad("TWO.ZIP", "TWO.WAD");
    press_launch();

    // rfind(text, 0) == 0 asks whether the message starts with the text. The reason that follows
    // the last colon is left out of the comparison.
    EXPECT_EQ(last_message().rfind("|Can't Launch: The Save Directory ADDONS\\TWO Can't Be Made "
                                   "In C:\\DOOM: ",
                                   0),
              0u)
        << last_message();
    expect_nothing_launched();
    EXPECT_FALSE(in_doom("TWO.WAD"));
    EXPECT_FALSE(in_doom("_zorpel_.eng"));
    EXPECT_EQ(read_file("DOOM/ADDONS/TWO"), "a file in the way");
}

TEST_F(AddonSavesTest, ThePlainGamesLaunchLeavesNoHostOptionsAndTheStartRemovesALeftOne) {
    write_file("DOOM/_zorpel_.eng", "savedir=ADDONS/ONE\r\n");  // a game started earlier
    start();
    EXPECT_FALSE(in_doom("_zorpel_.eng"));

    // Written a second time because the start has just removed the first one. Its absence after
    // Launch can then be put down to the launch of the plain game itself.
    write_file("DOOM/_zorpel_.eng", "savedir=ADDONS/ONE\r\n");  // not from this start
    press_launch();
    EXPECT_TRUE(headless_.message_boxes().empty()) << last_message();
    EXPECT_EQ(game_arguments(), (std::vector<std::string>{"-skill", "3"}));
    EXPECT_FALSE(in_doom("_zorpel_.eng"));
    EXPECT_EQ(load_game_list(launcher()), plain_saves);
}

TEST_F(AddonSavesTest, RecordingFromASlotChecksTheChosenAddonsSlot) {
    start();
    forms::Form& z = launcher();
    choose_wad("TWO.ZIP", "TWO.WAD");
    click("chkLoadGame");
    z.combo_box("cmboSavedGame").set_list_index(1);  // the plain game's slot, TWO's is empty
    click("chkRecordDemo");
    type_into("txtRecordDemo", "MYDEMO");
    press_launch();
    // Slot 1 holds PLAIN GAME in the DOOM directory, so a check made there would let the launch
    // through. The refusal shows that TWO's own, still missing directory was asked.
    EXPECT_EQ(last_message(), "|There Is No Saved Game To Run.");
    expect_nothing_launched();
}

// An add-on's recordings lie in its own directory (the game scripts put
// them there): the record check looks there, not in the DOOM directory.
TEST_F(AddonSavesTest, RecordingUnderAnAddonAsksAboutTheAddonsEarlierRecordingOnly) {
    write_file("DOOM/ADDONS/ONE/take1.lmp", "ONE's recording");
    write_file("DOOM/TAKE2.LMP", "the plain game's recording");
    start();
    choose_wad("ONE.ZIP", "ONE.WAD");
    click("chkRecordDemo");
    type_into("txtRecordDemo", "TAKE1");
    // The answer is queued before the click because the question comes up, and is answered, while
    // the launch is being handled.
    headless_.answer(forms::msgbox::kNo);
    press_launch();
    // The file on the host is take1.lmp and the player typed TAKE1: the two are matched without
    // regard to case, and the message shows the DOS form of the name.
    EXPECT_EQ(last_message(), "RECORD DEMO|TAKE1.LMP Already Exists. Record Over It?");
    expect_nothing_launched();

    headless_.clear_message_boxes();
    type_into("txtRecordDemo", "TAKE2");
    press_launch();
    // The DOOM directory does hold a TAKE2.LMP, but with ONE chosen it does not count, so there is
    // no question and the game starts.
    EXPECT_TRUE(headless_.message_boxes().empty()) << last_message();
    EXPECT_EQ(game_arguments(),
              (std::vector<std::string>{"-file", "ONE.WAD", "-record", "TAKE2", "-skill", "3"}));
}

// Run offers the chosen add-on's newest recording when the demo box is
// empty, and plays it from the add-on's directory: nothing is extracted.
TEST_F(AddonSavesTest, DemoRunOffersAndPlaysTheAddonsNewestRecording) {
    write_file("DOOM/ADDONS/ONE/OLDER.LMP", "recorded first");
    write_file("DOOM/ADDONS/ONE/take2.lmp", "recorded last");
    write_file("DOOM/PLAIN.LMP", "the plain game's recording");
    const auto now = fs::last_write_time(host("DOOM/ADDONS/ONE/take2.lmp"));
    // Two files written one after the other may get the same time stamp. Moving OLDER.LMP back by
    // an hour makes take2.lmp the newest without doubt.
    fs::last_write_time(host("DOOM/ADDONS/ONE/OLDER.LMP"), now - std::chrono::hours(1));
    start();
    forms::Form& z = launcher();
    click("chkRunDemo");  // the plain game: nothing offered
    EXPECT_EQ(z.text_box("txtLmpBox").text(), "");
    // Unchecks the box again, so that the click after choosing ONE checks it and triggers the
    // offer.
    click("chkRunDemo");

    choose_wad("ONE.ZIP", "ONE.WAD");
    click("chkRunDemo");
    EXPECT_EQ(z.check_box("chkRunDemo").value(), 1);
    // The box shows the host's spelling without the extension; the argument below has the same
    // name in capitals.
    EXPECT_EQ(z.text_box("txtLmpBox").text(), "take2");
    press_launch();
    EXPECT_TRUE(headless_.message_boxes().empty()) << last_message();
    EXPECT_EQ(game_arguments(),
              (std::vector<std::string>{"-file", "ONE.WAD", "-playdemo", "TAKE2", "-skill", "3"}));
    // The WAD came out of the archive and is deleted afterwards. The recording was not extracted,
    // so there is no del line for it.
    EXPECT_EQ(batch(), "del ONE.WAD\r\nmode con lines = 50\r\nZORPEL.BAT\r\n");
    EXPECT_FALSE(in_doom("TAKE2.LMP"));
    EXPECT_EQ(read_file("DOOM/ADDONS/ONE/take2.lmp"), "recorded last");
}

// An earlier recording of the name is recorded over only when the player
// says Yes; No starts nothing and leaves the name box ready for another name.
TEST_F(LaunchTest, RecordingOverAnEarlierOneIsAskedAbout) {
    write_file("DOOM/take1.lmp", "an earlier recording");
    start();
    click("chkRecordDemo");
    type_into("txtRecordDemo", "TAKE1");
    // No has to come before Yes: it leaves the launcher as it was, with the name still typed, so
    // the second round can press Launch again. After a Yes the game is recorded as started and the
    // checks for a refusal would fail.
    for (int answer : {forms::msgbox::kNo, forms::msgbox::kYes}) {
        const bool yes = answer == forms::msgbox::kYes;
        SCOPED_TRACE(yes ? "Yes" : "No");
        headless_.clear_message_boxes();
        headless_.answer(answer);
        press_launch();

        ASSERT_EQ(headless_.message_boxes().size(), 1u);
        const forms::MessageBoxRecord& box = headless_.message_boxes().front();
        EXPECT_EQ(box.title, "RECORD DEMO");
        EXPECT_EQ(box.text, "TAKE1.LMP Already Exists. Record Over It?");
        EXPECT_EQ(box.buttons, (std::vector<std::string>{"Yes", "No"}));
        // This holds for both answers: the launcher leaves replacing the recording to the game,
        // which is not really run here.
        EXPECT_EQ(read_file("DOOM/take1.lmp"), "an earlier recording");
        if (yes) {
            EXPECT_EQ(game_arguments(),
                      (std::vector<std::string>{"-record", "TAKE1", "-skill", "3"}));
        } else {
            expect_nothing_launched();
            // Pointers are compared, so the focus must be on this very control and not merely on
            // one with the same text.
            EXPECT_EQ(launcher().focused(), &launcher().control("txtRecordDemo"));
        }
    }
}

// A name recorded for the first time asks nothing, also from a saved game.
TEST_F(LaunchTest, ANewRecordingNameAsksNothing) {
    write_file("DOOM/take1.lmp", "another name's recording");
    write_saved_game(host("DOOM/doomsav1.dsg"), "HALFWAY");
    start();
    click("chkLoadGame");
    launcher().combo_box("cmboSavedGame").set_list_index(1);
    click("chkRecordDemo");
    type_into("txtRecordDemo", "TAKE2.LMP");
    press_launch();

    EXPECT_TRUE(headless_.message_boxes().empty()) << last_message();
    // The player typed TAKE2.LMP, and the argument drops the extension. The take1.lmp in the
    // directory shows that it is the name that is checked, not whether any recording exists.
    EXPECT_EQ(game_arguments(),
              (std::vector<std::string>{"-recordfrom", "1", "TAKE2", "-skill", "3"}));
}

TEST_F(LaunchTest, DemoWithJustDoom) {
    make_zip("DEMOS.ZIP", {{"DEMO1.LMP", "demo bytes"}, {"README.TXT", "demos"}});
    start();
    choose_archive_by_keys("DEMOS.ZIP");
    take_member("DEMO1.LMP");
    // Taking a .LMP member switches Run Demo on by itself. The archive has no WAD, so the launch
    // stays with the plain game.
    ASSERT_EQ(launcher().check_box("chkRunDemo").value(), 1);
    ASSERT_EQ(launcher().label("lblWadBox").caption(), "Just DOOM");
    press_launch();

    EXPECT_TRUE(headless_.message_boxes().empty()) << last_message();
    EXPECT_EQ(game_arguments(), (std::vector<std::string>{"-playdemo", "DEMO1", "-skill", "3"}));
    // The argument is DEMO1 without extension, but the batch has to name the real file, DEMO1.LMP,
    // for del to find it.
    EXPECT_EQ(batch(), "del DEMO1.LMP\r\nmode con lines = 50\r\nZORPEL.BAT\r\n");
    EXPECT_EQ(read_file("DOOM/DEMO1.LMP"), "demo bytes");
}

// --- where the launch works

TEST_F(LaunchTest, ExtractsAndStartsInTheDoomDirectoryAfterZipFilesMadeTheWadDirectoryCurrent) {
    make_zip("LEVELS.ZIP", {{"MYLEVEL.WAD", tiny_wad()}, {"DEMO2.LMP", "demo"}});
    start();
    headless_.alt('u').type("z");  // Utilities, Zip Files: C:\WADS becomes current
    ASSERT_EQ(dos_.current_directory(), "C:\\WADS");
    form("Zipit").hide();
    choose_archive_by_keys("LEVELS.ZIP");
    // Just the demo is taken: the only WAD in the archive was already picked when the archive was
    // chosen, and both end up on the command line.
    take_member("DEMO2.LMP");
    press_launch();

    EXPECT_TRUE(headless_.message_boxes().empty()) << last_message();
    // C:\WADS was current when Launch was pressed. Had the launch not changed to the DOOM
    // directory first, members and batch would lie in WADS, which the checks below rule out.
    EXPECT_EQ(only_game().working_dir, host("DOOM"));
    EXPECT_EQ(game_arguments(), (std::vector<std::string>{"-file", "MYLEVEL.WAD", "-playdemo",
                                                          "DEMO2", "-skill", "3"}));
    EXPECT_TRUE(in_doom("MYLEVEL.WAD"));
    EXPECT_TRUE(in_doom("DEMO2.LMP"));
    EXPECT_FALSE(fs::exists(host("WADS/MYLEVEL.WAD")));
    EXPECT_FALSE(fs::exists(host("WADS/DEMO2.LMP")));
    EXPECT_FALSE(fs::exists(host("WADS/_zorpel_.bat")));
    EXPECT_EQ(batch(), "del MYLEVEL.WAD\r\ndel DEMO2.LMP\r\nmode con lines = 50\r\nZORPEL.BAT\r\n");
    EXPECT_EQ(dos_.current_directory(), "C:\\DOOM");
}

TEST_F(LaunchTest, ADoomDirectoryOnAnotherDriveBecomesTheCurrentDrive) {
    make_zip("LEVELS.ZIP", {{"MYLEVEL.WAD", tiny_wad()}});
    // write_game_executables() knows only C:\DOOM, so the executable for the other drive is
    // written here, with the permission to run set by hand.
    write_file("DDRIVE/GAME/DOOM.EXE", "#!/bin/sh\nexit 0\n");
    fs::permissions(host("DDRIVE/GAME/DOOM.EXE"), fs::perms::owner_all);
    // The host directory DDRIVE becomes the root of D:, so D:\GAME is DDRIVE/GAME for the host
    // checks further down.
    dos_.drives().mount('D', host("DDRIVE"));
    start({.doom_path = "D:\\GAME", .executables = false});
    ASSERT_EQ(dos_.current_directory(), "C:\\DOOM");
    choose_archive_by_keys("LEVELS.ZIP");
    press_launch();

    EXPECT_TRUE(headless_.message_boxes().empty()) << last_message();
    EXPECT_EQ(only_game().working_dir, host("DDRIVE/GAME"));
    EXPECT_TRUE(fs::exists(host("DDRIVE/GAME/MYLEVEL.WAD")));
    EXPECT_EQ(read_file("DDRIVE/GAME/_zorpel_.bat"),
              "del MYLEVEL.WAD\r\nmode con lines = 50\r\nZORPEL.BAT\r\n");
    EXPECT_FALSE(in_doom("MYLEVEL.WAD"));
    EXPECT_FALSE(in_doom("_zorpel_.bat"));
    EXPECT_EQ(dos_.current_directory(), "D:\\GAME");
    // DOS keeps a current directory for every drive. The launch makes D:\GAME current, while the
    // one remembered for C: stays C:\DOOM.
    EXPECT_EQ(dos_.current_directory('C').value(), "C:\\DOOM");
}

TEST_F(LaunchTest, DeletesAfterTheGameOnlyWhatThisLaunchExtracted) {
    // The player's own demo, recorded earlier, and a WAD the DOOM directory
    // already held: the launch uses both and leaves both there.
    make_zip("LEVELS.ZIP", {{"KEEP.WAD", tiny_wad("E1M2")}, {"NEW.WAD", tiny_wad("E1M4")}});
    write_file("DOOM/OLDREC.LMP", "recorded earlier");
    write_file("DOOM/KEEP.WAD", "the player's copy");
    start();
    forms::Form& z = launcher();
    click("optMultiLaunch");
    choose_archive_by_keys("LEVELS.ZIP");
    take_member("KEEP.WAD");
    take_member("NEW.WAD");
    take_member("NEW.WAD");  // twice in the list: one del line
    click("chkRunDemo");
    type_into("txtLmpBox", "oldrec");
    press_launch();

    EXPECT_TRUE(headless_.message_boxes().empty()) << last_message();
    EXPECT_EQ(game_arguments(), (std::vector<std::string>{"-file", "KEEP.WAD", "NEW.WAD", "NEW.WAD",
                                                          "-playdemo", "OLDREC", "-skill", "3"}));
    // KEEP.WAD was in the DOOM directory before the launch, so it gets no del line although the
    // archive has a member of that name. OLDREC.LMP was found there and not extracted. That leaves
    // NEW.WAD, named once though -file has it twice.
    EXPECT_EQ(batch(), "del NEW.WAD\r\nmode con lines = 50\r\nZORPEL.BAT\r\n");
    EXPECT_EQ(read_file("DOOM/OLDREC.LMP"), "recorded earlier");
    EXPECT_TRUE(in_doom("KEEP.WAD"));
    // The argument was put into capitals, but the box keeps what the player typed.
    EXPECT_EQ(z.text_box("txtLmpBox").text(), "oldrec");
}

// --- refusals: a message, and nothing written, extracted or started

// Without a configuration the game version is not set yet, while Configure
// shows DOOM chosen and the launcher "Just DOOM": Launch plays DOOM.
TEST_F(LaunchTest, AGameVersionNotSetYetLaunchesDoom) {
    make_zip("LEVELS.ZIP", {{"MYLEVEL.WAD", tiny_wad()}});
    start({.doom_version = 0});
    // Set again after the start, so that the version is 0 when Launch is pressed, whatever the
    // start-up made of the 0 in the record.
    program_.values.DoomVersion = 0;  // the configuration holds no version
    EXPECT_EQ(form("Config").option_button("optDoomVersion1").value(), 1);
    choose_archive_by_keys("LEVELS.ZIP");
    press_launch();

    EXPECT_TRUE(headless_.message_boxes().empty()) << last_message();
    EXPECT_EQ(only_game().program, host("DOOM/DOOM.EXE"));
    EXPECT_EQ(game_arguments(), (std::vector<std::string>{"-file", "MYLEVEL.WAD", "-skill", "3"}));
    EXPECT_TRUE(in_doom("MYLEVEL.WAD"));
}

TEST_F(LaunchTest, GameExecutableMissingFromTheDoomDirectory) {
    make_zip("LEVELS.ZIP", {{"MYLEVEL.WAD", tiny_wad()}});
    start({.executables = false});
    headless_.alt('u').type("z");
    form("Zipit").hide();
    choose_archive_by_keys("LEVELS.ZIP");
    // Taken after the archive was chosen, because that alone may extract the WAD to read its
    // level.
    const std::size_t extractions_before = commands_starting("pkunzip -e").size();
    const int bells_before = headless_.driver.bell_count();
    press_launch();
    EXPECT_EQ(last_message(), "|Can't Find DOOM.EXE In C:\\DOOM.");
    EXPECT_EQ(headless_.driver.bell_count(), bells_before + 1);
    EXPECT_EQ(commands_starting("pkunzip -e").size(), extractions_before);
    EXPECT_FALSE(in_doom("MYLEVEL.WAD"));
    // Zip Files had made C:\WADS current, and it still is: a refused launch must not leave the
    // player in another directory.
    expect_nothing_launched("C:\\WADS");
}

TEST_F(LaunchTest, DoomDirectoryThatIsGone) {
    make_zip("LEVELS.ZIP", {{"MYLEVEL.WAD", tiny_wad()}});
    start({.doom_path = "C:\\GONE"});
    choose_archive_by_keys("LEVELS.ZIP");
    press_launch();
    // DOOM.EXE does lie in C:\DOOM, but the record points to C:\GONE. The message names the
    // missing directory and not a missing executable, so the directory is checked first.
    EXPECT_EQ(last_message(), "|Can't Launch: The DOOM Directory C:\\GONE Is Not There.");
    expect_nothing_launched();
    EXPECT_FALSE(in_doom("MYLEVEL.WAD"));
}

TEST_F(LaunchTest, FailedExtractionRemovesWhatItExtractedAndKeepsTheProgramRunning) {
    make_zip("ONE.ZIP", {{"A.WAD", tiny_wad()}});
    make_zip("TWO.ZIP", {{"B.WAD", tiny_wad()}});
    start();
    forms::Form& z = launcher();
    click("optMultiLaunch");
    choose_archive_by_keys("ONE.ZIP");
    take_member("A.WAD");
    choose_archive_by_keys("TWO.ZIP");
    take_member("B.WAD");
    fs::remove(host("WADS/TWO.ZIP"));  // gone before Launch
    const int bells_before = headless_.driver.bell_count();
    // Each WAD was extracted once already when it was collected, to read its levels.
    const std::size_t collected = commands_starting("pkunzip -e").size();
    // This baseline must be exact, as extractions_since() skips that many commands to leave only
    // those of the launch.
    ASSERT_EQ(collected, 2u);
    press_launch();

    EXPECT_EQ(last_message(), "Extraction Error|Big Time Trouble Extracting File");
    EXPECT_EQ(headless_.driver.bell_count(), bells_before + 1);
    // The members are extracted in list order: A.WAD succeeds, then B.WAD fails because its
    // archive is gone. That gives the launch something to take back.
    EXPECT_EQ(extractions_since(collected),
              (std::vector<std::string>{"pkunzip -e -o C:\\WADS\\ONE.ZIP A.WAD>NUL",
                                        "pkunzip -e -o C:\\WADS\\TWO.ZIP B.WAD>NUL"}));
    EXPECT_FALSE(in_doom("A.WAD"));  // extracted, then removed again
    EXPECT_EQ(z.label("lblWadBox").caption(), "EXTRACTING");
    EXPECT_EQ(z.label("lblFileName").caption(), "TWO.ZIP");
    // The collected list is kept after the failure, so the player can put the archive back or drop
    // the entry and try again.
    EXPECT_EQ(z.list_box("lstWadSelection").items(), (std::vector<std::string>{"A.WAD", "B.WAD"}));
    expect_nothing_launched();
}

TEST_F(LaunchTest, AHandOffBatchThatCannotBeWrittenStopsTheLaunchAndRemovesTheMembers) {
    make_zip("LEVELS.ZIP", {{"MYLEVEL.WAD", tiny_wad()}});
    start();
    fs::create_directories(host("DOOM/_zorpel_.bat"));  // a directory stands in the file's way
    choose_archive_by_keys("LEVELS.ZIP");
    const std::size_t extractions_before =
        commands_starting("pkunzip -e").size();  // the level detection's
    press_launch();
    // One extraction more than before shows that the member is extracted before the batch is
    // written. The failure then comes late enough that the member has to be removed again.
    EXPECT_EQ(commands_starting("pkunzip -e").size(), extractions_before + 1);
    EXPECT_EQ(last_message().rfind("|Can't Write _zorpel_.bat In C:\\DOOM: ", 0), 0u)
        << last_message();
    EXPECT_EQ(commands_starting("pkunzip -e").back(),
              "pkunzip -e -o C:\\WADS\\LEVELS.ZIP MYLEVEL.WAD>NUL");
    EXPECT_FALSE(in_doom("MYLEVEL.WAD"));
    // expect_nothing_launched() would fail here, since the directory named _zorpel_.bat exists
    // throughout. Its other conditions that matter are checked one by one.
    EXPECT_TRUE(games_started_.empty());
    EXPECT_FALSE(headless_.app.quitting());
}

// Another ZORPEL's game runs from C:\DOOM and holds its hand-off: this launch
// would replace its batch and choices, so it is refused before anything is
// extracted. Once that game has ended, the launch goes ahead, and its own
// game holds the lock while it runs.
TEST_F(LaunchTest, ALaunchWhileAnotherZorpelsGameRunsThereIsRefused) {
    make_zip("LEVELS.ZIP", {{"MYLEVEL.WAD", tiny_wad()}});
    start();
    choose_archive_by_keys("LEVELS.ZIP");
    const std::string pending = "del OTHER.WAD\r\nmode con lines = 50\r\nZORPEL.BAT\r\n";
    write_file("DOOM/_zorpel_.bat", pending);
    // An optional lets the test give up the lock in the middle, with reset(), while holding it up
    // to there.
    std::optional<dos::HandOffLock> other_game;
    {
        // The lock goes by the path of the batch, so it has to be the same path the launch uses
        // for C:\DOOM. take() returns a result that may be an error, hence the ok() check before
        // the value is moved out.
        auto taken = dos::HandOffLock::take(dos_, "C:\\DOOM\\_zorpel_.bat");
        ASSERT_TRUE(taken.ok());
        other_game.emplace(std::move(taken).value());
    }
    const std::size_t extractions_before = commands_starting("pkunzip -e").size();
    const int bells_before = headless_.driver.bell_count();
    press_launch();
    EXPECT_EQ(last_message(), "|Can't Launch: Another ZORPEL's Game Is Running In C:\\DOOM.");
    EXPECT_EQ(headless_.driver.bell_count(), bells_before + 1);
    EXPECT_EQ(commands_starting("pkunzip -e").size(), extractions_before);
    // The batch still belongs to the other game, which will need its own del line when it ends.
    // The refusal has to come before anything is written over it.
    EXPECT_EQ(batch(), pending);
    EXPECT_FALSE(fs::exists(host("DOOM/_zorpel_.cho")));
    EXPECT_FALSE(in_doom("MYLEVEL.WAD"));
    EXPECT_TRUE(games_started_.empty());
    EXPECT_FALSE(headless_.app.quitting());

    other_game.reset();
    bool held_while_starting = false;
    // Replaces the recording done by the fixture, so it must add the game to games_started_
    // itself. The lock is queried inside the call because that is the moment the game would take
    // over. The default Status reports success.
    program_.exec_game = [&](const dos::PreparedExec& game) {
        held_while_starting = dos::hand_off_held(dos_, "C:\\DOOM\\_zorpel_.bat");
        games_started_.push_back(game);
        return dos::Status{};
    };
    press_launch();
    EXPECT_EQ(games_started_.size(), 1u) << last_message();
    EXPECT_TRUE(held_while_starting);
    EXPECT_EQ(batch(), "del MYLEVEL.WAD\r\nmode con lines = 50\r\nZORPEL.BAT\r\n");
}

TEST_F(LaunchTest, OddMemberNamesReachTheLinesOnlyAsDosNames) {
    // Info-ZIP stores these names as they are; pkunzip lists and extracts
    // them under their DOS aliases, and those are what the lines carry.
    make_zip("ODD.ZIP", {{"100%.WAD", tiny_wad()}, {"A&B.WAD", tiny_wad()}});
    start();
    click("optMultiLaunch");
    choose_archive_by_keys("ODD.ZIP");
    const std::vector<std::string> members = launcher().list_box("ZipList").items();
    // The aliases drop the % and the &: 100%.WAD becomes 100~1.WAD and A&B.WAD becomes AB~1.WAD.
    // Both characters have a meaning to a command interpreter, so the lines must not carry them.
    ASSERT_EQ(members, (std::vector<std::string>{"100~1.WAD", "AB~1.WAD"}));
    for (const std::string& member : members) take_member(member);
    press_launch();
    EXPECT_TRUE(headless_.message_boxes().empty()) << last_message();
    EXPECT_EQ(game_arguments(),
              (std::vector<std::string>{"-file", "100~1.WAD", "AB~1.WAD", "-skill", "3"}));
    EXPECT_EQ(batch(), "del 100~1.WAD\r\ndel AB~1.WAD\r\nmode con lines = 50\r\nZORPEL.BAT\r\n");
    EXPECT_TRUE(in_doom("100~1.WAD"));
    EXPECT_TRUE(in_doom("AB~1.WAD"));
}

TEST_F(LaunchTest, TypedNamesThatCannotStandOnACommandOrBatchLineAreRefused) {
    // The names typed hold a blank, which would split an argument, a redirection sign, or a
    // variable between percent signs. The message for a demo to play shows the name with .LMP
    // added, the one for a recording shows it as typed.
    struct Case {
        std::string_view check_box, text_box;
        std::string typed, message;
    };
    const std::vector<Case> cases = {
        {"chkRunDemo", "txtLmpBox", "MY DEMO",
         "|Can't launch with \"MY DEMO.LMP\": not a DOS file name."},
        {"chkRunDemo", "txtLmpBox", "A>B", "|Can't launch with \"A>B.LMP\": not a DOS file name."},
        {"chkRunDemo", "txtLmpBox", "%PATH%",
         "|Can't launch with \"%PATH%.LMP\": not a DOS file name."},
        {"chkRecordDemo", "txtRecordDemo", "MY TAKE",
         "|Can't record \"MY TAKE\": not a DOS file name."},
    };
    start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        headless_.clear_message_boxes();
        // Three cases share chkRunDemo, which stays on between rounds. A click without this check
        // would switch it off in the second round.
        if (launcher().check_box(c.check_box).value() == 0) click(c.check_box);
        type_into(c.text_box, c.typed);
        // The box accepts the odd characters as they are, so it is the launch that refuses them
        // and not the typing.
        ASSERT_EQ(launcher().text_box(c.text_box).text(), c.typed);
        press_launch();
        EXPECT_EQ(last_message(), c.message);
        expect_nothing_launched();
    }
    EXPECT_TRUE(commands_starting("pkunzip -e").empty());
}

// --- what the player sees the game given

TEST_F(LaunchTest, DoomTwoWarpsByMapNumber) {
    start({.doom_version = 2});
    forms::Form& z = launcher();
    click("chkWarp");
    ASSERT_EQ(z.combo_box("cmboEpisode").text(), "N/A");
    z.combo_box("cmboMission").set_text("5");
    press_launch();
    EXPECT_EQ(only_game().program, host("DOOM/DOOM2.EXE"));
    // DOOM II has no episodes, so -warp takes the map number alone, where DOOM gets two numbers
    // such as 2 5. The N/A of the episode box must not reach the arguments.
    EXPECT_EQ(game_arguments(), (std::vector<std::string>{"-warp", "5", "-skill", "3"}));
}

TEST_F(LaunchTest, LoadGameWithNoSlotChosenLoadsSlotZeroWhateverItHolds) {
    start();
    forms::Form& z = launcher();
    click("chkLoadGame");
    click("chkLoadGame");
    click("chkLoadGame");  // unchecked once: no slot is chosen now
    ASSERT_EQ(z.combo_box("cmboSavedGame").text(), "         [none]");
    press_launch();
    EXPECT_TRUE(headless_.message_boxes().empty()) << last_message();
    // No save was written, so slot 0 is empty, and still nothing is refused: with no slot chosen,
    // a plain Load Game passes 0 on unchecked. A slot that is chosen is checked, as the test of
    // the refused recording shows.
    EXPECT_EQ(game_arguments(), (std::vector<std::string>{"-loadgame", "0", "-skill", "3"}));
}

TEST_F(LaunchTest, RecordingFromAnEmptySlotZeroIsRefused) {
    start();
    // On, off, on, as in the test before: switching off clears the chosen slot. Recording then
    // falls back to slot 0 and, unlike plain loading, looks whether it holds a game.
    click("chkLoadGame");
    click("chkLoadGame");
    click("chkLoadGame");
    click("chkRecordDemo");
    type_into("txtRecordDemo", "TAKE1");
    press_launch();
    EXPECT_EQ(last_message(), "|There Is No Saved Game To Run.");
    expect_nothing_launched();
}

// The refused recording took slot 0; the next launch, a plain Load Game,
// reads the same empty slot and is refused as well, rather than loading it.
TEST_F(LaunchTest, ARefusedRecordingKeepsSlotZeroChosenForTheNextLaunch) {
    start();
    forms::Form& z = launcher();
    click("chkLoadGame");
    click("chkLoadGame");
    click("chkLoadGame");
    click("chkRecordDemo");
    type_into("txtRecordDemo", "TAKE1");
    press_launch();
    ASSERT_EQ(last_message(), "|There Is No Saved Game To Run.");
    EXPECT_EQ(z.combo_box("cmboSavedGame").list_index(), 0);
    EXPECT_EQ(z.combo_box("cmboSavedGame").text(), "         [EMPTY]        ");

    headless_.clear_message_boxes();
    click("chkRecordDemo");
    // Makes sure that recording is really off, so that the second refusal can only come from
    // loading the empty slot.
    ASSERT_FALSE(program_.flags.RecordDemo);
    press_launch();
    EXPECT_EQ(last_message(), "|There Is No Saved Game To Run.");
    expect_nothing_launched();
}

TEST_F(LaunchTest, ArgumentsPast127CharactersAreDroppedUnlessAWadNameWouldBeCut) {
    // Twelve WADs of nine characters make 126 characters with "-file ".
    Members wads;
    // LVL10.WAD to LVL21.WAD have nine characters and a blank each: 6 + 12 * 10 = 126. The twelve
    // characters of LONGNAME.WAD would bring that to 138, past the limit of 127.
    for (int i = 10; i < 22; ++i) wads.push_back({"LVL" + std::to_string(i) + ".WAD", tiny_wad()});
    wads.push_back({"LONGNAME.WAD", tiny_wad()});
    make_zip("MANY.ZIP", wads);
    start();
    forms::Form& z = launcher();
    click("optMultiLaunch");
    choose_archive_by_keys("MANY.ZIP");
    for (int i = 10; i < 22; ++i) take_member("LVL" + std::to_string(i) + ".WAD");
    // These two switches give the launch something to drop. Only one character of room is left
    // after the twelve WADs, too little for any switch.
    click("chkNoMouse");
    click("chkTurbo");

    // One more WAD would be cut: refused, nothing extracted.
    take_member("LONGNAME.WAD");
    const std::size_t collected = commands_starting("pkunzip -e").size();
    press_launch();
    EXPECT_EQ(last_message(),
              "|Too Much To Launch: The Game Takes At Most 127 Characters Of Options.");
    EXPECT_TRUE(extractions_since(collected).empty());
    expect_nothing_launched();

    // Without it, only the switches after the WADs are dropped.
    headless_.clear_message_boxes();
    // A double-click on a collected row takes it off the list, which the count of 12 confirms.
    dbl_click_entry(z.list_box("lstWadSelection"), "LONGNAME.WAD");
    ASSERT_EQ(z.list_box("lstWadSelection").list_count(), 12);
    press_launch();
    EXPECT_TRUE(headless_.message_boxes().empty()) << last_message();
    std::vector<std::string> expected = {"-file"};
    for (int i = 10; i < 22; ++i) expected.push_back("LVL" + std::to_string(i) + ".WAD");
    // The two switches are gone, and so is the -skill 3 that other launches from this
    // configuration end with. Every WAD name is whole.
    EXPECT_EQ(game_arguments(), expected);
    // `collected` is still the right baseline: the refused launch extracted nothing, and taking a
    // row off the list runs no extraction.
    EXPECT_EQ(extractions_since(collected).size(), 12u);
}

TEST_F(LaunchTest, AGameThatCannotBeStartedLeavesACleanUpBatchThatSaysWhy) {
    make_zip("LEVELS.ZIP", {{"MYLEVEL.WAD", tiny_wad()}});
    start();
    // Fails at the last step, when the member is extracted and the batch written. The lambda
    // records nothing, so games_started_ stays empty and the batch tells the outcome.
    program_.exec_game = [](const dos::PreparedExec&) {
        return dos::Status(dos::DosError::NotExecutable, "C:\\DOOM\\DOOM.EXE: Exec format error");
    };
    choose_archive_by_keys("LEVELS.ZIP");
    press_launch();
    // The wrapper runs it: the WAD goes, the reason stays on the screen, and
    // ZORPEL is not started again over it.
    const std::string text = batch();
    // The del and mode lines are the usual ones; the echo takes the place of the ZORPEL.BAT line.
    // The reason itself is checked separately by its end.
    EXPECT_EQ(
        text.rfind("del MYLEVEL.WAD\r\nmode con lines = 50\r\necho Can't start DOOM.EXE: ", 0), 0u)
        << text;
    EXPECT_NE(text.find("Exec format error\r\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("ZORPEL.BAT"), std::string::npos) << text;
    EXPECT_TRUE(headless_.app.quitting());
}

// --- the command interpreter named by COMSPEC

TEST_F(LaunchTest, ListingAndLaunchGoThroughTheInterpreterComspecNames) {
    const std::string level = tiny_wad("E1M3");
    make_zip("LEVELS.ZIP", {{"MYLEVEL.WAD", level}});
    write_file("BIN/logcmd", comspec_script(host("log.txt")));
    fs::permissions(host("BIN/logcmd"), fs::perms::owner_all);
    start();
    // Set after start() and before the archive is chosen, so the listing passes through the script
    // as well as the extractions. The DOS path finds the host file BIN/logcmd in spite of the
    // different case.
    program_.runner = ui::interpreter_runner(dos_, "C:\\BIN\\LOGCMD");
    choose_archive_by_keys("LEVELS.ZIP");
    EXPECT_EQ(launcher().list_box("ZipList").items(), std::vector<std::string>{"MYLEVEL.WAD"});
    press_launch();

    EXPECT_TRUE(headless_.message_boxes().empty()) << last_message();
    EXPECT_EQ(game_arguments(), (std::vector<std::string>{"-file", "MYLEVEL.WAD", "-skill", "3"}));
    EXPECT_EQ(read_file("DOOM/MYLEVEL.WAD"), level);
    // The listing, the level detection's copy and the launch's extraction.
    EXPECT_EQ(read_file("log.txt"),
              "run: [/C] [pkunzip -v C:\\WADS\\LEVELS.ZIP >temp.txt]\n"
              "run: [/C] [pkunzip -e -o C:\\WADS\\LEVELS.ZIP MYLEVEL.WAD>NUL]\n"
              "run: [/C] [pkunzip -e -o C:\\WADS\\LEVELS.ZIP MYLEVEL.WAD>NUL]\n");
}

TEST_F(LaunchTest, AComspecThatNamesNothingRunnableStopsTheLaunchWithNothingExtracted) {
    make_zip("LEVELS.ZIP", {{"MYLEVEL.WAD", tiny_wad()}});
    start();
    choose_archive_by_keys("LEVELS.ZIP");
    ASSERT_EQ(launcher().label("lblWadBox").caption(), "MYLEVEL.WAD");
    // Exchanged after the WAD was chosen, for the listing and the level detection need an
    // interpreter that works. Only the launch meets the one that is not there.
    program_.runner = ui::interpreter_runner(dos_, "C:\\DOS\\COMMAND.COM");
    press_launch();

    const auto& boxes = headless_.message_boxes();
    // Two boxes are due: first the interpreter's, with the command that was not run, then the
    // launcher's own about the extraction. The size is asserted because boxes[0] is read next.
    ASSERT_EQ(boxes.size(), 2u) << last_message();
    EXPECT_EQ(boxes[0].text.rfind("Bad command or file name", 0), 0u) << boxes[0].text;
    EXPECT_NE(boxes[0].text.find("Not run: pkunzip -e -o C:\\WADS\\LEVELS.ZIP MYLEVEL.WAD>NUL"),
              std::string::npos)
        << boxes[0].text;
    EXPECT_EQ(last_message(), "Extraction Error|Big Time Trouble Extracting File");
    EXPECT_FALSE(in_doom("MYLEVEL.WAD"));
    EXPECT_TRUE(fs::exists(host("WADS/LEVELS.ZIP")));
    expect_nothing_launched();
}

// An extraction that never ran extracted nothing, even when a file of the
// member's name is in the DOOM directory already: the game is not started
// on that old copy, and the copy stays as it was.
TEST_F(LaunchTest, AComspecThatNamesNothingRunnableNeverLaunchesAnOldCopy) {
    make_zip("LEVELS.ZIP", {{"MYLEVEL.WAD", tiny_wad()}});
    write_file("DOOM/MYLEVEL.WAD", "yesterday's copy");
    start();
    choose_archive_by_keys("LEVELS.ZIP");
    ASSERT_EQ(launcher().label("lblWadBox").caption(), "MYLEVEL.WAD");
    program_.runner = ui::interpreter_runner(dos_, "C:\\DOS\\COMMAND.COM");
    press_launch();

    EXPECT_EQ(last_message(), "Extraction Error|Big Time Trouble Extracting File");
    // Looking whether MYLEVEL.WAD exists would not tell that the extraction failed, as the old
    // copy is there. The launch has to go by the outcome of the command, and its clean-up must
    // leave a file it did not extract.
    EXPECT_EQ(read_file("DOOM/MYLEVEL.WAD"), "yesterday's copy");
    expect_nothing_launched();
}

// --- loose WADs and PK3s beside the archives

TEST_F(LaunchTest, ALooseWadIsPlayedWhereItLiesWithItsPatchAndNeverDeleted) {
    const std::string level = tiny_wad("E1M4");
    write_file("WADS/MYMAP.WAD", level);
    write_file("WADS/mymap.deh", "Patch File for DeHackEd v3.0\n");
    write_file("WADS/OTHER.DEH", "Patch File for DeHackEd v3.0\n");
    make_zip("LEVELS.ZIP", {{"A.WAD", tiny_wad("E1M1")}});
    start();
    forms::Form& z = launcher();
    ASSERT_EQ(z.file_list("FileBox").items(),
              (std::vector<std::string>{"LEVELS.ZIP", "MYMAP.WAD"}));
    // The loose WAD is marked in the box; the archive is not.
    EXPECT_TRUE(headless_.screen_contains("MYMAP.WAD    \u2666"));
    EXPECT_FALSE(headless_.screen_contains("LEVELS.ZIP   \u2666"));

    choose_archive_by_keys("MYMAP.WAD");
    EXPECT_EQ(z.label("lblFileName").caption(), "MYMAP.WAD");
    // A loose WAD is listed as if it were an archive holding itself and its patch. The patch is
    // the .DEH with the same base name, whatever its case, so OTHER.DEH is left out.
    EXPECT_EQ(z.list_box("ZipList").items(), (std::vector<std::string>{"MYMAP.DEH", "MYMAP.WAD"}));
    EXPECT_EQ(z.label("lblWadBox").caption(), "MYMAP.WAD");
    press_launch();

    EXPECT_TRUE(headless_.message_boxes().empty()) << last_message();
    // Loose files are named by their full DOS path, as no copy of them lies in the DOOM directory.
    // Members of archives go by their bare name.
    EXPECT_EQ(game_arguments(), (std::vector<std::string>{"-file", "C:\\WADS\\MYMAP.WAD", "-deh",
                                                          "C:\\WADS\\MYMAP.DEH", "-skill", "3"}));
    // Nothing was extracted, so the batch deletes nothing.
    EXPECT_TRUE(commands_starting("pkunzip").empty());
    EXPECT_EQ(batch(), "mode con lines = 50\r\nZORPEL.BAT\r\n");
    EXPECT_FALSE(in_doom("MYMAP.WAD"));
    EXPECT_EQ(read_file("WADS/MYMAP.WAD"), level);
    // Its saves are its own, apart from those of a LEVELS.ZIP or MYMAP.ZIP;
    // the game scripts learn where the DOS paths lie on the host.
    EXPECT_EQ(read_file("DOOM/_zorpel_.eng"),
              "savedir=ADDONS/MYMAP.WAD\r\nfile=C:\\WADS\\MYMAP.WAD " +
                  host("WADS/MYMAP.WAD").string() + "\r\nfile=C:\\WADS\\MYMAP.DEH " +
                  host("WADS/mymap.deh").string() + "\r\n");
}

TEST_F(LaunchTest, ALooseWadBesideAnArchivesWadOfTheSameNameIsKept) {
    const std::string loose = tiny_wad("E1M4");
    write_file("WADS/MAP.WAD", loose);
    make_zip("LEVELS.ZIP", {{"MAP.WAD", tiny_wad("E2M2")}});
    start();
    forms::Form& z = launcher();
    click("optMultiLaunch");
    choose_archive_by_keys("MAP.WAD");
    take_member("MAP.WAD");
    choose_archive_by_keys("LEVELS.ZIP");
    take_member("MAP.WAD");
    // A loose WAD is its own source, so its name stands in the archive column too. That is how the
    // two rows called MAP.WAD are told apart.
    ASSERT_EQ(z.list_box("lstZipSelection").items(),
              (std::vector<std::string>{"MAP.WAD", "LEVELS.ZIP"}));
    press_launch();

    EXPECT_TRUE(headless_.message_boxes().empty()) << last_message();
    EXPECT_EQ(game_arguments(),
              (std::vector<std::string>{"-file", "C:\\WADS\\MAP.WAD", "MAP.WAD", "-skill", "3"}));
    // The bare name in the del line is meant for the DOOM directory, where the extracted copy
    // lies. The loose WAD in C:\WADS is out of its reach.
    EXPECT_EQ(batch(), "del MAP.WAD\r\nmode con lines = 50\r\nZORPEL.BAT\r\n");
    EXPECT_EQ(read_file("WADS/MAP.WAD"), loose);
    EXPECT_EQ(read_file("DOOM/MAP.WAD"), tiny_wad("E2M2"));
}

TEST_F(LaunchTest, ALooseWadInTheDoomDirectoryIsNeverReplacedByAnExtraction) {
    const std::string loose = tiny_wad("E1M4");
    write_file("DOOM/MAP.WAD", loose);
    // The fixture's own make_zip() writes into WADS and hides the free function of the same name,
    // so the qualified name is needed to put the archive into DOOM.
    ASSERT_EQ(
        zorpel::testing::make_zip(host("DOOM/LEVELS.ZIP"), {{"MAP.WAD", tiny_wad("E2M2")}}).status,
        0);
    start();
    forms::Form& z = launcher();
    z.dir_list("DirectoryBox").set_path("C:\\DOOM");
    click("optMultiLaunch");
    choose_archive_by_keys("MAP.WAD");
    take_member("MAP.WAD");
    choose_archive_by_keys("LEVELS.ZIP");
    take_member("MAP.WAD");
    press_launch();

    // Here the loose WAD already lies where the member would be extracted to, and the player chose
    // both. In DeletesAfterTheGameOnlyWhatThisLaunchExtracted the existing KEEP.WAD was not itself
    // chosen, and that launch goes ahead.
    EXPECT_EQ(last_message(),
              "|Can't Launch: MAP.WAD Of LEVELS.ZIP Would Replace Your C:\\DOOM\\MAP.WAD.");
    expect_nothing_launched();
    EXPECT_EQ(read_file("DOOM/MAP.WAD"), loose);
}

TEST_F(LaunchTest, ALooseWadGoneSinceItWasChosenStopsTheLaunch) {
    write_file("WADS/MYMAP.WAD", tiny_wad("E1M4"));
    start();
    choose_archive_by_keys("MYMAP.WAD");
    // Removed after the choice, so the launcher still shows the WAD. Without an extraction that
    // could fail, the launch has to look for the file itself.
    fs::remove(host("WADS/MYMAP.WAD"));
    press_launch();
    EXPECT_EQ(last_message(), "|Can't Launch: C:\\WADS\\MYMAP.WAD Is Not There.");
    expect_nothing_launched();
}

TEST_F(LaunchTest, ALooseWadsLevelIsReadWhereItLiesForTheWarpAndSavedThere) {
    write_file("WADS/MYMAP.WAD", tiny_wad("E3M7"));
    start();
    forms::Form& z = launcher();
    click("chkAutoWarp");
    choose_archive_by_keys("MYMAP.WAD");
    EXPECT_TRUE(headless_.message_boxes().empty()) << last_message();
    // With Auto Warp on, choosing the WAD sets the warp from its marker: E3M7 gives episode 3 and
    // mission 7.
    EXPECT_EQ(z.check_box("chkWarp").value(), 1);
    EXPECT_EQ(z.combo_box("cmboEpisode").text(), "3");
    EXPECT_EQ(z.combo_box("cmboMission").text(), "7");

    // Edit and Save rewrite the marker in the file itself; no archive is made.
    click("chkEditLevel");
    take_member("MYMAP.WAD");
    ASSERT_EQ(z.label("lblEditBox").caption(), "MYMAP.WAD");
    z.combo_box("cmboEpisode").set_text("2");
    z.combo_box("cmboMission").set_text("5");
    click("cmdSaveLevel");
    EXPECT_TRUE(headless_.message_boxes().empty()) << last_message();
    // tiny_wad("E2M5") differs from the file written above in the marker alone, so the comparison
    // also shows that no other byte was touched.
    EXPECT_EQ(read_file("WADS/MYMAP.WAD"), tiny_wad("E2M5"));
    // The prefix "pk" covers every packer command, whether it lists, extracts or builds an
    // archive.
    EXPECT_TRUE(commands_starting("pk").empty());
}

TEST_F(LaunchTest, APk3GoesWholeToTheDefaultEngineWhenItReadsOne) {
    write_file("WADS/PACK.PK3", "PK\x03\x04 not a WAD");
    start();
    forms::Form& z = launcher();
    click("chkAutoWarp");
    // Without an engine list the launch cannot know the engine reads it.
    choose_archive_by_keys("PACK.PK3");
    EXPECT_TRUE(headless_.message_boxes().empty()) << last_message();
    EXPECT_EQ(z.label("lblWadBox").caption(), "PACK.PK3");
    // The last row of the launcher gives the reason before Launch is pressed; the same check then
    // decides the launch.
    EXPECT_EQ(command_row(), "Can't Launch: No Engine List Tells Which Engine Reads PACK.PK3.");
    write_file("DOOM/zengines.txt",
               "default=chocolate-doom\r\nengine=chocolate-doom /usr/games/chocolate-doom\r\n"
               "engine=woof /usr/games/woof\r\n");
    ui::read_engine_files(program_);  // read at the start, as a restart would
    press_launch();
    // The list also has an engine that could read the file, but the launch keeps to the default
    // and refuses instead of switching.
    EXPECT_EQ(last_message(), "|Can't Launch: chocolate-doom Can't Read PACK.PK3.");
    expect_nothing_launched();

    write_file("DOOM/zengines.txt",
               "default=woof\r\nengine=chocolate-doom /usr/games/chocolate-doom\r\n"
               "engine=woof /usr/games/woof\r\n");
    ui::read_engine_files(program_);
    headless_.clear_message_boxes();
    press_launch();
    EXPECT_TRUE(headless_.message_boxes().empty()) << last_message();
    // Like a loose WAD, the PK3 is passed by its full path after -file, so there is nothing to
    // extract and nothing to delete.
    EXPECT_EQ(game_arguments(),
              (std::vector<std::string>{"-file", "C:\\WADS\\PACK.PK3", "-skill", "3"}));
    EXPECT_EQ(batch(), "mode con lines = 50\r\nZORPEL.BAT\r\n");
    EXPECT_TRUE(fs::exists(host("WADS/PACK.PK3")));
}

}  // namespace
}  // namespace zorpel::testing
