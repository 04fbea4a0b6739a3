/*
 * Translates the fixed-size configuration record between stored bytes and ConfigRecord, and moves
 * it from and to disk. Loading finds the file, reads no more than one record and passes the bytes
 * to decode_record. Saving calls encode_record, adds what the old file held past the record, and
 * replaces the file. Reader and Writer mirror each other over one table of offsets, so a field
 * that moves or changes type must change in decode_record and encode_record alike. The functions
 * between them derive plain values without touching the disk. File failures come back as text in
 * the result structs, and no state is kept between calls.
 */
#include "rules/config_record.h"

#include <cstdint>
#include <fstream>
#include <system_error>
#include <vector>

#include "zorpel/dos/files.h"
#include "zorpel/dos/names.h"

namespace zorpel::config {
namespace fs = std::filesystem;

namespace {

// ---------------------------------------------------------------------------
// Field codecs over the 431 bytes

struct Reader {
    // Held by reference, so the array must outlive the Reader and the views text() returns.
    // Offsets are not range-checked; they have to come from the offsets table.
    const RecordBytes& bytes;

    std::string_view text(std::size_t offset, std::size_t width) const {
        return {reinterpret_cast<const char*>(bytes.data()) + offset, width};
    }
    std::int16_t int16(std::size_t offset) const {
        // The low byte comes first. Both bytes widen to int before the shift, so FF FF gives
        // 65535, which the cast turns into -1.
        return static_cast<std::int16_t>(bytes[offset] | (bytes[offset + 1] << 8));
    }
    // Stored 01 00 reads as on just like FF FF, but Writer puts back FF FF, so the original bytes
    // of such a switch are not preserved.
    bool switch_at(std::size_t offset) const { return int16(offset) != 0; }
    template <std::size_t N>
    void raw(std::size_t offset, std::array<std::uint8_t, N>& out) const {
        // The length comes from the destination array's type, so a reserved field's declared width
        // alone decides how many bytes are taken.
        std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(offset), N, out.begin());
    }
};

struct Writer {
    RecordBytes& bytes;

    // Copies the whole field with no width check. Callers pass TextField::bytes(), which is
    // exactly the field's width, so a short text still overwrites its full slot and cannot run
    // into the next one.
    void text(std::size_t offset, std::string_view field) {
        std::copy(field.begin(), field.end(), bytes.begin() + static_cast<std::ptrdiff_t>(offset));
    }
    void int16(std::size_t offset, std::int16_t value) {
        // Splitting the unsigned bit pattern keeps negative values simple: -1 becomes 0xFFFF and
        // is stored as FF FF, while 2 is stored as 02 00.
        const auto u = static_cast<std::uint16_t>(value);
        bytes[offset] = static_cast<std::uint8_t>(u & 0xFF);
        bytes[offset + 1] = static_cast<std::uint8_t>(u >> 8);
    }
    void switch_at(std::size_t offset, bool on) { int16(offset, on ? -1 : 0); }
    template <std::size_t N>
    void raw(std::size_t offset, const std::array<std::uint8_t, N>& in) {
        std::copy(in.begin(), in.end(), bytes.begin() + static_cast<std::ptrdiff_t>(offset));
    }
};

// Reads a file, at most `limit` bytes of it; nullopt with a reason when it
// cannot be read. Only regular files: a device or pipe of that name could
// block the program.
std::optional<std::vector<std::uint8_t>> read_file(const fs::path& file, std::string& why,
                                                   std::uintmax_t limit = UINTMAX_MAX) {
    std::error_code ec;
    // The error_code form reports failure through ec instead of throwing. It follows symbolic
    // links, so a link to a regular file is accepted.
    const fs::file_status status = fs::status(file, ec);
    if (fs::is_directory(status)) {
        why = "it is a directory";
        return std::nullopt;
    }
    if (ec || !fs::is_regular_file(status)) {
        why = "it is not a file";
        return std::nullopt;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        why = "it cannot be opened";
        return std::nullopt;
    }
    std::vector<std::uint8_t> bytes;
    std::array<char, 4096> buffer;
    // The last read usually comes up short and puts the stream in a failed state, yet gcount()
    // still tells how many bytes arrived, so they are appended before the condition is tested
    // again. A 5000-byte file comes in as 4096 and then 904 bytes.
    while (bytes.size() < limit && in) {
        // The loop condition keeps bytes.size() below limit, so the subtraction cannot wrap. With
        // a limit of 431 the first request is for 431 bytes, and a full read ends the loop.
        const auto want = static_cast<std::streamsize>(
            std::min<std::uintmax_t>(buffer.size(), limit - bytes.size()));
        in.read(buffer.data(), want);
        bytes.insert(bytes.end(), buffer.data(), buffer.data() + in.gcount());
    }
    // Reaching the end of the file sets the eof and fail bits, which is the normal way out; only
    // bad() marks a real read error.
    if (in.bad()) {
        why = "a read error occurred";
        return std::nullopt;
    }
    return bytes;
}

// Writes `bytes` over `target` through the DOS layer's safe replace (a
// hidden temporary file beside it, renamed into place). On any failure the
// target is as it was; the text says why for the player.
std::string replace_file(const fs::path& target, std::span<const std::uint8_t> bytes) {
    const dos::Status status = dos::replace_file_atomically(target, bytes);
    // The empty string means success, and save_config tests for exactly that, so each failure
    // below must return some text.
    if (status) return {};
    switch (status.error()) {
        case dos::DosError::DiskFull: return "writing failed (is the disk full?)";
        case dos::DosError::AccessDenied:
        case dos::DosError::PathNotFound:
        case dos::DosError::FileNotFound: return "the directory cannot be written to";
        default:
            return "the file cannot be replaced: " + std::string(dos::describe(status.error()));
    }
}

}  // namespace

