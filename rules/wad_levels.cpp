/*
 * Turns the bytes of a WAD into a list of levels with marker, name and line geometry. The file
 * overload wraps an open stream in a range-checked reader and passes it to the reader overload,
 * which loads the directory, walks it for markers while reading each level's geometry, and looks
 * up names last. The name parsers know nothing of WADs: each maps one lump's text to names keyed
 * by the markers level_marker_of accepts, so names and levels meet on that key. Damaged geometry
 * or name lumps cost a level its picture or name without setting an error.
 */
#include "rules/wad_levels.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <system_error>

namespace zorpel::launcher {
namespace {

constexpr std::size_t kNameBytes = 8;
// Lumps of one level after its marker (THINGS .. BEHAVIOR and a few more).
constexpr std::size_t kLevelLumpsLooked = 12;
constexpr std::size_t kDoomLineBytes = 14;
// Two bytes longer than DOOM's record, which moves the left side from offset 12 to 14; geometry_of
// must switch both together.
constexpr std::size_t kHexenLineBytes = 16;
// Stored in place of a left side number when a line has none, which makes it one-sided.
constexpr std::uint16_t kNoSide = 0xffff;

// Built byte by byte, so host byte order and alignment don't matter: 0C 01 00 00 gives 268.
// Neither this nor le16 checks the range; the caller must make sure that four (or two) bytes exist
// at `at`.
std::uint32_t le32(std::string_view bytes, std::size_t at) {
    const auto* u = reinterpret_cast<const unsigned char*>(bytes.data() + at);
    return static_cast<std::uint32_t>(u[0]) | (static_cast<std::uint32_t>(u[1]) << 8) |
           (static_cast<std::uint32_t>(u[2]) << 16) | (static_cast<std::uint32_t>(u[3]) << 24);
}
std::uint16_t le16(std::string_view bytes, std::size_t at) {
    const auto* u = reinterpret_cast<const unsigned char*>(bytes.data() + at);
    return static_cast<std::uint16_t>(u[0] | (u[1] << 8));
}

std::string upper(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

bool digit(char c) {
    return c >= '0' && c <= '9';
}

// 7 gives "MAP07" and 32 gives "MAP32"; 0 and numbers above 99 give an empty string, which the
// callers take as no marker.
std::string two_digit_map(int number) {
    if (number < 1 || number > 99) return {};
    return "MAP" + std::string(1, static_cast<char>('0' + number / 10)) +
           static_cast<char>('0' + number % 10);
}

std::string trim(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    std::size_t first = 0, last = text.size();
    while (first < last && blank(text[first])) ++first;
    while (last > first && blank(text[last - 1])) --last;
    return std::string(text.substr(first, last - first));
}

// --- a tokeniser for MAPINFO and UMAPINFO: words, quoted strings and single
// punctuation; //, ; and /* */ comments skipped.
struct Token {
    std::string text;
    // Keeps a title such as "map" or "{" from being taken for a keyword or a brace.
    bool quoted = false;
};

// Splits without needing blanks: MAP01{levelname="A" gives MAP01, {, levelname, = and a quoted A.
// The casts to unsigned char are needed because the character tests are undefined for negative
// values.
std::vector<Token> tokens_of(std::string_view text) {
    std::vector<Token> out;
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n) {
        const char c = text[i];
        if (std::isspace(static_cast<unsigned char>(c)) || c == '\0') {
            ++i;
        } else if (c == ';' || (c == '/' && i + 1 < n && text[i + 1] == '/')) {
            while (i < n && text[i] != '\n') ++i;
        } else if (c == '/' && i + 1 < n && text[i + 1] == '*') {
            const std::size_t end = text.find("*/", i + 2);
            i = end == std::string_view::npos ? n : end + 2;
        } else if (c == '"') {
            std::string value;
            for (++i; i < n && text[i] != '"'; ++i) {
                // The backslash is dropped and the next character taken literally, so \" stays
                // inside the string and \n becomes a plain n.
                if (text[i] == '\\' && i + 1 < n) ++i;
                value += text[i];
            }
            if (i >= n) break;  // a string never closed names nothing
            ++i;
            out.push_back({std::move(value), true});
        } else if (std::isalnum(static_cast<unsigned char>(c)) || c == '_') {
            const std::size_t start = i;
            while (i < n && (std::isalnum(static_cast<unsigned char>(text[i])) || text[i] == '_'))
                ++i;
            out.push_back({std::string(text.substr(start, i - start)), false});
        } else {
            // Consuming one unknown character at a time guarantees that the scan moves on whatever
            // the bytes are.
            out.push_back({std::string(1, c), false});
            ++i;
        }
    }
    return out;
}

// A map's token in MAPINFO: "MAP07", "e1m2" or Hexen's number.
std::string map_token_marker(const Token& token) {
    if (token.quoted) return {};
    const std::string name = upper(token.text);
    // The length test keeps std::stoi within range. "1" becomes MAP01, "0" comes back empty, and
    // "100" goes on to level_marker_of, which refuses it.
    if (!name.empty() && std::all_of(name.begin(), name.end(), digit) && name.size() <= 2)
        return two_digit_map(std::stoi(name));
    return level_marker_of(name);
}

// "level 5: Entryway" and "E1M1: Hangar" become "Entryway" and "Hangar".
std::string without_level_prefix(std::string_view text) {
    const std::string name = trim(text);
    const std::size_t colon = name.find(':');
    // A colon past index 10, or one with no digit before it, counts as part of the title: "Hell:
    // Part 2" stays whole.
    if (colon == std::string::npos || colon > 10) return name;
    const std::string_view head = std::string_view(name).substr(0, colon);
    if (std::none_of(head.begin(), head.end(), digit)) return name;
    const std::string rest = trim(std::string_view(name).substr(colon + 1));
    // A prefix with nothing behind it, such as "level 5:", is kept so that the name does not
    // become empty.
    return rest.empty() ? name : rest;
}

// Printable text for a list entry: control characters become blanks.
std::string shown_name(std::string_view text) {
    std::string out = trim(text);
    for (char& c : out) {
        // Without the cast, bytes from 0x80 up would be negative where char is signed and would be
        // blanked as control characters.
        if (static_cast<unsigned char>(c) < ' ') c = ' ';
    }
    return out;
}

// One directory record. Offset and size are taken as stored and may point outside the file, so
// lumps are to be read through lump().
struct Entry {
    std::uint32_t offset = 0;
    std::uint32_t size = 0;
    std::string name;  // NUL padding removed, upper case as stored
};

// Gives a lump whole or not at all. The bound is tested before reading, so a damaged entry
// claiming gigabytes requests nothing, and a lump cut off by the end of the file is dropped
// because the reader returns fewer bytes than asked.
std::optional<std::string> lump(const WadReader& read, const Entry& entry, std::uint64_t bound) {
    if (entry.size == 0 || entry.size > bound) return std::nullopt;
    std::optional<std::string> bytes = read(entry.offset, entry.size);
    if (!bytes || bytes->size() != entry.size) return std::nullopt;
    return bytes;
}

// Decodes whole records only: 30 bytes of DOOM lines give two lines, and the last 2 bytes are
// ignored. The vertexes must come first, since line ends are checked against their count.
LevelGeometry geometry_of(std::string_view vertex_bytes, std::string_view line_bytes, bool hexen) {
    LevelGeometry geometry;
    for (std::size_t at = 0; at + 4 <= vertex_bytes.size(); at += 4) {
        // Coordinates are signed: a stored 0xFFC0 becomes -64 through the cast.
        geometry.vertexes.push_back({static_cast<std::int16_t>(le16(vertex_bytes, at)),
                                     static_cast<std::int16_t>(le16(vertex_bytes, at + 2))});
    }
    const std::size_t step = hexen ? kHexenLineBytes : kDoomLineBytes;
    const std::size_t left_at = hexen ? 14 : 12;
    for (std::size_t at = 0; at + step <= line_bytes.size(); at += step) {
        const std::size_t from = le16(line_bytes, at), to = le16(line_bytes, at + 2);
        // Dropping such a line keeps MapLine's promise that both indexes are valid, so users of
        // the geometry can index without a check.
        if (from >= geometry.vertexes.size() || to >= geometry.vertexes.size()) continue;
        geometry.lines.push_back({from, to, le16(line_bytes, at + left_at) != kNoSide});
    }
    return geometry;
}

// Finds the lumps by name behind the marker and charges their sizes to `budget`, which the caller
// shares among all levels of the WAD. Empty geometry means no picture, not an error.
LevelGeometry read_geometry(const WadReader& read, const std::vector<Entry>& entries,
                            std::size_t marker, std::uint64_t& budget) {
    const Entry* vertexes = nullptr;
    const Entry* lines = nullptr;
    bool hexen = false;
    const std::size_t end = std::min(entries.size(), marker + 1 + kLevelLumpsLooked);
    for (std::size_t i = marker + 1; i < end; ++i) {
        const std::string& name = entries[i].name;
        // Without this stop, a level lacking LINEDEFS would take those of the next level.
        if (!level_marker_of(name).empty()) break;
        if (name == "VERTEXES" && !vertexes) vertexes = &entries[i];
        if (name == "LINEDEFS" && !lines) lines = &entries[i];
        // BEHAVIOR tells Hexen's line format from DOOM's. It can follow the other two lumps, so
        // the loop goes on after both are found.
        if (name == "BEHAVIOR") hexen = true;
    }
    if (!vertexes || !lines) return {};
    if (vertexes->size > kMaxGeometryBytes || lines->size > kMaxGeometryBytes) return {};
    const std::uint64_t cost = std::uint64_t{vertexes->size} + lines->size;
    // A refused level leaves the budget untouched, so a smaller one further on can still get its
    // picture.
    if (cost > budget) return {};
    budget -= cost;
    const auto vertex_bytes = lump(read, *vertexes, kMaxGeometryBytes);
    const auto line_bytes = lump(read, *lines, kMaxGeometryBytes);
    if (!vertex_bytes || !line_bytes) return {};
    return geometry_of(*vertex_bytes, *line_bytes, hexen);
}

// Names given by one kind of lump; a later lump's names replace an earlier one's.
LevelNames names_from(const WadReader& read, const std::vector<Entry>& entries,
                      std::string_view lump_name, LevelNames (*parse)(std::string_view)) {
    LevelNames names;
    for (const Entry& entry : entries) {
        if (entry.name != lump_name) continue;
        if (const auto text = lump(read, entry, kMaxLevelInfoBytes)) {
            for (auto& [marker, name] : parse(*text)) names[marker] = std::move(name);
        }
    }
    return names;
}

// Returns nullopt only after setting the error and message in `result`, so the caller can hand
// `result` back as it stands.
std::optional<std::vector<Entry>> read_directory(const WadReader& read, std::uint64_t file_size,
                                                 WadLevels& result) {
    if (file_size < kWadHeaderBytes) {
        result.error = WadError::TooShortForHeader;
        result.message = "The file is too short to be a WAD.";
        return std::nullopt;
    }
    const std::optional<std::string> header = read(0, kWadHeaderBytes);
    if (!header || header->size() != kWadHeaderBytes) {
        result.error = WadError::ReadFailed;
        result.message = "The WAD can't be read.";
        return std::nullopt;
    }
    const std::uint64_t directory = le32(*header, 8);
    // Must precede the count below, whose unsigned subtraction would wrap for an offset past the
    // end.
    if (directory > file_size) {
        result.error = WadError::DirectoryOutsideFile;
        result.message = "The WAD is damaged: its directory lies outside the file.";
        return std::nullopt;
    }
    // The count comes from the room up to the end of the file, not from the header: 100 bytes with
    // the directory at 12 leave 88, so 5 entries and 8 bytes unused. The cap holds the read to 1
    // MiB.
    const std::uint64_t count =
        std::min(kMaxDirectoryEntries, (file_size - directory) / kWadEntryBytes);
    const std::optional<std::string> bytes = read(directory, count * kWadEntryBytes);
    if (!bytes) {
        result.error = WadError::ReadFailed;
        result.message = "The WAD can't be read.";
        return std::nullopt;
    }
    std::vector<Entry> entries;
    entries.reserve(bytes->size() / kWadEntryBytes);
    for (std::size_t at = 0; at + kWadEntryBytes <= bytes->size(); at += kWadEntryBytes) {
        Entry entry{le32(*bytes, at), le32(*bytes, at + 4), std::string(bytes->substr(at + 8, 8))};
        // Bytes after the first NUL are discarded here, so level_marker_of's padding test never
        // rejects a directory entry.
        const std::size_t nul = entry.name.find('\0');
        if (nul != std::string::npos) entry.name.resize(nul);
        entries.push_back(std::move(entry));
    }
    return entries;
}

}  // namespace

// Case matters: callers with text from a lump convert it to upper case first, while directory
// names are passed as stored.
std::string level_marker_of(std::string_view name8) {
    std::string_view name = name8.substr(0, std::min(name8.size(), kNameBytes));
    const std::size_t nul = name.find('\0');
    if (nul != std::string_view::npos) {
        if (name.find_first_not_of('\0', nul) != std::string_view::npos) return {};
        name = name.substr(0, nul);
    }
    if (name.size() == 4 && name[0] == 'E' && name[2] == 'M' && digit(name[1]) && digit(name[3]) &&
        name[1] != '0' && name[3] != '0')
        return std::string(name);
    if (name.size() == 5 && name.substr(0, 3) == "MAP" && digit(name[3]) && digit(name[4]) &&
        name.substr(3) != "00")
        return std::string(name);
    return {};
}

LevelNames umapinfo_names(std::string_view text) {
    LevelNames names;
    const std::vector<Token> tokens = tokens_of(text);
    std::string current;  // the marker of the block the scan is in
    // Markers are taken at depth 0 and level names at depth 1, so a levelname inside a nested
    // block is ignored.
    int depth = 0;
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        const Token& token = tokens[i];
        if (!token.quoted && token.text == "{") {
            ++depth;
        } else if (!token.quoted && token.text == "}") {
            // Clamped so that a stray closing brace can't make the depth negative and hide the
            // maps after it.
            depth = std::max(0, depth - 1);
            if (depth == 0) current.clear();
        } else if (depth == 0 && !token.quoted && upper(token.text) == "MAP" &&
                   i + 1 < tokens.size()) {
            // An unknown map name leaves `current` empty, so its block is skipped instead of being
            // credited to the map before.
            current = level_marker_of(upper(tokens[i + 1].text));
            ++i;
        } else if (depth == 1 && !current.empty() && !token.quoted &&
                   upper(token.text) == "LEVELNAME" && i + 2 < tokens.size() &&
                   tokens[i + 1].text == "=" && tokens[i + 2].quoted) {
            names[current] = shown_name(tokens[i + 2].text);
            i += 2;
        }
    }
    return names;
}

