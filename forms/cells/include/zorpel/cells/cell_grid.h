#pragma once
// A text screen like VGA text memory: per cell a code page 437 character and
// an attribute byte (background in the high nibble, text colour in the low).

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zorpel::cells {

// Colours 0-15 in the classic text-mode order.
enum Colour : std::uint8_t {
    kBlack,
    kBlue,
    kGreen,
    kCyan,
    kRed,
    kMagenta,
    kBrown,
    kWhite,
    kDarkGrey,
    kLightBlue,
    kLightGreen,
    kLightCyan,
    kLightRed,
    kLightMagenta,
    kYellow,
    kBrightWhite
};

constexpr std::uint8_t make_attr(std::uint8_t back, std::uint8_t fore) {
    return static_cast<std::uint8_t>(((back & 0x0f) << 4) | (fore & 0x0f));
}
constexpr std::uint8_t attr_back(std::uint8_t attr) {
    return attr >> 4;
}
constexpr std::uint8_t attr_fore(std::uint8_t attr) {
    return attr & 0x0f;
}

// A cell holds a code page 437 character, or, for the pictures of a
// terminal that speaks UTF-8, a braille pattern (U+2800 + ch: 2 x 4 dots,
// bit n the dot n + 1 of Unicode's numbering), which code page 437 lacks.
struct Cell {
    constexpr Cell() = default;
    constexpr Cell(std::uint8_t c, std::uint8_t a, bool dots = false)
        : ch(c), attr(a), braille(dots) {}
    std::uint8_t ch = ' ';  // code page 437, or the braille pattern's dots
    std::uint8_t attr = make_attr(kBlack, kWhite);
    bool braille = false;
    friend bool operator==(const Cell&, const Cell&) = default;
};

inline constexpr char32_t kBrailleBlank = U'\u2800';

constexpr int kScreenRows = 50;
constexpr int kScreenCols = 80;

class CellGrid {
  public:
    CellGrid(int rows = kScreenRows, int cols = kScreenCols);

    int rows() const { return rows_; }
    int cols() const { return cols_; }
    bool contains(int row, int col) const {
        return row >= 0 && row < rows_ && col >= 0 && col < cols_;
    }

    const Cell& at(int row, int col) const { return cells_[index(row, col)]; }
    // Writes outside the grid are clipped silently. Inline: drawing puts
    // every cell of a frame one by one.
    void put(int row, int col, Cell cell) {
        if (contains(row, col)) cells_[index(row, col)] = cell;
    }
    void put_text(int row, int col, std::string_view cp437, std::uint8_t attr);
    void fill(int row, int col, int height, int width, Cell cell);
    void clear(Cell cell = {});

    // One line per row of characters, code page 437 mapped to UTF-8; for
    // snapshots and debugging.
    std::vector<std::string> text_lines() const;
    // One line per row of attributes as two hex digits per cell ("70" = black on white).
    std::vector<std::string> attr_lines() const;
    // `width` cells of one row from `col` on, as UTF-8 (clipped to the grid).
    std::string text(int row, int col, int width) const;

    friend bool operator==(const CellGrid&, const CellGrid&) = default;

  private:
    std::size_t index(int row, int col) const {
        return static_cast<std::size_t>(row) * static_cast<std::size_t>(cols_) +
               static_cast<std::size_t>(col);
    }
    int rows_;
    int cols_;
    std::vector<Cell> cells_;
};

// Code page 437 <-> Unicode.
char32_t cp437_to_unicode(std::uint8_t ch);
// The character a cell shows, as Unicode.
inline char32_t glyph_of(const Cell& cell) {
    return cell.braille ? kBrailleBlank + cell.ch : cp437_to_unicode(cell.ch);
}
// 0 when the code point has no code page 437 character.
std::uint8_t unicode_to_cp437(char32_t cp);
std::string cp437_to_utf8(std::string_view cp437);
// Appends the UTF-8 form of one code point (invalid ones become U+FFFD).
void append_utf8(std::string& out, char32_t cp);
// Decodes the code point at `pos` and moves `pos` past it; a malformed or
// truncated sequence yields U+FFFD and skips one byte.
char32_t decode_utf8(std::string_view utf8, std::size_t& pos);
// Characters without a code page 437 form become '?'.
std::string utf8_to_cp437(std::string_view utf8);

// Box-drawing characters used by the renderer.
namespace box {
constexpr std::uint8_t kSingleH = 0xC4, kSingleV = 0xB3, kSingleTL = 0xDA, kSingleTR = 0xBF,
                       kSingleBL = 0xC0, kSingleBR = 0xD9;
constexpr std::uint8_t kDoubleH = 0xCD, kDoubleV = 0xBA, kDoubleTL = 0xC9, kDoubleTR = 0xBB,
                       kDoubleBL = 0xC8, kDoubleBR = 0xBC;
constexpr std::uint8_t kArrowRight = 16, kArrowLeft = 17, kArrowUp = 24, kArrowDown = 25,
                       kTriangleUp = 30, kTriangleDown = 31, kMusicNote = 14;
constexpr std::uint8_t kShadeLight = 0xB0, kShadeMedium = 0xB1, kBlock = 0xDB;
}  // namespace box

}  // namespace zorpel::cells
