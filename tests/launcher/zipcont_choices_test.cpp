// The choices kept across a game: a player's launch, the wrapper's clean-up,
// and a second start of the program on the same drive, which must put the
// launcher back so that Launch at once starts the same game.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/program_forms.h"
#include "launcher/recent.h"
#include "launcher/zipcont_fixture.h"
#include "rules/game_switches.h"
#include "rules/recent_launches.h"
#include "ui/dos_file_system.h"
#include "ui/program.h"

namespace zorpel::testing {
namespace {

namespace fs = std::filesystem;

// One start of the program: its own terminal, DOS state and program state.
struct Sitting {
    // The checks here are EXPECT because gtest's ASSERT macros return and so cannot be used in a
    // constructor. The current directory is set to C:\DOOM before the file-system view is handed
    // to the forms.
    explicit Sitting(const fs::path& root) : dos(drives(root)), program(headless.app, dos) {
        EXPECT_TRUE(dos.change_directory("C:\\DOOM").ok());
        headless.app.set_file_system(std::make_shared<ui::DosFileSystemView>(dos));
        // A launch is recorded, not run, so a test can read the whole command line afterwards. The
        // lambda holds this, so a Sitting must stay at one address; start_again returns it by
        // unique_ptr for that reason.
        program.exec_game = [this](const dos::PreparedExec& game) {
            games.push_back(game);
            return dos::Status{};
        };
        app::register_program_forms(program);
    }
    // Static because it runs in the constructor's initializer list, before any member exists.
    static dos::DriveTable drives(const fs::path& root) {
        dos::DriveTable table;
        table.mount('C', root);
        return table;
    }
    forms::Form& launcher() { return headless.app.form("Zipcont"); }

    // The order of these members matters: program is built from headless.app and dos, and members
    // are constructed in the order they are declared and destroyed in reverse. Moving program up
    // would hand it objects not yet constructed.
    forms::Headless headless;
    dos::DosState dos;
    ui::Program program;
    std::vector<dos::PreparedExec> games;
};

// The fixture's own launcher plays the first start of the program and a Sitting on the same root_
// plays the next. The scenario lambdas are not members, so the helpers they call through a
// ChoicesTest reference are made public below.
class ChoicesTest : public ZipcontFixture {
  protected:
    void SetUp() override {
        write_game_executables();
        // One WAD with a patch of the same name, so choosing the archive is enough to get both
        // -file and -deh. Its level E2M4 supplies episode 2 when the warp is filled in from the
        // WAD.
        make_zip(
            "FDLEVEL.ZIP",
            {{"FDLEVEL.WAD", tiny_wad("E2M4")}, {"FDLEVEL.DEH", "patch"}, {"README.TXT", "x"}});
        // Neither patch shares the WAD's name, so none goes with A.WAD by itself: a launch with
        // only A.WAD taken has no -deh, and a scenario that wants one must take X.DEH or Y.DEH.
        make_zip("ONE.ZIP", {{"A.WAD", tiny_wad("E1M2")}, {"X.DEH", "x"}, {"Y.DEH", "y"}});
        make_zip("TWO.ZIP", {{"B.WAD", tiny_wad("E1M3")}, {"DEMO2.LMP", "demo"}});
        // DOOM II add-ons, launched under the DOOM setting.
        make_zip("MAPS.ZIP", {{"M1.WAD", tiny_wad("MAP05")}});
        make_zip("NEXT.ZIP", {{"M2.WAD", tiny_wad("MAP02")}});
        // A loose DOOM II WAD and its patch beside the archives.
        write_file("WADS/LOOSE.WAD", tiny_wad("MAP07"));
        // The host name is in lower case while the scenarios expect C:\WADS\LOOSE.DEH, so finding
        // the patch must not depend on the case of the name on the host.
        write_file("WADS/loose.deh", "patch");
        // A WAD of both kinds of levels whose card names DOOM II.
        std::string both = tiny_wad("E1M1");
        // A WAD header holds its lump count as a little-endian integer at byte 4, so setting the
        // low byte is enough. The count must agree with the entries: the one from tiny_wad and the
        // 16-byte entry added below.
        both[4] = 2;                            // two lumps
        both += std::string("MAP01\0\0\0", 8);  // the second entry: offset, size 0, name
        // After the append the name fills the last 8 bytes, so size() - 8 is where it begins. The
        // eight zeros go in front of it as the 4-byte offset and 4-byte size, which makes MAP01 an
        // empty lump.
        both.insert(both.size() - 8, std::string(8, '\0'));
        make_zip("CARD.ZIP",
                 {{"C.WAD", both}, {"CARD.TXT", "Title : Two Kinds\r\nGame : Doom II\r\n"}});
        // A saved game begins with a 24-byte description. The text has 15 characters, so resize
        // adds 9 NULs, and the zeros after it stand in for the rest of the game. The 2 in the file
        // name is the slot that -loadgame 2 names.
        std::string saved = "BEFORE THE BOSS";
        saved.resize(24, '\0');
        write_file("DOOM/doomsav2.dsg", saved + std::string(100, '\0'));
    }

  public:
    using ZipcontFixture::choose_archive_by_keys;
    using ZipcontFixture::click;
    using ZipcontFixture::form;
    using ZipcontFixture::launcher;
    using ZipcontFixture::take_member;
    forms::Headless& headless() { return headless_; }

  protected:
    // Drops argv[0] and gives the rest. If there was not exactly one launch it gives a single word
    // such as "(0 games)", so that a comparison fails with the count in view and front() is never
    // called on an empty vector.
    static std::vector<std::string> arguments(const std::vector<dos::PreparedExec>& games) {
        if (games.size() != 1) return {"(" + std::to_string(games.size()) + " games)"};
        return {games.front().argv.begin() + 1, games.front().argv.end()};
    }

