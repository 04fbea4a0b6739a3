#pragma once
// Every level of a WAD: its markers in directory order, the names that the
// WAD's UMAPINFO, MAPINFO or DEHACKED lump gives them, and each level's
// VERTEXES and LINEDEFS for its picture. Reads are bounded: a directory is
// read up to kMaxDirectoryEntries, a lump over its bound is skipped, and
// any bytes give a result (at worst an empty list).

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "rules/wad.h"

namespace zorpel::launcher {

inline constexpr std::uint64_t kMaxDirectoryEntries = 65536;
// MAPINFO, UMAPINFO and DEHACKED lumps longer than this are not read.
inline constexpr std::uint64_t kMaxLevelInfoBytes = 256 * 1024;
// VERTEXES and LINEDEFS lumps longer than this are not read (a level then
// has no picture); vanilla's limit of 65535 lines is 917,490 bytes.
inline constexpr std::uint64_t kMaxGeometryBytes = 1024 * 1024;
// VERTEXES and LINEDEFS read for one WAD in all: the levels after that have
// no picture (a megawad of 32 large maps stays well inside).
inline constexpr std::uint64_t kMaxWadGeometryBytes = 32 * 1024 * 1024;

struct MapVertex {
    int x = 0;
    int y = 0;
};
struct MapLine {
    std::size_t from = 0;  // indexes into LevelGeometry::vertexes, both valid
    std::size_t to = 0;
    bool two_sided = false;
};
struct LevelGeometry {
    std::vector<MapVertex> vertexes;
    std::vector<MapLine> lines;
};

struct WadLevel {
    std::string marker;  // "MAP05", "E1M3"
    std::string name;    // the map's name, "" when no lump names it
    LevelGeometry geometry;
    // "MAP05 The Courtyard", or the marker alone.
    std::string entry() const { return name.empty() ? marker : marker + " " + name; }
};

struct WadLevels {
    WadError error = WadError::None;
    std::string message;  // for the player; empty when ok
    std::vector<WadLevel> levels;
    bool ok() const { return error == WadError::None; }
};

// A level marker of the list: "ExMy" with two digits 1 to 9, or "MAPnn"
// with nn from 01 to 99 (NUL padding after them). Other names give "".
std::string level_marker_of(std::string_view name8);

// Names by marker ("MAP01" -> "Entryway") from one lump's text.
using LevelNames = std::map<std::string, std::string>;
// UMAPINFO: `MAP MAP01 { levelname = "Entryway" ... }`.
LevelNames umapinfo_names(std::string_view text);
// MAPINFO: ZDoom's `map MAP01 "Entryway"` and Hexen's `map 1 "Winnowing
// Hall"` (map 1 is MAP01); a `lookup` name is not resolved.
LevelNames mapinfo_names(std::string_view text);
// DEHACKED: the [STRINGS] section's HUSTR_1 .. HUSTR_32, PHUSTR_n and
// THUSTR_n (MAPnn; HUSTR first) and HUSTR_ExMy; a leading "level 5: " or
// "E1M1: " is dropped.
LevelNames dehacked_names(std::string_view text);

// The bytes of a WAD, read at an offset: at most `size` bytes, fewer at its
// end, nullopt on a read error.
using WadReader =
    std::function<std::optional<std::string>(std::uint64_t offset, std::uint64_t size)>;

// The levels of the configured game (as find_level_marker chooses: DOOM's
// ExMy; DOOM II's MAPnn, or ExMy when the WAD holds no MAPnn), in
// directory order; a marker met again keeps its first place and takes the
// later level's contents (the one the game plays). Names come from
// UMAPINFO, else MAPINFO or ZMAPINFO, else DEHACKED, marker by marker.
WadLevels read_wad_levels(const WadReader& read, std::uint64_t file_size, LevelGame game);
WadLevels read_wad_levels(const std::filesystem::path& wad_file, LevelGame game);

}  // namespace zorpel::launcher
