#pragma once
// WAD level library: the header and directory as far as the launcher uses
// them, the first level marker (E?M? by directory order), and its rename
// in place. Files are host paths; the caller maps DOS names first.

#include <cstdint>
#include <filesystem>
#include <string>

namespace zorpel::launcher {

inline constexpr std::uint64_t kWadHeaderBytes = 12;
inline constexpr std::uint64_t kWadEntryBytes = 16;

enum class WadError {
    none,
    cannot_open,             // missing, unreadable, or (for a save) not writable
    too_short_for_header,    // fewer than 12 bytes
    directory_outside_file,  // directory offset past the end of the file
    no_level_marker,         // no E?M? entry before the end of the file
    read_failed,
    write_failed,
};

// The program's words for the missing marker.
inline constexpr std::string_view kNoLevelInfoMessage = "Weird Wad!! No Level Info Found.";
inline constexpr std::string_view kNoLevelInfoTitle = "Weirdness Abounds!";

struct LevelMarker {
    std::uint64_t entry_offset = 0;  // file offset of the 16-byte directory entry
    std::string name;                // the entry name, NUL padding removed
    char episode = ' ';              // name's second character
    char mission = ' ';              // name's fourth character
};

struct LevelMarkerResult {
    WadError error = WadError::none;
    std::string message;  // for the player; empty when ok
    LevelMarker marker;   // valid when ok
    bool ok() const { return error == WadError::none; }
};

// An entry name is a level marker when its first character is 'E' and its
// third 'M'; nothing else is tested (EXMAP counts, episode X, mission A).
bool is_level_marker_name(std::string_view name8);

// Reads the header and scans the directory from its first entry until the
// first level marker. The entry count of the header is not consulted: the
// scan ends at the end of the file (a partial last entry is not read).
LevelMarkerResult find_level_marker(const std::filesystem::path& wad_file);

// The warp target of a marker: the episode and mission box texts.
struct WarpTarget {
    std::string episode;
    std::string mission;
};
WarpTarget warp_target(const LevelMarker& marker);

struct SaveResult {
    WadError error = WadError::none;
    std::string message;
    LevelMarker old_marker;  // the marker as it was
    std::string new_name;    // the entry name as written
    bool ok() const { return error == WadError::none; }
};

// Rewrites the first level marker's first four name bytes in place: "E",
// the first character of episode_text, "M", the first character of
// mission_text (a blank for an empty text). Every other byte of the file is
// left as it was. On any error nothing is written.
SaveResult save_level_marker(const std::filesystem::path& wad_file, std::string_view episode_text,
                             std::string_view mission_text);

}  // namespace zorpel::launcher
