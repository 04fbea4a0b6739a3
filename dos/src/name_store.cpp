// Listings of large directories kept between runs. Reading and naming a
// directory of 100,000 entries takes tens of milliseconds (the kernel's
// getdents of a hashed directory, then two sorts); the listing read back
// from one file takes a few. A kept listing is used only while the
// directory is the same (device, inode) with the same time stamp, which
// moves with every entry added, removed or renamed in it.
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <system_error>

#include "zorpel/dos/names.h"

namespace zorpel::dos {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kMagic = "ZORPEL NAMES 1\n";
// A directory changed within the last two seconds may change again without
// its time stamp moving (as for NameCache): its listing is not kept.
constexpr std::int64_t kRacyWindowNs = 2'000'000'000LL;

struct Stamp {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t mtime_ns = 0;
    bool operator==(const Stamp&) const = default;
};

std::optional<Stamp> stamp_of(const fs::path& host_dir, off_t* size = nullptr) {
    struct stat st {};
    if (stat(host_dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return std::nullopt;
    if (size != nullptr) *size = st.st_size;
    return Stamp{
        static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino),
        static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1'000'000'000LL + st.st_mtim.tv_nsec};
}

bool settled(const Stamp& stamp) {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    const std::int64_t now_ns =
        static_cast<std::int64_t>(now.tv_sec) * 1'000'000'000LL + now.tv_nsec;
    return now_ns - stamp.mtime_ns >= kRacyWindowNs;
}

std::string header_of(const fs::path& host_dir, const Stamp& stamp, std::size_t count) {
    return std::string(kMagic) + std::to_string(stamp.device) + ' ' + std::to_string(stamp.inode) +
           ' ' + std::to_string(stamp.mtime_ns) + ' ' + std::to_string(count) + '\n' +
           host_dir.string() + '\0';
}

// Far more than the 2.3 MB of 100,000 names: a longer file is no listing.
constexpr off_t kMaxStoreBytes = 64LL << 20;

// A regular file only, never a link or a FIFO that would make the start wait.
std::optional<std::string> read_whole(const fs::path& file) {
    const int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) return std::nullopt;
    struct stat st {};
    std::string bytes;
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size <= kMaxStoreBytes) {
        bytes.resize(static_cast<std::size_t>(st.st_size));
        std::size_t got = 0;
        while (got < bytes.size()) {
            const ssize_t n = read(fd, bytes.data() + got, bytes.size() - got);
            if (n <= 0) break;
            got += static_cast<std::size_t>(n);
        }
        bytes.resize(got);
    }
    close(fd);
    return bytes;
}

// Takes the text up to the next NUL; false at the end of the bytes.
bool take_name(std::string_view& rest, std::string_view& name) {
    const std::size_t end = rest.find('\0');
    if (end == std::string_view::npos) return false;
    name = rest.substr(0, end);
    rest.remove_prefix(end + 1);
    return true;
}

// The kept entries, when the file is whole and was written for this
// directory as it is now; anything else is read afresh.
std::optional<DirectoryNames> load(const fs::path& store, const fs::path& host_dir,
                                   const Stamp& stamp) {
    const auto bytes = read_whole(store);
    if (!bytes) return std::nullopt;
    std::string_view rest = *bytes;
    if (!rest.starts_with(kMagic)) return std::nullopt;
    const std::size_t line_end = rest.find('\n', kMagic.size());
    if (line_end == std::string_view::npos) return std::nullopt;
    // The count is the header line's last field; the whole header must then
    // be the one this directory would be written with.
    const std::string_view line = rest.substr(0, line_end);
    const std::size_t count_at = line.rfind(' ');
    std::size_t count = 0;
    if (count_at == std::string_view::npos) return std::nullopt;
    const auto [end, ec] =
        std::from_chars(line.data() + count_at + 1, line.data() + line.size(), count);
    if (ec != std::errc() || end != line.data() + line.size()) return std::nullopt;
    if (count > rest.size() / 5) return std::nullopt;  // a record is 5 bytes at least
    const std::string header = header_of(host_dir, stamp, count);
    if (!rest.starts_with(header)) return std::nullopt;
    rest.remove_prefix(header.size());
    std::vector<NameEntry> entries;
    entries.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        if (rest.empty() || (rest.front() != 'd' && rest.front() != 'f')) return std::nullopt;
        NameEntry entry;
        entry.is_directory = rest.front() == 'd';
        rest.remove_prefix(1);
        std::string_view dos_name, host_name;
        if (!take_name(rest, dos_name) || !take_name(rest, host_name)) return std::nullopt;
        entry.dos_name = dos_name;
        entry.host_name = host_name;
        entries.push_back(std::move(entry));
    }
    if (!rest.empty()) return std::nullopt;
    return DirectoryNames::from_named(std::move(entries));
}