    // What the wrapper does after the game: the batch's del lines, then the batch goes.
    void run_the_batch() {
        // Only the lines that begin with "del " are acted on; the line that starts the game is
        // passed over. The batch has CRLF ends and getline splits at the LF, so the CR must come
        // off or the name to delete would end in it. A name already gone is no error for
        // fs::remove.
        std::istringstream batch(read_file("DOOM/_zorpel_.bat"));
        for (std::string line; std::getline(batch, line);) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (line.rfind("del ", 0) == 0) fs::remove(host("DOOM/" + line.substr(4)));
        }
        // With the batch gone, a later test of its text can only be met by a batch that the next
        // launch wrote itself.
        fs::remove(host("DOOM/_zorpel_.bat"));
    }

    // The next start, as the wrapper makes it, through the main window's start-up.
    std::unique_ptr<Sitting> start_again() {
        // Only the drive under root_ is shared with the sitting before, so whatever the new
        // launcher shows must have come from files. Tests of launch_again build their Sitting
        // themselves and call it straight after show(), without the idle run made here.
        auto next = std::make_unique<Sitting>(root_);
        next->headless.app.form("Dm_mdi").show();
        next->headless.run_until_idle();
        return next;
    }

    // Each box gives one line, "title|text". The boxes expected in these tests have no title, so
    // their lines begin with "|", and an empty result means that no box was shown at all.
    static std::string messages_of(const forms::Headless& h) {
        std::string all;
        for (const auto& box : h.message_boxes()) all += box.title + "|" + box.text + "\n";
        return all;
    }
};

struct Scenario {
    const char* name;
    std::function<void(ChoicesTest&)> choose;
    std::vector<std::string> arguments;  // what the game gets both times
    // Its line in the Recent list; "" where the entry gives another game
    // (Configure's unsaved values are no part of an entry).
    std::string summary;
};

// The names do work: gtest uses them as test names, so they must be unique and made of letters and
// digits, and a name that contains "DoomTwo" also makes the launch test demand DOOM2.EXE. A
// renamed scenario can lose that check without any failure.
const Scenario kScenarios[] = {
    {"OneWadWithItsPatchTheWarpAndSwitchesChanged",
     [](ChoicesTest& t) {
         // The WAD's level E2M4 fills the warp with episode 2 and mission 4. Only the mission is
         // then changed, so the expected "-warp 2 6" mixes one value from the WAD with one from
         // the player.
         t.click("chkAutoWarp");
         t.choose_archive_by_keys("FDLEVEL.ZIP");
         t.launcher().combo_box("cmboMission").set_text("6");
         t.launcher().combo_box("cmboSkillLevel").set_text("4");
         // chkEffects starts checked, so this click clears it and yields -nosfx, while the others
         // are turned on. The game gets the switches in an order of the launcher's own, not in the
         // order of these clicks.
         for (const char* box :
              {"chkNoMonsters", "chkFast", "chkTurbo", "chkNoMouse", "chkEffects"})
             t.click(box);
     },
     {"-file", "FDLEVEL.WAD", "-deh", "FDLEVEL.DEH", "-warp", "2", "6", "-skill", "4",
      "-nomonsters", "-fast", "-nosfx", "-nomouse", "-turbo"},
     "FDLEVEL.ZIP FDLEVEL.WAD, warp 2 6, skill 4"},
    {"WadsOfTwoArchivesAPatchChosenAndARecording",
     [](ChoicesTest& t) {
         t.click("optMultiLaunch");
         t.choose_archive_by_keys("ONE.ZIP");
         t.take_member("A.WAD");
         // X.DEH lies in the same archive and is left out, so the next start must bring back the
         // chosen patch by name and not simply the first one it finds.
         t.take_member("Y.DEH");
         t.choose_archive_by_keys("TWO.ZIP");
         t.take_member("B.WAD");
         t.click("chkRecordDemo");
         t.launcher().text_box("txtRecordDemo").set_text("TAKE1");
         t.click("chkMaxDemo");
         t.launcher().text_box("txtMaxDemo").set_text("120");
         t.launcher().check_box("chkRespawn").set_value(1);  // on the folded Level frame
     },
     {"-file", "A.WAD", "B.WAD", "-deh", "Y.DEH", "-record", "TAKE1", "-maxdemo", "120", "-skill",
      "3", "-respawn"},
     "ONE.ZIP A.WAD + TWO.ZIP B.WAD, skill 3, record TAKE1"},
    {"ASavedGameAndADemoWithThePlainGame",
     [](ChoicesTest& t) {
         t.choose_archive_by_keys("TWO.ZIP");
         // Choosing an archive with a single WAD also picks that WAD. Clearing it leaves the plain
         // game, so the expected arguments have no -file although the demo comes from the same
         // archive.
         t.click("cmdClearLaunch");
         t.take_member("DEMO2.LMP");
         t.click("chkLoadGame");
         // List index 2 is the slot of doomsav2.dsg, which SetUp wrote, and it becomes "-loadgame
         // 2".
         t.launcher().combo_box("cmboSavedGame").set_list_index(2);
         t.launcher().check_box("chkSkillLevel").set_value(0);  // on the folded Level frame
     },
     {"-playdemo", "DEMO2", "-loadgame", "2"},
     "the plain game, demo DEMO2, saved game 2"},
    {"ADoomTwoWadUnderTheDoomSettingStaysADoomTwoLaunch",
     [](ChoicesTest& t) {
         t.click("chkAutoWarp");
         // The level is MAP05, so the warp is the single number 5 with no episode, even though the
         // launcher was opened under the DOOM setting.
         t.choose_archive_by_keys("MAPS.ZIP");
     },
     {"-file", "M1.WAD", "-warp", "5", "-skill", "3"},
     "MAPS.ZIP M1.WAD, warp 5, skill 3"},
    {"DoomTwoWadsOfTwoArchivesStayADoomTwoLaunch",
     [](ChoicesTest& t) {
         t.click("optMultiLaunch");
         t.choose_archive_by_keys("MAPS.ZIP");
         t.take_member("M1.WAD");
         t.choose_archive_by_keys("NEXT.ZIP");
         t.take_member("M2.WAD");
         t.click("chkWarp");
         // Mission 20 belongs to neither WAD (MAP05 and MAP02), so after the game it can only come
         // back from the choices kept and not from another look at the WADs.
         t.launcher().combo_box("cmboMission").set_text("20");
     },
     {"-file", "M1.WAD", "M2.WAD", "-warp", "20", "-skill", "3"},
     "MAPS.ZIP M1.WAD + NEXT.ZIP M2.WAD, warp 20, skill 3"},
    {"ALooseDoomTwoWadWithItsPatchStaysADoomTwoLaunch",
     [](ChoicesTest& t) {
         t.click("chkAutoWarp");
         // A loose WAD is passed with its full DOS path, where a member of an archive goes by its
         // bare name. The patch of the same name beside it comes along without being chosen.
         t.choose_archive_by_keys("LOOSE.WAD");
     },
     {"-file", "C:\\WADS\\LOOSE.WAD", "-deh", "C:\\WADS\\LOOSE.DEH", "-warp", "7", "-skill", "3"},
     "LOOSE.WAD LOOSE.WAD, warp 7, skill 3"},
    {"ALooseDoomTwoWadCollectedBesideAnArchivesWad",
     [](ChoicesTest& t) {
         t.click("optMultiLaunch");
         t.choose_archive_by_keys("MAPS.ZIP");
         t.take_member("M1.WAD");
         t.choose_archive_by_keys("LOOSE.WAD");
         // Taking the loose WAD brings its patch into the collection too: -deh is expected
         // although no patch was taken here.
         t.take_member("LOOSE.WAD");
     },
     {"-file", "M1.WAD", "C:\\WADS\\LOOSE.WAD", "-deh", "C:\\WADS\\LOOSE.DEH", "-skill", "3"},
     "MAPS.ZIP M1.WAD + LOOSE.WAD LOOSE.WAD, skill 3"},
    {"AWadOfBothKindsWhoseCardNamesDoomTwoStaysADoomTwoLaunch",
     [](ChoicesTest& t) { t.choose_archive_by_keys("CARD.ZIP"); },
     {"-file", "C.WAD", "-skill", "3"},
     "CARD.ZIP C.WAD, skill 3"},
    {"ConfiguresOkWithoutSave",
     [](ChoicesTest& t) {
         // The dialog as the player leaves it, then its OK.
         forms::Form& config = t.form("Config");
         config.option_button("optDoomVersion2").set_value(1);
         config.check_box("chkNoMonsters").set_value(1);
         config.option_button("optscr43").set_value(1);
         // The handler is called directly, without showing the dialog. With DOOM II set the warp
         // below takes one number, and the No Monsters box of this dialog reaches the game as
         // -nomonsters.
         config.button("cmdOKConfig").on_click();
         t.click("chkWarp");
         t.launcher().combo_box("cmboMission").set_text("7");
     },
     {"-warp", "7", "-skill", "3", "-nomonsters"},
     ""},
};

// ChoicesTest already derives from ::testing::Test, so the parameter comes in through
// WithParamInterface. TestWithParam would bring in a second Test base.
class ChoicesAcrossAGame : public ChoicesTest, public ::testing::WithParamInterface<Scenario> {};

INSTANTIATE_TEST_SUITE_P(Choices, ChoicesAcrossAGame, ::testing::ValuesIn(kScenarios),
                         [](const ::testing::TestParamInfo<Scenario>& info) {
                             return std::string(info.param.name);
                         });

TEST_P(ChoicesAcrossAGame, LaunchAgainAtOnceStartsTheSameGameWithTheSameBatch) {
    open_launcher(1);
    // Read before the choices are made, so that the comparison at the end shows whether
    // Configure's OK or either launch wrote to the file.
    const std::string config_before = read_file("DOOM/zorpel3.cfg");
    GetParam().choose(*this);
    click("cmdLaunch");
    // This has to be an ASSERT: front() below needs a game to have started. Any message boxes are
    // printed with it, since they usually tell why a launch was refused.
    ASSERT_EQ(arguments(games_started_), GetParam().arguments) << messages_of(headless_);
    const std::string batch = read_file("DOOM/_zorpel_.bat");
    const std::string program = games_started_.front().program.filename().string();
    if (std::string_view(GetParam().name).find("DoomTwo") != std::string_view::npos) {
        EXPECT_EQ(program, "DOOM2.EXE");
    }
    // Checked before the clean-up, so that a launch that wrote no choices is told apart from a
    // start that failed to read them.
    ASSERT_TRUE(fs::exists(host("DOOM/_zorpel_.cho")));
    run_the_batch();

    std::unique_ptr<Sitting> next = start_again();
    EXPECT_EQ(messages_of(next->headless), "");
    EXPECT_FALSE(fs::exists(host("DOOM/_zorpel_.cho"))) << "read once, then deleted";
    // Nothing is touched between the start and this click, so each argument compared below has to
    // come from what the start put back.
    next->headless.click(next->launcher().control("cmdLaunch"));
    EXPECT_EQ(messages_of(next->headless), "");
    EXPECT_EQ(arguments(next->games), GetParam().arguments);
    ASSERT_EQ(next->games.size(), 1u);
    EXPECT_EQ(next->games.front().program.filename().string(), program);
    // The whole text is compared, so the second launch must also ask for the same files to be
    // deleted after the game, not only start it with the same words.
    EXPECT_EQ(read_file("DOOM/_zorpel_.bat"), batch);
    // OK without Save changed the configuration in memory only, and the
    // next start has it in memory again.
    EXPECT_TRUE(read_file("DOOM/zorpel3.cfg") == config_before);
    EXPECT_EQ(next->program.values.ScreenLines, program_.values.ScreenLines);
    EXPECT_EQ(next->program.values.DoomVersion, program_.values.DoomVersion);
    EXPECT_EQ(next->program.configure_unsaved, program_.configure_unsaved);
}

// The archive put back on show after a game shows its card again.
TEST_F(ChoicesTest, TheArchivePutBackShowsItsCardLine) {
    open_launcher(1);
    choose_archive_by_keys("CARD.ZIP");
    click("cmdLaunch");
    ASSERT_EQ(games_started_.size(), 1u) << messages_of(headless_);
    run_the_batch();
    std::unique_ptr<Sitting> next = start_again();
    // The title and the game come from CARD.TXT. The WAD holds both E1M1 and MAP01, yet the line
    // is expected to count one map and not two.
    EXPECT_EQ(next->launcher().label("lblCard").caption(), "Two Kinds - Doom II - 1 Map");
}

TEST_F(ChoicesTest, WhatHasGoneIsLeftOutWithOneMessage) {
    open_launcher(1);
    click("optMultiLaunch");
    choose_archive_by_keys("ONE.ZIP");
    take_member("A.WAD");
    choose_archive_by_keys("TWO.ZIP");
    take_member("B.WAD");
    click("chkTurbo");
    click("cmdLaunch");
    ASSERT_EQ(arguments(games_started_),
              (std::vector<std::string>{"-file", "A.WAD", "B.WAD", "-skill", "3", "-turbo"}));
    run_the_batch();
    // The archive goes only after the first game has been launched and cleaned up, so the next
    // start is the first to miss it.
    fs::remove(host("WADS/ONE.ZIP"));

    std::unique_ptr<Sitting> next = start_again();
    EXPECT_EQ(
        messages_of(next->headless),
        "|These Are Gone Since The Last Game And Were Not Chosen Again:\n\r  ONE.ZIP A.WAD\n");
    forms::Form& z = next->launcher();
    // The loss of one WAD must not cost the rest: B.WAD stays collected, TWO.ZIP, chosen last, is
    // on show again and the switch is kept. The caption is compared exactly, with its two spaces
    // after B.WAD.
    EXPECT_EQ(z.list_box("lstWadSelection").items(), std::vector<std::string>{"B.WAD"});
    EXPECT_EQ(z.label("lblFileName").caption(), "TWO.ZIP");
    EXPECT_EQ(z.check_box("chkTurbo").value(), 1);
    EXPECT_EQ(z.label("lblCommandLine").caption(), "DOOM.EXE -file B.WAD  -skill 3 -turbo");
}

TEST_F(ChoicesTest, ADamagedFileIsIgnoredWithOneMessageAndRemoved) {
    write_config(1);
    write_file("DOOM/_zorpel_.cho", "ZORPEL CHOICES 1\r\nturbo=very\r\n");
    std::unique_ptr<Sitting> next = start_again();
    EXPECT_EQ(messages_of(next->headless),
              "|The Choices Kept From The Last Game Were Not Used: line 2 reads \"turbo=very\".\n");
    EXPECT_FALSE(fs::exists(host("DOOM/_zorpel_.cho")));
    EXPECT_EQ(next->launcher().check_box("chkTurbo").value(), 0);
    EXPECT_TRUE(next->launcher().visible());
    EXPECT_EQ(next->launcher().label("lblCommandLine").caption(), "DOOM.EXE -skill 3");
}

// A choices file the player never saw: every text goes back only through
// the checks its box makes, and Launch passes the game no word the player
// could not have chosen.
struct HostileFile {
    // start_messages holds the boxes of the start alone and launch_message those of the click on
    // Launch alone; the test clears the boxes in between.
    const char* what;
    std::vector<std::string> lines;  // after the first line
    std::string start_messages;
    std::vector<std::string> arguments;  // empty: Launch refuses, no game starts
    std::string launch_message;
};

// A bad text is stopped at one of two points. A mission, an episode or a Max Demo size is refused
// at the start and named in a message, and Launch goes on without it: "2 -config X" leaves episode
// 1. A skill or a file name gets through the start, and Launch then refuses to start a game.
const HostileFile kHostileFiles[] = {
    {"a skill carrying an option",
     {"skill=3 -config C:\\DOOM\\zorpel3.cfg"},
     "",
     {},
     "|Can't Launch: The Skill Must Be A Number.\n"},
    {"a mission carrying a file",
     {"warp=1", "episode=1", "mission=1 -file /etc/passwd"},
     "|These Kept From The Last Game Are Not Valid And Were Not Chosen Again:\n\r  Mission\n",
     {"-warp", "1", "1"},  // no skill line: the box is empty
     ""},
    {"an episode and a Max Demo size carrying options",
     {"warp=1", "episode=2 -config X", "mission=1", "record=1", "record.on=1", "record.name=TAKE",
      "maxdemo=1", "maxdemo.size=9 -file X"},
     "|These Kept From The Last Game Are Not Valid And Were Not Chosen Again:\n\r  Episode\n\r  "
     "Max Demo\n",
     {"-record", "TAKE", "-warp", "1", "1"},
     ""},
    {"a demo named like an option",
     {"run=1", "run.on=1", "demo=-CONFIG"},
     "",
     {},
     "|Can't launch with \"-CONFIG.LMP\": a name that begins with \"-\" would be read as an "
     "option.\n"},
    {"a record name like an option",
     {"record=1", "record.on=1", "record.name=-CONFIG"},
     "",
     {},
     "|Can't launch with \"-CONFIG\": a name that begins with \"-\" would be read as an option.\n"},
};

class HostileChoices : public ChoicesTest, public ::testing::WithParamInterface<HostileFile> {};

// There is no name generator here, so gtest numbers the cases. Their descriptions contain spaces,
// which test names may not, so the test puts them in a SCOPED_TRACE instead.
INSTANTIATE_TEST_SUITE_P(Choices, HostileChoices, ::testing::ValuesIn(kHostileFiles));

TEST_P(HostileChoices, NoWordOfTheFileReachesTheGameUnchecked) {
    SCOPED_TRACE(GetParam().what);
    write_config(1);
    std::string text = "ZORPEL CHOICES 1\r\n";
    for (const std::string& line : GetParam().lines) text += line + "\r\n";
    write_file("DOOM/_zorpel_.cho", text);
    std::unique_ptr<Sitting> next = start_again();
    EXPECT_EQ(messages_of(next->headless), GetParam().start_messages);
    next->headless.clear_message_boxes();
    next->headless.click(next->launcher().control("cmdLaunch"));
    EXPECT_EQ(messages_of(next->headless), GetParam().launch_message);
    // The refused launches need their own branch, because arguments() answers "(0 games)" and not
    // an empty vector when nothing was started.
    if (GetParam().arguments.empty()) {
        EXPECT_TRUE(next->games.empty()) << arguments(next->games).front();
    } else {
        EXPECT_EQ(arguments(next->games), GetParam().arguments);
    }
}

TEST_F(ChoicesTest, TheViewerAndMapEditorComeFromTheSavedConfigurationOnly) {
    write_config(1);
    write_file("DOOM/_zorpel_.cho",
               "ZORPEL CHOICES 1\r\nturbo=1\r\nconfig.viewer=xterm -e sh\r\n"
               "config.mapeditor=sh -c evil\r\n");
    std::unique_ptr<Sitting> next = start_again();
    EXPECT_EQ(messages_of(next->headless),
              "|The Choices Kept From The Last Game Were Not Used: line 3 reads "
              "\"config.viewer=xterm -e sh\".\n");
    EXPECT_EQ(next->program.values.MapEditor, "");
    EXPECT_EQ(next->headless.app.form("Config").text_box("txtViewer").text(), "");
    EXPECT_EQ(next->launcher().check_box("chkTurbo").value(), 0);
}

// What is not a choices file of ours stops no start: one message, and the
// start goes on. A regular file is removed; anything else is only ignored.
TEST_F(ChoicesTest, WhatIsNoChoicesFileStopsNoStart) {
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> make;
        std::string message;
        // Whether the start deletes the thing it found. It decides both what the second start
        // should say and whether the name is still there at the end.
        bool removed;
    };
    // Reading /dev/zero never comes to an end, and opening a FIFO to read waits for a writer. A
    // start that simply read whatever bears the name would hang on these two, not fail.
    const Case cases[] = {
        {"a symlink to an endless device",
         [](const fs::path& p) { fs::create_symlink("/dev/zero", p); },
         "it is not a file of its own", false},
        {"a FIFO that nobody writes",
         [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); },
         "it is not a file of its own", false},
        {"a directory", [](const fs::path& p) { fs::create_directory(p); },
         "it is not a file of its own", false},
        {"a file far longer than any choices file",
         [](const fs::path& p) {
             // The text begins with the right heading, so its length of over 70 KB is what must
             // rule it out. The temporary stream is closed at the end of the statement, before the
             // program starts.
             std::ofstream(p, std::ios::binary)
                 << "ZORPEL CHOICES 1\r\n" + std::string(70 * 1024, 'x') + "\r\n";
         },
         "it is longer than any choices file", true},
    };
    write_config(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path file = host("DOOM/_zorpel_.cho");
        c.make(file);
        for (int start = 0; start < 2; ++start) {
            std::unique_ptr<Sitting> next = start_again();
            // For a removed file only start 0 has a message and start 1 is silent. For a link, a
            // FIFO or a directory the thing is still there, so both starts must give the same
            // message.
            const bool first = start == 0 || !c.removed;
            EXPECT_EQ(
                messages_of(next->headless),
                first ? "|The Choices Kept From The Last Game Were Not Used: " + c.message + ".\n"
                      : "");
            EXPECT_TRUE(next->launcher().visible());
            EXPECT_EQ(next->launcher().label("lblCommandLine").caption(), "DOOM.EXE -skill 3");
        }
        std::error_code ec;
        // symlink_status looks at the link itself, where a plain exists would follow it to the
        // device and answer for that. remove_all likewise deletes the link and not its target, and
        // with the error code it does not throw.
        EXPECT_EQ(fs::exists(fs::symlink_status(file, ec)), !c.removed);
        fs::remove_all(file, ec);
    }
}

