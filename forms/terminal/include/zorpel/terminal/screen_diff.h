#pragma once
// What a screen shows versus what it should show: the part of redrawing that
// is the same for every backend, kept free of any terminal so it can be
// tested alone.

#include <cstddef>
#include <vector>

#include "zorpel/cells/cell_grid.h"

namespace zorpel::terminal {

// `length` consecutive cells of one row, from `col` on, that must be sent.
struct CellRun {
    int row = 0;
    int col = 0;
    int length = 0;
    friend bool operator==(const CellRun&, const CellRun&) = default;
};

// Runs of cells in which `next` differs from `shown`, row by row, left to
// right. Grids of different sizes are compared over their common area.
std::vector<CellRun> diff_cells(const cells::CellGrid& shown, const cells::CellGrid& next);

// A copy of what the screen shows. update() tells which cells to send for
// the next picture and takes it as shown; after invalidate() (the screen was
// cleared or lent to another program) every cell is sent once.
class ShadowScreen {
  public:
    explicit ShadowScreen(int rows = cells::kScreenRows, int cols = cells::kScreenCols);

    int rows() const { return shown_.rows(); }
    int cols() const { return shown_.cols(); }
    const cells::CellGrid& shown() const { return shown_; }

    // Runs to send so that the screen shows `next` (its cells outside the
    // screen are dropped).
    std::vector<CellRun> update(const cells::CellGrid& next);
    void invalidate() { valid_ = false; }
    // How many rows `next` is the shown picture moved by, when most of the
    // screen changes and most of it is the picture moved (a window scrolled
    // over a larger screen): positive when it moved up, as a terminal
    // scrolls forward; 0 when it is no such move.
    int moved_rows(const cells::CellGrid& next) const;
    // The terminal scrolled its whole screen by `lines` (positive: forward):
    // the shown rows follow, the rows scrolled in are blanks in the default
    // colours (kDefaultColoursCell).
    void scrolled(int lines);
    // The terminal cleared its screen to blanks in the default colours:
    // only cells other than kDefaultColoursCell need sending.
    void cleared();
    // A new screen size: everything is sent anew.
    void resize(int rows, int cols);

  private:
    cells::CellGrid shown_;
    bool valid_ = false;
};

std::size_t cell_count(const std::vector<CellRun>& runs);

}  // namespace zorpel::terminal
