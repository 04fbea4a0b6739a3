/*
 * Builds pkunzip command lines and reads back what the listing command wrote. That command sends
 * its output to a file; read_listing_file loads and deletes the file, and the parser turns its
 * text into member names and a comment. The picks then classify those names by their endings.
 * Commands are built only from parts that pass the DOS name and path checks, and come back as
 * nullopt otherwise.
 */
#include "rules/listing.h"

#include <fstream>
#include <sstream>
#include <system_error>

#include "zorpel/dos/names.h"

namespace zorpel::launcher {
namespace {

constexpr std::string_view kSearching = "Searching";
constexpr std::string_view kSeparator = "------";

// substr shortens itself to the text, so a line shorter than the prefix compares unequal instead
// of throwing.
bool starts_with(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

// Splits at LF, CR LF or a lone CR; a final line without an end counts.
std::vector<std::string_view> split_lines(std::string_view text) {
    // The views point into the caller's text, which must outlive them. Blank lines are kept, but
    // an end of line at the very end adds none.
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\n' && text[i] != '\r') continue;
        lines.push_back(text.substr(start, i - start));
        // Takes CR LF as one end. Counted as two, it would add an empty line, and so an empty
        // member inside the block.
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        start = i + 1;
    }
    if (start < text.size()) lines.push_back(text.substr(start));
    return lines;
}

std::string comment_of(std::string_view searching_line) {
    const std::size_t hyphen = searching_line.find('-');
    // A line without a hyphen gives an empty comment, not a missing one, so listing.comment is set
    // all the same.
    if (hyphen == std::string_view::npos) return {};
    std::string_view rest = searching_line.substr(hyphen + 1);
    while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
    return std::string(rest);
}

// The last field of a member line: everything after its last blank; a line
// without a blank is a single field and so the whole line.
std::string member_name_of(std::string_view line) {
    const std::size_t blank = line.rfind(' ');
    if (blank == std::string_view::npos) return std::string(line);
    return std::string(line.substr(blank + 1));
}

// Only the name's ending is upper-cased, so the suffix must be passed in capitals. The length test
// keeps the subtraction below from wrapping around.
bool ends_with_class(std::string_view name, std::string_view upper_suffix) {
    if (name.size() < upper_suffix.size()) return false;
    return dos::to_upper_ascii(name.substr(name.size() - upper_suffix.size())) == upper_suffix;
}

std::optional<std::string> first_of(const std::vector<std::string>& members, MemberClass wanted,
                                    bool skip_id_files) {
    for (const std::string& name : members) {
        if (classify_member(name) != wanted) continue;
        if (skip_id_files && is_id_file(name)) continue;
        return name;
    }
    return std::nullopt;
}

}  // namespace

Listing parse_listing_text(std::string_view text) {
    enum class Where { BeforeBlock, InBlock, AfterBlock };
    Listing listing;
    Where where = Where::BeforeBlock;
    for (std::string_view line : split_lines(text)) {
        // Tested first, so inside the block a line that starts with "Searching" is a member line
        // like the others.
        if (where == Where::InBlock) {
            if (starts_with(line, kSeparator)) {
                listing.block_closed = true;
                where = Where::AfterBlock;
            } else if (listing.members.size() < kMaxListedMembers) {
                listing.members.push_back(member_name_of(line));
            } else {
                // The scan goes on past the limit, to count what is left out and to find the
                // closing separator: 105 member lines give 102 members and 3 dropped.
                ++listing.members_dropped;
            }
            continue;
        }
        if (starts_with(line, kSearching)) {
            listing.comment = comment_of(line);
        } else if (where == Where::BeforeBlock && starts_with(line, kSeparator)) {
            listing.block_found = true;
            where = Where::InBlock;
        }
        // Everything else outside the block, later separators included, is
        // not part of the one member block a listing holds.
    }
    return listing;
}

ListingFileResult read_listing_file(const std::filesystem::path& listing_file) {
    ListingFileResult result;
    std::error_code ec;
    // With ec the call does not throw; an error while asking gives false and is reported as
    // Missing.
    const bool exists = std::filesystem::exists(listing_file, ec);
    if (!exists) {
        result.status = ListingFileStatus::Missing;
        result.error = "No listing of the archive was made.";
        return result;
    }
    std::string text;
    // Stays false for anything but a regular file, such as a directory, so that ends as
    // Unreadable.
    bool read_ok = false;
    if (std::filesystem::is_regular_file(listing_file, ec)) {
        // Binary keeps the line ends as written for split_lines. The stream's scope closes the
        // file before the removal below, as some systems refuse to delete an open file.
        std::ifstream in(listing_file, std::ios::binary);
        if (in) {
            std::ostringstream buffer;
            buffer << in.rdbuf();
            // An empty file sets the fail bit on buffer, not on in, so it counts as read and gives
            // an empty listing.
            read_ok = !in.bad();
            text = std::move(buffer).str();
        }
    }
    // A temporary: never left behind. Only a file is removed; a directory
    // that happens to carry the name is not the listing's to delete.
    if (!std::filesystem::is_directory(listing_file, ec)) std::filesystem::remove(listing_file, ec);
    // Looked at only after the removal, so an unreadable file is deleted too. A failed removal
    // leaves the result unchanged.
    if (!read_ok) {
        result.status = ListingFileStatus::Unreadable;
        result.error = "The listing of the archive could not be read.";
        return result;
    }
    result.listing = parse_listing_text(text);
    return result;
}

std::optional<std::string> listing_notice(const ListingFileResult& result) {
    if (result.status != ListingFileStatus::Read) return result.error;
    if (result.listing.members_dropped > 0) {
        return "Only The First " + std::to_string(kMaxListedMembers) + " Members Are Listed.";
    }
    return std::nullopt;
}

MemberClass classify_member(std::string_view member_name) {
    if (ends_with_class(member_name, ".WAD")) return MemberClass::Wad;
    if (ends_with_class(member_name, ".LMP")) return MemberClass::Demo;
    if (ends_with_class(member_name, ".TXT")) return MemberClass::Text;
    return MemberClass::Other;
}

bool is_id_file(std::string_view member_name) {
    // Whole names are compared, so "MYDOOM.WAD" is an ordinary WAD.
    return dos::iequals_ascii(member_name, "DOOM.WAD") ||
           dos::iequals_ascii(member_name, "DOOM1.WAD") ||
           dos::iequals_ascii(member_name, "DOOM2.WAD");
}

std::optional<std::string> first_wad(const std::vector<std::string>& members) {
    // With DOOM.WAD listed before LEVEL.WAD, the pick is LEVEL.WAD.
    return first_of(members, MemberClass::Wad, true);
}
std::optional<std::string> first_demo(const std::vector<std::string>& members) {
    return first_of(members, MemberClass::Demo, false);
}
std::optional<std::string> first_text(const std::vector<std::string>& members) {
    return first_of(members, MemberClass::Text, false);
}

AutoPicks auto_picks(const std::vector<std::string>& members) {
    return AutoPicks{first_wad(members), first_demo(members), first_text(members)};
}

bool is_dos_path(std::string_view path) {
    if (path.size() >= 2 && path[1] == ':') {
        const char drive = path[0];
        if (!((drive >= 'A' && drive <= 'Z') || (drive >= 'a' && drive <= 'z'))) return false;
        path.remove_prefix(2);
    }
    // A drive must be followed by a backslash: "C:WADS" and a bare "C:" fail here.
    if (path.empty() || path.front() != '\\') return false;
    path.remove_prefix(1);
    if (path.empty()) return true;  // a root
    while (true) {
        const std::size_t slash = path.find('\\');
        // For the last component slash is npos, and substr then takes all that remains.
        // "\GAMES\DOOM" checks GAMES, then DOOM.
        if (!dos::is_valid_short_name(path.substr(0, slash))) return false;
        if (slash == std::string_view::npos) return true;
        path.remove_prefix(slash + 1);
    }
}

std::string join_dos_path(std::string_view directory, std::string_view name) {
    std::string joined(directory);
    // The empty test guards back(); an empty directory gives "\" + name.
    if (joined.empty() || joined.back() != '\\') joined += '\\';
    joined += name;
    return joined;
}

std::optional<std::string> list_archive_command(std::string_view directory,
                                                std::string_view archive) {
    if (!is_dos_path(directory) || !dos::is_valid_short_name(archive)) return std::nullopt;
    // The output name has no directory, so the file lands in the directory current when the
    // command runs.
    return "pkunzip -v " + join_dos_path(directory, archive) + " >" + std::string(kListingFileName);
}

std::optional<std::string> extract_member_command(std::string_view directory,
                                                  std::string_view archive,
                                                  std::string_view member) {
    if (!is_dos_path(directory) || !dos::is_valid_short_name(archive) ||
        !dos::is_valid_short_name(member))
        return std::nullopt;
    return "pkunzip -e -o " + join_dos_path(directory, archive) + " " + std::string(member) +
           ">NUL";
}

std::optional<std::string> extract_head_command(std::string_view directory,
                                                std::string_view archive, std::string_view member) {
    auto command = extract_member_command(directory, archive, member);
    // Inserted right after the program's name, at offset 7: "pkunzip -h -e -o C:\WADS\A.ZIP
    // A.TXT>NUL". A nullopt from the checks passes through untouched.
    if (command) command->insert(std::string_view("pkunzip").size(), " -h");
    return command;
}

}  // namespace zorpel::launcher