// A symbolic link in the name of the choices, the hand-off batch or the
// recent launches (left alone at the start) is replaced by the file Launch writes: the file it
// points at, any file of the player's, stays as it was.
TEST_F(ChoicesTest, LaunchNeverWritesThroughALinkOfItsFilesNames) {
    for (const char* name : {"_zorpel_.cho", "_zorpel_.bat", "zrecent.txt"}) {
        SCOPED_TRACE(name);
        write_file("precious.txt", "the player's own\n");
        fs::create_symlink(host("precious.txt"), host(std::string("DOOM/") + name));
        std::unique_ptr<Sitting> next = start_again();
        // When the link bears the name of the choices file, the start has already complained about
        // it. Those boxes are not the subject here and are cleared before the launch.
        next->headless.clear_message_boxes();
        next->headless.click(next->launcher().control("cmdLaunch"));
        EXPECT_EQ(next->games.size(), 1u) << messages_of(next->headless);
        EXPECT_EQ(read_file("precious.txt"), "the player's own\n");
        EXPECT_FALSE(fs::is_symlink(host("DOOM/_zorpel_.cho")));
        EXPECT_FALSE(fs::is_symlink(host("DOOM/_zorpel_.bat")));
        EXPECT_FALSE(fs::is_symlink(host("DOOM/zrecent.txt")));
        // is_symlink is false for a missing file too, so the headings are read to prove that real
        // files were written. In the recent list each launch is a block with its own choices
        // heading below the list's heading.
        EXPECT_EQ(read_file("DOOM/zrecent.txt").rfind("ZORPEL RECENT 1\r\nZORPEL CHOICES 1\r\n", 0),
                  0u);
        EXPECT_EQ(read_file("DOOM/_zorpel_.cho").rfind("ZORPEL CHOICES 1\r\n", 0), 0u);
        run_the_batch();
        // create_symlink throws if the name is taken, so each pass must clear these names for the
        // next one. The batch has already been removed by run_the_batch.
        fs::remove(host("DOOM/_zorpel_.cho"));
        fs::remove(host("DOOM/zrecent.txt"));
    }
}

