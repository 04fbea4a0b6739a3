/*
 * Checks how two cell grids are compared into runs of changed cells, and how a shadow copy of the
 * screen cuts each update to what differs. Expected runs read as row, first column, length. The
 * shadow keeps its state between calls, so the order of update, invalidate, resize and scrolled
 * decides what a later update returns.
 */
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
    // The grids share rows 0 and 1 and columns 0 and 1, so row 2 of the new grid, though filled,
    // gives no run.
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
    // After this the same grid costs all 50 x 80 = 4000 cells again.
    shadow.invalidate();
    EXPECT_EQ(cell_count(shadow.update(grid)), 4000u);
    EXPECT_EQ(shadow.shown(), grid);
}

TEST(ShadowScreen, PictureSmallerThanTheScreenLeavesTheRestBlank) {
    ShadowScreen shadow(2, 4);
    CellGrid small(1, 2);
    small.fill(0, 0, 1, 2, {'#', 0x1e});
    // The picture has 2 cells, but all 2 x 4 = 8 of the screen are sent.
    EXPECT_EQ(cell_count(shadow.update(small)), 8u);
    EXPECT_EQ(shadow.shown().text_lines(), (std::vector<std::string>{"##  ", "    "}));
    CellGrid big(5, 9);
    big.fill(0, 0, 5, 9, {'x', 0x07});
    EXPECT_EQ(cell_count(shadow.update(big)), 8u);  // only what fits the screen
    EXPECT_EQ(shadow.shown().text_lines(), (std::vector<std::string>{"xxxx", "xxxx"}));
    shadow.resize(3, 3);
    EXPECT_EQ(cell_count(shadow.update(big)), 9u);
}

// A window moved over a screen whose every row differs: the move is found
// both ways, and after the scroll only the rows that came in are sent.
TEST(ShadowScreen, FindsAPictureMovedByWholeRows) {
    // Row r reads "r" and first + r, so row 0 of screen(3) equals row 3 of screen(0).
    auto screen = [](int first) {
        CellGrid g(10, 4);
        for (int r = 0; r < 10; ++r) g.put_text(r, 0, "r" + std::to_string(first + r), 0x17);
        return g;
    };
    ShadowScreen shadow(10, 4);
    EXPECT_EQ(shadow.moved_rows(screen(0)), 0) << "nothing shown yet";
    shadow.update(screen(0));
    EXPECT_EQ(shadow.moved_rows(screen(0)), 0);
    EXPECT_EQ(shadow.moved_rows(screen(3)), 3) << "the window moved down: the picture up";
    EXPECT_EQ(shadow.moved_rows(screen(-2)), -2);
    CellGrid one_row = screen(0);
    one_row.put_text(4, 0, "key", 0x17);
    EXPECT_EQ(shadow.moved_rows(one_row), 0) << "a change of a few rows is no move";
    CellGrid other(10, 4);
    other.put_text(0, 0, "new", 0x17);
    EXPECT_EQ(shadow.moved_rows(other), 0) << "a new picture is no move";

    // Once the shadow counts the 3 rows as scrolled, rows 0 to 6 already match and only 7, 8 and 9
    // are sent.
    shadow.scrolled(3);
    const auto runs = shadow.update(screen(3));
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs.front().row, 7);
    EXPECT_EQ(runs.back().row, 9);
}

}  // namespace
}  // namespace zorpel::terminal
