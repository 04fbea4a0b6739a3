#include "zorpel/terminal/screen_diff.h"

#include <gtest/gtest.h>

namespace zorpel::terminal {
namespace {

using cells::Cell;
using cells::CellGrid;

TEST(DiffCells, FindsRunsOfChangedCellsPerRow) {
    CellGrid shown(3, 10), next(3, 10);
    next.put_text(0, 2, "abc", 0x07);
    next.put(0, 6, {'x', 0x07});
    next.put(1, 9, {' ', 0x17});      // same character, other colour
    next.put_text(2, 0, "  ", 0x07);  // same as before: no change
    EXPECT_EQ(diff_cells(shown, next), (std::vector<CellRun>{{0, 2, 3}, {0, 6, 1}, {1, 9, 1}}));
    EXPECT_TRUE(diff_cells(next, next).empty());
}

TEST(DiffCells, ComparesTheCommonAreaOfDifferentSizes) {
    CellGrid shown(2, 3), next(3, 2);
    next.fill(0, 0, 3, 2, {'#', 0x07});
    EXPECT_EQ(diff_cells(shown, next), (std::vector<CellRun>{{0, 0, 2}, {1, 0, 2}}));
}

TEST(ShadowScreen, FirstPictureSendsEverythingThenOnlyChanges) {
    ShadowScreen shadow(50, 80);
    CellGrid grid;
    EXPECT_EQ(cell_count(shadow.update(grid)), 4000u);
    EXPECT_EQ(cell_count(shadow.update(grid)), 0u);
    grid.put(49, 79, {'z', 0x4f});
    EXPECT_EQ(shadow.update(grid), (std::vector<CellRun>{{49, 79, 1}}));
    EXPECT_EQ(shadow.shown(), grid);
    shadow.invalidate();
    EXPECT_EQ(cell_count(shadow.update(grid)), 4000u);
    EXPECT_EQ(shadow.shown(), grid);
}

TEST(ShadowScreen, PictureSmallerThanTheScreenLeavesTheRestBlank) {
    ShadowScreen shadow(2, 4);
    CellGrid small(1, 2);
    small.fill(0, 0, 1, 2, {'#', 0x1e});
    EXPECT_EQ(cell_count(shadow.update(small)), 8u);
    EXPECT_EQ(shadow.shown().text_lines(), (std::vector<std::string>{"##  ", "    "}));
    CellGrid big(5, 9);
    big.fill(0, 0, 5, 9, {'x', 0x07});
    EXPECT_EQ(cell_count(shadow.update(big)), 8u);  // only what fits the screen
    EXPECT_EQ(shadow.shown().text_lines(), (std::vector<std::string>{"xxxx", "xxxx"}));
    shadow.resize(3, 3);
    EXPECT_EQ(cell_count(shadow.update(big)), 9u);
}

}  // namespace
}  // namespace zorpel::terminal