// Every game switch of the table: its box sets the game's option, and the
// choices bring the box back after the game.
TEST_F(ChoicesTest, EverySwitchOfTheTableReachesTheGameAndComesBack) {
    open_launcher(1);
    // The launcher's default skill comes first and then one option for each switch in the order of
    // the table. Reordering the table thus changes the expected command line along with it.
    std::vector<std::string> expected{"-skill", "3"};
    for (const launcher::GameSwitch& s : launcher::kGameSwitches) {
        // Some lie on the folded Level frame: set as a click would.
        forms::CheckBox& box = launcher().check_box(s.control);
        // Flips the box whatever its state: 0 becomes 1, and a box that starts checked becomes 0.
        box.set_value(1 - box.value());
        // Music and Effects start checked: unchecking turns the option on too.
        expected.emplace_back(s.option);
    }
    click("cmdLaunch");
    ASSERT_EQ(arguments(games_started_), expected) << messages_of(headless_);
    run_the_batch();
    std::unique_ptr<Sitting> next = start_again();
    EXPECT_EQ(messages_of(next->headless), "");
    for (const launcher::GameSwitch& s : launcher::kGameSwitches) {
        SCOPED_TRACE(s.control);
        // The box and the flag can point opposite ways. For a switch with checked_means_off the
        // box must come back as 0 while its flag, reached through the pointer to member, is true
        // like the others.
        EXPECT_EQ(next->launcher().check_box(s.control).value(), s.checked_means_off ? 0 : 1);
        EXPECT_TRUE(next->program.flags.*s.field);
    }
    next->headless.click(next->launcher().control("cmdLaunch"));
    EXPECT_EQ(arguments(next->games), expected);
}

