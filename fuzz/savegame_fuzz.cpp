// The saved-game block: read from any file, its player fields decoded and
// encoded back, and encoded again without change.
#include <cstddef>
#include <cstdint>

#include "memory_file.h"
#include "rules/savegame.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace zorpel::savedit;
    const zorpel::fuzz::MemoryFile file(data, size);
    if (!file.ok()) return 0;
    const ReadResult read = read_saved_game(file.path());
    if (!read.ok) return 0;
    const std::optional<PlayerStatus> status = decode_status(read.game);
    if (!status) return 0;
    // Encoding stores flags and markers in one form, so the first encoding
    // may change bytes; from then on the fields read back as written and a
    // second encoding changes nothing.
    const std::optional<SavedGame> again = encode_status(read.game, *status);
    if (!again || again->block.size() != read.game.block.size()) __builtin_trap();
    const std::optional<PlayerStatus> reread = decode_status(*again);
    if (!reread) __builtin_trap();
    const std::optional<SavedGame> twice = encode_status(*again, *reread);
    if (!twice || twice->block != again->block) __builtin_trap();
    return 0;
}
