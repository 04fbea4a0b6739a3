/*
 * Turns a level's lines into a grid of character cells, as half blocks or as braille. Both drawing
 * functions clamp the box, have the lines rasterized on a finer pixel grid (1 x 2 pixels a cell
 * for half blocks, 2 x 4 for braille) and then gather each cell's pixels. The fit is worked out
 * before a line is drawn, since both its ends are placed through it. The finished picture holds
 * only cells; its text and ink lines are made from them on request.
 */
#include "rules/level_picture.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace zorpel::launcher {
namespace {

// Pixels lie row by row, and ink must hold width * height entries before put or at is called. put
// drops what falls off the grid, while at checks nothing, so its callers must stay inside.
struct Pixels {
    int width = 0;
    int height = 0;
    std::vector<MapInk> ink;
    void put(int x, int y, MapInk value) {
        if (x < 0 || y < 0 || x >= width || y >= height) return;
        MapInk& at = ink[static_cast<std::size_t>(y * width + x)];
        // MapInk is ordered None, Dim, Bright, so where lines cross the brighter ink stays.
        at = std::max(at, value);
    }
    MapInk at(int x, int y) const { return ink[static_cast<std::size_t>(y * width + x)]; }
};

// Bresenham's line, both ends included.
void draw_line(Pixels& pixels, int x0, int y0, int x1, int y1, MapInk ink) {
    const int dx = std::abs(x1 - x0), sx = x0 < x1 ? 1 : -1;
    const int dy = -std::abs(y1 - y0), sy = y0 < y1 ? 1 : -1;
    // dy is kept negative, so one error term serves both axes in every direction. From (0,0) to
    // (3,1): dx 3, dy -1, error 2, and the pixels are (0,0), (1,0), (2,1), (3,1).
    int error = dx + dy;
    for (;;) {
        pixels.put(x0, y0, ink);
        // Tested after the put, so a line whose ends fall on the same pixel still leaves that
        // pixel.
        if (x0 == x1 && y0 == y1) return;
        const int twice = 2 * error;
        if (twice >= dy) {
            error += dy;
            x0 += sx;
        }
        if (twice <= dx) {
            error += dx;
            y0 += sy;
        }
    }
}

// Where map units land on the pixel grid: one scale for both axes, the
// level centred, y turned so that north is up.
struct Fit {
    double scale = 0;
    double left = 0, top = 0;  // pixel of the level's west and north edges
    int min_x = 0, max_y = 0;
    int x(int map_x) const { return static_cast<int>(std::lround(left + (map_x - min_x) * scale)); }
    int y(int map_y) const { return static_cast<int>(std::lround(top + (max_y - map_y) * scale)); }
};

// The bounds come from the ends of lines only, so a vertex that no line uses does not shrink the
// picture. The indexes are used unchecked and must lie inside level.vertexes.
Fit fit(const LevelGeometry& level, const Pixels& pixels) {
    int min_x = 0, max_x = 0, min_y = 0, max_y = 0;
    bool first = true;
    for (const MapLine& line : level.lines) {
        for (const std::size_t index : {line.from, line.to}) {
            const MapVertex& v = level.vertexes[index];
            if (first) {
                min_x = max_x = v.x;
                min_y = max_y = v.y;
                first = false;
            }
            min_x = std::min(min_x, v.x);
            max_x = std::max(max_x, v.x);
            min_y = std::min(min_y, v.y);
            max_y = std::max(max_y, v.y);
        }
    }
    const double span_x = max_x - min_x, span_y = max_y - min_y;
    // Pixels count from 0, so the far edge belongs on width - 1. On 80 x 50 pixels, a level of 790
    // x 980 units has room 79 x 49: scale min(0.1, 0.05) = 0.05, left (79 - 39.5) / 2 = 19.75, top
    // 0.
    const double room_x = pixels.width - 1, room_y = pixels.height - 1;
    // Stays 0 when all ends share one point, which then lands in the middle. A level flat in one
    // axis is scaled by the other alone, which avoids dividing by zero.
    double scale = 0;
    if (span_x > 0 && span_y > 0) {
        scale = std::min(room_x / span_x, room_y / span_y);
    } else if (span_x > 0) {
        scale = room_x / span_x;
    } else if (span_y > 0) {
        scale = room_y / span_y;
    }
    Fit result;
    result.scale = scale;
    result.min_x = min_x;
    result.max_y = max_y;
    result.left = (room_x - span_x * scale) / 2;
    result.top = (room_y - span_y * scale) / 2;
    return result;
}

void append_utf8_block(std::string& out, std::uint8_t ch) {
    switch (ch) {
        case kUpperHalf: out += "\u2580"; break;
        case kLowerHalf: out += "\u2584"; break;
        case kFullBlock: out += "\u2588"; break;
        default: out += ' ';
    }
}

}  // namespace

std::uint8_t MapCell::ch() const {
    const bool upper = top != MapInk::None, lower = bottom != MapInk::None;
    if (upper && lower) return kFullBlock;
    if (upper) return kUpperHalf;
    if (lower) return kLowerHalf;
    return ' ';
}

std::vector<std::string> MapPicture::text_lines() const {
    std::vector<std::string> lines;
    for (int row = 0; row < rows; ++row) {
        std::string line;
        for (int col = 0; col < cols; ++col) append_utf8_block(line, at(row, col).ch());
        lines.push_back(std::move(line));
    }
    return lines;
}

