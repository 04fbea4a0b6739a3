#pragma once
// DOOM saved games "doomsav?.dsg": the slot listing, the editable block at
// the start of the file in its two layouts, the player fields inside it, and
// writing the block back.
//
// The editor does not understand the whole file. It reads the first 244
// bytes (1.2 layout, version digit "2") or 250 bytes (1.6 layout, version
// digits "6", "7" and "9"), changes the listed bytes of the player fields
// and writes the block back over the same bytes; nothing else in the file
// ever changes. No function here shows anything: failures come back as
// error texts for the caller's message boxes.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zorpel::savedit {

// ---------------------------------------------------------------------------
// File names and the slot listing

inline constexpr int kSlotCount = 6;  // slots 0-5 of the dialogs' lists
inline constexpr std::size_t kDescriptionSize = 24;

// The slot of a saved-game file name: the name must be "doomsav" + one
// character + ".dsg" (ignoring case) and a name that may stand as it is in
// the DOS layer (dos::is_valid_short_name, so "doomsav!.dsg" is no saved
// game); the slot is that character as a digit, 0 to 9, and 0 for any other
// character. nullopt when the name does not match.
// Slots above 5 are returned as they are; the callers decide to skip them.
std::optional<int> slot_of(std::string_view file_name);

struct SavedGameFile {
    int slot = 0;                // 0-9, see slot_of
    std::string file_name;       // the name as it stands in the directory
    std::filesystem::path path;  // directory / file_name
    std::string description;     // the first 24 bytes as stored (NULs kept);
                                 // fewer when the file is shorter
    std::string error;           // non-empty when the file could not be read
                                 // (description is then empty)
};

struct SavedGameListing {
    std::vector<SavedGameFile> files;  // sorted by file name (byte order)
    std::string error;                 // non-empty when the directory could not be read
};

// Every regular file in `directory` whose name matches "doomsav?.dsg",
// ignoring case. A file later in the list that has the same slot as an
// earlier one stands for that slot (callers fill their lists in this order).
// Never throws; unreadable files are listed with their error.
SavedGameListing list_saved_games(const std::filesystem::path& directory);

// ---------------------------------------------------------------------------
// The editable block

enum class Layout {
    None,  // a version digit the editor does not know: nothing is decoded or written
    V12,   // version digit "2": 244-byte block
    V16,   // version digits "6", "7" and "9": 250-byte block
};

inline constexpr std::size_t kBlockSizeV12 = 244;
inline constexpr std::size_t kBlockSizeV16 = 250;
inline constexpr std::size_t kVersionDigitOffset = 34;

// 244 for V12 and None (what is read to find the digit), 250 for V16.
std::size_t block_size(Layout layout);
Layout layout_of_digit(char version_digit);
// "1.2", "1.6", "1.7", "1.9"; "" for any other digit.
std::string_view version_label(char version_digit);

struct SavedGame {
    Layout layout = Layout::None;
    char version_digit = '\0';  // byte 34 of the file
    std::string block;          // block_size(layout) bytes from byte 0, as read
};

struct ReadResult {
    bool ok = false;
    SavedGame game;     // valid when ok
    std::string error;  // when !ok: the error text, e.g. "File not found"
};

// Reads the editable block. Fails with an error text when the file cannot
// be opened or read, or is shorter than its block (shorter than 244 bytes,
// or shorter than 250 with a digit of the 1.6 layout). An unknown version
// digit is not a failure: ok with Layout::None and the first 244 bytes.
ReadResult read_saved_game(const std::filesystem::path& file);

struct WriteResult {
    bool ok = false;
    std::string error;  // when !ok; the file is as it was before the call
};

// Writes game.block over the first block_size(game.layout) bytes of the
// existing file; the file keeps its length and every byte after the block.
// The new file is written beside the old one under a hidden temporary name
// and renamed over it when complete (dos::replace_file_atomically), so the
// old file stays whole until the new one is. Refused, with nothing written,
// for Layout::None, a block of the wrong size, a missing, non-regular or
// read-only file, or a file shorter than the block. A failing write (full
// disk) is reported and leaves the old file as it was.
WriteResult write_saved_game(const std::filesystem::path& file, const SavedGame& game);

