/*
 * Reads the directory of a ZIP archive and turns it into member records or into the text of a
 * listing. write_listing() takes its data from read_listing(), which tries the directory a window
 * at a time and falls back to opening the whole archive, while read_members() works on an archive
 * the caller has already opened. Both leave directories out and assign DOS names only once the
 * last member is known, because an alias depends on the other names. write_listing() and
 * format_listing() share the append functions, so both print the same layout.
 */
#include "zorpel/archive/members.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <optional>
#include <ostream>

#include "directory_windows.h"
#include "read_source.h"
#include "zorpel/archive/member_names.h"
#include "zorpel/dos/names.h"

namespace zorpel::archive {
namespace {

// The stored name alone decides: a trailing slash or backslash marks a directory, whatever the
// attributes say.
bool is_directory_name(std::string_view name) {
    return !name.empty() && (name.back() == '/' || name.back() == '\\');
}

// The low byte of the external attributes holds the DOS bits; the mask 0x37 keeps read-only,
// hidden, system, directory and archive and drops the volume label bit 0x08. The result is 0 when
// libzip cannot give the attributes.
std::uint8_t dos_attributes(zip_t* zip, zip_uint64_t index) {
    zip_uint8_t opsys = 0;
    zip_uint32_t external = 0;
    if (zip_file_get_external_attributes(zip, index, 0, &opsys, &external) != 0) return 0;
    auto attributes = static_cast<std::uint8_t>(external & 0x37);
    if (opsys == ZIP_OPSYS_UNIX) {
        // For Unix entries the file mode sits in the upper 16 bits. Mode 0444 lacks the owner's
        // write bit 0200 and becomes read-only, 0644 does not. A mode of 0 is taken as not
        // recorded, or such members would all show as read-only.
        const std::uint32_t mode = external >> 16;
        if (mode != 0 && (mode & 0200) == 0) attributes |= 0x01;
    }
    return attributes;
}

// Each flag has a fixed column, so 0x21 gives "R--A". The directory bit 0x10 has no letter.
std::string attribute_text(std::uint8_t attributes) {
    std::string text = "----";
    if (attributes & 0x01) text[0] = 'R';
    if (attributes & 0x02) text[1] = 'H';
    if (attributes & 0x04) text[2] = 'S';
    if (attributes & 0x20) text[3] = 'A';
    return text;
}

// Rounds to the nearest percent by adding half the divisor: 3 bytes packed to 1 give (2 * 100 + 1)
// / 3 = 67. The first test keeps an empty member from dividing by zero and a member that grew when
// packed from wrapping the unsigned subtraction.
unsigned savings_percent(std::uint64_t length, std::uint64_t size) {
    if (length == 0 || size >= length) return 0;
    return static_cast<unsigned>(((length - size) * 100 + length / 2) / length);
}

constexpr std::string_view banner =
    "PKUNZIP  Extract Utility for ZORPEL, on libzip " LIBZIP_VERSION "\n";
constexpr std::string_view header =
    "    Length  Method         Size  Ratio  Date      Time   CRC-32    Attr  Name\n";
constexpr std::string_view separator =
    "----------  --------  ----------  -----  --------  -----  --------  ----  ------------\n";
constexpr std::string_view closing =
    "----------            ----------  -----                                    ------------\n";

// What a listing row shows of a member, but its name.
struct Row {
    std::uint64_t length = 0;
    std::uint64_t size = 0;
    std::uint32_t crc = 0;
    DosTimestamp stamp;
    std::uint16_t method = 0;
    std::uint8_t attributes = 0;
    bool encrypted = false;
};

Row row_of(zip_t* zip, zip_uint64_t index, const zip_stat_t& stat) {
    Row row;
    row.length = stat.size;
    row.size = stat.comp_size;
    row.crc = stat.crc;
    row.method = stat.comp_method;
    row.stamp = to_dos_timestamp(stat.mtime);
    row.attributes = dos_attributes(zip, index);
    row.encrypted = stat.encryption_method != ZIP_EM_NONE;
    return row;
}

// The values must follow the declaration order of Row: length and size have the same type, so
// swapping them would still compile.
Row row_of(const MemberInfo& member) {
    return Row{member.length, member.size,       member.crc,      member.stamp,
               member.method, member.attributes, member.encrypted};
}

// The listing of a whole archive, read before any of it is written: the
// rows and the stored names one after another, which is all that is kept of
// each member while libzip holds (a window of) the directory.
struct Listing {
    std::string comment;
    std::vector<Row> rows;
    std::string names;
    // The end offset of each name in `names`, one per row: "A.TXT" and "DOC/B.TXT" give 5 and 14,
    // and a name starts where the one before it ends.
    std::vector<std::size_t> name_ends;

