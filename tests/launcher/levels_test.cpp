// The level list (F2 in the launcher), driven like a player: every level of
// the WAD shown with its name, and the chosen one made the warp target.
#include "launcher/levels.h"

#include <string>
#include <vector>

#include "launcher/zipcont_fixture.h"
#include "support/wad_writer.h"

namespace zorpel::testing {
namespace {

class LevelsTest : public ZipcontFixture {
  protected:
    forms::Form& levels() { return form("Levels"); }

    // F2 in the launcher; `script` runs once the level list waits for keys.
    void press_f2(std::function<void()> script) {
        headless_.on_idle(std::move(script));
        headless_.key(terminal::Key::F2);
    }
};

TEST_F(LevelsTest, F2ListsEveryMapWithItsNameAndWarpsToTheChosenOne) {
    WadWriter wad;
    for (const char* marker : {"MAP01", "MAP02", "MAP03", "MAP12"}) wad.level(marker, {}, {});
    wad.lump("MAPINFO", "map MAP02 \"The Courtyard\"\nmap MAP12 \"The Factory\"\n");
    make_zip("MEGA.ZIP", {{"MEGA.WAD", wad.bytes()}});
    open_launcher(2);
    choose_archive_by_keys("MEGA.ZIP");
    ASSERT_EQ(launcher().label("lblWadBox").caption(), "MEGA.WAD");

    std::vector<std::string> shown;
    bool on_screen = false;
    press_f2([&] {
        shown = levels().list_box("lstLevels").items();
        on_screen = headless_.screen_contains("MAP12 The Factory");
        headless_.down().down().down();
        headless_.enter();
    });
    EXPECT_EQ(shown, (std::vector<std::string>{"MAP01", "MAP02 The Courtyard", "MAP03",
                                               "MAP12 The Factory"}));
    EXPECT_TRUE(on_screen);
    EXPECT_FALSE(levels().visible()) << "Enter warps and closes the list";
    EXPECT_EQ(launcher().combo_box("cmboMission").text(), "12");
    EXPECT_EQ(launcher().check_box("chkWarp").value(), 1);
    EXPECT_EQ(program_.flags.Mission, "12");

    // Esc closes the list and changes nothing.
    press_f2([&] {
        headless_.down();
        headless_.esc();
    });
    EXPECT_FALSE(levels().visible());
    EXPECT_EQ(launcher().combo_box("cmboMission").text(), "12");
}

TEST_F(LevelsTest, F2WithoutAWadOrWithoutLevelsSaysSo) {
    make_zip("SOUNDS.ZIP", {{"SOUNDS.WAD", WadWriter().lump("DSPISTOL", "x").bytes()}});
    open_launcher(1);
    headless_.key(terminal::Key::F2);
    EXPECT_EQ(titles_and_texts(), std::vector<std::string>{"|Pick A WAD First."});
    EXPECT_FALSE(levels().visible());

    headless_.clear_message_boxes();
    choose_archive_by_keys("SOUNDS.ZIP");
    headless_.clear_message_boxes();
    headless_.key(terminal::Key::F2);
    EXPECT_EQ(titles_and_texts(),
              std::vector<std::string>{"Weirdness Abounds!|Weird Wad!! No Level Info Found."});
}

// Multi-WAD mode without Auto Warp: the first collected WAD is read when
// the list is asked for, and once.
TEST_F(LevelsTest, F2InMultiWadModeListsTheFirstCollectedWad) {
    make_zip("TWO.ZIP", {{"A.WAD", WadWriter().level("E1M4", {}, {}).level("E1M5", {}, {}).bytes()},
                         {"B.WAD", WadWriter().level("E3M1", {}, {}).bytes()}});
    open_launcher(1);
    headless_.click(launcher().option_button("optMultiLaunch"));
    choose_archive_by_keys("TWO.ZIP");
    dbl_click_entry(launcher().list_box("ZipList"), "A.WAD");
    dbl_click_entry(launcher().list_box("ZipList"), "B.WAD");
    EXPECT_TRUE(commands_starting("pkunzip -e").empty()) << "nothing read before it is asked for";

    for (int time = 0; time < 2; ++time) {
        std::vector<std::string> shown;
        press_f2([&] {
            shown = levels().list_box("lstLevels").items();
            headless_.esc();
        });
        EXPECT_EQ(shown, (std::vector<std::string>{"E1M4", "E1M5"}));
    }
    EXPECT_EQ(commands_starting("pkunzip -e"),
              std::vector<std::string>{"pkunzip -e -o C:\\WADS\\TWO.ZIP A.WAD>NUL"});
}

}  // namespace
}  // namespace zorpel::testing
