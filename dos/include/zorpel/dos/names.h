#pragma once
// DOS names for host names: valid 8.3 names upper-cased, every other name a
// stable short alias (LONGNA~1.ZIP) that resolves back; DOS wildcard matching.
#include <cstdint>
#include <filesystem>
#include <future>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zorpel::dos {

// True for a name that may stand as it is (ignoring case): 1-8 characters,
// an optional '.' and 1-3 more, from A-Z 0-9 _ - ~ @ ^ only, and no device
// name (NUL, CON, PRN, LPT1-3, see device_for_name) as its base. Narrower
// than what DOS allowed: nothing a host shell or a batch line reads
// specially (no blank, ';', '!', '%', '&', quotes or brackets), so such a
// name is one plain word on any command or batch line, and it opens a file,
// never a device. Every part of the system decides "is this a DOS name"
// here: the DOS layer's directory names, the archivers' member names, the
// launcher's command lines and the saved-game slots. "." and ".." are not
// names.
bool is_valid_short_name(std::string_view name);

// ASCII case folding, the only one DOS names know: a-z to A-Z, every other
// byte (code page 437 letters included) unchanged.
char to_upper_ascii(char c);
std::string to_upper_ascii(std::string_view text);
bool iequals_ascii(std::string_view a, std::string_view b);

// `text` without the blanks (' ', not tabs) at either end.
std::string trim_blanks(std::string_view text);

// The alias a name gets when it cannot stand as it is: BASE~N.EXT, BASE and
// EXT the name's name characters (no '~'; leading dots dropped, split at the
// last '.') upper-cased and cut so that the whole fits 8.3; "_" when no
// letter is left for BASE.
std::string short_alias(std::string_view name, unsigned number);

// A character that can never be part of a DOS name component the user gives
// (wildcards, separators, redirection and control characters).
bool is_forbidden_name_char(char c);

// DOS wildcard match of a pattern against a DOS name, both ignoring case.
// Semantics of the DOS directory search: the name and the pattern split at
// their last '.' into base and extension; '?' matches one character or the
// end of the part; '*' matches the rest of its part (anything after it in
// that part is ignored); a pattern without '.' matches only names without an
// extension, except "*" alone, which matches everything (as does "*.*").
bool wildcard_match(std::string_view pattern, std::string_view dos_name);
// The same pattern split once, for matching a whole directory against it.
class WildcardPattern {
  public:
    explicit WildcardPattern(std::string_view pattern);
    bool matches(std::string_view dos_name) const;

  private:
    bool everything_;
    std::string base_;
    std::string ext_;
};
bool has_wildcards(std::string_view text);

// Only what naming and the list boxes need; a file's size and time are
// asked of the host by whoever shows them.
struct NameEntry {
    std::string dos_name;   // "DOOM.EXE", "LONGNA~1.ZIP"
    std::string host_name;  // "doom.exe", "Long name.zip"
    bool is_directory = false;
};

// The DOS names of one host directory's entries. Host names are sorted by
// byte order first; valid 8.3 names claim their upper-cased form (when two
// fold to the same name, the byte-order first wins); then every remaining
// name gets BASE~N.EXT with the lowest free N, in byte order. So the names
// depend only on the directory's contents, not on the order the host lists
// them, and two processes see the same aliases.
class DirectoryNames {
  public:
    static DirectoryNames build(std::vector<NameEntry> host_entries);
    // Entries named already (a kept listing): taken when every DOS name is
    // an upper-case short name, they come strictly in DOS order and no host
    // name is ".", "..", a path or a temporary file's; else nothing.
    static std::optional<DirectoryNames> from_named(std::vector<NameEntry> entries);

    // Entries sorted by DOS name.
    const std::vector<NameEntry>& entries() const { return entries_; }
    const NameEntry* find_dos(std::string_view dos_name) const;  // ignoring case
    // Case-insensitive host-name lookup; the exact spelling wins, then the
    // byte-order first (the rule of find_host_ignoring_case).
    const NameEntry* find_host(std::string_view host_name) const;

