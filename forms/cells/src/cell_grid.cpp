/*
 * Stores a character screen as one flat row-by-row array and turns it back into lines of text or
 * hex for inspection. Writers clip to the grid before they compute an index, because the index
 * itself is unchecked. Readers go through the same array, and the full text dump is built from the
 * single-row reader, so both show a cell the same way.
 */
#include "zorpel/cells/cell_grid.h"

#include <algorithm>

namespace zorpel::cells {

CellGrid::CellGrid(int rows, int cols)
    : rows_(std::max(rows, 0)),
      cols_(std::max(cols, 0)),
      cells_(static_cast<std::size_t>(rows_) * static_cast<std::size_t>(cols_)) {}

void CellGrid::put_text(int row, int col, std::string_view cp437, std::uint8_t attr) {
    if (row < 0 || row >= rows_) return;
    for (std::size_t i = 0; i < cp437.size(); ++i) {
        const long c = static_cast<long>(col) + static_cast<long>(i);
        if (c >= cols_) break;
        // Text starting left of the grid loses its head, not its place: "HELLO" at column -2 puts
        // "LLO" at column 0.
        if (c < 0) continue;
        cells_[index(row, static_cast<int>(c))] = Cell{static_cast<std::uint8_t>(cp437[i]), attr};
    }
}

void CellGrid::fill(int row, int col, int height, int width, Cell cell) {
    // The far edges below count from the unclipped origin: row -1 with height 3 fills rows 0 and
    // 1. A negative size fills nothing.
    const int top = std::max(row, 0);
    const int left = std::max(col, 0);
    // Computed in long so that huge sizes cannot overflow.
    const long bottom = std::min<long>(static_cast<long>(row) + height, rows_);
    const long right = std::min<long>(static_cast<long>(col) + width, cols_);
    for (int r = top; r < bottom; ++r)
        for (int c = left; c < right; ++c) cells_[index(r, c)] = cell;
}

void CellGrid::clear(Cell cell) {
    std::fill(cells_.begin(), cells_.end(), cell);
}

std::string CellGrid::text(int row, int col, int width) const {
    std::string out;
    if (row < 0 || row >= rows_) return out;
    const int left = std::max(col, 0);
    // Column -2 with width 5 gives the three cells 0 to 2, without padding for the clipped ones.
    const long right = std::min<long>(static_cast<long>(col) + width, cols_);
    for (int c = left; c < right; ++c) append_utf8(out, glyph_of(at(row, c)));
    return out;
}

std::vector<std::string> CellGrid::text_lines() const {
    std::vector<std::string> lines;
    lines.reserve(static_cast<std::size_t>(rows_));
    for (int r = 0; r < rows_; ++r) lines.push_back(text(r, 0, cols_));
    return lines;
}

std::vector<std::string> CellGrid::attr_lines() const {
    static constexpr char kHex[] = "0123456789abcdef";
    std::vector<std::string> lines;
    lines.reserve(static_cast<std::size_t>(rows_));
    for (int r = 0; r < rows_; ++r) {
        std::string line;
        line.reserve(static_cast<std::size_t>(cols_) * 2);
        for (int c = 0; c < cols_; ++c) {
            const std::uint8_t a = at(r, c).attr;
            line.push_back(kHex[a >> 4]);
            line.push_back(kHex[a & 0x0f]);
        }
        lines.push_back(std::move(line));
    }
    return lines;
}

}  // namespace zorpel::cells
