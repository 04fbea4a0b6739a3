#pragma once
// A small WAD writer for tests: lumps in order, then the directory.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace zorpel::testing {

class WadWriter {
  public:
    WadWriter& lump(std::string name, std::string data = {}) {
        lumps_.emplace_back(std::move(name), std::move(data));
        return *this;
    }
    // A level: its marker, THINGS, LINEDEFS (DOOM's 14 bytes a line) and
    // VERTEXES; a line's left side is 0xFFFF unless it is two-sided.
    struct Line {
        int from, to;
        bool two_sided;
    };
    WadWriter& level(std::string marker, const std::vector<std::pair<int, int>>& vertexes,
                     const std::vector<Line>& lines) {
        std::string vertex_bytes, line_bytes;
        for (const auto& [x, y] : vertexes) {
            put16(vertex_bytes, x);
            put16(vertex_bytes, y);
        }
        for (const Line& line : lines) {
            put16(line_bytes, line.from);
            put16(line_bytes, line.to);
            put16(line_bytes, line.two_sided ? 4 : 1);  // flags
            put16(line_bytes, 0);                       // special
            put16(line_bytes, 0);                       // tag
            put16(line_bytes, 0);                       // right side
            put16(line_bytes, line.two_sided ? 1 : 0xffff);
        }
        lump(std::move(marker));
        lump("THINGS", std::string(10, '\0'));
        lump("LINEDEFS", line_bytes);
        lump("SIDEDEFS");
        lump("VERTEXES", vertex_bytes);
        return *this;
    }

    // The tests' hand-made level: a 512 x 512 room of one-sided walls, a
    // 128 x 128 square pillar in its middle, and a two-sided line across the
    // room's south end (a step between two floors).
    WadWriter& room_with_a_pillar(std::string marker) {
        return level(std::move(marker),
                     {{0, 0},
                      {512, 0},
                      {512, 512},
                      {0, 512},  // room
                      {192, 192},
                      {320, 192},
                      {320, 320},
                      {192, 320},  // pillar
                      {0, 64},
                      {512, 64}},  // step
                     {{0, 1, false},
                      {1, 2, false},
                      {2, 3, false},
                      {3, 0, false},
                      {4, 5, false},
                      {5, 6, false},
                      {6, 7, false},
                      {7, 4, false},
                      {8, 9, true}});
    }
    std::string bytes() const {
        std::string out(12, '\0');
        out.replace(0, 4, "PWAD");
        std::vector<std::uint32_t> offsets;
        for (const auto& [name, data] : lumps_) {
            offsets.push_back(static_cast<std::uint32_t>(out.size()));
            out += data;
        }
        const auto directory = static_cast<std::uint32_t>(out.size());
        for (std::size_t i = 0; i < lumps_.size(); ++i) {
            put32(out, offsets[i]);
            put32(out, static_cast<std::uint32_t>(lumps_[i].second.size()));
            std::string name = lumps_[i].first.substr(0, 8);
            name.resize(8, '\0');
            out += name;
        }
        set32(out, 4, static_cast<std::uint32_t>(lumps_.size()));
        set32(out, 8, directory);
        return out;
    }

    static void put16(std::string& out, int value) {
        out += static_cast<char>(value & 0xff);
        out += static_cast<char>((value >> 8) & 0xff);
    }
    static void put32(std::string& out, std::uint32_t value) {
        for (int i = 0; i < 4; ++i) out += static_cast<char>((value >> (8 * i)) & 0xff);
    }
    static void set32(std::string& out, std::size_t at, std::uint32_t value) {
        for (int i = 0; i < 4; ++i) out[at + i] = static_cast<char>((value >> (8 * i)) & 0xff);
    }

  private:
    std::vector<std::pair<std::string, std::string>> lumps_;
};

}  // namespace zorpel::testing
