#pragma once
// The members of an open archive as the archivers present them: directories
// left out, each file under its DOS name (see member_names.h).

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "zorpel/archive/result.h"
#include "zorpel/archive/zip_archive.h"

namespace zorpel::archive {

struct MemberInfo {
    zip_uint64_t index = 0;
    std::string stored_name;   // as stored, code page 437 bytes, maybe with a path
    std::string dos_name;      // the name it is listed and found by
    std::uint64_t length = 0;  // uncompressed size
    std::uint64_t size = 0;    // compressed size
    std::uint32_t crc = 0;
    std::uint16_t method = 0;
    DosTimestamp stamp;
    std::uint8_t attributes =
        0;  // DOS attribute bits (1 read-only, 2 hidden, 4 system, 0x20 archive)
    bool encrypted = false;
};

// Members in directory order.
Outcome<std::vector<MemberInfo>> read_members(const ZipArchive& archive);

// The member listed as `dos_name` (ignoring case); failing that, the only
// member whose stored base name is `dos_name` ignoring case. Null when none.
const MemberInfo* find_member(const std::vector<MemberInfo>& members, std::string_view dos_name);

// "Stored", "Deflated", ... at most eight characters.
std::string method_name(std::uint16_t method);

// The archive comment on one line: trailing line ends dropped, every other
// line end (CR LF, LF or CR) and control character turned into one blank.
std::string comment_on_one_line(std::string_view comment);

// The verbose listing of pkunzip -v: banner, the "Searching ZIP:" line,
// column header, separator, one line per member ending in its DOS name,
// closing separator, totals.
std::string format_listing(std::string_view archive_name, std::string_view comment,
                           const std::vector<MemberInfo>& members);

// The same listing of the archive at `path`, for pkunzip -v: written to `out`
// in pieces once the whole directory has been read (an error leaves `out`
// untouched), keeping of each member only its row and stored name. The
// directory of an archive of many members is read a window at a time
// (directory_windows.h), so that libzip never holds it whole.
Status write_listing(std::ostream& out, const std::filesystem::path& path,
                     std::string_view archive_name);

}  // namespace zorpel::archive