// ---------------------------------------------------------------------------
// Player fields

// Stored values of the player fields, by field kind:
// numbers and times are the signed low 16 bits of their 4-byte fields
// (times count 2000 per minute); flags are "first byte equals 1"; the
// computer map is "value equals exactly 2000"; the cheats are bits 1 (god
// mode) and 0 (no clipping) of the block's last two bytes.
struct PlayerStatus {
    std::int16_t health = 0;
    std::int16_t armor = 0;

    std::int16_t invulnerability = 0;  // times, 2000 per minute
    std::int16_t berserk = 0;
    std::int16_t invisibility = 0;
    std::int16_t radiation_suit = 0;
    std::int16_t light_visor = 0;

    bool computer_map = false;

    bool blue_key = false;
    bool yellow_key = false;
    bool red_key = false;
    bool blue_skeleton = false;
    bool yellow_skeleton = false;
    bool red_skeleton = false;

    bool shotgun = false;
    bool chaingun = false;
    bool rocket_launcher = false;
    bool plasma_rifle = false;
    bool bfg9000 = false;
    bool chainsaw = false;
    bool super_shotgun = false;  // 1.6 layout only; false and ignored for 1.2

    std::int16_t bullets = 0;
    std::int16_t shells = 0;
    std::int16_t cells = 0;
    std::int16_t rockets = 0;
    std::int16_t bullets_max = 0;
    std::int16_t shells_max = 0;
    std::int16_t cells_max = 0;
    std::int16_t rockets_max = 0;

    // Decoding: cheats_known is true when the stored cheat value is 0 to 3,
    // and then god_mode and no_clipping hold its bits; for any other value
    // they are false and the dialog leaves its cheat boxes as they were.
    // Encoding ignores cheats_known: the value becomes 2*god + 1*noclip.
    bool cheats_known = true;
    bool god_mode = false;
    bool no_clipping = false;
    std::uint16_t cheat_bits = 0;  // decoding only: the 16 bits as stored
};

// The player fields of a block read by read_saved_game. nullopt for
// Layout::None or a block shorter than its layout's size.
std::optional<PlayerStatus> decode_status(const SavedGame& game);

// A copy of `game` whose block carries `status`: only the listed bytes
// change (low 16 bits of numbers, times and map marker; the first byte of
// flags; the block's last two bytes for the cheats). A number, time or map
// marker whose 16 bits are changed also gets the upper 16 bits of its field
// set to their sign extension, so the game reads exactly the edited value;
// an unchanged field keeps all four bytes. nullopt as for decode_status.
std::optional<SavedGame> encode_status(const SavedGame& game, const PlayerStatus& status);

// ---------------------------------------------------------------------------
// Conversions between stored values and the dialog's texts

inline constexpr int kTimeUnitsPerMinute = 2000;
inline constexpr std::int16_t kComputerMapOwned = 2000;

// Stored time / 2000 in single precision.
float displayed_minutes(std::int16_t stored_time);
// Displayed minutes rounded half to even: 1050 -> 1, 3000 -> 2, 5000 -> 2.
int whole_minutes(std::int16_t stored_time);
// The minutes text: 1050 -> " .525", 2100 -> " 1.05", 0 -> " 0".
std::string minutes_text(std::int16_t stored_time);
// The number text: 100 -> " 100", -3 -> "-3".
std::string number_text(std::int16_t stored_number);

// From a text box: the numeric value of the text (times: multiplied by 2000
// in double precision), rounded half to even, clamped to -32768..32767 so an
// over-long entry stores the largest value instead of wrapping around.
std::int16_t stored_number_from_text(std::string_view text);
std::int16_t stored_time_from_text(std::string_view text);

}  // namespace zorpel::savedit