// Written beside its place and renamed into it, so that a reader finds the
// old file or the new one whole, never a half-written one.
void save(const fs::path& store, const fs::path& host_dir, const Stamp& stamp,
          const DirectoryNames& names) {
    std::error_code ec;
    fs::create_directories(store.parent_path(), ec);
    if (ec) return;
    std::string bytes = header_of(host_dir, stamp, names.entries().size());
    for (const NameEntry& entry : names.entries()) {
        bytes += entry.is_directory ? 'd' : 'f';
        bytes += entry.dos_name;
        bytes += '\0';
        bytes += entry.host_name;
        bytes += '\0';
    }
    std::string temporary = (store.parent_path() / ".names-XXXXXX").string();
    const int fd = mkstemp(temporary.data());
    if (fd < 0) return;
    std::size_t put = 0;
    while (put < bytes.size()) {
        const ssize_t n = write(fd, bytes.data() + put, bytes.size() - put);
        if (n <= 0) break;
        put += static_cast<std::size_t>(n);
    }
    const bool whole = close(fd) == 0 && put == bytes.size();
    if (!whole || rename(temporary.c_str(), store.c_str()) != 0) unlink(temporary.c_str());
}

// A directory whose size is one block or less cannot hold kStoredNamesFrom
// entries where the size grows with the entries: 12 bytes or more an entry
// on ext4 and XFS, 20 on tmpfs, twice the name's length on btrfs, one (with
// "." and "..") on ZFS. A file system that gives 0 may hold any number. A
// wrong guess only reads the directory afresh.
constexpr off_t kSmallDirectoryBytes = 4096;

bool cannot_be_kept(off_t directory_size) {
    return directory_size > 0 && directory_size <= kSmallDirectoryBytes;
}

}  // namespace

fs::path stored_names_path(const fs::path& host_dir) {
    fs::path base;
    if (const char* cache = getenv("XDG_CACHE_HOME"); cache != nullptr && cache[0] == '/')
        base = cache;
    else if (const char* home = getenv("HOME"); home != nullptr && home[0] == '/')
        base = fs::path(home) / ".cache";
    else
        return {};
    // FNV-1a of the host path: one file a directory, named without its path.
    std::uint64_t hash = 14695981039346656037ULL;
    for (char c : host_dir.string()) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ULL;
    }
    char name[32];
    std::snprintf(name, sizeof name, "names-%016llx", static_cast<unsigned long long>(hash));
    return base / "zorpel" / name;
}

std::optional<DirectoryNames> read_directory_names_kept(const fs::path& host_dir) {
    off_t size = 0;
    const auto before = stamp_of(host_dir, &size);
    // Most directories are small: neither the cache path nor the cached file.
    if (!before || cannot_be_kept(size)) return read_directory_names(host_dir);
    const fs::path store = stored_names_path(host_dir);
    const bool keepable = !store.empty() && settled(*before);
    if (keepable) {
        if (auto kept = load(store, host_dir, *before)) return kept;
    }
    bool typed = false;
    auto names = read_directory_names(host_dir, &typed);
    // Kept only when nothing moved while it was read, and when no entry's
    // kind came from a link whose target may change without the directory.
    if (names && keepable && typed && names->entries().size() >= kStoredNamesFrom &&
        stamp_of(host_dir) == before) {
        save(store, host_dir, *before, *names);
    }
    return names;
}

}  // namespace zorpel::dos
