#pragma once
// The game a launch takes: the kinds of levels its WADs hold decide, and
// Configure's game stands for every launch they leave open. The launch plan,
// the launcher's level boxes, Auto Warp, Level Edit and Save and Edit Game
// all read launch_game().

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "rules/wad.h"

namespace zorpel::launcher {

// Which kinds of level markers a WAD holds: DOOM's E?M? and DOOM II's MAPnn.
struct WadLevelKinds {
    bool episodes = false;
    bool maps = false;
    bool operator==(const WadLevelKinds&) const = default;
};

struct WadLevelKindsResult {
    WadError error = WadError::None;
    std::string message;   // for the player; empty when ok
    WadLevelKinds levels;  // valid when ok; a WAD of no level is ok with neither kind
    bool ok() const { return error == WadError::None; }
};

// Scans the WAD's directory (as find_level_marker does) for both kinds.
WadLevelKindsResult read_wad_level_kinds(const std::filesystem::path& wad_file);

// The game one WAD asks for: DOOM II (2) for MAPnn levels only, DOOM (1)
// for E?M? levels only; none for no level or both kinds.
std::optional<int> wad_game(const WadLevelKinds& levels);

// A WAD of the launch: its name as the player sees it and, when read, its
// level kinds (nullopt: not read, which asks for no game).
// `card_game` is the game the card of the WAD's archive names (1 or 2).
struct LaunchWad {
    std::string name;
    std::optional<WadLevelKinds> levels;
    std::optional<int> card_game;
};

struct LaunchGame {
    int doom_version = 1;  // 1 DOOM, 2 DOOM II: the program, the IWAD and the warp
    // Set when WADs of both games are chosen together: the first WAD of
    // each; the launch is refused with mixed_games_message().
    std::string doom_wad;
    std::string doom2_wad;
    bool mixed() const { return !doom_wad.empty() && !doom2_wad.empty(); }
};

// The WADs' games decide; with none of them asking for one (no WAD, no
// level, both kinds, not read) the first card that names a game does, else
// Configure's game: configured_version 2 is DOOM II, anything else (1, or 0
// before a configuration) DOOM. A card never overrules a WAD's levels and
// never makes a mix.
LaunchGame launch_game(const std::vector<LaunchWad>& wads, int configured_version);

// "Can't Mix DOOM And DOOM II: <doom wad> Is DOOM's, <doom2 wad> DOOM II's."
// (at most 75 characters with 8.3 names: it fits the command-line row)
std::string mixed_games_message(const LaunchGame& game);

}  // namespace zorpel::launcher
