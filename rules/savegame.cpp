/*
 * Reads, edits and writes back the first block of a DOOM saved game, and lists the saved games of
 * a directory. read_saved_game picks the layout from the version digit and keeps only the block;
 * decode_status turns that block into player values, encode_status puts edited values into a copy
 * of it, and write_saved_game joins the block to the rest of the file on disk. Decoding and
 * encoding go through the same offset tables, so a field added to a table is both read and
 * written. The conversions at the end link stored numbers with the texts the player sees and
 * types.
 */
#include "rules/savegame.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <system_error>

#include "rules/number_text.h"
#include "zorpel/dos/files.h"
#include "zorpel/dos/names.h"

namespace zorpel::savedit {
namespace fs = std::filesystem;

namespace {

// ---------------------------------------------------------------------------
// Field offsets. In the 1.6 layout the player starts two bytes later and the
// weapon list holds the super shotgun, so the ammunition lies six bytes later.

struct Offsets {
    std::size_t v12;
    std::size_t v16;
    // Every layout but V12 gets the 1.6 offset, Layout::None included, so callers check
    // valid_block before asking.
    std::size_t in(Layout layout) const { return layout == Layout::V12 ? v12 : v16; }
};

struct NumberField {
    std::int16_t PlayerStatus::*member;
    Offsets offsets;
};

struct FlagField {
    bool PlayerStatus::*member;
    Offsets offsets;
};

constexpr std::array kNumberFields{
    NumberField{&PlayerStatus::health, {82, 84}},
    NumberField{&PlayerStatus::armor, {86, 88}},
    NumberField{&PlayerStatus::bullets, {202, 208}},
    NumberField{&PlayerStatus::shells, {206, 212}},
    NumberField{&PlayerStatus::cells, {210, 216}},
    NumberField{&PlayerStatus::rockets, {214, 220}},
    NumberField{&PlayerStatus::bullets_max, {218, 224}},
    NumberField{&PlayerStatus::shells_max, {222, 228}},
    NumberField{&PlayerStatus::cells_max, {226, 232}},
    NumberField{&PlayerStatus::rockets_max, {230, 236}},
};

// Kept apart from the computer map, whose field lies between the suit and the visor but is read as
// a yes or no, not as a running time.
constexpr std::array kTimeFields{
    NumberField{&PlayerStatus::invulnerability, {94, 96}},
    NumberField{&PlayerStatus::berserk, {98, 100}},
    NumberField{&PlayerStatus::invisibility, {102, 104}},
    NumberField{&PlayerStatus::radiation_suit, {106, 108}},
    NumberField{&PlayerStatus::light_visor, {114, 116}},
};

constexpr Offsets kComputerMap{110, 112};

// Only the first byte of each of these fields is read or written.
constexpr std::array kFlagFields{
    FlagField{&PlayerStatus::blue_key, {118, 120}},
    FlagField{&PlayerStatus::yellow_key, {122, 124}},
    FlagField{&PlayerStatus::red_key, {126, 128}},
    FlagField{&PlayerStatus::blue_skeleton, {130, 132}},
    FlagField{&PlayerStatus::yellow_skeleton, {134, 136}},
    FlagField{&PlayerStatus::red_skeleton, {138, 140}},
    FlagField{&PlayerStatus::shotgun, {178, 180}},
    FlagField{&PlayerStatus::chaingun, {182, 184}},
    FlagField{&PlayerStatus::rocket_launcher, {186, 188}},
    FlagField{&PlayerStatus::plasma_rifle, {190, 192}},
    FlagField{&PlayerStatus::bfg9000, {194, 196}},
    FlagField{&PlayerStatus::chainsaw, {198, 200}},
};

// This has no place in the 1.2 layout, where the ammunition follows the chainsaw directly: 198
// then 202 there, but 200, 204, 208 here.
constexpr std::size_t kSuperShotgunV16 = 204;

// ---------------------------------------------------------------------------
// Little-endian access to the block

std::uint8_t byte_at(const std::string& block, std::size_t offset) {
    // Plain char may be signed; without the cast a byte such as 0x90 would become negative and
    // spoil the OR in u16_at.
    return static_cast<std::uint8_t>(block[offset]);
}

std::uint16_t u16_at(const std::string& block, std::size_t offset) {
    // The low byte comes first: 0x2C followed by 0x01 gives 0x012C, which is 300.
    return static_cast<std::uint16_t>(byte_at(block, offset) | (byte_at(block, offset + 1) << 8));
}

void put_u16(std::string& block, std::size_t offset, std::uint16_t value) {
    block[offset] = static_cast<char>(value & 0xFF);
    block[offset + 1] = static_cast<char>(value >> 8);
}

std::int16_t low16_at(const std::string& block, std::size_t offset) {
    return static_cast<std::int16_t>(u16_at(block, offset));
}

// Replaces the low 16 bits of a 4-byte field. Only a changed value touches
// the upper half, which then becomes the sign extension of the new value.
void put_low16(std::string& block, std::size_t offset, std::int16_t value) {
    // An unchanged value returns early, so whatever the upper half held survives an edit of other
    // fields.
    if (low16_at(block, offset) == value) return;
    put_u16(block, offset, static_cast<std::uint16_t>(value));
    // Going from 100 to -1 leaves FF in all four bytes, so the field reads as -1 at 32 bits too.
    put_u16(block, offset + 2, value < 0 ? 0xFFFF : 0x0000);
}

bool valid_block(const SavedGame& game) {
    // The size alone is not enough, because block_size gives the 1.2 size for Layout::None as
    // well.
    return game.layout != Layout::None && game.block.size() == block_size(game.layout);
}

std::string error_text(const std::error_code& ec) {
    if (ec == std::errc::no_such_file_or_directory) return "File not found";
    if (ec == std::errc::permission_denied) return "Permission denied";
    if (ec == std::errc::is_a_directory) return "Path/File access error";
    if (ec == std::errc::no_space_on_device) return "Disk full";
    return ec.message();
}

// Why a file cannot be opened: the reason the file system gives, or a
// generic text when it gives none.
std::string open_error(const fs::path& file) {
    // Meant to be called after an open or access check has failed: a file that exists and is no
    // directory is then reported as a matter of permission.
    std::error_code ec;
    const fs::file_status status = fs::status(file, ec);
    if (ec || !fs::exists(status)) return "File not found";
    if (fs::is_directory(status)) return "Path/File access error";
    return "Permission denied";
}

std::string too_short_text(std::uintmax_t size, std::size_t needed) {
    return "Saved game too short: " + std::to_string(size) + " bytes, the editable block needs " +
           std::to_string(needed);
}

// Reads up to `count` bytes from byte 0.
std::optional<std::string> read_prefix(const fs::path& file, std::size_t count,
                                       std::string& error) {
    // Only regular files: a directory cannot be read, and a device or pipe
    // of that name could block the program.
    std::error_code ec;
    const fs::file_status status = fs::status(file, ec);
    if (ec || !fs::exists(status)) {
        error = "File not found";
        return std::nullopt;
    }
    if (!fs::is_regular_file(status)) {
        error = "Path/File access error";
        return std::nullopt;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = open_error(file);
        return std::nullopt;
    }
    std::string bytes(count, '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(count));
    // Reaching the end early sets failbit and eofbit but not badbit, so a short file is no error
    // here. The caller gets fewer bytes than it asked for and must check the size itself.
    if (in.bad()) {
        error = "Device I/O error";
        return std::nullopt;
    }
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    return bytes;
}

// Closes a descriptor when it goes.
struct Descriptor {
    // Takes over an open descriptor. Copying is deleted because two owners would close the same
    // number twice.
    explicit Descriptor(int fd) : fd(fd) {}
    int fd;
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() { ::close(fd); }
};

// Copies `from` from byte `offset` to its end onto `to`: the bytes of the
// saved game after its block, in pieces. False with errno set on failure;
// `read_failed` tells a failed read from a failed write.
bool copy_rest(int from, std::size_t offset, int to, bool& read_failed) {
    std::array<char, 65536> buffer;
    for (auto at = static_cast<off_t>(offset);;) {
        // pread takes its position from `at` and leaves the descriptor's own offset alone. A read
        // may return less than a full buffer, so only 0 means the end, and `at` moves by what
        // really arrived.
        const ssize_t got = ::pread(from, buffer.data(), buffer.size(), at);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            read_failed = true;
            return false;
        }
        if (got == 0) return true;
        if (!dos::write_all(to, buffer.data(), static_cast<std::size_t>(got))) return false;
        at += got;
    }
}

}  // namespace

// ---------------------------------------------------------------------------
// Listing

std::optional<int> slot_of(std::string_view file_name) {
    // The length test also guarantees that the character at index 7, the one the "?" stands for,
    // exists.
    if (file_name.size() != 12 || !dos::wildcard_match("DOOMSAV?.DSG", file_name) ||
        !dos::is_valid_short_name(file_name)) {
        return std::nullopt;
    }
    const char slot_char = file_name[7];
    // A letter or sign in the slot's place still makes the file a saved game, under slot 0:
    // "DOOMSAV3.DSG" gives 3, "DOOMSAVX.DSG" gives 0.
    return (slot_char >= '0' && slot_char <= '9') ? slot_char - '0' : 0;
}

SavedGameListing list_saved_games(const fs::path& directory) {
    SavedGameListing listing;
    std::error_code ec;
    fs::directory_iterator it(directory, ec);
    if (ec) {
        listing.error = error_text(ec);
        return listing;
    }
    // A failed increment turns the iterator into the end iterator, so the loop stops. The error is
    // noted after the loop, and the files found so far stay in the listing.
    for (const fs::directory_iterator end; it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        const std::optional<int> slot = slot_of(name);
        std::error_code type_ec;
        if (!slot || !it->is_regular_file(type_ec)) continue;
        SavedGameFile file;
        file.slot = *slot;
        file.file_name = name;
        file.path = it->path();
        // A file that cannot be read is still listed, with its error set and its description left
        // alone.
        if (auto bytes = read_prefix(file.path, kDescriptionSize, file.error)) {
            file.description = std::move(*bytes);
        }
        listing.files.push_back(std::move(file));
    }
    if (ec) listing.error = error_text(ec);
    // The directory iterator gives no particular order.
    std::sort(
        listing.files.begin(), listing.files.end(),
        [](const SavedGameFile& a, const SavedGameFile& b) { return a.file_name < b.file_name; });
    return listing;
}

// ---------------------------------------------------------------------------
// Layouts

std::size_t block_size(Layout layout) {
    return layout == Layout::V16 ? kBlockSizeV16 : kBlockSizeV12;
}

Layout layout_of_digit(char version_digit) {
    switch (version_digit) {
        case '2': return Layout::V12;
        case '6':
        case '7':
        case '9': return Layout::V16;
        default: return Layout::None;
    }
}

std::string_view version_label(char version_digit) {
    switch (version_digit) {
        case '2': return "1.2";
        case '6': return "1.6";
        case '7': return "1.7";
        case '9': return "1.9";
        default: return "";
    }
}

ReadResult read_saved_game(const fs::path& file) {
    ReadResult result;
    // The layout is unknown until the version digit has been read, so the longer 1.6 block is
    // requested and cut down later. A complete 1.2 file may be shorter than that, which is why the
    // first check asks only for the 1.2 size.
    std::optional<std::string> bytes = read_prefix(file, kBlockSizeV16, result.error);
    if (!bytes) return result;
    if (bytes->size() < kBlockSizeV12) {
        result.error = too_short_text(bytes->size(), kBlockSizeV12);
        return result;
    }
    const char digit = (*bytes)[kVersionDigitOffset];
    const Layout layout = layout_of_digit(digit);
    // An unknown digit is no read error: the result is ok with Layout::None and a block of the 1.2
    // size. Decoding, encoding and writing then refuse it.
    const std::size_t size = block_size(layout);
    if (bytes->size() < size) {
        result.error = too_short_text(bytes->size(), size);
        return result;
    }
    // The exact size matters beyond valid_block: the cheat word is found by counting back from the
    // end of the block.
    bytes->resize(size);
    result.ok = true;
    result.game = SavedGame{layout, digit, std::move(*bytes)};
    return result;
}

WriteResult write_saved_game(const fs::path& file, const SavedGame& game) {
    WriteResult result;
    if (game.layout == Layout::None) {
        result.error = "Unknown saved-game version: nothing written";
        return result;
    }
    if (!valid_block(game)) {
        result.error = "Saved-game block has the wrong size: nothing written";
        return result;
    }
    std::error_code ec;
    const fs::file_status status = fs::status(file, ec);
    if (ec || !fs::exists(status)) {
        result.error = "File not found";
        return result;
    }
    if (!fs::is_regular_file(status)) {
        result.error = "Path/File access error";
        return result;
    }
    // A file the player may not write stays as it is, though the directory
    // would let a new file take its name.
    if (::access(file.c_str(), W_OK) != 0) {
        result.error = open_error(file);
        return result;
    }
    // Held open through the replacement below, since the bytes after the block are copied from
    // this descriptor.
    const int in = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) {
        result.error = open_error(file);
        return result;
    }
    const Descriptor original{in};
    struct stat info {};
    const std::size_t size = game.block.size();
    // The file must still reach at least the end of the block, since copying resumes at that
    // offset.
    if (::fstat(in, &info) != 0 || static_cast<std::uintmax_t>(info.st_size) < size) {
        result.error =
            too_short_text(static_cast<std::uintmax_t>(info.st_size), size) + ": nothing written";
        return result;
    }
    bool read_failed = false;
    // The new content is the edited block followed by the original's bytes from offset `size` on,
    // so the file keeps its length. Each failure converts errno at once, before another call can
    // change it.
    const dos::Status written = dos::replace_file_atomically(file, [&](int out) -> dos::Status {
        if (!dos::write_all(out, game.block.data(), size))
            return dos::Failure{dos::error_from_errno(errno), {}};
        if (!copy_rest(in, size, out, read_failed))
            return dos::Failure{dos::error_from_errno(errno), {}};
        return {};
    });
    if (written) {
        result.ok = true;
        return result;
    }
    // copy_rest sets read_failed only when reading the original fails; other failures of the
    // replacement get the write message.
    result.error = read_failed ? "Device I/O error: nothing written"
                               : "Write failed (disk full or file not writable)";
    return result;
}

