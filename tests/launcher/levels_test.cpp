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

// The chosen level's map beside the list: the room's walls bright, the
// step across it dim, fitted into the box inside its border.
TEST_F(LevelsTest, TheChosenLevelsMapIsDrawnBesideTheList) {
    const std::vector<std::pair<int, int>> room = {{0, 0},   {512, 0}, {512, 512},
                                                   {0, 512}, {0, 64},  {512, 64}};
    WadWriter wad;
    wad.level("MAP01", {}, {});
    wad.level("MAP02", room,
              {{0, 1, false}, {1, 2, false}, {2, 3, false}, {3, 0, false}, {4, 5, true}});
    make_zip("ROOM.ZIP", {{"ROOM.WAD", wad.bytes()}});
    open_launcher(2);
    headless_.driver.set_utf8(false);  // half blocks; in UTF-8 braille (card_test.cpp)
    choose_archive_by_keys("ROOM.ZIP");

    std::vector<std::string> first, second, attrs;
    std::string caption;
    // Keys typed in an idle action are taken once it returns: one step each.
    headless_.on_idle([&] {
        first = headless_.text_lines();
        headless_.down();
    });
    headless_.on_idle([&] {
        second = headless_.text_lines();
        attrs = headless_.attr_lines();
        caption = levels().label("lblLevel").caption();
        headless_.esc();
    });
    headless_.key(terminal::Key::F2);
    const forms::PictureBox& box = levels().picture_box("picLevel");
    const auto [top, left] = headless_.cell_of(box, 1, 1);  // inside the border
    const int rows = box.height() - 2, cols = box.width() - 2;
    auto cells = [&](const std::vector<std::string>& lines, int row) {
        std::string out;
        std::size_t at = 0;
        const std::string& line = lines[static_cast<std::size_t>(row)];
        for (int col = 0; col < left + cols; ++col) {
            std::size_t next = at + 1;
            while (next < line.size() && (line[next] & 0xC0) == 0x80) ++next;
            if (col >= left) out += line.substr(at, next - at);
            at = next;
        }
        return out;
    };
    EXPECT_EQ(caption, "MAP02");
    for (int row = 0; row < rows; ++row)
        EXPECT_EQ(cells(first, top + row).find_first_not_of(' '), std::string::npos)
            << "MAP01 has no lines: a blank box, row " << row;
    // 15 rows of 30 pixels: the room is 30 x 30 pixels, centred in 39 columns.
    ASSERT_EQ(rows, 15);
    ASSERT_EQ(cols, 39);
    EXPECT_EQ(cells(second, top), "     █▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀█    ");
    EXPECT_EQ(cells(second, top + 7), "     █                            █    ");
    EXPECT_EQ(cells(second, top + 14), "     █▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄█    ");
    auto attr = [&](int row, int col) {
        return attrs[static_cast<std::size_t>(top + row)].substr(
            static_cast<std::size_t>(2 * (left + col)), 2);
    };
    EXPECT_EQ(attr(0, 5), "0f") << "a wall: bright white on black";
    EXPECT_EQ(attr(14, 10), "0f");
    EXPECT_EQ(attr(0, 0), "08") << "the box's own colours";
    int step_row = -1;
    for (int row = 1; row < rows - 1; ++row) {
        if (cells(second, top + row).find("▄▄▄") != std::string::npos) step_row = row;
    }
    ASSERT_GT(step_row, 0) << "the step's line is drawn";
    EXPECT_EQ(attr(step_row, 10), "08") << "a two-sided line: dark grey";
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

// F2 belongs to the launcher: with the launcher closed (and over a dialog,
// where the program's keys do not reach) it opens nothing.
TEST_F(LevelsTest, F2DoesNothingWhileTheLauncherIsNotInFront) {
    open_launcher(1);
    launcher().hide();
    headless_.run_until_idle();
    headless_.key(terminal::Key::F2);
    form("Editgame").show(forms::ShowMode::Modeless);
    headless_.run_until_idle();
    headless_.key(terminal::Key::F2);
    EXPECT_TRUE(headless_.message_boxes().empty()) << titles_and_texts().front();
    EXPECT_FALSE(levels().visible());
}

// A WAD label put back from the choices of the last game is read once,
// quietly, from its own archive (the launch's game follows its levels):
// F2 lists its levels without taking it out again.
TEST_F(LevelsTest, F2ListsAWadLabelPutBackFromTheLastGame) {
    make_zip("BACK.ZIP", {{"BACK.WAD", WadWriter().level("MAP07", {}, {}).bytes()}});
    make_zip("OTHER.ZIP", {{"README.TXT", "x"}});
    open_launcher(2);
    choose_archive_by_keys("OTHER.ZIP");
    program_.restoring_choices = true;
    program_.single_wad_archive = "BACK.ZIP";
    launcher().label("lblWadBox").set_caption("BACK.WAD");
    program_.restoring_choices = false;
    const std::vector<std::string> read_once = {"pkunzip -e -o C:\\WADS\\BACK.ZIP BACK.WAD>NUL"};
    EXPECT_EQ(commands_starting("pkunzip -e"), read_once);

    std::vector<std::string> shown;
    press_f2([&] {
        shown = levels().list_box("lstLevels").items();
        headless_.esc();
    });
    EXPECT_EQ(shown, std::vector<std::string>{"MAP07"});
    EXPECT_EQ(commands_starting("pkunzip -e"), read_once);
}

// Multi-WAD mode without Auto Warp: each collected WAD is read once for
// the launch's game, the first one's levels kept; F2 reads nothing more.
TEST_F(LevelsTest, F2InMultiWadModeListsTheFirstCollectedWad) {
    make_zip("TWO.ZIP", {{"A.WAD", WadWriter().level("E1M4", {}, {}).level("E1M5", {}, {}).bytes()},
                         {"B.WAD", WadWriter().level("E3M1", {}, {}).bytes()}});
    open_launcher(1);
    headless_.click(launcher().option_button("optMultiLaunch"));
    choose_archive_by_keys("TWO.ZIP");
    dbl_click_entry(launcher().list_box("ZipList"), "A.WAD");
    dbl_click_entry(launcher().list_box("ZipList"), "B.WAD");
    const std::vector<std::string> read_once = {"pkunzip -e -o C:\\WADS\\TWO.ZIP A.WAD>NUL",
                                                "pkunzip -e -o C:\\WADS\\TWO.ZIP B.WAD>NUL"};
    EXPECT_EQ(commands_starting("pkunzip -e"), read_once);

    for (int time = 0; time < 2; ++time) {
        std::vector<std::string> shown;
        press_f2([&] {
            shown = levels().list_box("lstLevels").items();
            headless_.esc();
        });
        EXPECT_EQ(shown, (std::vector<std::string>{"E1M4", "E1M5"}));
    }
    EXPECT_EQ(commands_starting("pkunzip -e"), read_once);
}

}  // namespace
}  // namespace zorpel::testing
