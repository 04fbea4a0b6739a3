#pragma once
// Configuration records as tests start the program with.
#include <cstddef>
#include <string>

#include "rules/config_record.h"

namespace zorpel::testing {

// What a player typically saves: DOOM in C:\DOOM, the WADs in C:\WADS,
// skill 3, music and effects on, 50 screen lines, DOOM. The other texts are
// NUL bytes, as in a file whose viewer, editor and programs were never set.
inline config::ConfigRecord player_configuration() {
    config::ConfigRecord r;
    r.doom_path.store("C:\\DOOM");
    r.wad_path.store("C:\\WADS");
    r.skill.store("3");
    r.music = r.sound_effects = true;
    r.screen_lines.store("50");
    r.game_version = 1;
    return r;
}

// The viewer, the map editor and the user programs stored blank, as the
// Configure dialog saves them when they are left empty.
inline void blank_other_texts(config::ConfigRecord& r) {
    r.viewer.store("");
    r.map_editor.store("");
    for (int i = 0; i < config::kProgramCount; ++i) {
        r.program_labels[static_cast<std::size_t>(i)].store("");
        r.program_commands[static_cast<std::size_t>(i)].store("");
    }
}

inline std::string record_file_bytes(const config::ConfigRecord& r) {
    const auto bytes = config::encode_record(r);
    return {bytes.begin(), bytes.end()};
}

}  // namespace zorpel::testing
