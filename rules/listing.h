#pragma once
// The archive listing: the pkunzip command lines, the parser of the verbose
// listing captured in "temp.txt", the automatic picks, and the check of a
// directory path that reaches a command line (names are the DOS layer's).
// No forms here: the launcher form calls these and fills its controls.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zorpel::launcher {

// The listing's line table: member lines plus the closing separator.
inline constexpr std::size_t kLineTableLines = 103;
// So at most this many members are taken from one listing.
inline constexpr std::size_t kMaxListedMembers = kLineTableLines - 1;

inline constexpr std::string_view kListingFileName = "temp.txt";

struct Listing {
    // Member names in listing order (not sorted); an entry may be empty (a
    // member line ending in a blank). At most kMaxListedMembers.
    std::vector<std::string> members;
    // The comment of the last "Searching" line; nullopt when the listing had
    // none, so the form keeps the comment it shows.
    std::optional<std::string> comment;
    bool block_found = false;         // a separator opened a member block
    bool block_closed = false;        // ... and a second separator closed it
    std::size_t members_dropped = 0;  // member lines beyond the line table
};

// Parses the text of a verbose listing. Lines end in LF, CR LF or CR.
// Never fails: text without a member block gives no members.
Listing parse_listing_text(std::string_view text);

enum class ListingFileStatus {
    Read,        // the file was read (and deleted)
    Missing,     // no such file: the listing command did not run or wrote nothing
    Unreadable,  // the file exists but could not be read
};

struct ListingFileResult {
    ListingFileStatus status = ListingFileStatus::Read;
    Listing listing;    // empty unless status is read
    std::string error;  // for missing/unreadable: a sentence for the player
};

// What the launcher tells the player after a listing, if anything: the
// error of a missing or unreadable file, or, when the block held more
// members than the line table, that only the first ones are listed. A
// listing without a member block (no archive, archiver missing) shows an
// empty member list and no message.
std::optional<std::string> listing_notice(const ListingFileResult& result);

// Reads the listing file (host path of "temp.txt"), parses it, and deletes
// the file whatever its content. A missing or unreadable file gives an
// empty listing and an error text; the caller decides whether to show it.
ListingFileResult read_listing_file(const std::filesystem::path& listing_file);

// Member classes by the name's last four characters, upper-cased.
enum class MemberClass { Wad, Demo, Text, Other };
MemberClass classify_member(std::string_view member_name);

// "DOOM.WAD", "DOOM1.WAD", "DOOM2.WAD" in any case: never extracted.
// The message box shown when one is chosen (LF CR line breaks).
inline constexpr std::string_view kIdFilesMessage =
    "\n\rHey! Ain't no way we're messing with id's files!\n\r\n\r        Let's not anger the gods, "
    "ok?";
inline constexpr std::string_view kIdFilesTitle = "What Are You?  CRAZY??";
bool is_id_file(std::string_view member_name);

// The automatic picks after a listing, each the first of its class in
// listing order; the WAD pick passes over the id files (and takes the next
// WAD). nullopt: the class is absent and the control keeps its value.
struct AutoPicks {
    std::optional<std::string> wad;
    std::optional<std::string> demo;
    std::optional<std::string> text;
};
AutoPicks auto_picks(const std::vector<std::string>& members);
std::optional<std::string> first_wad(const std::vector<std::string>& members);
std::optional<std::string> first_demo(const std::vector<std::string>& members);
std::optional<std::string> first_text(const std::vector<std::string>& members);

// A DOS directory path as the directory box shows it: "C:\", "C:\WADS",
// "C:\GAMES\DOOM", or without drive "\WADS"; every component a name that
// may stand as it is (dos::is_valid_short_name), no trailing backslash
// except for a root.
bool is_dos_path(std::string_view path);

// directory + "\" + archive; a root directory ("C:\") gets no second "\".
std::string join_dos_path(std::string_view directory, std::string_view name);

// "pkunzip -v " + directory + "\" + archive + " >" + "temp.txt".
// nullopt when the directory fails is_dos_path or the archive name
// dos::is_valid_short_name.
std::optional<std::string> list_archive_command(std::string_view directory,
                                                std::string_view archive);

// "pkunzip -e -o " + directory + "\" + archive + " " + member + ">NUL".
// nullopt when a name fails the checks above.
std::optional<std::string> extract_member_command(std::string_view directory,
                                                  std::string_view archive,
                                                  std::string_view member);

// "pkunzip -h -e -o ...": the same for the member's first 64 KiB only (its
// head), as the card reader reads an add-on's text. The option comes first,
// so that a head read never passes for an extraction of the whole member.
std::optional<std::string> extract_head_command(std::string_view directory,
                                                std::string_view archive, std::string_view member);

}  // namespace zorpel::launcher
