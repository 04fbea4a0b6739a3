// The WAD scan for the first level marker, the list of every level and
// each level's picture, on any file.
#include <cstddef>
#include <cstdint>

#include "memory_file.h"
#include "rules/level_picture.h"
#include "rules/wad.h"
#include "rules/wad_levels.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace zorpel::launcher;
    const zorpel::fuzz::MemoryFile file(data, size);
    if (!file.ok()) return 0;
    const LevelMarkerResult result = find_level_marker(file.path());
    if (result.error == WadError::None) (void)warp_target(result.marker);
    for (const LevelGame game : {LevelGame::Doom, LevelGame::Doom2}) {
        for (const WadLevel& level : read_wad_levels(file.path(), game).levels) {
            for (const MapLine& line : level.geometry.lines) {
                if (line.from >= level.geometry.vertexes.size() ||
                    line.to >= level.geometry.vertexes.size())
                    __builtin_trap();  // a line names only vertexes of its level
            }
            (void)draw_level(level.geometry, 15, 39);
        }
    }
    return 0;
}
