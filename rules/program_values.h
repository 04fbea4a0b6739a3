#pragma once
// The program-wide values every form sees, one copy each: what the
// configuration loader takes from zorpel3.cfg and the launch reads.

#include <cstdint>
#include <string>

#include "zorpel/dos/names.h"

namespace zorpel::config {

struct ProgramValues {
    std::string DoomPath;          // DOOM directory, as configured (blanks kept)
    std::string WadPath;           // WAD and archive directory
    std::int16_t DoomVersion = 0;  // 1 = DOOM, 2 = DOOM II, 0 = not set yet
    bool AutoWarp = false;         // warp to a chosen WAD's first level
    std::string Viewer;            // outside text viewer command; empty = built-in viewer
    std::string ScreenLines;       // "25", "43" or "50"
    std::string MapEditor;         // map editor command line

    // The DOOM directory as a DOS path, blanks trimmed: where the game, the
    // map editor and the choices file live; "" = none configured.
    std::string doom_directory() const { return dos::trim_blanks(DoomPath); }
};

}  // namespace zorpel::config