// ---------------------------------------------------------------------------
// Player fields

std::optional<PlayerStatus> decode_status(const SavedGame& game) {
    if (!valid_block(game)) return std::nullopt;
    const Layout layout = game.layout;
    const std::string& block = game.block;
    PlayerStatus status;
    for (const NumberField& field : kNumberFields) {
        status.*field.member = low16_at(block, field.offsets.in(layout));
    }
    for (const NumberField& field : kTimeFields) {
        status.*field.member = low16_at(block, field.offsets.in(layout));
    }
    status.computer_map = low16_at(block, kComputerMap.in(layout)) == kComputerMapOwned;
    for (const FlagField& field : kFlagFields) {
        // Exactly 1 counts as owned; any other byte value reads as not owned.
        status.*field.member = byte_at(block, field.offsets.in(layout)) == 1;
    }
    status.super_shotgun = layout == Layout::V16 && byte_at(block, kSuperShotgunV16) == 1;

    // The last two bytes of the block hold the cheats: bit 1 is god mode and bit 0 is no clipping,
    // so 2 means god mode alone and 3 means both. A value above 3 has other bits set; it is kept
    // in cheat_bits, but both flags then read as off.
    status.cheat_bits = u16_at(block, block.size() - 2);
    status.cheats_known = status.cheat_bits <= 3;
    status.god_mode = status.cheats_known && (status.cheat_bits & 2) != 0;
    status.no_clipping = status.cheats_known && (status.cheat_bits & 1) != 0;
    return status;
}