LevelNames mapinfo_names(std::string_view text) {
    LevelNames names;
    const std::vector<Token> tokens = tokens_of(text);
    // Written as i + 2 because size() - 2 would wrap for fewer than two tokens.
    for (std::size_t i = 0; i + 2 < tokens.size(); ++i) {
        if (tokens[i].quoted || upper(tokens[i].text) != "MAP") continue;
        const std::string marker = map_token_marker(tokens[i + 1]);
        if (marker.empty() || !tokens[i + 2].quoted) continue;
        names[marker] = shown_name(tokens[i + 2].text);
    }
    return names;
}

LevelNames dehacked_names(std::string_view text) {
    // Kept apart so that a HUSTR name wins over PHUSTR and THUSTR wherever they stand in the text.
    LevelNames by_hustr, by_others;
    bool in_strings = false;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string_view::npos) end = text.size();
        std::string line = trim(text.substr(at, end - at));
        at = end + 1;
        // A value may go on over lines that end in a backslash.
        while (!line.empty() && line.back() == '\\' && at < text.size()) {
            line.pop_back();
            end = text.find('\n', at);
            if (end == std::string_view::npos) end = text.size();
            line += trim(text.substr(at, end - at));
            at = end + 1;
        }
        if (line.empty() || line[0] == '#') continue;
        if (line[0] == '[') {
            // Another section header switches the flag off again, so keys outside [STRINGS] are
            // ignored.
            in_strings = upper(line).rfind("[STRINGS]", 0) == 0;
            continue;
        }
        const std::size_t equals = line.find('=');
        if (!in_strings || equals == std::string::npos) continue;
        const std::string key = upper(trim(std::string_view(line).substr(0, equals)));
        const std::string value = without_level_prefix(std::string_view(line).substr(equals + 1));
        for (const std::string_view prefix : {"HUSTR_", "PHUSTR_", "THUSTR_"}) {
            // The match is at the start of the key only, so PHUSTR_1 does not count as HUSTR_ too.
            if (key.rfind(prefix, 0) != 0) continue;
            const std::string tail = key.substr(prefix.size());
            std::string marker = level_marker_of(tail);
            if (marker.empty() && !tail.empty() && tail.size() <= 2 &&
                std::all_of(tail.begin(), tail.end(), digit)) {
                const int number = std::stoi(tail);
                // Numbers 33 to 99 are refused here, since two_digit_map would accept them; 0
                // comes back empty from it.
                if (number <= 32) marker = two_digit_map(number);
            }
            if (marker.empty()) continue;
            LevelNames& names = prefix == "HUSTR_" ? by_hustr : by_others;
            // The first string for a marker stays, unlike in the two MAPINFO parsers, where a
            // later one replaces it.
            if (!names.contains(marker)) names[marker] = shown_name(value);
        }
    }
    for (auto& [marker, name] : by_others) by_hustr.try_emplace(marker, std::move(name));
    return by_hustr;
}