    // Call this after the last collect(): names assigned window by window could clash. The views
    // point into `names`, which must not grow while they are in use.
    std::vector<std::string> dos_names() const {
        std::vector<std::string_view> stored;
        stored.reserve(rows.size());
        std::size_t start = 0;
        for (const std::size_t end : name_ends) {
            stored.push_back(std::string_view(names).substr(start, end - start));
            start = end;
        }
        return assign_dos_names(stored);
    }
};

// Adds the members of an open archive to `listing`, directories left out.
bool collect(zip_t* zip, Listing& listing) {
    const zip_int64_t count = zip_get_num_entries(zip, 0);
    if (count < 0) return false;
    for (zip_uint64_t index = 0; index < static_cast<zip_uint64_t>(count); ++index) {
        zip_stat_t stat;
        // The raw flag returns the name bytes as stored, without libzip converting them. An entry
        // that cannot be read is passed over and does not fail the listing.
        if (zip_stat_index(zip, index, ZIP_FL_ENC_RAW, &stat) != 0) continue;
        if (stat.name == nullptr || is_directory_name(stat.name)) continue;
        listing.rows.push_back(row_of(zip, index, stat));
        // The name is copied because its memory belongs to libzip and is gone after zip_discard().
        listing.names += stat.name;
        listing.name_ends.push_back(listing.names.size());
    }
    return true;
}

std::string comment_of(zip_t* zip) {
    int length = 0;
    const char* text = zip_get_archive_comment(zip, &length, ZIP_FL_ENC_RAW);
    return text == nullptr || length <= 0 ? std::string()
                                          : std::string(text, static_cast<std::size_t>(length));
}

// A large archive's listing, read a window of the directory at a time;
// nothing when libzip refuses a window (the whole archive is then opened,
// and its error is the one reported).
std::optional<Listing> read_by_windows(const std::filesystem::path& path,
                                       const DirectoryLayout& layout) {
    Listing listing;
    for (const DirectoryWindow& window : layout.windows) {
        // The source serves the file up to window.end and then the end record as its tail, since
        // libzip looks for that record at the end of what it reads.
        zip_source_t* source =
            open_read_source(path, window.end, window_end_record(layout, window));
        if (source == nullptr) return std::nullopt;
        zip_error_t error;
        zip_error_init(&error);
        zip_t* zip = zip_open_from_source(source, ZIP_RDONLY, &error);
        // The error text is dropped here because the caller falls back to opening the whole
        // archive and reports the error of that attempt.
        zip_error_fini(&error);
        if (zip == nullptr) {
            // A failed open leaves the source with the caller; after a successful one
            // zip_discard() frees it.
            zip_source_free(source);
            return std::nullopt;
        }
        const bool first = &window == &layout.windows.front();
        if (first) listing.comment = comment_of(zip);
        // The member count must match the layout, otherwise libzip has read something other than
        // this window. The result is kept in a variable so that the archive is discarded on both
        // outcomes.
        const bool read = zip_get_num_entries(zip, 0) == static_cast<zip_int64_t>(window.members) &&
                          collect(zip, listing);
        zip_discard(zip);
        // The partly filled listing is dropped with this return, so the fallback starts empty and
        // lists no member twice.
        if (!read) return std::nullopt;
    }
    return listing;
}

// Windows of 1,024 members: libzip then holds about half a megabyte of
// directory at a time, and a window is opened a few times per 10,000 members.
constexpr zip_uint64_t kWindowMembers = 1024;

Outcome<Listing> read_listing(const std::filesystem::path& path) {
    // Falls through to the full open both when there is no window layout and when a window is
    // refused.
    if (const std::optional<DirectoryLayout> layout = directory_windows(path, kWindowMembers))
        if (std::optional<Listing> listing = read_by_windows(path, *layout))
            return std::move(*listing);
    Outcome<ZipArchive> archive = ZipArchive::open(path, OpenMode::Read);
    if (!archive) return archive.error();
    Listing listing;
    listing.comment = archive->comment();
    if (!collect(archive->handle(), listing))
        return Error{ErrorKind::NotZip, "Cannot read the directory of " + path.filename().string()};
    return listing;
}

constexpr std::size_t kListingPiece = 64 * 1024;

struct Totals {
    std::uint64_t length = 0;
    std::uint64_t size = 0;
    std::size_t count = 0;
};

void append_head(std::string& out, std::string_view archive_name, std::string_view comment) {
    out += banner;
    out += '\n';
    out += "Searching ZIP: ";
    out += archive_name;
    if (const std::string one_line = comment_on_one_line(comment); !one_line.empty()) {
        out += " - ";
        out += one_line;
    }
    out += "\n\n";
    out += header;
    out += separator;
}

void append_row(std::string& out, const Row& member, std::string_view dos_name, Totals& totals) {
    totals.length += member.length;
    totals.size += member.size;
    ++totals.count;
    // A DOS date packs years since 1980, month and day into 7, 4 and 5 bits: 0x586F is 44, 3 and
    // 15, printed as 03-15-24. The later `% 100` turns the year 2000, here 100, into 00.
    const unsigned year = (member.stamp.date >> 9) + 80;
    const unsigned month = (member.stamp.date >> 5) & 0x0f;
    const unsigned day = member.stamp.date & 0x1f;
    const unsigned hour = member.stamp.time >> 11;
    const unsigned minute = (member.stamp.time >> 5) & 0x3f;
    char row[128];
    const int written = std::snprintf(
        row, sizeof row,
        "%10" PRIu64 "  %-8s  %10" PRIu64 "  %4u%%  %02u-%02u-%02u  %02u:%02u  %08" PRIx32 "  %s  ",
        member.length, method_name(member.method).c_str(), member.size,
        savings_percent(member.length, member.size), month, day, year % 100, hour, minute,
        member.crc, attribute_text(member.attributes).c_str());
    // snprintf() returns the length it wanted to write, or a negative value on failure. The clamp
    // makes a failure an empty line and never reaches past the 127 characters that fit before the
    // terminator.
    std::string_view line(row, static_cast<std::size_t>(std::clamp(written, 0, 127)));
    // `out` already holds earlier rows, so the mark below needs the offset at which this one
    // begins. The format ends in two spaces, and the first of them is replaced.
    const std::size_t start = out.size();
    out += line;
    // An encrypted member is marked by a '*' right after its attributes; the
    // name stays the last field of the line.
    if (member.encrypted && line.size() >= 2) out[start + line.size() - 2] = '*';
    out += dos_name;
    out += '\n';
}

// The ratio comes from the summed sizes and is not an average of the rows: 100 bytes packed to 50
// and 900 packed to 90 give 86%, not 70%.
void append_totals(std::string& out, const Totals& totals) {
    out += closing;
    char row[128];
    const int written = std::snprintf(
        row, sizeof row, "%10" PRIu64 "            %10" PRIu64 "  %4u%%  %46zu\n", totals.length,
        totals.size, savings_percent(totals.length, totals.size), totals.count);
    out.append(row, static_cast<std::size_t>(std::clamp(written, 0, 127)));
}

}  // namespace

Outcome<std::vector<MemberInfo>> read_members(const ZipArchive& archive) {
    zip_t* zip = archive.handle();
    const zip_int64_t count = zip_get_num_entries(zip, 0);
    if (count < 0)
        return Error{ErrorKind::NotZip,
                     "Cannot read the directory of " + archive.path().filename().string()};
    std::vector<MemberInfo> members;
    members.reserve(static_cast<std::size_t>(count));
    for (zip_uint64_t index = 0; index < static_cast<zip_uint64_t>(count); ++index) {
        zip_stat_t stat;
        if (zip_stat_index(zip, index, ZIP_FL_ENC_RAW, &stat) != 0)
            continue;  // deleted in this session
        if (stat.name == nullptr || is_directory_name(stat.name)) continue;
        const Row row = row_of(zip, index, stat);
        MemberInfo member;
        // This is libzip's index, not the position in `members`: with "DOC/" before "DOC/A.TXT",
        // the file has index 1 but stands at position 0.
        member.index = index;
        member.stored_name = stat.name;
        member.length = row.length;
        member.size = row.size;
        member.crc = row.crc;
        member.method = row.method;
        member.stamp = row.stamp;
        member.attributes = row.attributes;
        member.encrypted = row.encrypted;
        members.push_back(std::move(member));
    }
    // The views are taken only once `members` has stopped growing, because a reallocation can move
    // the characters of short strings and leave earlier views dangling. The names come back in the
    // order of the views.
    std::vector<std::string_view> views;
    views.reserve(members.size());
    for (const MemberInfo& member : members) views.emplace_back(member.stored_name);
    std::vector<std::string> names = assign_dos_names(views);
    for (std::size_t i = 0; i < members.size(); ++i) members[i].dos_name = std::move(names[i]);
    return members;
}

// The directory is read and the names assigned before the first write, so when reading fails `out`
// has received nothing.
Status write_listing(std::ostream& out, const std::filesystem::path& path,
                     std::string_view archive_name) {
    Outcome<Listing> listing = read_listing(path);
    if (!listing) return listing.error();
    const std::vector<std::string> dos_names = listing->dos_names();
    std::string text;
    append_head(text, archive_name, listing->comment);
    Totals totals;
    for (std::size_t i = 0; i < listing->rows.size(); ++i) {
        append_row(text, listing->rows[i], dos_names[i], totals);
        // Out in pieces, so that a listing of many members is never held whole.
        if (text.size() >= kListingPiece) {
            out.write(text.data(), static_cast<std::streamsize>(text.size()));
            text.clear();
        }
    }
    append_totals(text, totals);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    return success();
}

// A DOS name wins over a stored base name, both compared without regard to ASCII case. The second
// pass accepts a base name only if a single member has it: "A/Long Name.txt" and "B/Long Name.txt"
// give null. The pointer refers into `members` and lasts only as long as that vector is unchanged.
const MemberInfo* find_member(const std::vector<MemberInfo>& members, std::string_view dos_name) {
    for (const MemberInfo& member : members)
        if (dos::iequals_ascii(member.dos_name, dos_name)) return &member;
    const MemberInfo* found = nullptr;
    for (const MemberInfo& member : members) {
        if (dos::iequals_ascii(base_name(member.stored_name), dos_name)) {
            if (found != nullptr) return nullptr;  // ambiguous
            found = &member;
        }
    }
    return found;
}

// The fixed names fit the eight-character method column. An unknown number of five digits makes
// nine characters and shifts the rest of its row by one.
std::string method_name(std::uint16_t method) {
    switch (method) {
        case ZIP_CM_STORE: return "Stored";
        case ZIP_CM_SHRINK: return "Shrunk";
        case ZIP_CM_REDUCE_1: return "Reduced1";
        case ZIP_CM_REDUCE_2: return "Reduced2";
        case ZIP_CM_REDUCE_3: return "Reduced3";
        case ZIP_CM_REDUCE_4: return "Reduced4";
        case ZIP_CM_IMPLODE: return "Imploded";
        case ZIP_CM_DEFLATE: return "Deflated";
        case ZIP_CM_DEFLATE64: return "Deflat64";
        case ZIP_CM_BZIP2: return "BZip2";
        case ZIP_CM_LZMA: return "LZMA";
        case ZIP_CM_XZ: return "XZ";
        case ZIP_CM_PPMD: return "PPMd";
        default: return "Unk:" + std::to_string(method);
    }
}

// Line ends at the very end are removed, and each other control character becomes a space. Bytes
// from 0x80 up are kept; without the unsigned cast they could compare as negative and be blanked.
std::string comment_on_one_line(std::string_view comment) {
    while (!comment.empty() && (comment.back() == '\n' || comment.back() == '\r'))
        comment.remove_suffix(1);
    std::string line;
    line.reserve(comment.size());
    for (std::size_t i = 0; i < comment.size(); ++i) {
        const char c = comment[i];
        // CR LF counts as one break: the LF is skipped while `c` still holds the CR, so "A", CR
        // LF, "B" becomes "A B".
        if (c == '\r' && i + 1 < comment.size() && comment[i + 1] == '\n') ++i;
        line += (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) ? ' ' : c;
    }
    return line;
}

std::string format_listing(std::string_view archive_name, std::string_view comment,
                           const std::vector<MemberInfo>& members) {
    std::string out;
    // A usual row takes 74 characters, up to 12 for the name and a line end, 87 in all, so 96 per
    // member normally avoids regrowing the string.
    out.reserve(512 + members.size() * 96);
    append_head(out, archive_name, comment);
    Totals totals;
    for (const MemberInfo& member : members)
        append_row(out, row_of(member), member.dos_name, totals);
    append_totals(out, totals);
    return out;
}

}  // namespace zorpel::archive