TEST_F(ChoicesTest, FileExitLeavesNoChoicesSoTheNextSittingStartsFresh) {
    open_launcher(1);
    // Written after the launcher is open, so this session has not taken it in. If leaving with F10
    // did not delete it, the next start would read it and turn Turbo on.
    write_file("DOOM/_zorpel_.cho", "ZORPEL CHOICES 1\r\nturbo=1\r\n");  // left by an earlier run
    click("chkTurbo");
    headless_.key(terminal::Key::F10);
    EXPECT_TRUE(headless_.app.quitting());
    EXPECT_FALSE(fs::exists(host("DOOM/_zorpel_.cho")));
    std::unique_ptr<Sitting> next = start_again();
    EXPECT_EQ(next->launcher().check_box("chkTurbo").value(), 0);
}

// --- the recent launches (F5, zorpel --again)

std::vector<Scenario> recent_scenarios() {
    std::vector<Scenario> kept;
    // Copies out the scenarios that have a summary. ConfiguresOkWithoutSave has none, because its
    // launch depends on configuration values that an entry of the list does not carry.
    for (const Scenario& s : kScenarios)
        if (!s.summary.empty()) kept.push_back(s);
    return kept;
}

class RecentLaunch : public ChoicesTest, public ::testing::WithParamInterface<Scenario> {
  protected:
    // The launch of the scenario, then the wrapper's batch; the choices file
    // goes too, so that only the recent launches remember it.
    void launch_once() {
        open_launcher(1);
        GetParam().choose(*this);
        click("cmdLaunch");
        ASSERT_EQ(arguments(games_started_), GetParam().arguments) << messages_of(headless_);
        // The batch must be read before it is run, since run_the_batch deletes it. Both tests
        // compare it with the batch of the repeated launch.
        batch_ = read_file("DOOM/_zorpel_.bat");
        run_the_batch();
        fs::remove(host("DOOM/_zorpel_.cho"));
    }
    std::string batch_;
};