WadLevels read_wad_levels(const WadReader& read, std::uint64_t file_size, LevelGame game) {
    WadLevels result;
    const std::optional<std::vector<Entry>> entries = read_directory(read, file_size, result);
    if (!entries) return result;

    // The whole directory is checked before levels are picked, because an ExMy entry may stand
    // ahead of the first MAPnn.
    bool any_map = false;
    for (const Entry& entry : *entries) {
        if (level_marker_of(entry.name).starts_with("MAP")) any_map = true;
    }
    const bool want_maps = game == LevelGame::Doom2 && any_map;
    // Holds indexes rather than pointers, as the vector may move its levels while it grows.
    std::map<std::string, std::size_t> place;  // marker -> index in result.levels
    std::uint64_t budget = kMaxWadGeometryBytes;
    for (std::size_t i = 0; i < entries->size(); ++i) {
        const std::string marker = level_marker_of((*entries)[i].name);
        if (marker.empty() || marker.starts_with("MAP") != want_maps) continue;
        WadLevel level{marker, {}, read_geometry(read, *entries, i, budget)};
        if (auto found = place.find(marker); found != place.end()) {
            // The replaced level's geometry has already been charged to the budget and is not
            // credited back.
            result.levels[found->second] = std::move(level);
        } else {
            place[marker] = result.levels.size();
            result.levels.push_back(std::move(level));
        }
    }
    if (result.levels.empty()) {
        result.error = WadError::NoLevelMarker;
        result.message = std::string(kNoLevelInfoMessage);
        return result;
    }
    // The order of this array is the order of precedence; the first source with a name that isn't
    // empty wins for each marker.
    const LevelNames sources[] = {
        names_from(read, *entries, "UMAPINFO", &umapinfo_names),
        names_from(read, *entries, "MAPINFO", &mapinfo_names),
        names_from(read, *entries, "ZMAPINFO", &mapinfo_names),
        names_from(read, *entries, "DEHACKED", &dehacked_names),
    };
    for (WadLevel& level : result.levels) {
        for (const LevelNames& names : sources) {
            const auto found = names.find(level.marker);
            if (found == names.end() || found->second.empty()) continue;
            level.name = found->second;
            break;
        }
    }
    return result;
}

