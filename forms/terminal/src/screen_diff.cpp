/*
 * Keeps a copy of what the terminal shows and reports, as runs of cells, where the next picture
 * differs. update() also copies the new cells into the shadow, so the runs it returns count as
 * drawn and must be sent. moved_rows() merely detects a vertical shift; once the terminal has been
 * scrolled by that amount, scrolled() shifts the shadow likewise, and a following update() finds
 * just the remaining differences.
 */
#include "zorpel/terminal/screen_diff.h"

#include <algorithm>
#include <cstring>

#include "zorpel/terminal/viewport.h"

namespace zorpel::terminal {

// Rows are compared as bytes: a cell is its three bytes, no padding.
static_assert(sizeof(cells::Cell) == 3);

namespace {

// Relies on a row's cells lying side by side and on both grids having at least `cols` columns.
bool same_row(const cells::CellGrid& a, int row_a, const cells::CellGrid& b, int row_b, int cols) {
    return std::memcmp(&a.at(row_a, 0), &b.at(row_b, 0),
                       sizeof(cells::Cell) * static_cast<std::size_t>(cols)) == 0;
}

}  // namespace

// Covers only the area both grids share. Runs come in row order and never touch: if columns 3, 4,
// 5 and 9 of row r differ, the result is {r, 3, 3} and {r, 9, 1}.
std::vector<CellRun> diff_cells(const cells::CellGrid& shown, const cells::CellGrid& next) {
    std::vector<CellRun> runs;
    const int rows = std::min(shown.rows(), next.rows());
    const int cols = std::min(shown.cols(), next.cols());
    if (cols <= 0) return runs;
    for (int r = 0; r < rows; ++r) {
        // Most rows are unchanged; one block compare settles them.
        if (same_row(shown, r, next, r, cols)) continue;
        int c = 0;
        while (c < cols) {
            if (shown.at(r, c) == next.at(r, c)) {
                ++c;
                continue;
            }
            const int start = c;
            while (c < cols && !(shown.at(r, c) == next.at(r, c))) ++c;
            runs.push_back({r, start, c - start});
        }
    }
    return runs;
}

ShadowScreen::ShadowScreen(int rows, int cols) : shown_(rows, cols) {}

std::vector<CellRun> ShadowScreen::update(const cells::CellGrid& next) {
    std::vector<CellRun> runs;
    if (valid_) {
        runs = diff_cells(shown_, next);
    } else {
        // Unknown screen contents: send every cell, the parts `next` does not
        // cover as blanks.
        for (int r = 0; r < shown_.rows(); ++r) runs.push_back({r, 0, shown_.cols()});
        // Cells beyond `next` are in the runs but are not copied below, so what clear() leaves
        // stands for them.
        shown_.clear();
        valid_ = true;
    }
    const int rows = std::min(shown_.rows(), next.rows());
    const int cols = std::min(shown_.cols(), next.cols());
    for (const auto& run : runs)
        for (int c = run.col; c < run.col + run.length; ++c)
            if (run.row < rows && c < cols) shown_.put(run.row, c, next.at(run.row, c));
    return runs;
}

// A result k > 0 means that shown row r + k reappears at row r, so the picture went up; -k means
// it went down. 0 means no shift worth using.
int ShadowScreen::moved_rows(const cells::CellGrid& next) const {
    const int rows = shown_.rows(), cols = shown_.cols();
    if (!valid_ || next.rows() != rows || next.cols() != cols || rows < 4) return 0;
    // A key changes a few rows: those frames are not looked at further.
    int changed = 0;
    for (int r = 0; r < rows; ++r)
        if (!same_row(shown_, r, next, r, cols)) ++changed;
    if (changed < rows / 2) return 0;
    for (int k = 1; k <= rows / 2; ++k) {
        int up = 0, down = 0;
        for (int r = 0; r + k < rows; ++r) {
            if (same_row(shown_, r + k, next, r, cols)) ++up;
            if (same_row(shown_, r, next, r + k, cols)) ++down;
        }
        // A quarter of the overlapping rows may differ: with 25 rows and k = 1, 18 of 24 must
        // match. The smallest k that passes wins, and up is tried before down.
        const int enough = (rows - k) * 3 / 4;
        if (up >= enough) return k;
        if (down >= enough) return -k;
    }
    return 0;
}

void ShadowScreen::scrolled(int lines) {
    const int rows = shown_.rows(), cols = shown_.cols();
    if (lines == 0 || cols <= 0) return;
    cells::CellGrid moved(rows, cols);
    moved.clear(kDefaultColoursCell);
    for (int r = 0; r < rows; ++r) {
        // For lines = 2, row 0 takes old row 2 and the last two rows stay blank in default
        // colours, in line with the reset FrameWriter::scroll() sends first.
        const int from = r + lines;
        if (from < 0 || from >= rows) continue;
        for (int c = 0; c < cols; ++c) moved.put(r, c, shown_.at(from, c));
    }
    shown_ = std::move(moved);
}

// Contents are known after a clear, so the next update() sends differences even if the shadow was
// invalid before.
void ShadowScreen::cleared() {
    shown_.clear(kDefaultColoursCell);
    valid_ = true;
}

void ShadowScreen::resize(int rows, int cols) {
    shown_ = cells::CellGrid(rows, cols);
    valid_ = false;
}

std::size_t cell_count(const std::vector<CellRun>& runs) {
    std::size_t n = 0;
    for (const auto& run : runs) n += static_cast<std::size_t>(run.length);
    return n;
}

}  // namespace zorpel::terminal
