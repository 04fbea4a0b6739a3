#pragma once
// The picture of a level: its LINEDEFS drawn over its VERTEXES into the
// cells of a box, two pixels a cell (the upper and the lower half, code
// page 437's half blocks), fitted to the box with the aspect kept (a half
// cell is about as high as a cell is wide) and north up. One-sided walls
// are bright ink, two-sided lines dim.

#include <cstdint>
#include <string>
#include <vector>

#include "rules/wad_levels.h"

namespace zorpel::launcher {

enum class MapInk : std::uint8_t { None, Dim, Bright };

// Code page 437's blocks for the two halves of a cell.
inline constexpr std::uint8_t kUpperHalf = 0xDF;  // ▀
inline constexpr std::uint8_t kLowerHalf = 0xDC;  // ▄
inline constexpr std::uint8_t kFullBlock = 0xDB;  // █

struct MapCell {
    MapInk top = MapInk::None;
    MapInk bottom = MapInk::None;
    // ' ', kUpperHalf, kLowerHalf or kFullBlock by the halves that have ink.
    std::uint8_t ch() const;
    friend bool operator==(const MapCell&, const MapCell&) = default;
};

struct MapPicture {
    int rows = 0;
    int cols = 0;
    std::vector<MapCell> cells;  // row by row
    const MapCell& at(int row, int col) const {
        return cells[static_cast<std::size_t>(row * cols + col)];
    }
    // One line a row: the characters as UTF-8 (▀ ▄ █ and blanks).
    std::vector<std::string> text_lines() const;
    // One line a row: per cell ' ' (no ink), 'd' (dim only), 'B' (bright
    // only) or 'm' (a bright and a dim half).
    std::vector<std::string> ink_lines() const;
};

// Boxes larger than this are drawn at this size.
inline constexpr int kMaxPictureRows = 200;
inline constexpr int kMaxPictureCols = 400;

// The level drawn into rows x cols cells (each clamped to 0 ..
// kMaxPicture*); an empty level gives blank cells.
MapPicture draw_level(const LevelGeometry& level, int rows, int cols);

// The same in braille, for a screen that speaks UTF-8: 2 x 4 dots a cell
// (U+2800 + dots; bit n is Unicode's dot n + 1: 1 2 3 7 down the left
// column, 4 5 6 8 down the right), four times the half blocks' pixels. A
// cell has one colour: bright where any of its dots is a wall, else dim.
struct BrailleCell {
    std::uint8_t dots = 0;
    MapInk ink = MapInk::None;
    friend bool operator==(const BrailleCell&, const BrailleCell&) = default;
};

struct BraillePicture {
    int rows = 0;
    int cols = 0;
    std::vector<BrailleCell> cells;  // row by row
    const BrailleCell& at(int row, int col) const {
        return cells[static_cast<std::size_t>(row * cols + col)];
    }
    // One line a row: the patterns as UTF-8, a blank for a cell without dots.
    std::vector<std::string> text_lines() const;
    // One line a row: per cell ' ', 'd' (dim) or 'B' (bright).
    std::vector<std::string> ink_lines() const;
};

BraillePicture draw_level_braille(const LevelGeometry& level, int rows, int cols);

}  // namespace zorpel::launcher
