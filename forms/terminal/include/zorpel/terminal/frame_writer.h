#pragma once
// The bytes of one frame: the runs of cells that changed, with the colours
// and cursor moves a terminal's description gives, written by the driver in
// one write. Kept free of any terminal so that it can be tested alone.
//
// Working out sequences costs more than sending them: a frame formats one
// cursor move per run and each colour once, then reuses it.

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "zorpel/cells/cell_grid.h"
#include "zorpel/terminal/screen_diff.h"
#include "zorpel/terminal/terminal_output.h"

namespace zorpel::terminal {

// A terminal's sequences, from its terminfo description.
struct TerminalCodes {
    std::function<std::string(int row, int col)> move;  // cup
    std::function<std::string(int colour)> fore;        // setaf
    std::function<std::string(int colour)> back;        // setab
    std::string normal;                                 // sgr0
    std::string default_colours;                        // op
    std::string bold;
    std::string reverse;
    std::string clear;  // the whole screen, cursor home
    // Scrolling the whole screen: the region (csr) and a line forward (ind)
    // or back (ri). Empty when the terminal cannot.
    std::function<std::string(int top, int bottom)> scroll_region;
    std::string forward;
    std::string reverse_line;
    int colours = 0;
    // Writing the bottom right cell scrolls the screen (auto margins
    // without the xterm newline glitch): that cell is left alone.
    bool last_cell_scrolls = false;
};

class FrameWriter {
  public:
    FrameWriter(TerminalCodes codes, bool utf8);

    // What takes the terminal from the picture the runs were worked out
    // against to `grid`, the cursor left at `cursor` when it is shown.
    std::string frame(const std::vector<CellRun>& runs, const cells::CellGrid& grid,
                      std::optional<std::pair<int, int>> cursor);
    // Scrolls the whole screen of `rows` rows by `lines` (positive: forward,
    // the picture moves up), blank lines in the default colours coming in;
    // empty when the terminal cannot scroll.
    std::string scroll(int lines, int rows);
    // Something else wrote to the terminal: the attributes and the cursor
    // position are no longer known.
    void forget();
    // Something else may have set the terminal's attributes (curses, showing
    // or hiding the cursor, sets its colours back): the next cell's look
    // goes out whole.
    void forget_attributes();
    // The next frame clears the screen first (its runs must cover it all).
    void clear_first() { clear_first_ = true; }
    bool clears_first() const { return clear_first_; }
    // Attributes and colours back to the terminal's own, for leaving.
    std::string reset() const { return codes_.normal + codes_.default_colours; }
    int rows_limit = cells::kScreenRows;  // the terminal's size, for the last cell
    int cols_limit = cells::kScreenCols;

  private:
    // How a cell shows: its colours (-1: the terminal's own) and modes.
    struct Look {
        bool bold = false;
        bool reverse = false;
        int fore = -1;
        int back = -1;
    };
    Look look_of(const cells::Cell& cell);
    const std::string& colour_code(bool fore, int colour);
    void change_look(std::string& out, const Look& next);

    TerminalCodes codes_;
    bool utf8_;
    ColourPairs colours_;
    std::array<std::optional<Look>, 256> looks_{};
    std::array<std::string, 256> fore_codes_{};  // formatted once each
    std::array<std::string, 256> back_codes_{};
    std::optional<Look> shown_look_;  // none: unknown
    int shown_attr_ = -1;             // -1 unknown, 256 the terminal's default colours
    int row_ = -1;
    int col_ = -1;  // where the terminal's cursor is; -1 unknown
    bool clear_first_ = true;
};

}  // namespace zorpel::terminal