// ---------------------------------------------------------------------------
// Record

ConfigRecord decode_record(std::span<const std::uint8_t> input) {
    RecordBytes bytes{};
    // Copying into a zeroed array of full size lets Reader use the whole offsets table whatever
    // the input length. With 100 bytes of input, the map editor field at 83 gets its first 17
    // bytes and everything from offset 100 on reads as NUL, zero or off.
    std::copy_n(input.begin(), std::min(input.size(), kRecordSize), bytes.begin());
    const Reader r{bytes};
    namespace L = offsets;
    ConfigRecord record;
    // set_bytes is used rather than store, which would pad with blanks: NUL bytes must survive so
    // that never_stored() still works and an untouched field is written back unchanged.
    record.doom_path.set_bytes(r.text(L::kDoomPath, L::kPathWidth));
    record.wad_path.set_bytes(r.text(L::kWadPath, L::kPathWidth));
    record.skill.set_bytes(r.text(L::kSkill, 1));
    record.music = r.switch_at(L::kMusic);
    record.sound_effects = r.switch_at(L::kSoundEffects);
    record.no_monsters = r.switch_at(L::kNoMonsters);
    record.respawn = r.switch_at(L::kRespawn);
    record.viewer.set_bytes(r.text(L::kViewer, decltype(record.viewer)::kWidth));
    record.screen_lines.set_bytes(r.text(L::kScreenLines, 2));
    record.map_editor.set_bytes(r.text(L::kMapEditor, decltype(record.map_editor)::kWidth));
    // Reserved bytes are not interpreted, only carried along, so that loading and then saving does
    // not wipe them.
    r.raw(L::kReserved107, record.reserved_107);
    record.auto_warp = r.switch_at(L::kAutoWarp);
    r.raw(L::kReserved133, record.reserved_133);
    // Labels and commands are two separate tables, not alternating pairs. Row 1 has its label at
    // 135 + 12 = 147 and its command at 171 + 36 = 207.
    for (int i = 0; i < kProgramCount; ++i) {
        const auto row = static_cast<std::size_t>(i);
        record.program_labels[row].set_bytes(
            r.text(L::kProgramLabels + L::kLabelWidth * row, L::kLabelWidth));
        record.program_commands[row].set_bytes(
            r.text(L::kProgramCommands + L::kCommandWidth * row, L::kCommandWidth));
    }
    record.game_version = r.int16(L::kGameVersion);
    r.raw(L::kReserved281, record.reserved_281);
    return record;
}

