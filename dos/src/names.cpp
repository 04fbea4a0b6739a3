#include "zorpel/dos/names.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <system_error>

#include "zorpel/dos/devices.h"

namespace zorpel::dos {

namespace fs = std::filesystem;

namespace {

char upper(char c) {
    return to_upper_ascii(c);
}

// Characters a DOS name shown by us may hold. Narrower than what DOS allowed:
// nothing a host shell or a batch line could read specially, so any name we
// put on a command line is one plain word.
bool is_short_name_char(char c) {
    c = upper(c);
    return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' || c == '~' ||
           c == '@' || c == '^';
}

struct Parts {
    std::string_view base;
    std::string_view ext;
    bool has_dot = false;
};

Parts split_at_last_dot(std::string_view name) {
    std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos) return {name, {}, false};
    return {name.substr(0, dot), name.substr(dot + 1), true};
}

bool match_part(std::string_view pattern, std::string_view name) {
    std::size_t j = 0;
    for (char p : pattern) {
        if (p == '*') return true;
        if (p == '?') {
            if (j < name.size()) ++j;  // '?' also matches the end of the part
            continue;
        }
        if (j >= name.size() || upper(p) != upper(name[j])) return false;
        ++j;
    }
    return j == name.size();
}

std::string alias_letters(std::string_view text, std::size_t limit) {
    std::string out;
    for (char c : text) {
        if (out.size() >= limit) break;
        if (is_short_name_char(c) && c != '~') out += upper(c);
    }
    return out;
}

std::int64_t mtime_ns_of(const struct stat& st) {
    return static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
}

std::int64_t now_ns() {
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    return static_cast<std::int64_t>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

}  // namespace

char to_upper_ascii(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

std::string to_upper_ascii(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = upper(c);
    return out;
}

bool iequals_ascii(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (upper(a[i]) != upper(b[i])) return false;
    return true;
}

std::string trim_blanks(std::string_view text) {
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    const std::size_t last = text.find_last_not_of(' ');
    return std::string(text.substr(first, last - first + 1));
}

bool is_valid_short_name(std::string_view name) {
    Parts parts = split_at_last_dot(name);
    if (parts.base.empty() || parts.base.size() > 8) return false;
    if (parts.has_dot && (parts.ext.empty() || parts.ext.size() > 3)) return false;
    for (char c : parts.base)
        if (!is_short_name_char(c)) return false;
    for (char c : parts.ext)
        if (!is_short_name_char(c)) return false;
    return device_for_name(name) == Device::None;
}

std::string short_alias(std::string_view name, unsigned number) {
    while (!name.empty() && name.front() == '.') name.remove_prefix(1);
    Parts parts = split_at_last_dot(name);
    std::string base = alias_letters(parts.base, 8);
    std::string ext = alias_letters(parts.ext, 3);
    if (base.empty()) base = "_";
    const std::string digits = std::to_string(number);
    return base.substr(0, 8 - 1 - std::min<std::size_t>(digits.size(), 7)) + "~" + digits +
           (ext.empty() ? "" : "." + ext);
}

bool is_forbidden_name_char(char c) {
    auto u = static_cast<unsigned char>(c);
    if (u < 32 || u == 127) return true;
    switch (c) {
        case '"':
        case '*':
        case '+':
        case ',':
        case '/':
        case ':':
        case ';':
        case '<':
        case '=':
        case '>':
        case '?':
        case '\\':
        case '[':
        case ']':
        case '|': return true;
        default: return false;
    }
}

bool has_wildcards(std::string_view text) {
    return text.find_first_of("*?") != std::string_view::npos;
}

WildcardPattern::WildcardPattern(std::string_view pattern) : everything_(pattern == "*") {
    const Parts parts = split_at_last_dot(pattern);
    base_ = parts.base;
    ext_ = parts.ext;
}

bool WildcardPattern::matches(std::string_view dos_name) const {
    if (everything_) return true;
    const Parts name = split_at_last_dot(dos_name);
    return match_part(base_, name.base) && match_part(ext_, name.ext);
}

bool wildcard_match(std::string_view pattern, std::string_view dos_name) {
    return WildcardPattern(pattern).matches(dos_name);
}

namespace {

// The first eight bytes of a name as one number that orders as the bytes do
// (names hold no NUL, so a shorter name's zero fill sorts it first).
std::uint64_t order_prefix(const std::string& name) {
    std::uint64_t key = 0;
    for (std::size_t i = 0; i < 8; ++i)
        key = (key << 8) | (i < name.size() ? static_cast<unsigned char>(name[i]) : 0U);
    return key;
}

// Sorts the entries by one of their names, in byte order. The order is
// worked out on a compact array of the names' first bytes and their
// indices, which stays in the caches where the entries of a large directory
// do not; every entry is then moved once.
void sort_entries_by(std::vector<NameEntry>& entries, std::string NameEntry::*key) {
    const auto before = [key](const NameEntry& a, const NameEntry& b) { return a.*key < b.*key; };
    if (std::is_sorted(entries.begin(), entries.end(), before)) return;
    struct Sortable {
        std::uint64_t prefix;
        std::uint32_t index;
    };
    std::vector<Sortable> order(entries.size());
    for (std::uint32_t i = 0; i < order.size(); ++i) order[i] = {order_prefix(entries[i].*key), i};
    std::sort(order.begin(), order.end(), [&](const Sortable& a, const Sortable& b) {
        if (a.prefix != b.prefix) return a.prefix < b.prefix;
        return before(entries[a.index], entries[b.index]);
    });
    // In place, one cycle of the permutation at a time: a sorted copy would
    // hold the table twice at the peak.
    constexpr std::uint32_t kPlaced = UINT32_MAX;
    for (std::uint32_t start = 0; start < order.size(); ++start) {
        if (order[start].index == kPlaced || order[start].index == start) continue;
        NameEntry held = std::move(entries[start]);
        std::uint32_t at = start;
        while (order[at].index != start) {
            const std::uint32_t from = order[at].index;
            entries[at] = std::move(entries[from]);
            order[at].index = kPlaced;
            at = from;
        }
        entries[at] = std::move(held);
        order[at].index = kPlaced;
    }
}

// The DOS names given so far, as the indices of the entries holding them:
// an open-addressing table sized once for the whole directory. A set of
// strings allocated a node and a copy per name, which at 100,000 names was
// a sixth of the start-up.
class TakenNames {
  public:
    explicit TakenNames(const std::vector<NameEntry>& entries)
        : entries_(entries),
          slots_(capacity_for(entries.size()), kEmpty),
          mask_(slots_.size() - 1) {}

    bool contains(std::string_view name) const {
        for (std::size_t at = std::hash<std::string_view>{}(name)&mask_;; at = (at + 1) & mask_) {
            const std::uint32_t slot = slots_[at];
            if (slot == kEmpty) return false;
            if (entries_[slot].dos_name == name) return true;
        }
    }
    // The entry's dos_name is set and not taken yet.
    void insert(std::uint32_t index) {
        std::size_t at = std::hash<std::string_view>{}(entries_[index].dos_name) & mask_;
        while (slots_[at] != kEmpty) at = (at + 1) & mask_;
        slots_[at] = index;
    }

  private:
    static constexpr std::uint32_t kEmpty = UINT32_MAX;
    // At most half full: every entry takes one name at most.
    static std::size_t capacity_for(std::size_t names) {
        std::size_t capacity = 16;
        while (capacity < 2 * names + 2) capacity <<= 1;
        return capacity;
    }
    const std::vector<NameEntry>& entries_;
    std::vector<std::uint32_t> slots_;
    std::size_t mask_;
};

// Gives every entry its DOS name (the entries in host byte order).
void name_entries(std::vector<NameEntry>& host_entries, TakenNames& taken);

}  // namespace

DirectoryNames DirectoryNames::build(std::vector<NameEntry> host_entries) {
    sort_entries_by(host_entries, &NameEntry::host_name);
    {
        TakenNames taken(host_entries);
        name_entries(host_entries, taken);
    }
    sort_entries_by(host_entries, &NameEntry::dos_name);
    DirectoryNames names;
    names.entries_ = std::move(host_entries);
    return names;
}

namespace {

void name_entries(std::vector<NameEntry>& host_entries, TakenNames& taken) {
    std::map<std::string, unsigned> next_number;
    std::vector<bool> named(host_entries.size(), false);
    for (std::uint32_t i = 0; i < host_entries.size(); ++i) {
        NameEntry& entry = host_entries[i];
        if (!is_valid_short_name(entry.host_name)) continue;
        std::string dos = to_upper_ascii(entry.host_name);
        if (taken.contains(dos)) continue;  // the byte-order first keeps the plain name
        entry.dos_name = std::move(dos);
        taken.insert(i);
        named[i] = true;
    }
    for (std::uint32_t i = 0; i < host_entries.size(); ++i) {
        if (named[i]) continue;
        NameEntry& entry = host_entries[i];
        // Many long names share a base (LEVELP~1, LEVELP~2...): continue from
        // the last number given to that base instead of counting from 1.
        unsigned& next = next_number[short_alias(entry.host_name, 1)];
        for (unsigned n = next + 1;; ++n) {
            std::string candidate = short_alias(entry.host_name, n);
            if (!taken.contains(candidate)) {
                next = n;
                entry.dos_name = std::move(candidate);
                taken.insert(i);
                break;
            }
        }
    }
}

}  // namespace

namespace {

// What naming gives: upper case, short-name characters, at most 8.3 (a
// cheaper check than is_valid_short_name, enough to refuse a damaged file).
bool is_stored_dos_name(std::string_view name) {
    if (name.empty() || name.size() > 12) return false;
    for (char c : name)
        if (c != '.' && (upper(c) != c || !is_short_name_char(c))) return false;
    return true;
}

}  // namespace

std::optional<DirectoryNames> DirectoryNames::from_named(std::vector<NameEntry> entries) {
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const NameEntry& entry = entries[i];
        const std::string& host = entry.host_name;
        if (!is_stored_dos_name(entry.dos_name) || host.empty() || host == "." || host == ".." ||
            host.find('/') != std::string::npos || is_temporary_host_name(host))
            return std::nullopt;
        if (i > 0 && !(entries[i - 1].dos_name < entry.dos_name)) return std::nullopt;
    }
    DirectoryNames names;
    names.entries_ = std::move(entries);
    return names;
}

const NameEntry* DirectoryNames::find_dos(std::string_view dos_name) const {
    std::string key = to_upper_ascii(dos_name);
    auto it =
        std::lower_bound(entries_.begin(), entries_.end(), key,
                         [](const NameEntry& e, const std::string& k) { return e.dos_name < k; });
    return (it != entries_.end() && it->dos_name == key) ? &*it : nullptr;
}

const NameEntry* DirectoryNames::find_host(std::string_view host_name) const {
    const NameEntry* best = nullptr;
    for (const NameEntry& entry : entries_) {
        if (entry.host_name == host_name) return &entry;
        if (iequals_ascii(entry.host_name, host_name) &&
            (best == nullptr || entry.host_name < best->host_name))
            best = &entry;
    }
    return best;
}

std::optional<fs::path> find_host_ignoring_case(const fs::path& host_dir, std::string_view name) {
    DIR* dir = opendir(host_dir.c_str());
    if (dir == nullptr) return std::nullopt;
    std::optional<std::string> best;
    while (dirent* item = readdir(dir)) {
        std::string_view entry = item->d_name;
        if (entry == "." || entry == ".." || is_temporary_host_name(entry) ||
            !iequals_ascii(entry, name))
            continue;
        if (entry == name) {
            best = std::string(entry);
            break;
        }
        if (!best || entry < *best) best = std::string(entry);
    }
    closedir(dir);
    if (!best) return std::nullopt;
    return host_dir / *best;
}

bool is_temporary_host_name(std::string_view host_name) {
    return host_name.starts_with(kTemporaryPrefix);
}

std::optional<DirectoryNames> read_directory_names(const fs::path& host_dir, bool* typed) {
    // One pass over the directory into a compact list (a type byte, the name,
    // a NUL), then the table allocated once at its size: grown by doubling,
    // the table would hold up to three times its size at the moment of the
    // last move, in a directory of thousands of files.
    std::string listed;
    std::size_t count = 0;
    bool all_typed = true;
    {
        DIR* dir = opendir(host_dir.c_str());
        if (dir == nullptr) return std::nullopt;
        const int dir_fd = dirfd(dir);
        while (dirent* item = readdir(dir)) {
            std::string_view name = item->d_name;
            if (name == "." || name == ".." || is_temporary_host_name(name)) continue;
            bool is_directory = item->d_type == DT_DIR;
            if (item->d_type != DT_DIR && item->d_type != DT_REG) {
                all_typed = false;
                struct stat st {};
                is_directory = (fstatat(dir_fd, item->d_name, &st, 0) == 0 ||
                                fstatat(dir_fd, item->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0) &&
                               S_ISDIR(st.st_mode);
            }
            listed += is_directory ? 'd' : 'f';
            listed += name;
            listed += '\0';
            ++count;
        }
        closedir(dir);
    }
    std::vector<NameEntry> entries;
    entries.reserve(count);
    for (std::size_t at = 0; at < listed.size();) {
        const std::size_t end = listed.find('\0', at);
        NameEntry entry;
        entry.is_directory = listed[at] == 'd';
        entry.host_name = listed.substr(at + 1, end - at - 1);
        entries.push_back(std::move(entry));
        at = end + 1;
    }
    std::string().swap(listed);
    if (typed != nullptr) *typed = all_typed;
    return DirectoryNames::build(std::move(entries));
}

// A directory changed within the last two seconds may change again without
// its time stamp moving (coarse file system clocks).
constexpr std::int64_t kRacyWindowNs = 2'000'000'000LL;

std::optional<DirectoryStamp::Seen> DirectoryStamp::look(const fs::path& host_dir) {
    struct stat st {};
    if (stat(host_dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return std::nullopt;
    const std::int64_t mtime_ns = mtime_ns_of(st);
    if (now_ns() - mtime_ns < kRacyWindowNs) return std::nullopt;
    return Seen{host_dir, static_cast<std::uint64_t>(st.st_dev),
                static_cast<std::uint64_t>(st.st_ino), mtime_ns};
}

DirectoryStamp DirectoryStamp::of(const fs::path& host_root, const fs::path& host_dir) {
    DirectoryStamp stamp;
    const fs::path root = host_root.lexically_normal();
    for (fs::path dir = host_dir.lexically_normal();; dir = dir.parent_path()) {
        auto seen = look(dir);
        if (!seen) return {};
        stamp.seen_.push_back(std::move(*seen));
        if (dir == root) return stamp;
        // Not below the root after all: nothing to vouch for.
        if (!dir.has_relative_path() || dir == dir.parent_path()) return {};
    }
}

bool DirectoryStamp::unchanged() const {
    if (seen_.empty()) return false;
    for (const Seen& seen : seen_) {
        const auto now = look(seen.host_dir);
        if (!now || !(*now == seen)) return false;
    }
    return true;
}

const DirectoryNames* NameCache::get(const fs::path& host_dir) {
    struct stat st {};
    if (stat(host_dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        slots_.erase(host_dir);
        return nullptr;
    }
    std::int64_t mtime_ns = mtime_ns_of(st);
    auto it = slots_.find(host_dir);
    if (it != slots_.end() && it->second.mtime_ns == mtime_ns) return &it->second.names;
    // The old listing goes before the new one is read: two listings of a
    // large directory at once would double the memory it takes.
    if (it != slots_.end()) it->second.names = {};
    auto names = take_read_ahead(host_dir, mtime_ns);
    if (!names) names = read_directory_names_kept(host_dir);
    if (!names) return nullptr;
    // A listing of a directory that changed within the racy window is read
    // afresh next time instead of being trusted.
    std::int64_t stamp = (now_ns() - mtime_ns < kRacyWindowNs) ? -1 : mtime_ns;
    Slot& slot = slots_[host_dir];
    slot.mtime_ns = stamp;
    slot.names = std::move(*names);
    return &slot.names;
}

void NameCache::invalidate(const fs::path& host_dir) {
    slots_.erase(host_dir);
    if (pending_ && pending_->host_dir == host_dir) pending_.reset();
}

void NameCache::clear() {
    slots_.clear();
    pending_.reset();
}

void NameCache::read_ahead(const fs::path& host_dir) {
    struct stat st {};
    if (stat(host_dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return;
    pending_.reset();
    try {
        pending_ = Pending{host_dir, mtime_ns_of(st), std::async(std::launch::async, [host_dir] {
                               return read_directory_names_kept(host_dir);
                           })};
    } catch (const std::system_error&) {
        // No thread to be had: the directory is read when it is asked for.
    }
}

std::optional<DirectoryNames> NameCache::take_read_ahead(const fs::path& host_dir,
                                                         std::int64_t mtime_ns) {
    if (!pending_ || pending_->host_dir != host_dir) return std::nullopt;
    Pending pending = std::move(*pending_);
    pending_.reset();
    auto names = pending.names.get();
    // Changed since the read began: what was read may be half old.
    if (pending.mtime_ns != mtime_ns) return std::nullopt;
    return names;
}

}  // namespace zorpel::dos
