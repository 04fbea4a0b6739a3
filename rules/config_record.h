#pragma once
// The configuration record: the 431 bytes of zorpel3.cfg, field by field,
// with reading and safe writing of the file, the values the loader derives
// from it and the values the defaults routine applies.
//
// Texts are code page 437 byte strings, as everywhere in the program; no
// conversion happens here. Integers are 16-bit signed little-endian; a
// switch is stored as -1 (on) or 0 (off) and any non-zero value reads as on.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "rules/program_values.h"

namespace zorpel::config {

inline constexpr std::size_t kRecordSize = 431;
inline constexpr std::string_view kConfigFileName = "zorpel3.cfg";
inline constexpr std::string_view kBackupFileName = "zorpel3.bak";
inline constexpr int kProgramCount = 3;  // user-program rows 0-2

// A fixed-width text field. A field that was never stored holds NUL bytes;
// storing a text cuts it to the width and pads it with blanks.
template <std::size_t Width>
class TextField {
  public:
    static constexpr std::size_t kWidth = Width;

    // Stores `text`: its first Width bytes, blank-padded.
    void store(std::string_view text) {
        bytes_.fill(' ');
        std::copy_n(text.begin(), std::min(text.size(), Width), bytes_.begin());
    }
    // The text without its padding: NUL bytes read as blanks, trailing
    // blanks removed. Leading blanks stay.
    std::string value() const {
        std::string text(bytes_.begin(), bytes_.end());
        for (char& c : text) {
            if (c == '\0') c = ' ';
        }
        text.erase(text.find_last_not_of(' ') + 1);
        return text;
    }
    // The Width bytes exactly as they stand in the record.
    std::string_view bytes() const { return {bytes_.data(), Width}; }
    // Puts raw bytes (decoding): the first Width bytes, NUL-filled.
    void set_bytes(std::string_view raw) {
        bytes_.fill('\0');
        std::copy_n(raw.begin(), std::min(raw.size(), Width), bytes_.begin());
    }
    bool never_stored() const {
        return std::all_of(bytes_.begin(), bytes_.end(), [](char c) { return c == '\0'; });
    }
    friend bool operator==(const TextField&, const TextField&) = default;

  private:
    std::array<char, Width> bytes_{};
};

// Field widths and offsets of the stored record.
namespace offsets {
inline constexpr std::size_t kDoomPath = 0, kPathWidth = 24;
inline constexpr std::size_t kWadPath = 24;
inline constexpr std::size_t kSkill = 48;
inline constexpr std::size_t kMusic = 49;
inline constexpr std::size_t kSoundEffects = 51;
inline constexpr std::size_t kNoMonsters = 53;
inline constexpr std::size_t kRespawn = 55;
inline constexpr std::size_t kViewer = 57;
inline constexpr std::size_t kScreenLines = 81;
inline constexpr std::size_t kMapEditor = 83;
inline constexpr std::size_t kReserved107 = 107, kReserved107Width = 24;
inline constexpr std::size_t kAutoWarp = 131;
inline constexpr std::size_t kReserved133 = 133, kReserved133Width = 2;
inline constexpr std::size_t kProgramLabels = 135, kLabelWidth = 12;
inline constexpr std::size_t kProgramCommands = 171, kCommandWidth = 36;
inline constexpr std::size_t kGameVersion = 279;
inline constexpr std::size_t kReserved281 = 281, kReserved281Width = 150;
}  // namespace offsets

// The record in memory. A default-constructed record is all zeros, the
// state at program start.
struct ConfigRecord {
    TextField<offsets::kPathWidth> doom_path;  // directory of the DOOM executables
    TextField<offsets::kPathWidth> wad_path;   // directory of WADs and ZIP archives
    TextField<1> skill;                        // "1" to "5"
    bool music = false;                        // on = music plays
    bool sound_effects = false;                // on = effects play
    bool no_monsters = false;
    bool respawn = false;
    TextField<24> viewer;       // outside text viewer; blank = built-in
    TextField<2> screen_lines;  // "25", "43" or "50"
    TextField<24> map_editor;   // map editor command line; blank = none
    std::array<std::uint8_t, offsets::kReserved107Width> reserved_107{};
    bool auto_warp = false;
    std::array<std::uint8_t, offsets::kReserved133Width> reserved_133{};
    std::array<TextField<offsets::kLabelWidth>, kProgramCount> program_labels;
    std::array<TextField<offsets::kCommandWidth>, kProgramCount> program_commands;
    std::int16_t game_version = 0;  // 1 = DOOM, 2 = DOOM II
    std::array<std::uint8_t, offsets::kReserved281Width> reserved_281{};