RecordBytes encode_record(const ConfigRecord& record) {
    // The fields written below cover all 431 bytes without gap or overlap, from offset 0 to 281 +
    // 150. A new field therefore has to take its room from a reserved area, or the stored layout
    // shifts.
    RecordBytes bytes{};
    Writer w{bytes};
    namespace L = offsets;
    w.text(L::kDoomPath, record.doom_path.bytes());
    w.text(L::kWadPath, record.wad_path.bytes());
    w.text(L::kSkill, record.skill.bytes());
    w.switch_at(L::kMusic, record.music);
    w.switch_at(L::kSoundEffects, record.sound_effects);
    w.switch_at(L::kNoMonsters, record.no_monsters);
    w.switch_at(L::kRespawn, record.respawn);
    w.text(L::kViewer, record.viewer.bytes());
    w.text(L::kScreenLines, record.screen_lines.bytes());
    w.text(L::kMapEditor, record.map_editor.bytes());
    w.raw(L::kReserved107, record.reserved_107);
    w.switch_at(L::kAutoWarp, record.auto_warp);
    w.raw(L::kReserved133, record.reserved_133);
    for (int i = 0; i < kProgramCount; ++i) {
        const auto row = static_cast<std::size_t>(i);
        w.text(L::kProgramLabels + L::kLabelWidth * row, record.program_labels[row].bytes());
        w.text(L::kProgramCommands + L::kCommandWidth * row, record.program_commands[row].bytes());
    }
    w.int16(L::kGameVersion, record.game_version);
    w.raw(L::kReserved281, record.reserved_281);
    return bytes;
}

// ---------------------------------------------------------------------------
// Loader and defaults values

ProgramValues loaded_values(const ConfigRecord& record) {
    ProgramValues values;
    values.DoomPath = record.doom_path.value();
    values.WadPath = record.wad_path.value();
    // A zeroed or odd version number counts as 1 here, but the record keeps the stored number and
    // a later save writes that one back.
    values.DoomVersion = record.game_version == 2 ? 2 : 1;
    values.AutoWarp = record.auto_warp;
    values.Viewer = record.viewer.value();
    values.ScreenLines = record.screen_lines.value();
    values.MapEditor = record.map_editor.value();
    return values;
}

std::optional<int> skill_option(const ConfigRecord& record) {
    // bytes() is one character long even when the field was never stored, so the index is valid; a
    // NUL simply falls outside the range. '4' - '0' gives 4.
    const char c = record.skill.bytes()[0];
    if (c >= '1' && c <= '5') return c - '0';
    return std::nullopt;
}

std::optional<int> screen_lines_option(const ConfigRecord& record) {
    const std::string_view lines = record.screen_lines.bytes();
    for (int option : {25, 43, 50}) {
        // Both characters must match, because bytes() keeps blanks and NULs: a field holding "5"
        // and a blank selects nothing.
        if (lines == std::to_string(option)) return option;
    }
    return std::nullopt;
}

ProgramRow program_row(const ConfigRecord& record, int row) {
    // A row outside 0 to 2 gives an empty label and command, which callers cannot tell from a
    // blank row.
    if (row < 0 || row >= kProgramCount) return {};
    const auto i = static_cast<std::size_t>(row);
    return {dos::trim_blanks(record.program_labels[i].value()),
            dos::trim_blanks(record.program_commands[i].value())};
}

// Only the two paths depend on the caller; the other defaults are the member initialisers of
// DefaultValues. The directory is kept at full length here, since cutting to 24 bytes happens only
// when a text is stored in a TextField.
DefaultValues default_values(std::string_view current_directory) {
    DefaultValues values;
    values.doom_path = std::string(current_directory);
    values.wad_path = std::string(current_directory);
    return values;
}

