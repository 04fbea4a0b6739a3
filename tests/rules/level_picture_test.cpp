/*
 * Checks how a level's lines are drawn into a grid of text cells, once with braille dots and once
 * with half blocks. A small hand-made WAD is read by the real level reader, and the geometry that
 * comes out is handed to the drawing functions with a size in rows, then columns. The pictures are
 * compared row by row against literal ones, characters and ink apart, where B is bright ink, d is
 * dim ink and a blank is no ink. The last two tests build their geometry from vertices and lines
 * by hand, to reach shapes and sizes the room doesn't have.
 */
#include "rules/level_picture.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "support/wad_writer.h"

namespace zorpel::launcher {
namespace {

using zorpel::testing::WadWriter;

// The tests' hand-made level (WadWriter::room_with_a_pillar), as read.
LevelGeometry room_with_a_pillar() {
    const std::string wad = WadWriter().room_with_a_pillar("MAP01").bytes();
    // The reader captures the WAD's bytes by reference, so it may be called only while `wad`
    // lives. Here the levels are read before the function returns, and the geometry is returned by
    // value.
    const WadReader read = [&wad](std::uint64_t offset,
                                  std::uint64_t size) -> std::optional<std::string> {
        return wad.substr(static_cast<std::size_t>(offset), static_cast<std::size_t>(size));
    };
    WadLevels levels = read_wad_levels(read, wad.size(), LevelGame::Doom2);
    // An EXPECT, since ASSERT can't be used in a function that returns a value. With no level
    // read, the empty geometry below makes the golden comparison fail instead of touching a
    // missing element.
    EXPECT_EQ(levels.levels.size(), 1u);
    return levels.levels.empty() ? LevelGeometry{} : levels.levels.front().geometry;
}

// Ends each row with a bar, so that trailing blanks can be seen and counted in a failure message.
std::string joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& line : lines) out += line + "|\n";
    return out;
}

// The same room in braille: 2 x 4 dots a cell, 32 x 32 dots in 16 x 8
// cells. The step's cells are dim; the south wall's cells bright.
TEST(LevelPicture, ARoomWithAPillarInBrailleMatchesItsGoldenPicture) {
    const BraillePicture picture = draw_level_braille(room_with_a_pillar(), 8, 16);
    // clang-format off
    const std::vector<std::string> text = {
        "⡏⠉⠉⠉⠉⠉⠉⠉⠉⠉⠉⠉⠉⠉⠉⢹",
        "⡇              ⢸",
        "⡇              ⢸",
        "⡇     ⡏⠉⠉⢹     ⢸",
        "⡇     ⣇⣀⣀⣸     ⢸",
        "⡇              ⢸",
        "⣇⣀⣀⣀⣀⣀⣀⣀⣀⣀⣀⣀⣀⣀⣀⣸",
        "⣇⣀⣀⣀⣀⣀⣀⣀⣀⣀⣀⣀⣀⣀⣀⣸",
    };
    // A cell has one ink for all its dots, and bright wins over dim. So both ends of the step's
    // row are B: those cells hold dots of the side walls as well.
    const std::vector<std::string> ink = {
        "BBBBBBBBBBBBBBBB",
        "B              B",
        "B              B",
        "B     BBBB     B",
        "B     BBBB     B",
        "B              B",
        "BddddddddddddddB",
        "BBBBBBBBBBBBBBBB",
    };
    // clang-format on
    EXPECT_EQ(picture.text_lines(), text) << joined(picture.text_lines());
    EXPECT_EQ(picture.ink_lines(), ink) << joined(picture.ink_lines());
    // Dot n is bit n - 1, so dots 1, 2, 3, 4 and 7 give 1 + 2 + 4 + 8 + 64 = 0x4F. Dots 1, 2, 3
    // and 7 are the west wall, 1 and 4 the north wall.
    EXPECT_EQ(picture.at(0, 0).dots, 0x4F);  // the north-west corner: dots 1 2 3 4 7
    // An empty level or box draws nothing.
    EXPECT_EQ(draw_level_braille(LevelGeometry{}, 2, 3).text_lines(),
              (std::vector<std::string>{"   ", "   "}));
    EXPECT_TRUE(draw_level_braille(room_with_a_pillar(), 0, 5).cells.empty());
}