    friend bool operator==(const ConfigRecord&, const ConfigRecord&) = default;
};

using RecordBytes = std::array<std::uint8_t, kRecordSize>;

// Decodes a record. Fewer than 431 bytes are read as far as they go, the
// rest counting as zero; bytes after the 431st are not part of the record.
ConfigRecord decode_record(std::span<const std::uint8_t> bytes);
// Encodes a record: switches as -1/0, reserved bytes as the record holds them.
RecordBytes encode_record(const ConfigRecord& record);

// ---------------------------------------------------------------------------
// What the loader takes from the record

// The program-wide values the record holds (texts without padding):
// DoomVersion is 2 when the field is 2, else 1; ScreenLines is the field as
// stored, "" if never stored; the start-up trims WadPath further.
ProgramValues loaded_values(const ConfigRecord& record);

// The skill option (1-5) for the skill characters "1" to "5"; nullopt for any
// other byte, which selects no option.
std::optional<int> skill_option(const ConfigRecord& record);
// The screen-lines option, 25, 43 or 50, when the field holds exactly that;
// nullopt otherwise (no option selected).
std::optional<int> screen_lines_option(const ConfigRecord& record);

// A user-program row as the External Programs dialog shows it: NUL bytes
// read as blanks, blanks removed at both ends.
struct ProgramRow {
    std::string label;
    std::string command;
    friend bool operator==(const ProgramRow&, const ProgramRow&) = default;
};
ProgramRow program_row(const ConfigRecord& record, int row);

// ---------------------------------------------------------------------------
// What the defaults routine applies (it never touches the record)

struct DefaultValues {
    std::string doom_path;         // DoomPath and txtDoomPath: the current directory
    std::string wad_path;          // WadPath and txtWadPath: the current directory
    int skill_option = 3;          // optSkill_3 selected
    std::string skill_text = "3";  // launcher cmboSkillLevel text
    bool music = true;             // launcher chkMusic checked, Configure chkNoMusic unchecked
    bool sound_effects = true;     // launcher chkEffects checked, Configure chkNoEffects unchecked
    bool no_monsters = false;      // chkNoMonsters unchecked on both forms
    bool respawn = false;          // chkRespawn unchecked on both forms
    bool auto_warp = false;        // AutoWarp off (the check boxes are left alone)
    int screen_lines_option = 25;  // optscr25 selected
    std::string screen_lines = "25";  // ScreenLines
};
// `current_directory` is the DOS form of the current directory (drive and
// full path), as the caller knows it.
DefaultValues default_values(std::string_view current_directory);

// ---------------------------------------------------------------------------
// The file

// zorpel3.cfg in `directory`, found ignoring case (an exact spelling wins
// over other spellings). nullopt when there is none.
std::optional<std::filesystem::path> find_config_file(const std::filesystem::path& directory);

enum class LoadStatus {
    Loaded,      // a record of 431 bytes or more was read (only the first 431 count)
    Missing,     // no zorpel3.cfg: the defaults apply
    Short,       // 1 to 430 bytes: read as far as they go, the rest zero
    Empty,       // 0 bytes: no settings at all, the defaults apply; the record is all zeros
    Unreadable,  // found but could not be read: the record is all zeros
};

struct LoadResult {
    LoadStatus status = LoadStatus::Missing;
    ConfigRecord record;         // the record read (all zeros when missing or unreadable)
    std::filesystem::path file;  // the file found; empty when missing
    std::uintmax_t bytes_read = 0;
    std::string message;  // Short, Empty and Unreadable: a text for the player
    bool file_present() const { return status != LoadStatus::Missing; }
};

LoadResult load_config(const std::filesystem::path& directory);

struct SaveResult {
    bool ok = false;
    std::filesystem::path file;    // the file written (or that would have been)
    std::filesystem::path backup;  // set when a short old file was kept as a backup
    std::string error;             // when !ok: a text for the player
};

// Writes the record as zorpel3.cfg in `directory` (the existing file's
// spelling is kept). The new file is written beside the old one and renamed
// over it, so a failed write leaves the old file as it was. Bytes the old
// file held after the record are carried over. An old file shorter than a
// record (but not empty) is first copied to zorpel3.bak; an old file that
// cannot be read is not replaced (the save is refused with a message).
SaveResult save_config(const std::filesystem::path& directory, const ConfigRecord& record);

}  // namespace zorpel::config
