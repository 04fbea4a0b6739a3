// Every add-on its own engine, driven like a player: the DOOM directory's
// engine list and the add-ons' engines read at the start, F4's dialog that
// gives the chosen add-on an engine and a level (first offered what its
// text's card asks for), zaddons.txt, and what Launch writes beside the DOS
// line and the command row shows.
#include "launcher/engine_choice.h"

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "launcher/zipcont_fixture.h"

namespace zorpel::testing {
namespace {

namespace fs = std::filesystem;

constexpr const char* kEngineList =
    "; ZORPEL's engines: engine=NAME PATH, default=NAME\r\n"
    "default=chocolate-doom\r\n"
    "engine=chocolate-doom /usr/games/chocolate-doom\r\n"
    "engine=dsda-doom /usr/games/dsda-doom\r\n"
    "engine=woof /usr/games/woof\r\n";

std::string card_text(const std::string& engine) {
    return "Title                   : Boom Town\r\n"
           "Game                    : DOOM\r\n"
           "Advanced engine needed  : " +
           engine + "\r\n";
}

// BOOM.ZIP, whose text asks for MBF21, and PLAIN.ZIP, whose text asks for
// nothing; the engine list in C:\DOOM unless a test writes its own.
class EngineChoiceTest : public ZipcontFixture {
  protected:
    void SetUp() override {
        make_zip("BOOM.ZIP", {{"BOOM.WAD", tiny_wad("E1M1")}, {"BOOM.TXT", card_text("MBF21")}});
        make_zip("PLAIN.ZIP", {{"PLAIN.WAD", tiny_wad("E1M2")}, {"PLAIN.TXT", card_text("None")}});
        write_game_executables();
    }

    void start(const char* engine_list = kEngineList) {
        if (engine_list) write_file("DOOM/zengines.txt", engine_list);
        open_launcher();
    }

    forms::Form& dialog() { return form(std::string(launcher::kEngineChoiceForm)); }
    forms::ComboBox& engine_box() { return dialog().combo_box("cmboEngine"); }
    forms::ComboBox& level_box() { return dialog().combo_box("cmboComplevel"); }

    // What the dialog shows as it opens.
    struct Shown {
        std::string addon, engine, level, proposal;
        std::vector<std::string> engines, levels;
        bool level_enabled = false;
        std::string screen;  // the dialog's rows as the player sees them
    };

    // F4 in the launcher; `steps` run while the dialog waits for keys, the
    // last one closes it.
    Shown press_f4(std::function<void()> steps) {
        Shown shown;
        headless_.on_idle([&, steps = std::move(steps)] {
            shown = {dialog().label("lblAddonName").caption(),
                     engine_box().text(),
                     level_box().text(),
                     dialog().label("lblProposal").caption(),
                     engine_box().items(),
                     level_box().items(),
                     level_box().enabled(),
                     headless_.screen_text(15, 14)};
            steps();
        });
        headless_.key(terminal::Key::F4);
        headless_.run_until_idle();
        EXPECT_FALSE(dialog().visible());
        return shown;
    }
    void click_ok() { headless_.click(dialog().control("cmdOK"), 1, 1); }