std::optional<SavedGame> encode_status(const SavedGame& game, const PlayerStatus& status) {
    if (!valid_block(game)) return std::nullopt;
    // Works on a copy, so bytes that no table names pass through unchanged and the caller's game
    // stays as it was.
    SavedGame edited = game;
    const Layout layout = game.layout;
    std::string& block = edited.block;
    for (const NumberField& field : kNumberFields) {
        put_low16(block, field.offsets.in(layout), status.*field.member);
    }
    for (const NumberField& field : kTimeFields) {
        put_low16(block, field.offsets.in(layout), status.*field.member);
    }
    put_low16(block, kComputerMap.in(layout), status.computer_map ? kComputerMapOwned : 0);
    for (const FlagField& field : kFlagFields) {
        block[field.offsets.in(layout)] = status.*field.member ? 1 : 0;
    }
    if (layout == Layout::V16) block[kSuperShotgunV16] = status.super_shotgun ? 1 : 0;
    // Built from the two flags alone; cheat_bits and cheats_known are not consulted.
    put_u16(block, block.size() - 2,
            static_cast<std::uint16_t>((status.god_mode ? 2 : 0) + (status.no_clipping ? 1 : 0)));
    return edited;
}

// ---------------------------------------------------------------------------
// Conversions

float displayed_minutes(std::int16_t stored_time) {
    return static_cast<float>(stored_time) / static_cast<float>(kTimeUnitsPerMinute);
}

