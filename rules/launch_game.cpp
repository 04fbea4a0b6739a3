/*
 * Decides which game a launch runs from the level markers in its WADs. A scan of each file yields
 * two flags, the flags yield a game or none, and launch_game() weighs the answers of all WADs
 * before it turns to cards and the configured version.
 */
#include "rules/launch_game.h"

namespace zorpel::launcher {

WadLevelKindsResult read_wad_level_kinds(const std::filesystem::path& wad_file) {
    WadLevelKindsResult result;
    // The DOOM scan finds E?M? only; the DOOM II scan prefers a MAPnn.
    const LevelMarkerResult episode = find_level_marker(wad_file, LevelGame::Doom);
    // NoLevelMarker is an answer here, not a failure: a WAD of graphics alone goes on to the
    // second scan and ends ok.
    if (!episode.ok() && episode.error != WadError::NoLevelMarker) {
        result.error = episode.error;
        result.message = episode.message;
        return result;
    }
    result.levels.episodes = episode.ok();
    const LevelMarkerResult map = find_level_marker(wad_file, LevelGame::Doom2);
    // The DOOM II scan can also succeed on an E?M? marker, so ok() alone would not prove a MAPnn.
    result.levels.maps = map.ok() && map.marker.map;
    return result;
}

std::optional<int> wad_game(const WadLevelKinds& levels) {
    // Past this line exactly one flag is set, so maps alone tells the game.
    if (levels.maps == levels.episodes) return std::nullopt;
    return levels.maps ? 2 : 1;
}

namespace {

// The game the first card that names one asks for, else `otherwise`.
int card_or(const std::vector<LaunchWad>& wads, int otherwise) {
    for (const LaunchWad& wad : wads) {
        if (wad.card_game) return *wad.card_game;
    }
    return otherwise;
}

}  // namespace

LaunchGame launch_game(const std::vector<LaunchWad>& wads, int configured_version) {
    LaunchGame game;
    for (const LaunchWad& wad : wads) {
        const std::optional<int> asked = wad.levels ? wad_game(*wad.levels) : std::nullopt;
        if (!asked) continue;
        std::string& first = *asked == 2 ? game.doom2_wad : game.doom_wad;
        // The name doubles as the flag that its game was asked for, tested by empty() below.
        if (first.empty()) first = wad.name;
    }
    const bool doom = !game.doom_wad.empty(), doom2 = !game.doom2_wad.empty();
    const int configured = configured_version == 2 ? 2 : 1;
    if (doom && doom2) {
        game.doom_version = configured;  // refused; the names say why
        return game;
    }
    game.doom_version = doom2 ? 2 : doom ? 1 : card_or(wads, configured);
    // Names outlive this function only for a mix, which mixed() reads from both being set.
    game.doom_wad.clear();
    game.doom2_wad.clear();
    return game;
}

std::string mixed_games_message(const LaunchGame& game) {
    return "Can't Mix DOOM And DOOM II: " + game.doom_wad + " Is DOOM's, " + game.doom2_wad +
           " DOOM II's.";
}

}  // namespace zorpel::launcher