INSTANTIATE_TEST_SUITE_P(Recent, RecentLaunch, ::testing::ValuesIn(recent_scenarios()),
                         [](const ::testing::TestParamInfo<Scenario>& info) {
                             return std::string(info.param.name);
                         });

// Other choices in the launcher of the next sitting: another WAD, Multi
// Wads with a collected WAD, a demo, a warp and a switch.
void choose_something_else(Sitting& s) {
    // The controls are set directly and the two selection lists are filled in step, the WAD in one
    // and its archive in the other. Anything that F5 failed to clear would show up in the next
    // command line, for example as -fast or a warp to 9.
    forms::Form& z = s.launcher();
    s.headless.click(z.control("optMultiLaunch"));
    z.list_box("lstWadSelection").add_item("B.WAD");
    z.list_box("lstZipSelection").add_item("TWO.ZIP");
    z.check_box("chkWarp").set_value(1);
    z.combo_box("cmboMission").set_text("9");
    z.check_box("chkFast").set_value(1);
    z.check_box("chkRunDemo").set_value(1);
    z.text_box("txtLmpBox").set_text("OTHER");
}

TEST_P(RecentLaunch, F5AndEnterPutItBackOverOtherChoicesForTheSameGame) {
    launch_once();
    std::unique_ptr<Sitting> next = start_again();
    choose_something_else(*next);
    std::vector<std::string> shown;
    bool on_screen = false;
    // Set before the key is pressed because it has to act while the list is open: it copies the
    // rows, looks for the summary on the screen and presses Enter on the only entry. The results
    // are checked after the list has closed.
    next->headless.on_idle([&] {
        shown = next->headless.app.form("Recent").list_box("lstRecent").items();
        on_screen = next->headless.screen_contains(GetParam().summary);
        next->headless.enter();
    });
    next->headless.key(terminal::Key::F5);
    EXPECT_EQ(shown, std::vector<std::string>{GetParam().summary});
    EXPECT_TRUE(on_screen);
    EXPECT_FALSE(next->headless.app.form("Recent").visible());
    EXPECT_EQ(messages_of(next->headless), "");
    next->headless.click(next->launcher().control("cmdLaunch"));
    EXPECT_EQ(messages_of(next->headless), "");
    EXPECT_EQ(arguments(next->games), GetParam().arguments);
    EXPECT_EQ(read_file("DOOM/_zorpel_.bat"), batch_);
}