int whole_minutes(std::int16_t stored_time) {
    // Halves go to the even neighbour, so 2.5 minutes show as 2 and 3.5 as 4.
    return static_cast<int>(round_half_even(displayed_minutes(stored_time)));
}

std::string minutes_text(std::int16_t stored_time) {
    return short_decimal_text(displayed_minutes(stored_time));
}

std::string number_text(std::int16_t stored_number) {
    return integer_text(stored_number);
}

namespace {
std::int16_t clamp_to_int16(long long v) {
    // Clamping comes before the cast, so a typed 40000 is stored as 32767 instead of wrapping to a
    // negative number.
    return static_cast<std::int16_t>(std::clamp<long long>(v, INT16_MIN, INT16_MAX));
}
}  // namespace

std::int16_t stored_number_from_text(std::string_view text) {
    // Text without a number gives 0, and "12.5" gives 12 by the rounding to even.
    return clamp_to_int16(round_half_even(numeric_value(text)));
}

std::int16_t stored_time_from_text(std::string_view text) {
    // Multiplying before rounding keeps parts of a minute. A text made by minutes_text returns to
    // the same stored time, because seven significant digits are off by far less than half a unit
    // over the 16-bit range.
    return clamp_to_int16(round_half_even(numeric_value(text) * kTimeUnitsPerMinute));
}

}  // namespace zorpel::savedit
