/*
 * Finds the first level marker in a WAD's directory, turns it into warp texts, and renames it in
 * place. Everything rests on find_level_marker: save_level_marker runs it again for each save and
 * writes at the entry offset it reports, so no position is kept between calls. Failures travel
 * back as an error code with a text for the player.
 */
#include "rules/wad.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <optional>
#include <system_error>
#include <vector>

#include "zorpel/dos/names.h"

namespace zorpel::launcher {
namespace {

constexpr std::uint64_t kNameOffsetInEntry = 8;
constexpr std::size_t kNameBytes = 8;
// At 16 bytes an entry, one read takes at most 65536 bytes, so a huge directory does not have to
// fit in memory.
constexpr std::size_t kScanChunkEntries = 4096;

// Assembles the value byte by byte, so the host's byte order does not matter: 0C 00 01 00 gives
// 65548. Going through unsigned char keeps bytes above 7F from being sign-extended. The caller
// must supply four readable bytes.
std::uint32_t read_le32(const char* bytes) {
    const auto* u = reinterpret_cast<const unsigned char*>(bytes);
    return static_cast<std::uint32_t>(u[0]) | (static_cast<std::uint32_t>(u[1]) << 8) |
           (static_cast<std::uint32_t>(u[2]) << 16) | (static_cast<std::uint32_t>(u[3]) << 24);
}

std::string display_name(const std::filesystem::path& file) {
    return file.filename().string();
}

LevelMarkerResult failure(WadError error, std::string message) {
    LevelMarkerResult result;
    result.error = error;
    result.message = std::move(message);
    return result;
}

// A name that fills all eight bytes has no NUL, so the length is fixed first and cut afterwards.
std::string trimmed_name(const char* name8) {
    std::string name(name8, kNameBytes);
    const std::size_t nul = name.find('\0');
    if (nul != std::string::npos) name.resize(nul);
    return name;
}

}  // namespace

bool is_level_marker_name(std::string_view name8) {
    return name8.size() >= 3 && name8[0] == 'E' && name8[2] == 'M';
}

// 0 can mean "no marker" because MAP00 is not accepted: "MAP07" gives 7, while "MAP33" and
// "MAP01A" give 0.
int map_marker_number(std::string_view name8) {
    if (name8.size() < 5 || name8.substr(0, 3) != "MAP") return 0;
    for (std::size_t i = 5; i < name8.size(); ++i) {
        if (name8[i] != '\0') return 0;
    }
    const char tens = name8[3], ones = name8[4];
    if (tens < '0' || tens > '9' || ones < '0' || ones > '9') return 0;
    const int number = (tens - '0') * 10 + (ones - '0');
    return number >= 1 && number <= 32 ? number : 0;
}

LevelMarkerResult find_level_marker(const std::filesystem::path& wad_file, LevelGame game) {
    const std::string shown = display_name(wad_file);
    std::error_code ec;
    if (!std::filesystem::is_regular_file(wad_file, ec)) {
        return failure(WadError::CannotOpen, "Can't open " + shown + ".");
    }
    // The error code set here is tested together with the opened stream below; the file size
    // bounds the whole scan.
    const std::uint64_t file_size = std::filesystem::file_size(wad_file, ec);
    std::ifstream in(wad_file, std::ios::binary);
    if (ec || !in) return failure(WadError::CannotOpen, "Can't open " + shown + ".");

    if (file_size < kWadHeaderBytes) {
        return failure(WadError::TooShortForHeader, shown + " is too short to be a WAD.");
    }
    std::array<char, kWadHeaderBytes> header{};
    if (!in.read(header.data(), header.size())) {
        return failure(WadError::ReadFailed, "Can't read " + shown + ".");
    }
    // Widened to 64 bits so that the offset sums below cannot overflow. An offset equal to the
    // file size passes and simply yields no entries.
    const std::uint64_t directory_offset = read_le32(header.data() + 8);
    if (directory_offset > file_size) {
        return failure(WadError::DirectoryOutsideFile,
                       shown + " is damaged: its directory lies outside the file.");
    }

    // The check above keeps the subtraction from wrapping. The division drops a partial last
    // entry: 100 bytes left make 6 entries.
    const std::uint64_t whole_entries = (file_size - directory_offset) / kWadEntryBytes;
    // DOOM II: the first E?M? is kept while the scan looks on for a MAPnn.
    std::optional<LevelMarkerResult> first_episode_marker;
    std::vector<char> chunk;
    in.seekg(static_cast<std::streamoff>(directory_offset));
    // 5000 entries are read as 4096 and then 904.
    for (std::uint64_t first = 0; first < whole_entries; first += kScanChunkEntries) {
        const std::uint64_t count =
            std::min<std::uint64_t>(kScanChunkEntries, whole_entries - first);
        chunk.resize(static_cast<std::size_t>(count * kWadEntryBytes));
        if (!in.read(chunk.data(), static_cast<std::streamsize>(chunk.size()))) {
            return failure(WadError::ReadFailed, "Can't read " + shown + ".");
        }
        for (std::uint64_t i = 0; i < count; ++i) {
            const char* name8 = chunk.data() + i * kWadEntryBytes + kNameOffsetInEntry;
            const std::string_view name(name8, kNameBytes);
            LevelMarkerResult found;
            // The offset counts from the start of the file: with the directory at 12, the third
            // entry lies at 44.
            found.marker.entry_offset = directory_offset + (first + i) * kWadEntryBytes;
            found.marker.name = trimmed_name(name8);
            if (game == LevelGame::Doom2) {
                if (const int map = map_marker_number(name)) {
                    found.marker.map = true;
                    found.marker.map_number = map;
                    return found;
                }
            }
            // The view spans eight bytes, so reading its second and fourth characters below stays
            // in range even for a short, padded name.
            if (!is_level_marker_name(name)) continue;
            found.marker.episode = name8[1];
            found.marker.mission = name8[3];
            if (game == LevelGame::Doom) return found;
            if (!first_episode_marker) first_episode_marker = found;
        }
    }
    // Reached for DOOM II after the whole directory held no MAPnn entry.
    if (first_episode_marker) return *first_episode_marker;
    return failure(WadError::NoLevelMarker, std::string(kNoLevelInfoMessage));
}

WarpTarget warp_target(const LevelMarker& marker) {
    // to_string drops the leading zero, so MAP07 warps to "7".
    if (marker.map) return WarpTarget{{}, std::to_string(marker.map_number)};
    return WarpTarget{std::string(1, marker.episode), std::string(1, marker.mission)};
}

SaveResult save_level_marker(const std::filesystem::path& wad_file, std::string_view episode_text,
                             std::string_view mission_text, LevelGame game) {
    SaveResult result;
    const LevelMarkerResult found = find_level_marker(wad_file, game);
    if (!found.ok()) {
        result.error = found.error;
        result.message = found.message;
        return result;
    }
    result.old_marker = found.marker;
    std::vector<char> new_bytes;
    if (found.marker.map) {
        // A MAP marker stays one: "MAP" and two digits, never E?M?.
        const std::string digits = dos::trim_blanks(mission_text);
        // Two digits at most keep stoi within range, and the digit test shuts out signs. Text that
        // fails becomes 0, which the range check refuses.
        const bool numeric =
            !digits.empty() && digits.size() <= 2 &&
            std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
        const int map = numeric ? std::stoi(std::string(digits)) : 0;
        if (map < 1 || map > 32) {
            result.error = WadError::BadMapNumber;
            result.message = std::string(kBadMapNumberMessage);
            return result;
        }
        // 7 becomes '0' and '7', so a MAP marker takes five bytes where an episode marker takes
        // four.
        new_bytes = {'M', 'A', 'P', static_cast<char>('0' + map / 10),
                     static_cast<char>('0' + map % 10)};
    } else {
        new_bytes = {'E', episode_text.empty() ? ' ' : episode_text.front(), 'M',
                     mission_text.empty() ? ' ' : mission_text.front()};
    }
    result.new_name = found.marker.name;
    // The stored name may be shorter than the new bytes, since it was cut at its first NUL;
    // without growing it the copy would run past its end. Characters after the new bytes stay:
    // "E1M1X" becomes "E2M3X".
    if (result.new_name.size() < new_bytes.size()) result.new_name.resize(new_bytes.size(), '\0');
    std::copy(new_bytes.begin(), new_bytes.end(), result.new_name.begin());
    const std::size_t nul = result.new_name.find('\0');
    if (nul != std::string::npos) result.new_name.resize(nul);

    const std::string shown = display_name(wad_file);
    // Opening for input as well as output keeps the existing contents; binary output alone would
    // truncate the file.
    std::fstream io(wad_file, std::ios::binary | std::ios::in | std::ios::out);
    if (!io) {
        result.error = WadError::CannotOpen;
        result.message = "Can't write " + shown + ".";
        return result;
    }
    io.seekp(static_cast<std::streamoff>(found.marker.entry_offset + kNameOffsetInEntry));
    io.write(new_bytes.data(), static_cast<std::streamsize>(new_bytes.size()));
    // Pushes the buffered bytes out now, so that a failing write shows in the stream state tested
    // next.
    io.flush();
    if (!io) {
        result.error = WadError::WriteFailed;
        result.message = "Can't write " + shown + ".";
    }
    return result;
}

}  // namespace zorpel::launcher