TEST_P(RecentLaunch, AgainStartsTheSameGameAtOnce) {
    launch_once();
    auto next = std::make_unique<Sitting>(root_);
    next->headless.app.form("Dm_mdi").show();
    // The main window is shown but the program is not run to idle first, and nobody clicks Launch:
    // the call itself must start the game and then leave the program quitting.
    launcher::launch_again(next->program);
    EXPECT_EQ(messages_of(next->headless), "");
    EXPECT_EQ(arguments(next->games), GetParam().arguments);
    EXPECT_EQ(read_file("DOOM/_zorpel_.bat"), batch_);
    EXPECT_TRUE(next->headless.app.quitting());
}

// Two launches; the older chosen with Down and Enter and launched again
// comes to the top; Esc leaves the launcher as it was.
TEST_F(ChoicesTest, TheListIsNewestFirstAndALaunchAgainMovesItUp) {
    open_launcher(1);
    choose_archive_by_keys("FDLEVEL.ZIP");
    click("cmdLaunch");
    ASSERT_EQ(games_started_.size(), 1u) << messages_of(headless_);
    run_the_batch();
    // Without the choices file the second sitting starts fresh, so its launch is the plain game
    // with Turbo and nothing of FDLEVEL.ZIP. The launch is remembered in the recent list alone.
    fs::remove(host("DOOM/_zorpel_.cho"));

    std::unique_ptr<Sitting> second = start_again();
    second->launcher().check_box("chkTurbo").set_value(1);
    second->headless.click(second->launcher().control("cmdLaunch"));
    ASSERT_EQ(arguments(second->games), (std::vector<std::string>{"-skill", "3", "-turbo"}));
    run_the_batch();
    fs::remove(host("DOOM/_zorpel_.cho"));

    std::unique_ptr<Sitting> third = start_again();
    forms::Form& z = third->launcher();
    forms::Form& recent = third->headless.app.form("Recent");
    const std::string row_before = z.label("lblCommandLine").caption();
    std::vector<std::string> shown;
    third->headless.on_idle([&] {
        shown = recent.list_box("lstRecent").items();
        // The selection is moved before Esc, so the test also shows that moving through the list
        // puts nothing back by itself.
        third->headless.down();
        third->headless.esc();
    });
    third->headless.key(terminal::Key::F5);
    // The later launch stands first. Its summary does not mention Turbo, although the game was
    // started with -turbo.
    EXPECT_EQ(shown, (std::vector<std::string>{"the plain game, skill 3",
                                               "FDLEVEL.ZIP FDLEVEL.WAD, skill 3"}));
    EXPECT_FALSE(recent.visible());
    third->headless.run_until_idle();
    EXPECT_EQ(z.label("lblCommandLine").caption(), row_before) << "Esc changes nothing";
    EXPECT_EQ(z.check_box("chkTurbo").value(), 0);

    // Down goes from the newest row to the second one, the FDLEVEL launch. The arguments below
    // have no -turbo, because that belonged to the other entry.
    third->headless.on_idle([&] { third->headless.down().enter(); });
    third->headless.key(terminal::Key::F5);
    third->headless.click(z.control("cmdLaunch"));
    EXPECT_EQ(arguments(third->games), (std::vector<std::string>{"-file", "FDLEVEL.WAD", "-deh",
                                                                 "FDLEVEL.DEH", "-skill", "3"}));
    const auto parsed =
        launcher::parse_recent(launcher::choices_text_lines(read_file("DOOM/zrecent.txt")));
    ASSERT_TRUE(parsed.launches) << parsed.problem;
    std::vector<std::string> summaries;
    for (const launcher::Choices& c : *parsed.launches)
        summaries.push_back(launcher::recent_summary(c));
    // Three launches have been made but two entries are expected: a repeated launch moves its
    // entry to the top and does not add another.
    EXPECT_EQ(summaries, (std::vector<std::string>{"FDLEVEL.ZIP FDLEVEL.WAD, skill 3",
                                                   "the plain game, skill 3"}));
}