WadLevels read_wad_levels(const std::filesystem::path& wad_file, LevelGame game) {
    std::error_code ec;
    const std::uint64_t size = std::filesystem::file_size(wad_file, ec);
    std::ifstream in(wad_file, std::ios::binary);
    if (ec || !in) {
        WadLevels result;
        result.error = WadError::CannotOpen;
        result.message = "Can't open " + wad_file.filename().string() + ".";
        return result;
    }
    // Holds the stream by reference, so the reader must not outlive this call.
    const WadReader read = [&in, size](std::uint64_t offset,
                                       std::uint64_t count) -> std::optional<std::string> {
        if (offset > size) return std::string();
        // Relies on the test above, since size - offset would wrap otherwise. Clipping here yields
        // a short result at the end of the file instead of a read error.
        count = std::min(count, size - offset);
        std::string bytes(static_cast<std::size_t>(count), '\0');
        // A failed read leaves the stream's fail state set and the next seek would fail with it;
        // clearing it keeps one bad lump from spoiling those after it.
        in.clear();
        in.seekg(static_cast<std::streamoff>(offset));
        if (!in.read(bytes.data(), static_cast<std::streamsize>(count))) return std::nullopt;
        return bytes;
    };
    return read_wad_levels(read, size, game);
}

}  // namespace zorpel::launcher
