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
    None,
    CannotOpen,            // missing, unreadable, or (for a save) not writable
    TooShortForHeader,     // fewer than 12 bytes
    DirectoryOutsideFile,  // directory offset past the end of the file
    NoLevelMarker,         // no level marker of the game before the end of the file
    BadMapNumber,          // a MAPnn marker saved with a mission that is no map 1 to 32
    ReadFailed,
    WriteFailed,
};

// The program's words for the missing marker.
inline constexpr std::string_view kNoLevelInfoMessage = "Weird Wad!! No Level Info Found.";
inline constexpr std::string_view kNoLevelInfoTitle = "Weirdness Abounds!";
inline constexpr std::string_view kBadMapNumberMessage =
    "Hey, ain't no such mission!\n\r\n\rA DOOM II Level Takes A Mission From 1 To 32.";

// Which game's level markers a scan looks for: DOOM's E?M? or, for DOOM
// II, MAPnn first and E?M? when the WAD holds no MAPnn.
enum class LevelGame { Doom, Doom2 };
inline LevelGame level_game(int doom_version) {
    return doom_version == 2 ? LevelGame::Doom2 : LevelGame::Doom;
}

struct LevelMarker {
    std::uint64_t entry_offset = 0;  // file offset of the 16-byte directory entry
    std::string name;                // the entry name, NUL padding removed
    char episode = ' ';              // name's second character
    char mission = ' ';              // name's fourth character
    bool map = false;                // a MAPnn marker (then episode and mission are unused)
    int map_number = 0;              // nn, 1 to 32
};

struct LevelMarkerResult {
    WadError error = WadError::None;
    std::string message;  // for the player; empty when ok
    LevelMarker marker;   // valid when ok
    bool ok() const { return error == WadError::None; }
};

// An entry name is a level marker when its first character is 'E' and its
// third 'M'; nothing else is tested (EXMAP counts, episode X, mission A).
bool is_level_marker_name(std::string_view name8);
// A DOOM II level marker: exactly "MAP" and two digits from 01 to 32 (NUL
// padding after them); the map number, or 0 when the name is no such marker.
int map_marker_number(std::string_view name8);

// Reads the header and scans the directory from its first entry until the
// first level marker. The entry count of the header is not consulted: the
// scan ends at the end of the file (a partial last entry is not read).
// For DOOM II the first MAPnn entry is taken; a WAD without one falls back
// to its first E?M? entry. For DOOM only E?M? entries count.
LevelMarkerResult find_level_marker(const std::filesystem::path& wad_file,
                                    LevelGame game = LevelGame::Doom);

// The warp target of a marker: the episode and mission box texts; for a
// MAPnn marker the episode is empty (its box is left alone) and the mission
// the map number without a leading zero ("7").
struct WarpTarget {
    std::string episode;
    std::string mission;
};
WarpTarget warp_target(const LevelMarker& marker);

struct SaveResult {
    WadError error = WadError::None;
    std::string message;
    LevelMarker old_marker;  // the marker as it was
    std::string new_name;    // the entry name as written
    bool ok() const { return error == WadError::None; }
};

// Rewrites the first level marker's first four name bytes in place: "E",
// the first character of episode_text, "M", the first character of
// mission_text (a blank for an empty text). Every other byte of the file is
// left as it was. A MAPnn marker (found as for find_level_marker) is
// rewritten to "MAP" and two digits from mission_text, which must be a
// number from 1 to 32 (bad_map_number otherwise). On any error nothing is
// written.
SaveResult save_level_marker(const std::filesystem::path& wad_file, std::string_view episode_text,
                             std::string_view mission_text, LevelGame game = LevelGame::Doom);

}  // namespace zorpel::launcher