// The archive or the WAD gone since: F5 puts back what is left and says
// what is not; `zorpel --again` starts nothing and says why.
TEST_F(ChoicesTest, WhatHasGoneSinceALaunchIsSaidAndAgainStartsNothing) {
    open_launcher(1);
    choose_archive_by_keys("FDLEVEL.ZIP");
    click("cmdLaunch");
    ASSERT_EQ(games_started_.size(), 1u) << messages_of(headless_);
    run_the_batch();
    fs::remove(host("DOOM/_zorpel_.cho"));
    // Both cases spoil the archive, so its bytes are kept and written back at the start of each
    // pass.
    const std::string archive = read_file("WADS/FDLEVEL.ZIP");

    struct Case {
        const char* what;
        std::function<void()> take_away;
        // The lines expected in the message, in order. A missing archive is listed by itself and
        // again with its WAD; if only the WAD is missing there is one line. The patch that went
        // with it is not listed in either case.
        std::vector<std::string> gone;
    };
    const Case cases[] = {
        {"the archive",
         [this] { fs::remove(host("WADS/FDLEVEL.ZIP")); },
         {"FDLEVEL.ZIP", "FDLEVEL.ZIP FDLEVEL.WAD"}},
        {"the WAD",
         [this] {
             fs::remove(host("WADS/FDLEVEL.ZIP"));
             make_zip("FDLEVEL.ZIP", {{"README.TXT", "x"}});
         },
         {"FDLEVEL.ZIP FDLEVEL.WAD"}},
    };
    const std::string nl(forms::msgbox::kLineBreak);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        write_file("WADS/FDLEVEL.ZIP", archive);
        c.take_away();
        std::string listed;
        for (const std::string& g : c.gone) listed += nl + "  " + g;

        auto again = std::make_unique<Sitting>(root_);
        again->headless.app.form("Dm_mdi").show();
        launcher::launch_again(again->program);
        EXPECT_TRUE(again->games.empty());
        EXPECT_EQ(messages_of(again->headless), "|The Last Launch Is Not Started Again." + nl +
                                                    "These Are Gone Since:" + listed + "\n");
        // The check for missing files has to come before anything is written: a refused repeat
        // must leave no hand-off batch behind.
        EXPECT_FALSE(fs::exists(host("DOOM/_zorpel_.bat")));

        std::unique_ptr<Sitting> f5 = start_again();
        // The list still has its one entry, as the refused repeat changed nothing. Enter picks it,
        // and since nothing of it is left to choose the launcher falls back to the plain game.
        f5->headless.on_idle([&] { f5->headless.enter(); });
        f5->headless.key(terminal::Key::F5);
        EXPECT_EQ(messages_of(f5->headless),
                  "|These Are Gone Since That Launch And Were Not Chosen Again:" + listed + "\n");
        EXPECT_EQ(f5->launcher().label("lblWadBox").caption(), "Just DOOM");
    }
}

// No list, a damaged one, or no file of its own: the start says nothing,
// F5 and `zorpel --again` say it once and start nothing, and the next
// launch begins a new list.
TEST_F(ChoicesTest, ARecentListThatCannotBeUsedStopsNothing) {
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> make;
        std::string message;
    };
    const Case cases[] = {
        {"none", [](const fs::path&) {}, "No Launch Has Been Made From Here Yet."},
        {"a damaged entry",
         [](const fs::path& p) {
             std::ofstream(p, std::ios::binary)
                 << "ZORPEL RECENT 1\r\nZORPEL CHOICES 1\r\nslot=9\r\n";
         },
         "The Recent Launches Can't Be Used: launch 1, line 2 reads \"slot=9\"."},
        {"another file's text",
         [](const fs::path& p) { std::ofstream(p, std::ios::binary) << "ZORPEL CHOICES 1\r\n"; },
         "The Recent Launches Can't Be Used: it does not begin with \"ZORPEL RECENT 1\"."},
        {"a FIFO", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); },
         "The Recent Launches Can't Be Used: it is not a file of its own."},
        {"far too long",
         [](const fs::path& p) {
             std::ofstream(p, std::ios::binary)
                 << "ZORPEL RECENT 1\r\n" + std::string(70 * 1024, 'x') + "\r\n";
         },
         "The Recent Launches Can't Be Used: it is longer than any such file."},
    };
    write_config(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path file = host("DOOM/zrecent.txt");
        c.make(file);
        std::unique_ptr<Sitting> next = start_again();
        EXPECT_EQ(messages_of(next->headless), "");
        next->headless.key(terminal::Key::F5);
        EXPECT_FALSE(next->headless.app.form("Recent").visible());
        launcher::launch_again(next->program);
        // The same text is expected twice, once from F5 and once from launch_again, and nothing
        // from the start before them.
        EXPECT_EQ(messages_of(next->headless), "|" + c.message + "\n|" + c.message + "\n");
        EXPECT_TRUE(next->games.empty());

        next->headless.click(next->launcher().control("cmdLaunch"));
        ASSERT_EQ(next->games.size(), 1u) << messages_of(next->headless);
        const auto parsed =
            launcher::parse_recent(launcher::choices_text_lines(read_file("DOOM/zrecent.txt")));
        ASSERT_TRUE(parsed.launches) << parsed.problem;
        // The unusable list is replaced, not added to, so the new one holds just this launch.
        EXPECT_EQ(parsed.launches->size(), 1u);
        run_the_batch();
        fs::remove(host("DOOM/_zorpel_.cho"));
        fs::remove(file);
    }
}

}  // namespace
}  // namespace zorpel::testing
