/*
 * Draws into small CellGrid objects and reads them back as text lines and as attribute lines. Each
 * cell holds a code page 437 byte and a colour byte, and the attribute lines show the latter as
 * two hex digits per cell. Writes that reach past an edge must be cut, not rejected.
 */
#include "zorpel/cells/cell_grid.h"

#include <gtest/gtest.h>

namespace zorpel::cells {
namespace {

TEST(CellGrid, StartsBlankLightGreyOnBlackAt80x50) {
    CellGrid grid;
    EXPECT_EQ(grid.rows(), 50);
    EXPECT_EQ(grid.cols(), 80);
    EXPECT_EQ(grid.at(49, 79), (Cell{' ', 0x07}));
    EXPECT_EQ(grid.text_lines().size(), 50u);
    EXPECT_EQ(grid.text_lines()[0], std::string(80, ' '));
    for (std::size_t i = 0; i < 160; i += 2) EXPECT_EQ(grid.attr_lines()[49].substr(i, 2), "07");
}

TEST(CellGrid, WritesOutsideTheGridAreClipped) {
    CellGrid grid(3, 5);
    grid.put(-1, 0, {'x', 0x1f});
    grid.put(0, 5, {'x', 0x1f});
    grid.put(3, 0, {'x', 0x1f});
    // 'a' and 'b' fall on columns -2 and -1, 'c' to 'g' fill the row, and 'h' is cut.
    grid.put_text(1, -2, "abcdefgh", 0x70);  // starts left of the grid, runs off the right
    grid.put_text(5, 0, "zz", 0x70);
    grid.fill(2, 3, 100, 100, {'#', 0x4e});
    grid.fill(-10, -10, 5, 5, {'!', 0x4e});  // wholly outside
    EXPECT_EQ(grid.text_lines(), (std::vector<std::string>{"     ", "cdefg", "   ##"}));
    EXPECT_EQ(grid.attr_lines(),
              (std::vector<std::string>{"0707070707", "7070707070", "0707074e4e"}));
}

TEST(CellGrid, FillWithHugeSizesDoesNotOverflow) {
    CellGrid grid(4, 4);
    // Start plus size would overflow an int here, so the extent must be limited before it is
    // added.
    grid.fill(1, 1, 0x7fffffff, 0x7fffffff, {'*', 0x07});
    EXPECT_EQ(grid.text_lines(), (std::vector<std::string>{"    ", " ***", " ***", " ***"}));
}

TEST(CellGrid, TextLinesShowCodePage437AsUnicode) {
    CellGrid grid(1, 6);
    grid.put_text(0, 0, "\xC9\xCD\xBB\x0E\x10\x1E", 0x07);
    EXPECT_EQ(grid.text_lines()[0], "╔═╗♫►▲");
    EXPECT_EQ(grid.text(0, 1, 2), "═╗");
    // The length is cut at the row's end: two cells remain from column 4.
    EXPECT_EQ(grid.text(0, 4, 10), "►▲");
    EXPECT_EQ(grid.text(1, 0, 3), "");
}

TEST(CellGrid, EqualityComparesEveryCell) {
    CellGrid a(2, 2), b(2, 2);
    EXPECT_EQ(a, b);
    b.put(1, 1, {' ', 0x17});
    EXPECT_NE(a, b);
    EXPECT_NE(CellGrid(2, 2), CellGrid(2, 3));
}

TEST(CellGrid, AttributeHelpersSplitTheByte) {
    constexpr auto a = make_attr(kBlue, kYellow);
    static_assert(a == 0x1e);
    EXPECT_EQ(attr_back(a), kBlue);
    EXPECT_EQ(attr_fore(a), kYellow);
    // Both values are reduced to 0xf before they are combined.
    EXPECT_EQ(make_attr(0x1f, 0x2f), 0xff);  // out-of-range nibbles are masked
}

}  // namespace
}  // namespace zorpel::cells
