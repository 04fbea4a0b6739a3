/*
 * Decides which part of the fixed kScreenRows x kScreenCols screen a terminal shows, and draws it
 * with scroll indicators. set_terminal derives the window size, the indicators and the centring
 * origin; scrolling and follow then move top_ and left_ within the limits these set. to_screen,
 * to_terminal and compose all use the same origin and offset, so a change to one has to be carried
 * into the others. compose and indicator_page both take the thumb from thumb(), which keeps clicks
 * in step with the drawing.
 */
#include "zorpel/terminal/viewport.h"

#include <algorithm>

namespace zorpel::terminal {
namespace {

using cells::kScreenCols;
using cells::kScreenRows;

// One axis of following: the window [start, start + length) over a screen of
// `total` cells, the target [at, at + size) and its focused part.
int follow_axis(int start, int length, int total, int at, int size,
                std::optional<std::pair<int, int>> part, bool fresh) {
    auto bring_in = [&](int a, int n) {
        if (n >= length) {
            // Larger than the window: any part of it will do, else its start.
            const bool overlaps = start < a + n && a < start + length;
            return overlaps ? start : a;
        }
        // Moves by the least that shows the whole run: with a window of 10 at 0, a run of 3 at 12
        // gives 12 + 3 - 10 = 5. A run already in view leaves the window alone.
        if (a < start) return a;
        if (a + n > start + length) return a + n - length;
        return start;
    };
    // A target that fits is shown whole, and its part is not consulted.
    if (size <= length) {
        start = bring_in(at, size);
    } else {
        // For a larger target, fresh first goes to its beginning and the part may then pull the
        // window on. With neither, the window stays where it was as long as it shows some of the
        // target.
        if (fresh) start = at;
        if (part)
            start = bring_in(part->first, part->second);
        else if (start + length <= at || start >= at + size)
            start = at;
    }
    // A target near or beyond an edge must not pull the window off the screen; a window longer
    // than the screen ends at 0.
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
    rows_ = std::clamp(terminal.rows, 0, kScreenRows);
    cols_ = std::clamp(terminal.cols, 0, kScreenCols);
    // Decided from the whole terminal, before the window gives up a row and a column to the
    // indicators.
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
    // An axis no larger than the screen has origin 0. On a larger one the picture is centred, with
    // an odd spare cell falling after it.
    origin_row_ = std::max(0, (terminal.rows - kScreenRows) / 2);
    origin_col_ = std::max(0, (terminal.cols - kScreenCols) / 2);
    // Comes last because the limits depend on the new rows_ and cols_; a larger window can leave
    // the old offset too far down or right.
    clamp();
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

void Viewport::follow(const Area& whole, std::optional<Area> part, bool fresh) {
    std::optional<std::pair<int, int>> part_rows, part_cols;
    // An empty part counts as none, so the window is not drawn to a place with nothing in it.
    if (part && part->height > 0 && part->width > 0) {
        part_rows = std::pair{part->row, part->height};
        part_cols = std::pair{part->col, part->width};
    }
    top_ = follow_axis(top_, rows_, kScreenRows, whole.row, whole.height, part_rows, fresh);
    left_ = follow_axis(left_, cols_, kScreenCols, whole.col, whole.width, part_cols, fresh);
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
    // A cell within the window can still be covered, since a single indicator lies over the
    // picture's edge without making the window smaller.
    if (on_indicator(r, c)) return std::nullopt;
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
    // The grid is replaced when the terminal's size has changed and otherwise reused; a negative
    // size becomes 0.
    if (out.rows() != terminal_.rows || out.cols() != terminal_.cols)
        out = cells::CellGrid(std::max(0, terminal_.rows), std::max(0, terminal_.cols));
    out.clear(kDefaultColoursCell);
    // The picture: as many cells as the terminal has beyond the origin.
    const int shown_rows = std::min(terminal_.rows - origin_row_, kScreenRows - top_);
    // The picture also fills the cells the indicators will cover, so the indicators have to be
    // drawn after it. Cells missing from a smaller grid keep the default colours.
    const int shown_cols = std::min(terminal_.cols - origin_col_, kScreenCols - left_);
    for (int r = 0; r < shown_rows; ++r)
        for (int c = 0; c < shown_cols; ++c)
            if (screen.contains(top_ + r, left_ + c))
                out.put(origin_row_ + r, origin_col_ + c, screen.at(top_ + r, left_ + c));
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

}  // namespace zorpel::terminal