std::vector<std::string> MapPicture::ink_lines() const {
    std::vector<std::string> lines;
    for (int row = 0; row < rows; ++row) {
        std::string line;
        for (int col = 0; col < cols; ++col) {
            const MapCell& cell = at(row, col);
            const MapInk most = std::max(cell.top, cell.bottom);
            const MapInk least = std::min(cell.top, cell.bottom);
            if (most == MapInk::None) {
                line += ' ';
            } else if (most == MapInk::Dim) {
                line += 'd';
            } else {
                // One half is bright here: a dim other half makes it 'm', a bright or an empty one
                // 'B'.
                line += least == MapInk::Dim ? 'm' : 'B';
            }
        }
        lines.push_back(std::move(line));
    }
    return lines;
}

namespace {

// The level's lines on a width x height pixel grid, dim first: where a wall
// and a two-sided line meet, the wall shows.
Pixels rasterize(const LevelGeometry& level, int width, int height) {
    Pixels pixels{width, height, {}};
    pixels.ink.resize(static_cast<std::size_t>(width * height), MapInk::None);
    // Without lines there are no bounds to fit, and the grid stays blank.
    if (pixels.ink.empty() || level.lines.empty()) return pixels;
    const Fit place = fit(level, pixels);
    for (const MapInk ink : {MapInk::Dim, MapInk::Bright}) {
        for (const MapLine& line : level.lines) {
            // The dim pass skips one-sided lines, the bright pass two-sided ones.
            if ((ink == MapInk::Dim) != line.two_sided) continue;
            const MapVertex& a = level.vertexes[line.from];
            const MapVertex& b = level.vertexes[line.to];
            draw_line(pixels, place.x(a.x), place.y(a.y), place.x(b.x), place.y(b.y), ink);
        }
    }
    return pixels;
}

}  // namespace

MapPicture draw_level(const LevelGeometry& level, int rows, int cols) {
    MapPicture picture;
    // Clamped before the product is taken: a negative size becomes 0, and rows * cols is at most
    // 200 * 400 = 80,000, well inside int.
    picture.rows = std::clamp(rows, 0, kMaxPictureRows);
    picture.cols = std::clamp(cols, 0, kMaxPictureCols);
    picture.cells.resize(static_cast<std::size_t>(picture.rows * picture.cols));
    if (picture.cells.empty() || level.lines.empty()) return picture;

    const Pixels pixels = rasterize(level, picture.cols, picture.rows * 2);
    for (int row = 0; row < picture.rows; ++row) {
        for (int col = 0; col < picture.cols; ++col) {
            MapCell& cell = picture.cells[static_cast<std::size_t>(row * picture.cols + col)];
            // Cell row 3, for example, takes pixel rows 6 and 7.
            cell.top = pixels.at(col, row * 2);
            cell.bottom = pixels.at(col, row * 2 + 1);
        }
    }
    return picture;
}

std::vector<std::string> BraillePicture::text_lines() const {
    std::vector<std::string> lines;
    for (int row = 0; row < rows; ++row) {
        std::string line;
        for (int col = 0; col < cols; ++col) {
            const std::uint8_t dots = at(row, col).dots;
            if (dots == 0) {
                line += ' ';
                continue;
            }
            // U+2800 + dots in UTF-8: E2, A0 + the top two bits, 80 + the rest.
            line += static_cast<char>(0xE2);
            // Dots 0xC1 give E2 A3 81, which is U+28C1: 0xC1 >> 6 is 3, and 0xC1 & 0x3F is 1.
            line += static_cast<char>(0xA0 | (dots >> 6));
            line += static_cast<char>(0x80 | (dots & 0x3F));
        }
        lines.push_back(std::move(line));
    }
    return lines;
}

std::vector<std::string> BraillePicture::ink_lines() const {
    std::vector<std::string> lines;
    for (int row = 0; row < rows; ++row) {
        std::string line;
        for (int col = 0; col < cols; ++col) {
            const MapInk ink = at(row, col).ink;
            line += ink == MapInk::Bright ? 'B' : ink == MapInk::Dim ? 'd' : ' ';
        }
        lines.push_back(std::move(line));
    }
    return lines;
}

BraillePicture draw_level_braille(const LevelGeometry& level, int rows, int cols) {
    BraillePicture picture;
    picture.rows = std::clamp(rows, 0, kMaxPictureRows);
    picture.cols = std::clamp(cols, 0, kMaxPictureCols);
    picture.cells.resize(static_cast<std::size_t>(picture.rows * picture.cols));
    if (picture.cells.empty() || level.lines.empty()) return picture;

    // The dot of each pixel of a cell: x 0..1, y 0..3.
    static constexpr std::uint8_t kDot[4][2] = {
        {0x01, 0x08}, {0x02, 0x10}, {0x04, 0x20}, {0x40, 0x80}};
    const Pixels pixels = rasterize(level, picture.cols * 2, picture.rows * 4);
    for (int row = 0; row < picture.rows; ++row) {
        for (int col = 0; col < picture.cols; ++col) {
            BrailleCell& cell = picture.cells[static_cast<std::size_t>(row * picture.cols + col)];
            for (int y = 0; y < 4; ++y) {
                for (int x = 0; x < 2; ++x) {
                    const MapInk ink = pixels.at(col * 2 + x, row * 4 + y);
                    if (ink == MapInk::None) continue;
                    // Each inked pixel adds its own bit: a full left column is 0x01 | 0x02 | 0x04
                    // | 0x40 = 0x47.
                    cell.dots |= kDot[y][x];
                    cell.ink = std::max(cell.ink, ink);
                }
            }
        }
    }
    return picture;
}

}  // namespace zorpel::launcher
