/*
 * Turns runs of changed cells into the text that brings a terminal up to date, leaving out codes
 * for anything the terminal is already known to show. frame() walks the runs, fetches a cell's
 * look when its attribute changes and has change_look() append just the difference. The shown
 * look, shown attribute and cursor position are shared with scroll(), so the returned strings must
 * reach the terminal completely and in order. After other output to the terminal, forget() drops
 * that memory and the next drawn run states its position and look anew.
 */
#include "zorpel/terminal/frame_writer.h"

#include "zorpel/terminal/viewport.h"

namespace zorpel::terminal {

namespace {

// Lies just past the range of a one-byte attribute, so it never equals a real cell's attribute.
constexpr int kDefaultAttr = 256;

}  // namespace

// Pairs are the writer's own bookkeeping here, not the terminal's: there is
// no limit on how many attributes get their colours.
FrameWriter::FrameWriter(TerminalCodes codes, bool utf8)
    : codes_(std::move(codes)), utf8_(utf8), colours_(codes_.colours, 1 << 15) {}

void FrameWriter::forget() {
    forget_attributes();
    row_ = col_ = -1;
}

// Keeps the cursor position; the empty look makes change_look() begin with a full reset.
void FrameWriter::forget_attributes() {
    shown_attr_ = -1;
    shown_look_.reset();
}

FrameWriter::Look FrameWriter::look_of(const cells::Cell& cell) {
    // Tested on the whole cell and before the cache: looks_ is keyed by attribute alone and could
    // not tell this cell from an ordinary one with the same attribute.
    if (cell == kDefaultColoursCell) return Look{};
    auto& look = looks_[cell.attr];
    if (!look) {
        const PairChoice choice = colours_.choose(cell.attr);
        look = Look{choice.bold, choice.reverse};
        if (codes_.colours >= 8 && choice.pair != 0) {
            look->fore = choice.fore;
            look->back = choice.back;
        }
    }
    return *look;
}

const std::string& FrameWriter::colour_code(bool fore, int colour) {
    std::string& code = (fore ? fore_codes_ : back_codes_)[static_cast<std::size_t>(colour & 0xFF)];
    if (code.empty()) code = fore ? codes_.fore(colour) : codes_.back(colour);
    return code;
}

// Only what differs goes out: the reset only when bold or reverse must go
// off (or nothing is known), the default colours only when one of them
// must come back, a colour only when it changes.
void FrameWriter::change_look(std::string& out, const Look& next) {
    // The reset also loses the colours, so they count as default afterwards: going from bold in
    // colour 4 to plain in colour 4 sends the reset and then colour 4 again.
    if (!shown_look_ || (shown_look_->bold && !next.bold) ||
        (shown_look_->reverse && !next.reverse)) {
        out += codes_.normal;
        out += codes_.default_colours;
        shown_look_ = Look{};
    }
    Look& shown = *shown_look_;
    if (next.bold && !shown.bold) out += codes_.bold;
    if (next.reverse && !shown.reverse) out += codes_.reverse;
    // One code restores both colours, so both are marked as default and the one still wanted is
    // sent again below.
    if ((next.fore < 0 && shown.fore >= 0) || (next.back < 0 && shown.back >= 0)) {
        out += codes_.default_colours;
        shown.fore = shown.back = -1;
    }
    if (next.fore != shown.fore) out += colour_code(true, next.fore);
    if (next.back != shown.back) out += colour_code(false, next.back);
    shown = next;
}

// Positive lines move the picture up, negative ones down. An empty result leaves the writer's
// state untouched and means that nothing was scrolled.
std::string FrameWriter::scroll(int lines, int rows) {
    const std::string& step = lines > 0 ? codes_.forward : codes_.reverse_line;
    if (lines == 0 || step.empty() || !codes_.scroll_region) return {};
    const std::string region = codes_.scroll_region(0, rows - 1);
    if (region.empty()) return {};
    std::string out = codes_.normal + codes_.default_colours + region;
    // The step codes scroll only from the region's edge: the bottom row for forward, the top row
    // for reverse. For lines = -3 the cursor goes to 0, 0 and the reverse step is sent three
    // times.
    out += lines > 0 ? codes_.move(rows - 1, 0) : codes_.move(0, 0);
    for (int i = 0; i < (lines > 0 ? lines : -lines); ++i) out += step;
    shown_attr_ = kDefaultAttr;
    shown_look_ = Look{};
    row_ = col_ = -1;
    return out;
}

std::string FrameWriter::frame(const std::vector<CellRun>& runs, const cells::CellGrid& grid,
                               std::optional<std::pair<int, int>> cursor) {
    std::string out;
    if (clear_first_) {
        out += codes_.normal + codes_.default_colours + codes_.clear;
        shown_attr_ = kDefaultAttr;
        shown_look_ = Look{};
        row_ = col_ = 0;
        clear_first_ = false;
    }
    for (const CellRun& run : runs) {
        int length = run.length;
        // Filling the bottom right cell would scroll such a terminal, so it is left out: with 80
        // columns, a last-row run at column 70 of length 10 is cut to 9.
        if (codes_.last_cell_scrolls && run.row == rows_limit - 1 && run.col + length >= cols_limit)
            length = cols_limit - 1 - run.col;
        if (length <= 0) continue;
        if (row_ != run.row || col_ != run.col) out += codes_.move(run.row, run.col);
        for (int i = 0; i < length; ++i) {
            const int c = run.col + i;
            const cells::Cell cell =
                grid.contains(run.row, c) ? grid.at(run.row, c) : cells::Cell{};
            const int attr = cell == kDefaultColoursCell ? kDefaultAttr : cell.attr;
            if (attr != shown_attr_) {
                change_look(out, look_of(cell));
                shown_attr_ = attr;
            }
            if (cell == kDefaultColoursCell)
                out += ' ';
            else if (utf8_)
                cells::append_utf8(out, cells::glyph_of(cell));
            else
                out += cell.braille ? kBrailleFallback : ascii_fallback(cell.ch);
        }
        row_ = run.row;
        col_ = run.col + length;
        // At the right margin the terminal's cursor position is its own
        // business (it may or may not have wrapped).
        if (col_ >= cols_limit) row_ = col_ = -1;
    }
    // A position of -1 after the right margin never matches, which forces the move.
    if (cursor && (row_ != cursor->first || col_ != cursor->second)) {
        out += codes_.move(cursor->first, cursor->second);
        row_ = cursor->first;
        col_ = cursor->second;
    }
    return out;
}

}  // namespace zorpel::terminal