    void launch() {
        games_started_.clear();
        click("cmdLaunch");
        headless_.run_until_idle();
    }
    std::string host_options() const { return read_file("DOOM/_zorpel_.eng"); }
};

TEST_F(EngineChoiceTest, TheCardsProposalIsOfferedKeptByOkAndRunByTheLaunch) {
    start();
    choose_archive_by_keys("BOOM.ZIP");
    // With no engine of its own the card's proposal runs, before any OK.
    EXPECT_EQ(command_row(), "DOOM.EXE -file BOOM.WAD -skill 3  [dsda-doom -complevel 21]");

    const Shown shown = press_f4([&] { click_ok(); });
    EXPECT_EQ(shown.addon, "BOOM.ZIP");
    EXPECT_EQ(shown.engines, (std::vector<std::string>{"Default: chocolate-doom", "chocolate-doom",
                                                       "dsda-doom", "woof"}));
    EXPECT_EQ(shown.engine, "dsda-doom");
    EXPECT_EQ(shown.level, "21");
    EXPECT_EQ(shown.levels,
              (std::vector<std::string>{"The engine's own", "2", "3", "4", "9", "11", "21"}));
    EXPECT_EQ(shown.proposal, "The Card Asks For: MBF21");
    for (const char* seen :
         {"Add-on:   BOOM.ZIP", "Engine:   dsda-doom", "Level:    21", "The Card Asks For: MBF21"})
        EXPECT_NE(shown.screen.find(seen), std::string::npos) << seen << "\n" << shown.screen;
    EXPECT_FALSE(fs::exists(host("DOOM/BOOM.TXT"))) << "the text read for the card is gone";
    EXPECT_TRUE(headless_.message_boxes().empty());

    EXPECT_EQ(read_file("DOOM/zaddons.txt"),
              "; ZORPEL's add-on engines: addon=ARCHIVE ENGINE [LEVEL]\r\n"
              "addon=BOOM.ZIP dsda-doom 21\r\n");
    EXPECT_EQ(command_row(), "DOOM.EXE -file BOOM.WAD -skill 3  [dsda-doom -complevel 21]");
    launch();
    EXPECT_EQ(host_options(), "savedir=ADDONS/BOOM\r\nengine=dsda-doom\r\ncomplevel=21\r\n");
    EXPECT_EQ(read_file("DOOM/zengines.txt"), kEngineList) << "the list is only read";
}

TEST_F(EngineChoiceTest, ThePlayerChoosesAnotherEngineAndLevelByKeysOrGoesBackToTheDefault) {
    write_file("DOOM/zaddons.txt", "addon=BOOM.ZIP dsda-doom 21\r\naddon=OTHER.ZIP woof\r\n");
    start();
    choose_archive_by_keys("BOOM.ZIP");

    // The archive's own choice is shown, not the card's: Down onto woof,
    // whose levels come into the list, Tab, Down twice onto "boom".
    Shown shown = press_f4([&] {
        headless_.down();
        headless_.tab();
        headless_.down().down();
        click_ok();
    });
    EXPECT_EQ(shown.engine, "dsda-doom");
    EXPECT_EQ(shown.level, "21");
    EXPECT_EQ(shown.proposal, "");
    EXPECT_EQ(read_file("DOOM/zaddons.txt"),
              "; ZORPEL's add-on engines: addon=ARCHIVE ENGINE [LEVEL]\r\n"
              "addon=BOOM.ZIP woof boom\r\n"
              "addon=OTHER.ZIP woof\r\n");
    EXPECT_EQ(command_row(), "DOOM.EXE -file BOOM.WAD -skill 3  [woof -complevel boom]");

    // An engine without levels: the level list holds only the engine's own.
    shown = press_f4([&] {
        engine_box().set_text("chocolate-doom");
        EXPECT_EQ(level_box().items(), (std::vector<std::string>{"The engine's own"}));
        EXPECT_FALSE(level_box().enabled());
        headless_.esc();
    });
    EXPECT_EQ(shown.levels.size(), 11u);
    EXPECT_TRUE(shown.level_enabled);
    EXPECT_NE(read_file("DOOM/zaddons.txt").find("addon=BOOM.ZIP woof boom\r\n"), std::string::npos)
        << "Esc keeps nothing";

    // The default entry, chosen over what the card asks for, is kept by
    // name: without a line the card's proposal would run again.
    press_f4([&] {
        engine_box().set_list_index(0);
        click_ok();
    });
    EXPECT_EQ(read_file("DOOM/zaddons.txt"),
              "; ZORPEL's add-on engines: addon=ARCHIVE ENGINE [LEVEL]\r\n"
              "addon=BOOM.ZIP chocolate-doom\r\naddon=OTHER.ZIP woof\r\n");
    launch();
    EXPECT_EQ(host_options(), "savedir=ADDONS/BOOM\r\nengine=chocolate-doom\r\n")
        << "the default is the list's";
}

TEST_F(EngineChoiceTest, NoProposalWithoutAnAdvancedEngineAndNoDialogWithoutAnAddonOrAList) {
    start();
    choose_archive_by_keys("PLAIN.ZIP");
    const Shown shown = press_f4([&] { headless_.esc(); });
    EXPECT_EQ(shown.engine, "Default: chocolate-doom");
    EXPECT_EQ(shown.level, "The engine's own");
    EXPECT_FALSE(shown.level_enabled);
    EXPECT_EQ(shown.proposal, "");
    EXPECT_FALSE(fs::exists(host("DOOM/zaddons.txt")));

    click("cmdClearLaunch");
    headless_.run_until_idle();
    headless_.key(terminal::Key::F4);
    headless_.run_until_idle();
    EXPECT_EQ(titles_and_texts(), (std::vector<std::string>{"|Pick An Add-On First."}));
    EXPECT_EQ(command_row(), "DOOM.EXE -skill 3  [chocolate-doom]");
    launch();
    EXPECT_EQ(host_options(), "engine=chocolate-doom\r\n")
        << "the plain game names its engine only";
}

// F4 opens a focused drop-down list, as everywhere; elsewhere in the
// launcher it is the engine dialog's.
TEST_F(EngineChoiceTest, F4StillOpensTheFocusedDropDownList) {
    start();
    choose_archive_by_keys("BOOM.ZIP");
    forms::DriveList& drives = launcher().drive_list("DriveBox");
    tab_to(drives);
    headless_.key(terminal::Key::F4);
    headless_.run_until_idle();
    EXPECT_TRUE(drives.dropped_down());
    EXPECT_FALSE(dialog().visible());
    EXPECT_TRUE(headless_.message_boxes().empty());
}

TEST_F(EngineChoiceTest, WithoutAnEngineListTheLauncherIsAsItWas) {
    start(nullptr);
    choose_archive_by_keys("BOOM.ZIP");
    headless_.key(terminal::Key::F4);
    headless_.run_until_idle();
    EXPECT_EQ(titles_and_texts(),
              (std::vector<std::string>{"|" + std::string(launcher::kNoEngineList)}));
    EXPECT_FALSE(dialog().visible());
    EXPECT_EQ(command_row(), "DOOM.EXE -file BOOM.WAD -skill 3");
    EXPECT_FALSE(form("Config").control("cmboEngine").visible());
    launch();
    EXPECT_EQ(host_options(), "savedir=ADDONS/BOOM\r\n");
}

// A file of ours that is damaged, too long or no file of its own costs one
// message at the start and is read as none; nothing from it reaches the
// engine, and the start goes on.
struct DamagedCase {
    const char* why;
    std::string engines;  // zengines.txt; "->" followed by a path: a link to it
    std::string addons;   // zaddons.txt, "" for none
    std::string message;
    bool list_read;  // the engine list is used
};

class DamagedEngineFilesTest : public EngineChoiceTest,
                               public ::testing::WithParamInterface<DamagedCase> {};

TEST_P(DamagedEngineFilesTest, IsOneMessageAndReadAsNone) {
    const DamagedCase& c = GetParam();
    if (c.engines.starts_with("->")) {
        fs::create_symlink(c.engines.substr(2), host("DOOM/zengines.txt"));
    } else {
        write_file("DOOM/zengines.txt", c.engines);
    }
    if (!c.addons.empty()) write_file("DOOM/zaddons.txt", c.addons);
    write_config(1);
    form("Dm_mdi").show();
    headless_.run_until_idle();
    EXPECT_EQ(titles_and_texts(), (std::vector<std::string>{"|" + c.message}));
    EXPECT_TRUE(launcher().visible());
    headless_.clear_message_boxes();

    choose_archive_by_keys("PLAIN.ZIP");
    EXPECT_EQ(command_row(), c.list_read ? "DOOM.EXE -file PLAIN.WAD -skill 3  [chocolate-doom]"
                                         : "DOOM.EXE -file PLAIN.WAD -skill 3");
    launch();
    EXPECT_EQ(host_options(), c.list_read ? "savedir=ADDONS/PLAIN\r\nengine=chocolate-doom\r\n"
                                          : "savedir=ADDONS/PLAIN\r\n");
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(EngineChoice, DamagedEngineFilesTest, ::testing::Values(
    DamagedCase{"bad list",     "engine=woof\r\n", "",
                "zengines.txt Was Not Used: line 1: an engine without a path.", false},
    DamagedCase{"list link",    "->/dev/zero", "",
                "zengines.txt Was Not Used: it is not a file of its own.", false},
    DamagedCase{"bad level",    kEngineList, "addon=PLAIN.ZIP dsda-doom mbf21\r\n",
                "zaddons.txt Was Not Used: line 1: a level the engine does not take.", true},
    DamagedCase{"shell word",   kEngineList, "addon=PLAIN.ZIP $(reboot)\r\n",
                "zaddons.txt Was Not Used: line 1: a bad engine name.", true},
    DamagedCase{"huge file",    kEngineList, std::string(100 * 1024, ';'),
                "zaddons.txt Was Not Used: it is too long.", true}),
    [](const ::testing::TestParamInfo<DamagedCase>& info) {
        std::string name = info.param.why;
        for (char& ch : name) if (ch == ' ') ch = '_';
        return name;
    });
// clang-format on

// dsda-doom and prboom-plus refuse to record without a compatibility level:
// the launch says so before anything is extracted, and one given with F4
// lets the recording start.
TEST_F(EngineChoiceTest, ABoomEngineRecordsOnlyWithALevel) {
    start(
        "default=dsda-doom\r\nengine=dsda-doom /usr/games/dsda-doom\r\n"
        "engine=woof /usr/games/woof\r\n");
    choose_archive_by_keys("PLAIN.ZIP");
    click("chkRecordDemo");
    launcher().text_box("txtRecordDemo").set_text("TAKE1");
    launch();
    EXPECT_EQ(titles_and_texts(),
              (std::vector<std::string>{
                  "|Can't Launch: dsda-doom Records Only At A Compatibility Level: Give "
                  "PLAIN.ZIP One With F4."}));
    EXPECT_TRUE(games_started_.empty());
    EXPECT_FALSE(fs::exists(host("DOOM/PLAIN.WAD"))) << "nothing is extracted";
    headless_.clear_message_boxes();

    press_f4([&] {
        engine_box().set_text("dsda-doom");
        level_box().set_text("2");
        click_ok();
    });
    launch();
    EXPECT_TRUE(headless_.message_boxes().empty()) << titles_and_texts().back();
    EXPECT_EQ(games_started_.size(), 1u);
    EXPECT_EQ(host_options(), "savedir=ADDONS/PLAIN\r\nengine=dsda-doom\r\ncomplevel=2\r\n");
}

// An engine the list no longer holds runs nowhere: the default runs, and
// the level it was given goes with it.
TEST_F(EngineChoiceTest, AnEngineTheListDoesNotHoldGivesWayToTheDefault) {
    write_file("DOOM/zaddons.txt", "addon=PLAIN.ZIP prboom-plus 11\r\n");
    start();
    choose_archive_by_keys("PLAIN.ZIP");
    EXPECT_EQ(command_row(), "DOOM.EXE -file PLAIN.WAD -skill 3  [chocolate-doom]");
    launch();
    EXPECT_EQ(host_options(), "savedir=ADDONS/PLAIN\r\nengine=chocolate-doom\r\n");
}

}  // namespace
}  // namespace zorpel::testing
