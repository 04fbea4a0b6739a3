#include "zorpel/archive/members.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <ostream>

#include "zorpel/archive/member_names.h"
#include "zorpel/dos/names.h"

namespace zorpel::archive {
namespace {

bool is_directory_name(std::string_view name) {
    return !name.empty() && (name.back() == '/' || name.back() == '\\');
}

std::uint8_t dos_attributes(zip_t* zip, zip_uint64_t index) {
    zip_uint8_t opsys = 0;
    zip_uint32_t external = 0;
    if (zip_file_get_external_attributes(zip, index, 0, &opsys, &external) != 0) return 0;
    auto attributes = static_cast<std::uint8_t>(external & 0x37);
    if (opsys == ZIP_OPSYS_UNIX) {
        const std::uint32_t mode = external >> 16;
        if (mode != 0 && (mode & 0200) == 0) attributes |= 0x01;
    }
    return attributes;
}

std::string attribute_text(std::uint8_t attributes) {
    std::string text = "----";
    if (attributes & 0x01) text[0] = 'R';
    if (attributes & 0x02) text[1] = 'H';
    if (attributes & 0x04) text[2] = 'S';
    if (attributes & 0x20) text[3] = 'A';
    return text;
}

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

// The members listed (directories left out), by index, with their DOS
// names. The stored names are libzip's own, valid while the archive is
// open: no copy of them is kept.
struct ListedNames {
    std::vector<zip_uint64_t> indices;
    std::vector<std::string> dos_names;
};

Outcome<ListedNames> listed_names(const ZipArchive& archive) {
    zip_t* zip = archive.handle();
    const zip_int64_t count = zip_get_num_entries(zip, 0);
    if (count < 0)
        return Error{ErrorKind::NotZip,
                     "Cannot read the directory of " + archive.path().filename().string()};
    ListedNames listed;
    std::vector<std::string_view> stored;
    listed.indices.reserve(static_cast<std::size_t>(count));
    stored.reserve(static_cast<std::size_t>(count));
    for (zip_uint64_t index = 0; index < static_cast<zip_uint64_t>(count); ++index) {
        const char* name = zip_get_name(zip, index, ZIP_FL_ENC_RAW);
        if (name == nullptr || is_directory_name(name)) continue;  // deleted in this session
        listed.indices.push_back(index);
        stored.emplace_back(name);
    }
    listed.dos_names = assign_dos_names(stored);
    return listed;
}

// The member at `index`, all but its DOS name.
MemberInfo member_at(zip_t* zip, zip_uint64_t index) {
    MemberInfo member;
    member.index = index;
    zip_stat_t stat;
    if (zip_stat_index(zip, index, ZIP_FL_ENC_RAW, &stat) != 0) return member;
    member.stored_name = stat.name;
    member.length = stat.size;
    member.size = stat.comp_size;
    member.crc = stat.crc;
    member.method = stat.comp_method;
    member.stamp = to_dos_timestamp(stat.mtime);
    member.attributes = dos_attributes(zip, index);
    member.encrypted = stat.encryption_method != ZIP_EM_NONE;
    return member;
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

void append_row(std::string& out, const MemberInfo& member, Totals& totals) {
    totals.length += member.length;
    totals.size += member.size;
    ++totals.count;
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
    std::string_view line(row, static_cast<std::size_t>(std::clamp(written, 0, 127)));
    const std::size_t start = out.size();
    out += line;
    // An encrypted member is marked by a '*' right after its attributes; the
    // name stays the last field of the line.
    if (member.encrypted && line.size() >= 2) out[start + line.size() - 2] = '*';
    out += member.dos_name;
    out += '\n';
}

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
    Outcome<ListedNames> listed = listed_names(archive);
    if (!listed) return listed.error();
    std::vector<MemberInfo> members;
    members.reserve(listed->indices.size());
    for (std::size_t i = 0; i < listed->indices.size(); ++i) {
        MemberInfo member = member_at(archive.handle(), listed->indices[i]);
        member.dos_name = std::move(listed->dos_names[i]);
        members.push_back(std::move(member));
    }
    return members;
}

Status write_listing(std::ostream& out, const ZipArchive& archive, std::string_view archive_name) {
    Outcome<ListedNames> listed = listed_names(archive);
    if (!listed) return listed.error();
    std::string text;
    append_head(text, archive_name, archive.comment());
    Totals totals;
    for (std::size_t i = 0; i < listed->indices.size(); ++i) {
        MemberInfo member = member_at(archive.handle(), listed->indices[i]);
        member.dos_name = std::move(listed->dos_names[i]);
        append_row(text, member, totals);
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

std::string comment_on_one_line(std::string_view comment) {
    while (!comment.empty() && (comment.back() == '\n' || comment.back() == '\r'))
        comment.remove_suffix(1);
    std::string line;
    line.reserve(comment.size());
    for (std::size_t i = 0; i < comment.size(); ++i) {
        const char c = comment[i];
        if (c == '\r' && i + 1 < comment.size() && comment[i + 1] == '\n') ++i;
        line += (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) ? ' ' : c;
    }
    return line;
}

std::string format_listing(std::string_view archive_name, std::string_view comment,
                           const std::vector<MemberInfo>& members) {
    std::string out;
    out.reserve(512 + members.size() * 96);
    append_head(out, archive_name, comment);
    Totals totals;
    for (const MemberInfo& member : members) append_row(out, member, totals);
    append_totals(out, totals);
    return out;
}

}  // namespace zorpel::archive
