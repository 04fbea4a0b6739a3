// The WAD scan for the first level marker, on any file.
#include <cstddef>
#include <cstdint>

#include "memory_file.h"
#include "rules/wad.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace zorpel::launcher;
    const zorpel::fuzz::MemoryFile file(data, size);
    if (!file.ok()) return 0;
    const LevelMarkerResult result = find_level_marker(file.path());
    if (result.error == WadError::None) (void)warp_target(result.marker);
    return 0;
}
