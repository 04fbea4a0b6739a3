#include "zorpel/terminal/frame_writer.h"

#include "zorpel/terminal/viewport.h"

namespace zorpel::terminal {

namespace {

constexpr int kDefaultAttr = 256;

}  // namespace

// Pairs are the writer's own bookkeeping here, not the terminal's: there is
// no limit on how many attributes get their colours.
FrameWriter::FrameWriter(TerminalCodes codes, bool utf8)
    : codes_(std::move(codes)), utf8_(utf8), colours_(codes_.colours, 1 << 15) {}

void FrameWriter::forget() {
    shown_attr_ = -1;
    row_ = col_ = -1;
}

const std::string& FrameWriter::attributes(const cells::Cell& cell) {
    if (cell == kDefaultColoursCell) {
        if (!default_codes_) default_codes_ = codes_.normal + codes_.default_colours;
        return *default_codes_;
    }
    auto& codes = attribute_codes_[cell.attr];
    if (!codes) {
        const PairChoice choice = colours_.choose(cell.attr);
        std::string s = codes_.normal;
        if (choice.bold) s += codes_.bold;
        if (choice.reverse) s += codes_.reverse;
        if (codes_.colours >= 8 && choice.pair != 0) {
            s += codes_.fore(choice.fore);
            s += codes_.back(choice.back);
        } else {
            s += codes_.default_colours;
        }
        codes = std::move(s);
    }
    return *codes;
}

std::string FrameWriter::scroll(int lines, int rows) {
    const std::string& step = lines > 0 ? codes_.forward : codes_.reverse_line;
    if (lines == 0 || step.empty() || !codes_.scroll_region) return {};
    const std::string region = codes_.scroll_region(0, rows - 1);
    if (region.empty()) return {};
    std::string out = codes_.normal + codes_.default_colours + region;
    out += lines > 0 ? codes_.move(rows - 1, 0) : codes_.move(0, 0);
    for (int i = 0; i < (lines > 0 ? lines : -lines); ++i) out += step;
    shown_attr_ = kDefaultAttr;
    row_ = col_ = -1;
    return out;
}

std::string FrameWriter::frame(const std::vector<CellRun>& runs, const cells::CellGrid& grid,
                               std::optional<std::pair<int, int>> cursor) {
    std::string out;
    if (clear_first_) {
        out += codes_.normal + codes_.default_colours + codes_.clear;
        shown_attr_ = kDefaultAttr;
        row_ = col_ = 0;
        clear_first_ = false;
    }
    for (const CellRun& run : runs) {
        int length = run.length;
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
                out += attributes(cell);
                shown_attr_ = attr;
            }
            if (cell == kDefaultColoursCell)
                out += ' ';
            else if (utf8_)
                cells::append_utf8(out, cells::cp437_to_unicode(cell.ch));
            else
                out += ascii_fallback(cell.ch);
        }
        row_ = run.row;
        col_ = run.col + length;
        // At the right margin the terminal's cursor position is its own
        // business (it may or may not have wrapped).
        if (col_ >= cols_limit) row_ = col_ = -1;
    }
    if (cursor && (row_ != cursor->first || col_ != cursor->second)) {
        out += codes_.move(cursor->first, cursor->second);
        row_ = cursor->first;
        col_ = cursor->second;
    }
    return out;
}

}  // namespace zorpel::terminal
