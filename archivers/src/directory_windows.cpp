/*
 * Cuts a central directory into runs of consecutive entries using its own reads of the file,
 * without libzip. The tail of the file is read first to find the end record, whose count, size and
 * offset must agree with the file. The directory is then walked entry by entry through a 256 KB
 * block, and a window is closed whenever it is full. A failed check or read gives nullopt, not a
 * partial layout. window_end_record() later patches a copy of the stored end record for one
 * window.
 */
#include "directory_windows.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>

namespace zorpel::archive {
namespace {

constexpr std::size_t kEndRecord = 22;
constexpr std::size_t kLongestTail = kEndRecord + 0xFFFF;  // with the longest comment
constexpr std::size_t kEntryHeader = 46;
constexpr std::size_t kBlockSize = std::size_t{1} << 18;

// ZIP fields are little-endian and can lie at odd addresses, so they are put together byte by
// byte: 34 12 gives 0x1234.
std::uint16_t u16(const unsigned char* at) {
    return static_cast<std::uint16_t>(at[0] | at[1] << 8);
}
std::uint32_t u32(const unsigned char* at) {
    return u16(at) | static_cast<std::uint32_t>(u16(at + 2)) << 16;
}
void put16(char* at, std::uint64_t value) {
    at[0] = static_cast<char>(value & 0xFF);
    at[1] = static_cast<char>((value >> 8) & 0xFF);
}
void put32(char* at, std::uint64_t value) {
    put16(at, value & 0xFFFF);
    put16(at + 2, value >> 16);
}

// Short reads are continued, and reaching the end of the file early counts as failure. pread()
// takes its own offset, so tail and directory blocks need no seeking.
bool read_exactly(int fd, unsigned char* out, std::size_t length, std::uint64_t offset) {
    std::size_t done = 0;
    while (done < length) {
        const ssize_t got =
            ::pread(fd, out + done, length - done, static_cast<off_t>(offset + done));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        done += static_cast<std::size_t>(got);
    }
    return true;
}

struct Descriptor {
    int fd;
    ~Descriptor() {
        if (fd >= 0) ::close(fd);
    }
};

// Where the end record starts in `tail`: the last signature whose comment
// reaches exactly to the end of the file.
std::optional<std::size_t> find_end_record(const std::vector<unsigned char>& tail) {
    // The decrement after the test lets the unsigned index reach 0: a 100-byte tail is tried from
    // 78 down. A tail under 22 bytes would wrap the subtraction; the size check in
    // directory_windows() rules that out.
    for (std::size_t at = tail.size() - kEndRecord + 1; at-- > 0;) {
        if (std::memcmp(tail.data() + at, "PK\x05\x06", 4) == 0 &&
            at + kEndRecord + u16(tail.data() + at + 20) == tail.size())
            return at;
    }
    return std::nullopt;
}

}  // namespace

std::optional<DirectoryLayout> directory_windows(const std::filesystem::path& path,
                                                 zip_uint64_t most_members) {
    const Descriptor file{::open(path.c_str(), O_RDONLY | O_CLOEXEC)};
    struct stat info {};
    if (file.fd < 0 || ::fstat(file.fd, &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
    const auto size = static_cast<std::uint64_t>(info.st_size);
    // Too short to hold more members than that: not worth reading.
    if (size < (most_members + 1) * kEntryHeader + kEndRecord) return std::nullopt;
    std::vector<unsigned char> tail(
        static_cast<std::size_t>(std::min<std::uint64_t>(size, kLongestTail)));
    if (!read_exactly(file.fd, tail.data(), tail.size(), size - tail.size())) return std::nullopt;
    const std::optional<std::size_t> found = find_end_record(tail);
    if (!found) return std::nullopt;
    const unsigned char* record = tail.data() + *found;
    const std::uint16_t members = u16(record + 10);
    const std::uint32_t directory_size = u32(record + 12);
    const std::uint32_t directory_start = u32(record + 16);
    // Zero disk numbers and equal counts mean a single disk. An all-ones field defers to a ZIP64
    // record, whose 20-byte locator would stand just before this one.
    const bool plain = u16(record + 4) == 0 && u16(record + 6) == 0 && u16(record + 8) == members &&
                       members != 0xFFFF && directory_size != 0xFFFFFFFF &&
                       directory_start != 0xFFFFFFFF &&
                       !(*found >= 20 && std::memcmp(record - 20, "PK\x06\x07", 4) == 0);
    const std::uint64_t end_offset = size - tail.size() + *found;
    if (!plain || members <= most_members ||
        std::uint64_t{directory_start} + directory_size != end_offset)
        return std::nullopt;

    DirectoryLayout layout;
    layout.end_record.assign(reinterpret_cast<const char*>(record), tail.size() - *found);
    std::vector<unsigned char> block(kBlockSize);
    std::uint64_t block_start = 0;
    std::size_t block_length = 0;
    DirectoryWindow window{directory_start, directory_start, 0};
    std::uint64_t counted = 0;
    for (std::uint64_t at = directory_start; at < end_offset;) {
        // Only the fixed 46 bytes must be in the block. When they would cross its end, a new block
        // is read starting at this very entry.
        if (at < block_start || at + kEntryHeader > block_start + block_length) {
            block_length =
                static_cast<std::size_t>(std::min<std::uint64_t>(kBlockSize, end_offset - at));
            if (block_length < kEntryHeader ||
                !read_exactly(file.fd, block.data(), block_length, at))
                return std::nullopt;
            block_start = at;
        }
        const unsigned char* entry = block.data() + (at - block_start);
        if (std::memcmp(entry, "PK\x01\x02", 4) != 0) return std::nullopt;
        // Name, extra field and comment lengths are added but their bytes never looked at: a
        // 10-byte name alone puts the next entry 56 bytes on.
        const std::uint64_t next =
            at + kEntryHeader + u16(entry + 28) + u16(entry + 30) + u16(entry + 32);
        if (next > end_offset) return std::nullopt;
        // A full window is closed only when another entry follows, so none is left empty at the
        // end: with a limit of 2, five members give 2, 2, 1 and four give 2, 2.
        if (window.members == most_members) {
            window.end = at;
            layout.windows.push_back(window);
            window = DirectoryWindow{at, at, 0};
        }
        ++window.members;
        ++counted;
        at = next;
    }
    if (counted != members) return std::nullopt;
    window.end = end_offset;
    layout.windows.push_back(window);
    return layout;
}

// Both count fields get the same number, as on a single disk; signature, disk numbers and comment
// stay as stored.
std::string window_end_record(const DirectoryLayout& layout, const DirectoryWindow& window) {
    std::string record = layout.end_record;
    put16(record.data() + 8, window.members);
    put16(record.data() + 10, window.members);
    put32(record.data() + 12, window.end - window.start);
    put32(record.data() + 16, window.start);
    return record;
}

}  // namespace zorpel::archive
