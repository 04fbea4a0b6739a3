#pragma once
// The window between the 80 x 50 screen and a terminal of any size. A
// smaller terminal shows a part of the screen at full size; the window is
// moved to follow what the player works with, or by the player. A larger
// terminal shows the screen centred. A slim scroll indicator on the
// terminal's last column (and row) shows where the window is.

#include <cstdint>
#include <optional>
#include <utility>

#include "zorpel/cells/cell_grid.h"
#include "zorpel/terminal/driver.h"

namespace zorpel::terminal {

// Below this size only the "needs a terminal" notice is shown.
constexpr int kMinTerminalRows = 12;
constexpr int kMinTerminalCols = 40;

// A cell drawn as a blank in the terminal's own default colours (the area
// around a centred screen). Code 0 on black-on-black: nothing else draws it.
constexpr cells::Cell kDefaultColoursCell{0, 0};

// Cells of the screen, half-open: rows [row, row + height).
struct Area {
    int row = 0;
    int col = 0;
    int height = 0;
    int width = 0;
    friend bool operator==(const Area&, const Area&) = default;
};

class Viewport {
  public:
    explicit Viewport(Size terminal = {cells::kScreenRows, cells::kScreenCols});

    // A new terminal size; the window keeps its place as far as it can.
    void set_terminal(Size terminal);
    Size terminal() const { return terminal_; }
    bool too_small() const;
    // The whole screen shows: nothing to move, no indicator, nothing mapped.
    bool whole_screen() const;

    // Screen cell at the window's top-left corner.
    int top() const { return top_; }
    int left() const { return left_; }
    // Rows and columns of the screen the player can see (the indicator,
    // where it lies over the picture, is not counted).
    int rows() const { return rows_; }
    int cols() const { return cols_; }
    // Terminal cell where the screen's cell (top, left) is drawn.
    int origin_row() const { return origin_row_; }
    int origin_col() const { return origin_col_; }
    bool scrolls_rows() const { return rows_ < cells::kScreenRows; }
    bool scrolls_cols() const { return cols_ < cells::kScreenCols; }

    // Moves the window by rows and columns, kept on the screen; false when
    // it did not move.
    bool scroll_by(int rows, int cols);
    bool scroll_to(int top, int left);
    // Moves the window as little as it can so that `whole` is in view; when
    // it does not fit (along either axis), `part` is kept in view instead,
    // and with `fresh` (something new came up) its top-left corner first.
    // A `part` larger than the window shows its `spot` (the focused entry
    // of a tall list), with the part's top-left corner where both fit.
    void follow(const Area& whole, std::optional<Area> part, bool fresh,
                std::optional<Area> spot = std::nullopt);

    // A part of the screen kept in sight whatever the window shows (the
    // launcher's command row): while the terminal does not show the whole
    // screen, its cells are shown on the window's last rows, wrapped to the
    // window's width, and the window is that much shorter. False when
    // nothing changed.
    bool set_kept(std::optional<Area> kept);
    // Terminal rows [kept_row(), kept_row() + kept_rows()) show the kept part.
    int kept_rows() const { return kept_rows_; }
    int kept_row() const { return kept_row_; }
    bool on_kept(int row, int col) const;

    // Terminal cell -> screen cell (may lie off the screen, for a drag that
    // left the picture); and the way back, when the screen cell is in view.
    std::pair<int, int> to_screen(int row, int col) const;
    std::optional<std::pair<int, int>> to_terminal(int row, int col) const;

    // The indicator's cells. Pressing one gives the move it stands for (a
    // page towards the press); nothing for cells that are not the indicator.
    bool on_indicator(int row, int col) const;
    std::pair<int, int> indicator_page(int row, int col) const;

    // The terminal's picture: the window onto `screen`, the indicator in
    // `indicator_attr`, the rest kDefaultColoursCell.
    void compose(const cells::CellGrid& screen, cells::CellGrid& out,
                 std::uint8_t indicator_attr) const;

  private:
    void lay_out(int kept_rows);
    void compose_kept(const cells::CellGrid& screen, cells::CellGrid& out) const;
    int kept_width() const;
    void clamp();
    Size terminal_;
    std::optional<Area> kept_;
    int kept_rows_ = 0, kept_row_ = 0;
    int top_ = 0, left_ = 0;
    int rows_ = cells::kScreenRows, cols_ = cells::kScreenCols;
    int origin_row_ = 0, origin_col_ = 0;
    bool vbar_ = false, hbar_ = false;
};

}  // namespace zorpel::terminal