// ---------------------------------------------------------------------------
// File

std::optional<fs::path> find_config_file(const fs::path& directory) {
    return dos::find_host_ignoring_case(directory, kConfigFileName);
}

LoadResult load_config(const fs::path& directory) {
    LoadResult result;
    const std::optional<fs::path> file = find_config_file(directory);
    // LoadResult starts out as Missing, so returning it untouched is the answer for an absent
    // file.
    if (!file) return result;
    result.file = *file;
    std::string why;
    // The limit makes a longer file yield exactly 431 bytes, so bytes_read never exceeds that and
    // does not tell the file's real size.
    const std::optional<std::vector<std::uint8_t>> bytes = read_file(*file, why, kRecordSize);
    if (!bytes) {
        result.status = LoadStatus::Unreadable;
        result.message = file->filename().string() + " cannot be read (" + why +
                         "). The defaults are used; the file is left as it is.";
        return result;
    }
    result.bytes_read = bytes->size();
    if (bytes->empty()) {
        result.status = LoadStatus::Empty;
        result.message = file->filename().string() +
                         " is empty. The defaults are used until the configuration is saved.";
        return result;
    }
    // Decoding comes before the length check so that a Short result also carries the settings that
    // were present.
    result.record = decode_record(*bytes);
    if (bytes->size() < kRecordSize) {
        result.status = LoadStatus::Short;
        result.message = file->filename().string() + " is incomplete (" +
                         std::to_string(bytes->size()) + " of " + std::to_string(kRecordSize) +
                         " bytes). The settings it holds were read; saving the configuration keeps "
                         "the old file as " +
                         std::string(kBackupFileName) + ".";
        return result;
    }
    result.status = LoadStatus::Loaded;
    return result;
}

SaveResult save_config(const fs::path& directory, const ConfigRecord& record) {
    SaveResult result;
    const std::optional<fs::path> existing = find_config_file(directory);
    result.file = existing ? *existing : directory / kConfigFileName;
    const std::string name = result.file.filename().string();

    const RecordBytes encoded = encode_record(record);
    std::vector<std::uint8_t> contents(encoded.begin(), encoded.end());

    if (existing) {
        std::string why;
        // No limit this time: the whole old file is needed, either for the bytes after the record
        // or for the backup.
        const std::optional<std::vector<std::uint8_t>> old = read_file(*existing, why);
        if (!old) {
            result.error = "The configuration was not saved: the old " + name +
                           " cannot be read (" + why + ") and is left as it is.";
            return result;
        }
        // An old file of 500 bytes has its last 69 appended, so the new one is 500 bytes again. At
        // exactly 431 bytes neither branch applies and the record alone is written.
        if (old->size() > kRecordSize) {
            // Further records of the file are not ours to drop.
            contents.insert(contents.end(), old->begin() + kRecordSize, old->end());
        } else if (old->size() < kRecordSize && !old->empty()) {
            // An empty file holds nothing to keep; backing it up would only
            // replace an older backup that does.
            const fs::path backup = dos::find_host_ignoring_case(directory, kBackupFileName)
                                        .value_or(directory / kBackupFileName);
            // The backup has to succeed before the configuration is replaced. If it fails, the
            // function returns while the short old file is still in place.
            const std::string failure = replace_file(backup, *old);
            if (!failure.empty()) {
                result.error = "The configuration was not saved: the old " + name +
                               " could not be kept as " + backup.filename().string() + " (" +
                               failure + "); it is left as it was.";
                return result;
            }
            // Set before the main write, so a save that fails afterwards still reports the backup
            // it made.
            result.backup = backup;
        }
    }
    const std::string failure = replace_file(result.file, contents);
    if (!failure.empty()) {
        result.error =
            "The configuration was not saved (" + failure + "); " +
            (existing ? name + " is left as it was." : std::string("no file was written."));
        return result;
    }
    result.ok = true;
    return result;
}

}  // namespace zorpel::config