  private:
    std::vector<NameEntry> entries_;
};

// The entry of host directory `host_dir` named `name` ignoring ASCII case:
// the exact spelling wins, otherwise the byte-order first, so the choice
// does not depend on the order the host lists the directory. nullopt when
// there is none or the directory cannot be read.
std::optional<std::filesystem::path> find_host_ignoring_case(const std::filesystem::path& host_dir,
                                                             std::string_view name);

// Every temporary file of the system (a copy being written, an archive being
// rebuilt) has a host name that begins with this; such files are never
// listed or found by DOS name, so no list box or DOS path shows a file that
// is only half there.
inline constexpr std::string_view kTemporaryPrefix = ".zorpel-";
bool is_temporary_host_name(std::string_view host_name);

// Reads a host directory into DOS names (skips ".", ".." and temporary
// files; follows symbolic links to decide file or directory). The entry type
// comes from the directory itself where the file system gives it; only
// links and entries of unknown type are looked up one by one.
// `typed` (when given) tells whether every entry's kind came from the
// directory itself, none from a link's target.
std::optional<DirectoryNames> read_directory_names(const std::filesystem::path& host_dir,
                                                   bool* typed = nullptr);

// The same listing, kept between runs for a directory of kStoredNamesFrom
// entries or more: in the user's cache directory ($XDG_CACHE_HOME, else
// ~/.cache, then zorpel/), one file a directory, used while the directory
// has the identity and time stamp it had when it was read (not within two
// seconds of a change, and not for a directory holding links). A file that
// is not whole or not this directory's is passed over and written anew.
inline constexpr std::size_t kStoredNamesFrom = 4096;
std::optional<DirectoryNames> read_directory_names_kept(const std::filesystem::path& host_dir);
// Where that listing is kept; empty when there is no cache directory.
std::filesystem::path stored_names_path(const std::filesystem::path& host_dir);

// The host directories a lookup read, from a drive's root down to the
// directory it looked in, as they were: while each still has the identity
// and time stamp seen (and none of them changed within the last two seconds,
// as for NameCache), a lookup of the same DOS path answers as it did. Empty
// (never unchanged) when a directory could not be seen or had just changed.
class DirectoryStamp {
  public:
    DirectoryStamp() = default;
    static DirectoryStamp of(const std::filesystem::path& host_root,
                             const std::filesystem::path& host_dir);
    bool unchanged() const;

  private:
    struct Seen {
        std::filesystem::path host_dir;
        std::uint64_t device = 0;
        std::uint64_t inode = 0;
        std::int64_t mtime_ns = 0;
        bool operator==(const Seen&) const = default;
    };
    static std::optional<Seen> look(const std::filesystem::path& host_dir);
    std::vector<Seen> seen_;
};

// Per-directory cache of DirectoryNames, checked against the directory's
// modification time; DOS-layer writes invalidate the directory they touch.
class NameCache {
  public:
    const DirectoryNames* get(const std::filesystem::path& host_dir);
    void invalidate(const std::filesystem::path& host_dir);
    void clear();
    // Starts reading a directory on a thread of its own, for a get() that
    // comes later (the start-up reads the WAD directory while the terminal
    // and the forms are set up). One at a time; the listing is used only if
    // the directory's time stamp has not moved since this call.
    void read_ahead(const std::filesystem::path& host_dir);

  private:
    struct Slot {
        std::int64_t mtime_ns = 0;
        DirectoryNames names;
    };
    struct Pending {
        std::filesystem::path host_dir;
        std::int64_t mtime_ns = 0;
        std::future<std::optional<DirectoryNames>> names;
    };
    // The read-ahead listing of host_dir as it was at mtime_ns, if any.
    std::optional<DirectoryNames> take_read_ahead(const std::filesystem::path& host_dir,
                                                  std::int64_t mtime_ns);

    std::map<std::filesystem::path, Slot> slots_;
    std::optional<Pending> pending_;  // its future waits for a read still running
};

}  // namespace zorpel::dos
