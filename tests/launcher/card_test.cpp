// The archive's card in the launcher, driven like a player: its line at the
// top of the launcher when an archive is chosen, the whole card with the
// first level's map on F6, and the game it names for the launch.
#include "launcher/card.h"

#include <string>
#include <vector>

#include "launcher/zipcont_fixture.h"
#include "support/wad_writer.h"

namespace zorpel::testing {
namespace {

const std::string kCard =
    "Title                   : Fortress of Dawn\r\n"
    "Author                  : A. Mapper\r\n"
    "Description             : Two maps in a castle by the sea.\r\n"
    "                          Hard on UV.\r\n"
    "\r\n"
    "Game                    : DOOM 2\r\n"
    "Map #                   : MAP01-MAP02\r\n"
    "Advanced engine needed  : Boom\r\n";

class CardTest : public ZipcontFixture {
  protected:
    forms::Form& card() { return form("Card"); }
    std::string card_line() { return launcher().label("lblCard").caption(); }

    // F6 in the launcher; `script` runs once the card box waits for keys.
    void press_f6(std::function<void()> script) {
        headless_.on_idle(std::move(script));
        headless_.key(terminal::Key::F6);
    }

    // The rows of the card box's picture, inside its border, as UTF-8.
    std::vector<std::string> picture_rows() {
        const forms::PictureBox& box = card().picture_box("picCardLevel");
        const auto [top, left] = headless_.cell_of(box, 1, 1);
        const std::vector<std::string> lines = headless_.text_lines();
        std::vector<std::string> rows;
        for (int row = 0; row < box.height() - 2; ++row) {
            const std::string& line = lines[static_cast<std::size_t>(top + row)];
            std::string out;
            std::size_t at = 0;
            for (int col = 0; col < left + box.width() - 2; ++col) {
                std::size_t next = at + 1;
                while (next < line.size() && (line[next] & 0xC0) == 0x80) ++next;
                if (col >= left) out += line.substr(at, next - at);
                at = next;
            }
            rows.push_back(out);
        }
        return rows;
    }
};

// An archive whose text carries the template: the line sums it up with the
// WAD's own number of maps; F6 shows all of it and the first map in braille.
TEST_F(CardTest, AnArchiveWithATemplateShowsItsCardAndItsFirstMap) {
    WadWriter wad;
    wad.room_with_a_pillar("MAP01");
    wad.level("MAP02", {}, {});
    make_zip("FDAWN.ZIP", {{"FDAWN.WAD", wad.bytes()}, {"FDAWN.TXT", kCard}}, "A comment");
    open_launcher(2);
    choose_archive_by_keys("FDAWN.ZIP");
    EXPECT_EQ(card_line(), "Fortress of Dawn by A. Mapper - DOOM 2 - 2 Maps - Boom");
    EXPECT_TRUE(headless_.screen_contains("Fortress of Dawn by A. Mapper"));
    EXPECT_EQ(commands_starting("pkunzip -h"),
              std::vector<std::string>{"pkunzip -h -e -o C:\\WADS\\FDAWN.ZIP FDAWN.TXT>NUL"});
    EXPECT_TRUE(commands_starting("pkunzip -e -o C:\\WADS\\FDAWN.ZIP FDAWN.TXT").empty());
    EXPECT_FALSE(std::filesystem::exists(host("DOOM/FDAWN.TXT")))
        << "the text's copy is gone again";

    std::vector<std::string> picture;
    bool shown = false;
    std::string level;
    press_f6([&] {
        shown = headless_.screen_contains("Title   : Fortress of Dawn") &&
                headless_.screen_contains("Maps    : 2 (MAP01-MAP02)") &&
                headless_.screen_contains("Engine  : Boom") &&
                headless_.screen_contains("  Hard on UV.");
        picture = picture_rows();
        level = card().label("lblCardLevel").caption();
        headless_.esc();
    });
    EXPECT_TRUE(shown);
    EXPECT_FALSE(card().visible()) << "Esc closes the card";
    EXPECT_EQ(level, "MAP01");
    // 16 x 70 cells: 64 x 64 dots of room, centred; the corners are braille.
    ASSERT_EQ(picture.size(), 16u);
    const std::string first = picture.front(), last = picture.back();
    EXPECT_NE(first.find("\u284F"), std::string::npos) << first;  // north-west corner ⡏
    EXPECT_NE(first.find("\u28B9"), std::string::npos) << first;  // north-east corner ⢹
    EXPECT_NE(last.find("\u28C7"), std::string::npos) << last;    // south-west corner ⣇
    EXPECT_EQ(first.find("\u2580"), std::string::npos) << "no half blocks in UTF-8";
}

// A screen without UTF-8 gets the half blocks in the card's picture.
TEST_F(CardTest, WithoutUtf8TheCardsMapIsInHalfBlocks) {
    WadWriter wad;
    wad.room_with_a_pillar("MAP01");
    make_zip("FDAWN.ZIP", {{"FDAWN.WAD", wad.bytes()}, {"FDAWN.TXT", kCard}});
    open_launcher(2);
    headless_.driver.set_utf8(false);
    choose_archive_by_keys("FDAWN.ZIP");
    std::vector<std::string> picture;
    press_f6([&] {
        picture = picture_rows();
        headless_.esc();
    });
    ASSERT_FALSE(picture.empty());
    EXPECT_NE(picture.front().find("\u2588\u2580\u2580"), std::string::npos) << picture.front();
    for (const std::string& row : picture)
        EXPECT_EQ(row.find("\xE2\xA0"), std::string::npos) << "no braille: " << row;
}

// Without the template: the host's long name of the archive and its
// comment, in the line and in the box; F6 without an archive says so.
TEST_F(CardTest, AnArchiveWithoutATemplateShowsItsLongNameAndComment) {
    make_zip("Castle Of Dawn.zip",
             {{"CASTLE.WAD", WadWriter().level("E1M1", {}, {}).bytes()},
              {"README.TXT", "Just play it.\r\n"}},
             "By the sea");
    open_launcher(1);
    headless_.key(terminal::Key::F6);
    EXPECT_EQ(titles_and_texts(), std::vector<std::string>{"|Pick An Archive First."});
    headless_.clear_message_boxes();

    choose_archive_by_keys("CASTLE~1.ZIP");
    EXPECT_EQ(card_line(), "Castle Of Dawn.zip - By the sea - 1 Map");
    std::string text;
    press_f6([&] {
        text = card().label("lblCardText").caption();
        headless_.esc();
    });
    EXPECT_NE(text.find("File    : Castle Of Dawn.zip"), std::string::npos) << text;
    EXPECT_NE(text.find("Comment : By the sea"), std::string::npos) << text;

    // Another directory: no archive on show, no card.
    launcher().dir_list("DirectoryBox").set_path("C:\\DOOM");
    headless_.run_until_idle();
    EXPECT_EQ(card_line(), "");
}

// F6 belongs to the launcher: with the launcher closed, or over a dialog,
// it opens nothing.
TEST_F(CardTest, F6DoesNothingWhileTheLauncherIsNotInFront) {
    make_zip("FDAWN.ZIP", {{"FDAWN.WAD", WadWriter().bytes()}, {"FDAWN.TXT", kCard}});
    open_launcher(1);
    choose_archive_by_keys("FDAWN.ZIP");
    launcher().hide();
    headless_.run_until_idle();
    headless_.key(terminal::Key::F6);
    form("Editgame").show(forms::ShowMode::Modeless);
    headless_.run_until_idle();
    headless_.key(terminal::Key::F6);
    EXPECT_TRUE(headless_.message_boxes().empty());
    EXPECT_FALSE(card().visible());
}

// A card's title is found by the file box's search once the card is read.
TEST_F(CardTest, TheFileBoxSearchFindsAnArchiveByItsCardsTitle) {
    make_zip("ALPHA.ZIP", {{"A.WAD", WadWriter().bytes()}});
    make_zip("FDAWN.ZIP", {{"FDAWN.WAD", WadWriter().bytes()}, {"FDAWN.TXT", kCard}});
    open_launcher(1);
    choose_archive_by_keys("FDAWN.ZIP");
    forms::FileList& files = launcher().file_list("FileBox");
    headless_.key(terminal::Key::Home);
    ASSERT_EQ(files.file_name(), "ALPHA.ZIP");
    headless_.type("/of dawn");
    EXPECT_TRUE(headless_.screen_contains("Find:of dawn"));
    EXPECT_EQ(files.file_name(), "FDAWN.ZIP");
}

// A 10 MB text: only its head is taken out of the archive (pkunzip -h), and
// the card at its top is read from it.
TEST_F(CardTest, ALongTextCostsOnlyItsHead) {
    std::string text = kCard;
    while (text.size() < 10'000'000) text += "More text about the maps, line after line.\r\n";
    make_zip("BIGTEXT.ZIP", {{"BIGTEXT.TXT", text}, {"MAPS.WAD", WadWriter().bytes()}});
    open_launcher(1);
    // The copy's size, looked at right after the extraction, before the
    // card reader reads and deletes it.
    std::uintmax_t copy_size = 0;
    auto real = program_.runner;
    program_.runner = [&, real](std::string_view line) {
        const int code = real(line);
        if (line.starts_with("pkunzip -h "))
            copy_size = std::filesystem::file_size(host("DOOM/BIGTEXT.TXT"));
        return code;
    };
    choose_archive_by_keys("BIGTEXT.ZIP");
    EXPECT_EQ(copy_size, 65536u);
    EXPECT_EQ(card_line(), "Fortress of Dawn by A. Mapper - DOOM 2 - Boom");
    EXPECT_FALSE(std::filesystem::exists(host("DOOM/BIGTEXT.TXT")));
}

// The card names the game where the WAD's levels leave it open (both kinds
// here); a WAD of one game's levels only keeps that game.
TEST_F(CardTest, TheCardsGameIsTheLaunchsWhereTheLevelsDoNotDecide) {
    write_game_executables();
    const std::string both = WadWriter().level("E1M1", {}, {}).level("MAP01", {}, {}).bytes();
    const std::string episodes = WadWriter().level("E1M1", {}, {}).bytes();
    make_zip("BOTH.ZIP", {{"BOTH.WAD", both}, {"BOTH.TXT", kCard}});
    make_zip("EPIS.ZIP", {{"EPIS.WAD", episodes}, {"EPIS.TXT", kCard}});
    make_zip("NOCARD.ZIP", {{"NOCARD.WAD", both}});
    open_launcher(1);
    choose_archive_by_keys("BOTH.ZIP");
    EXPECT_TRUE(command_row().starts_with("DOOM2.EXE ")) << command_row();
    choose_archive_by_keys("EPIS.ZIP");
    EXPECT_TRUE(command_row().starts_with("DOOM.EXE ")) << "its levels decide: " << command_row();
    choose_archive_by_keys("NOCARD.ZIP");
    EXPECT_TRUE(command_row().starts_with("DOOM.EXE ")) << "Configure's game: " << command_row();
}

}  // namespace
}  // namespace zorpel::testing