TEST(LevelPicture, ARoomWithAPillarMatchesItsGoldenPicture) {
    // Each cell stacks two pixels, so 12 rows by 24 columns make 24 x 24 square pixels. The pillar
    // spans pixel rows 9 to 14: row 9 is the lower half of text row 4, row 14 the upper half of
    // text row 7.
    const MapPicture picture = draw_level(room_with_a_pillar(), 12, 24);
    // clang-format off
    const std::vector<std::string> text = {
        "█▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀█",
        "█                      █",
        "█                      █",
        "█                      █",
        "█        ▄▄▄▄▄▄        █",
        "█        █    █        █",
        "█        █    █        █",
        "█        ▀▀▀▀▀▀        █",
        "█                      █",
        "█                      █",
        "█▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀█",
        "█▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄█",
    };
    const std::vector<std::string> ink = {
        "BBBBBBBBBBBBBBBBBBBBBBBB",
        "B                      B",
        "B                      B",
        "B                      B",
        "B        BBBBBB        B",
        "B        B    B        B",
        "B        B    B        B",
        "B        BBBBBB        B",
        "B                      B",
        "B                      B",
        "BddddddddddddddddddddddB",
        "BBBBBBBBBBBBBBBBBBBBBBBB",
    };
    // clang-format on
    EXPECT_EQ(picture.text_lines(), text) << joined(picture.text_lines());
    EXPECT_EQ(picture.ink_lines(), ink) << joined(picture.ink_lines());
    // The arguments are row, then column. These three cells hold only the upper pixel, only the
    // lower one, and both.
    EXPECT_EQ(picture.at(0, 1).ch(), kUpperHalf);
    EXPECT_EQ(picture.at(11, 1).ch(), kLowerHalf);
    EXPECT_EQ(picture.at(5, 0).ch(), kFullBlock);
}

TEST(LevelPicture, AWideLevelKeepsItsAspectAndStaysCentred) {
    // 1024 x 256 units in 24 x 24 pixels: 24 wide, 6 high (pixels 9 to 14),
    // centred; its west edge is two-sided.
    const LevelGeometry wide{{{0, 0}, {1024, 0}, {1024, 256}, {0, 256}},
                             {{0, 1, false}, {1, 2, false}, {2, 3, false}, {3, 0, true}}};
    // clang-format off
    const std::vector<std::string> text = {
        "", "", "", "",
        "▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄",
        "█                      █",
        "█                      █",
        "▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀",
        "", "", "", "",
    };
    // The two-sided west edge is dim only where it stands alone. In its corner cells it shares a
    // pixel with a one-sided wall, and the bright ink wins.
    const std::vector<std::string> ink = {
        "", "", "", "",
        "BBBBBBBBBBBBBBBBBBBBBBBB",
        "d                      B",
        "d                      B",
        "BBBBBBBBBBBBBBBBBBBBBBBB",
        "", "", "", "",
    };
    // clang-format on
    const MapPicture picture = draw_level(wide, 12, 24);
    // Work on copies, so the failure messages below still show the picture as drawn. Only rows
    // that are blank throughout are emptied, to match the "" of the golden rows. Rows with ink
    // keep their blanks and must match to the last column.
    std::vector<std::string> shown_text = picture.text_lines(), shown_ink = picture.ink_lines();
    for (auto* lines : {&shown_text, &shown_ink}) {
        for (std::string& line : *lines) {
            if (line.find_first_not_of(' ') == std::string::npos) line.clear();
        }
    }
    EXPECT_EQ(shown_text, text) << joined(picture.text_lines());
    EXPECT_EQ(shown_ink, ink) << joined(picture.ink_lines());
}

TEST(LevelPicture, OddLevelsAndBoxesGiveBlankOrClampedPictures) {
    struct Case {
        const char* what;
        LevelGeometry level;
        int rows, cols;
        int want_rows, want_cols;
        // -1 asks only for some ink, for the case whose size comes from the bounds.
        int inked;  // cells with ink
    };
    const LevelGeometry room = room_with_a_pillar();
    // One vertex spans no width and no height, so there is no extent to derive a scale from.
    const LevelGeometry point{{{5, 5}}, {{0, 0, false}}};
    // The corners lie 65535 units apart, more than a signed 16-bit difference can hold. In 20 x 20
    // pixels the diagonal inks one pixel in each column, hence 20 cells.
    const LevelGeometry far{{{-32768, -32768}, {32767, 32767}}, {{0, 1, false}}};
    const Case cases[] = {
        {"no lines", {{{0, 0}}, {}}, 4, 8, 4, 8, 0},
        {"a line of one vertex: one pixel in the middle", point, 4, 8, 4, 8, 1},
        {"the farthest corners: a diagonal", far, 10, 20, 10, 20, 20},
        {"no cells", room, 0, 0, 0, 0, 0},
        {"negative sizes", room, -3, -9, 0, 0, 0},
        {"a box larger than the bound", room, 100000, 100000, kMaxPictureRows, kMaxPictureCols, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const MapPicture picture = draw_level(c.level, c.rows, c.cols);
        EXPECT_EQ(picture.rows, c.want_rows);
        EXPECT_EQ(picture.cols, c.want_cols);
        // The cell vector must match the size the picture reports. Negative sizes count as 0, so
        // those pictures have no cells at all.
        ASSERT_EQ(picture.cells.size(), static_cast<std::size_t>(c.want_rows * c.want_cols));
        const auto inked = std::count_if(picture.cells.begin(), picture.cells.end(),
                                         [](const MapCell& cell) { return cell.ch() != ' '; });
        if (c.inked >= 0) {
            EXPECT_EQ(inked, c.inked);
        } else {
            EXPECT_GT(inked, 0);
        }
    }
}

}  // namespace
}  // namespace zorpel::launcher
