#include "zorpel/terminal/viewport.h"

#include <algorithm>

namespace zorpel::terminal {
namespace {

using cells::kScreenCols;
using cells::kScreenRows;

// One axis of following: the window [start, start + length) over a screen of
// `total` cells, the target [at, at + size), its focused part and the spot
// within the part that must show when the part is larger than the window.
using Span = std::optional<std::pair<int, int>>;
int follow_axis(int start, int length, int total, int at, int size, Span part, bool fresh,
                Span spot) {
    auto bring_in = [&](int a, int n) {
        // Only what is larger than the window: one exactly as wide fits.
        if (n > length) {
            // Larger than the window: any part of it will do, else its start.
            const bool overlaps = start < a + n && a < start + length;
            return overlaps ? start : a;
        }
        if (a < start) return a;
        if (a + n > start + length) return a + n - length;
        return start;
    };
    if (size <= length) {
        start = bring_in(at, size);
    } else {
        if (fresh) start = at;
        if (part && spot && part->second > length) {
            // The part's start as far as the spot, when both fit; else the spot.
            const int through = spot->first + spot->second - part->first;
            start = through <= length ? bring_in(part->first, through)
                                      : bring_in(spot->first, spot->second);
        } else if (part) {
            start = bring_in(part->first, part->second);
        } else if (start + length <= at || start >= at + size) {
            start = at;
        }
    }
    return std::clamp(start, 0, std::max(0, total - length));
}

// Where a thumb of a track of `track` cells lies for a window at `start`
// of `length` cells over `total`: first cell and length.
std::pair<int, int> thumb(int track, int start, int length, int total) {
    if (track <= 0) return {0, 0};
    // Half the divisor is added to round to nearest. A track of 24 for 24 cells out of 50 gives
    // (576 + 25) / 50 = 12; at start 13, halfway along the range of 26, the first cell is (156 +
    // 13) / 26 = 6. At the last start the thumb touches the end of the track.
    const int size = std::clamp((track * length + total / 2) / total, 1, track);
    const int range = total - length;
    const int first = range > 0 ? ((track - size) * start + range / 2) / range : 0;
    return {first, size};
}

}  // namespace

Viewport::Viewport(Size terminal) {
    set_terminal(terminal);
}

void Viewport::set_terminal(Size terminal) {
    terminal_ = terminal;
    lay_out(0);
    if (kept_ && (vbar_ || hbar_)) {
        // The kept rows come off the window; the indicator this may bring
        // (a terminal of 50 rows) narrows them, hence a second pass.
        for (int pass = 0; pass < 2; ++pass) {
            const int width = std::max(1, kept_width());
            const int cells = kept_->width * std::max(1, kept_->height);
            lay_out(std::clamp((cells + width - 1) / width, 1, std::max(1, terminal.rows / 3)));
        }
    }
    clamp();
}

// The window for a terminal whose last rows (above a horizontal indicator)
// show the kept part.
void Viewport::lay_out(int kept_rows) {
    const int rows = terminal_.rows - kept_rows;
    rows_ = std::clamp(rows, 0, kScreenRows);
    cols_ = std::clamp(terminal_.cols, 0, kScreenCols);
    vbar_ = rows_ < kScreenRows;
    hbar_ = cols_ < kScreenCols;
    // With both indicators over the picture the window is one smaller each
    // way, so that every cell of the screen can still be brought into view.
    // With one alone it lies over the picture's edge (80 x 24: column 79),
    // or beside the picture in a larger terminal.
    if (vbar_ && hbar_) {
        rows_ = std::max(1, rows_ - 1);
        cols_ = std::max(1, cols_ - 1);
    }
    origin_row_ = std::max(0, (rows - kScreenRows) / 2);
    origin_col_ = std::max(0, (terminal_.cols - kScreenCols) / 2);
    kept_rows_ = kept_rows;
    kept_row_ = terminal_.rows - (hbar_ ? 1 : 0) - kept_rows;
}

// Columns of the picture that no indicator covers.
int Viewport::kept_width() const {
    return std::min(kScreenCols, terminal_.cols - origin_col_ - (vbar_ ? 1 : 0));
}

bool Viewport::set_kept(std::optional<Area> kept) {
    if (kept && (kept->width <= 0 || kept->height <= 0)) kept.reset();
    if (kept == kept_) return false;
    kept_ = kept;
    const int rows = rows_, cols = cols_, krows = kept_rows_;
    set_terminal(terminal_);
    return rows != rows_ || cols != cols_ || krows != kept_rows_;
}

bool Viewport::on_kept(int row, int col) const {
    return kept_rows_ > 0 && row >= kept_row_ && row < kept_row_ + kept_rows_ && col >= 0 &&
           col < terminal_.cols && !on_indicator(row, col);
}

bool Viewport::too_small() const {
    return terminal_.rows < kMinTerminalRows || terminal_.cols < kMinTerminalCols;
}

bool Viewport::whole_screen() const {
    return terminal_.rows == kScreenRows && terminal_.cols == kScreenCols;
}

void Viewport::clamp() {
    top_ = std::clamp(top_, 0, std::max(0, kScreenRows - rows_));
    left_ = std::clamp(left_, 0, std::max(0, kScreenCols - cols_));
}

// The comparison is made after clamping, so scrolling against an edge returns false.
bool Viewport::scroll_to(int top, int left) {
    const int old_top = top_, old_left = left_;
    top_ = top;
    left_ = left;
    clamp();
    return top_ != old_top || left_ != old_left;
}

bool Viewport::scroll_by(int rows, int cols) {
    return scroll_to(top_ + rows, left_ + cols);
}

void Viewport::follow(const Area& whole, std::optional<Area> part, bool fresh,
                      std::optional<Area> spot) {
    Span part_rows, part_cols, spot_rows, spot_cols;
    if (part && part->height > 0 && part->width > 0) {
        part_rows = std::pair{part->row, part->height};
        part_cols = std::pair{part->col, part->width};
    }
    if (spot && spot->height > 0 && spot->width > 0) {
        spot_rows = std::pair{spot->row, spot->height};
        spot_cols = std::pair{spot->col, spot->width};
    }
    top_ =
        follow_axis(top_, rows_, kScreenRows, whole.row, whole.height, part_rows, fresh, spot_rows);
    left_ =
        follow_axis(left_, cols_, kScreenCols, whole.col, whole.width, part_cols, fresh, spot_cols);
}

// There is no range check: a position in the margin around a centred picture gives coordinates
// outside the screen.
std::pair<int, int> Viewport::to_screen(int row, int col) const {
    return {row - origin_row_ + top_, col - origin_col_ + left_};
}

std::optional<std::pair<int, int>> Viewport::to_terminal(int row, int col) const {
    if (row < top_ || row >= top_ + rows_ || col < left_ || col >= left_ + cols_)
        return std::nullopt;
    const int r = row - top_ + origin_row_, c = col - left_ + origin_col_;
    if (on_indicator(r, c) || on_kept(r, c)) return std::nullopt;
    return std::pair{r, c};
}

bool Viewport::on_indicator(int row, int col) const {
    const int last_row = terminal_.rows - 1, last_col = terminal_.cols - 1;
    if (vbar_ && col == last_col && row >= 0 && row <= last_row) return true;
    return hbar_ && row == last_row && col >= 0 && col <= last_col;
}

// Gives the rows and columns to scroll for a click on an indicator. A page is one cell less than
// the window, so one line stays in view as a guide; a click on the thumb gives no movement.
std::pair<int, int> Viewport::indicator_page(int row, int col) const {
    const int last_row = terminal_.rows - 1, last_col = terminal_.cols - 1;
    const int vtrack = terminal_.rows - (hbar_ ? 1 : 0);
    const int htrack = terminal_.cols - (vbar_ ? 1 : 0);
    // With both indicators shown each track stops one cell short, so the corner belongs to neither
    // and gives no movement.
    if (vbar_ && col == last_col && row < vtrack) {
        const auto [first, size] = thumb(vtrack, top_, rows_, kScreenRows);
        if (row < first) return {-std::max(1, rows_ - 1), 0};
        if (row >= first + size) return {std::max(1, rows_ - 1), 0};
        return {0, 0};
    }
    if (hbar_ && row == last_row && col < htrack) {
        const auto [first, size] = thumb(htrack, left_, cols_, kScreenCols);
        if (col < first) return {0, -std::max(1, cols_ - 1)};
        if (col >= first + size) return {0, std::max(1, cols_ - 1)};
    }
    return {0, 0};
}

void Viewport::compose(const cells::CellGrid& screen, cells::CellGrid& out,
                       std::uint8_t indicator_attr) const {
    if (out.rows() != terminal_.rows || out.cols() != terminal_.cols)
        out = cells::CellGrid(std::max(0, terminal_.rows), std::max(0, terminal_.cols));
    out.clear(kDefaultColoursCell);
    // The picture: as many cells as the terminal has beyond the origin, down
    // to the kept rows.
    const int picture_end = kept_rows_ > 0 ? kept_row_ : terminal_.rows;
    const int shown_rows = std::min(picture_end - origin_row_, kScreenRows - top_);
    const int shown_cols = std::min(terminal_.cols - origin_col_, kScreenCols - left_);
    for (int r = 0; r < shown_rows; ++r)
        for (int c = 0; c < shown_cols; ++c)
            if (screen.contains(top_ + r, left_ + c))
                out.put(origin_row_ + r, origin_col_ + c, screen.at(top_ + r, left_ + c));
    if (kept_rows_ > 0 && kept_) compose_kept(screen, out);
    const int last_row = terminal_.rows - 1, last_col = terminal_.cols - 1;
    if (vbar_) {
        const int track = terminal_.rows - (hbar_ ? 1 : 0);
        const auto [first, size] = thumb(track, top_, rows_, kScreenRows);
        for (int r = 0; r < track; ++r) {
            const bool in_thumb = r >= first && r < first + size;
            out.put(r, last_col,
                    {in_thumb ? cells::box::kBlock : cells::box::kShadeLight, indicator_attr});
        }
    }
    if (hbar_) {
        const int track = terminal_.cols - (vbar_ ? 1 : 0);
        const auto [first, size] = thumb(track, left_, cols_, kScreenCols);
        for (int c = 0; c < track; ++c) {
            const bool in_thumb = c >= first && c < first + size;
            out.put(last_row, c,
                    {in_thumb ? cells::box::kBlock : cells::box::kShadeLight, indicator_attr});
        }
    }
}

// The kept part's cells, row after row, wrapped to the picture's width; the
// rest of its rows blank in the colours of its last cell.
void Viewport::compose_kept(const cells::CellGrid& screen, cells::CellGrid& out) const {
    const int width = std::max(1, kept_width());
    const int total = width * kept_rows_;
    cells::Cell last{' ', kDefaultColoursCell.attr};
    int at = 0;
    for (int r = 0; r < kept_->height; ++r)
        for (int c = 0; c < kept_->width && at < total; ++c, ++at) {
            if (screen.contains(kept_->row + r, kept_->col + c))
                last = screen.at(kept_->row + r, kept_->col + c);
            out.put(kept_row_ + at / width, origin_col_ + at % width, last);
        }
    for (; at < total; ++at)
        out.put(kept_row_ + at / width, origin_col_ + at % width, cells::Cell{' ', last.attr});
}

}  // namespace zorpel::terminal
