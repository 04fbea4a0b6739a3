/*
 * Presents the first part of a regular file, followed by a tail held in memory, to libzip as one
 * seekable, read-only source. libzip drives it through callback(), whose commands share one
 * `position`: a seek moves it, a read advances it. Reads of the file part go through a cached
 * block unless they are large. Failures are stored in `error`, where libzip fetches them with
 * ZIP_SOURCE_ERROR. Once created, the source belongs to libzip, which ends it with
 * ZIP_SOURCE_FREE.
 */
#include "read_source.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <string>

namespace zorpel::archive {
namespace {

// Large enough that a member of many megabytes is a few hundred reads, small
// enough that the listing of a small archive reads it whole in one.
constexpr std::size_t kBlockSize = std::size_t{1} << 18;

// `size` stays equal to file_part plus the length of `tail`, both fixed when the source is made. A
// block_length of 0 means that no block is cached, which makes the first small read load one.
struct ReadSource {
    int fd = -1;
    zip_uint64_t size = 0;       // what libzip sees: the file's part and the tail
    zip_uint64_t file_part = 0;  // bytes read from the file; the rest is `tail`
    std::string tail;
    std::time_t mtime = 0;
    zip_uint64_t position = 0;
    // The block of the file that `block` holds: [block_start, block_start + block_length).
    std::unique_ptr<zip_uint8_t[]> block;
    zip_uint64_t block_start = 0;
    std::size_t block_length = 0;
    zip_error_t error{};

    ~ReadSource() {
        if (fd >= 0) ::close(fd);
        zip_error_fini(&error);
    }

    // Reads up to `length` bytes at `offset` into `out`; -1 with errno on failure.
    zip_int64_t pread_all(zip_uint8_t* out, std::size_t length, zip_uint64_t offset) {
        std::size_t done = 0;
        while (done < length) {
            const ssize_t got =
                ::pread(fd, out + done, length - done, static_cast<off_t>(offset + done));
            if (got < 0) {
                // A signal interrupted the call before it read anything, so the same range is
                // asked for again. Short reads also go round the loop; only the end of the file
                // yields a short count.
                if (errno == EINTR) continue;
                return -1;
            }
            if (got == 0) break;
            done += static_cast<std::size_t>(got);
        }
        return static_cast<zip_int64_t>(done);
    }

    // A read may cross from the file into the tail. With file_part 100, a tail of 22 and position
    // 90, a request for 50 is cut to 32: 10 bytes from the file, then 22 from the tail.
    zip_int64_t read(zip_uint8_t* out, zip_uint64_t wanted) {
        if (position >= size) return 0;
        const std::size_t length = static_cast<std::size_t>(std::min(wanted, size - position));
        std::size_t done = 0;
        if (position < file_part) {
            const auto from_file =
                static_cast<std::size_t>(std::min<zip_uint64_t>(length, file_part - position));
            const zip_int64_t got = read_file(out, from_file);
            if (got < 0) return -1;
            done = static_cast<std::size_t>(got);
            // Going on to the tail here would put its bytes at the wrong offset, so the short
            // count is returned instead.
            if (done < from_file) return got;  // the file became shorter since it was opened
        }
        if (done < length) {
            // read_file() has already advanced `position`, so after a crossing read this is 0; a
            // read that begins in the tail gets its offset there.
            const std::size_t from = static_cast<std::size_t>(position - file_part);
            std::memcpy(out + done, tail.data() + from, length - done);
            position += length - done;
            done = length;
        }
        return static_cast<zip_int64_t>(done);
    }

    // Up to `length` bytes of the file's part at `position`.
    zip_int64_t read_file(zip_uint8_t* out, std::size_t length) {
        if (length >= kBlockSize) {
            // A large request goes straight into the caller's buffer.
            const zip_int64_t got = pread_all(out, length, position);
            if (got < 0) return fail(ZIP_ER_READ);
            position += static_cast<zip_uint64_t>(got);
            return got;
        }
        std::size_t done = 0;
        while (done < length) {
            // A new block starts at `position` itself, not at a multiple of the block size, so
            // small reads in sequence use it up to its end.
            if (position < block_start || position >= block_start + block_length) {
                if (!block) block.reset(new zip_uint8_t[kBlockSize]);
                // Capped at the file part, so the block never holds bytes that the tail replaces.
                const auto wanted_block = static_cast<std::size_t>(
                    std::min<zip_uint64_t>(kBlockSize, file_part - position));
                const zip_int64_t got = pread_all(block.get(), wanted_block, position);
                if (got < 0) return fail(ZIP_ER_READ);
                block_start = position;
                block_length = static_cast<std::size_t>(got);
                if (got == 0) break;  // the file became shorter since it was opened
            }
            const std::size_t from = static_cast<std::size_t>(position - block_start);
            const std::size_t take = std::min(length - done, block_length - from);
            std::memcpy(out + done, block.get() + from, take);
            done += take;
            position += take;
        }
        return static_cast<zip_int64_t>(done);
    }

    // Call this right after the failed read, before another call can change errno. It returns -1
    // so that callers can return its result directly.
    zip_int64_t fail(int code) {
        zip_error_set(&error, code, errno);
        return -1;
    }
};

zip_int64_t callback(void* state, void* data, zip_uint64_t length, zip_source_cmd_t command) {
    ReadSource& source = *static_cast<ReadSource*>(state);
    switch (command) {
        // The descriptor is open from creation until ZIP_SOURCE_FREE, so opening only rewinds and
        // closing does nothing. libzip can therefore open the source again, and the cached block
        // remains usable.
        case ZIP_SOURCE_OPEN: source.position = 0; return 0;
        case ZIP_SOURCE_READ: return source.read(static_cast<zip_uint8_t*>(data), length);
        case ZIP_SOURCE_CLOSE: return 0;
        case ZIP_SOURCE_STAT: {
            zip_stat_t* stat = ZIP_SOURCE_GET_ARGS(zip_stat_t, data, length, &source.error);
            if (stat == nullptr) return -1;
            zip_stat_init(stat);
            stat->size = source.size;
            stat->mtime = source.mtime;
            // libzip uses only the fields whose bits are set in `valid`.
            stat->valid |= ZIP_STAT_SIZE | ZIP_STAT_MTIME;
            return sizeof(zip_stat_t);
        }
        case ZIP_SOURCE_ERROR: return zip_error_to_data(&source.error, data, length);
        case ZIP_SOURCE_FREE: delete &source; return 0;
        case ZIP_SOURCE_SEEK: {
            // Resolves an offset relative to the start, the current position or the end, and
            // refuses a target outside 0 to `size`, leaving `position` as it was.
            const zip_int64_t to = zip_source_seek_compute_offset(source.position, source.size,
                                                                  data, length, &source.error);
            if (to < 0) return -1;
            source.position = static_cast<zip_uint64_t>(to);
            return 0;
        }
        case ZIP_SOURCE_TELL: return static_cast<zip_int64_t>(source.position);
        case ZIP_SOURCE_SUPPORTS:
            // The list ends with -1. It names no write commands, which tells libzip that this
            // source cannot be written to.
            return zip_source_make_command_bitmap(
                ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, ZIP_SOURCE_SEEK, ZIP_SOURCE_TELL,
                ZIP_SOURCE_SUPPORTS, -1);
        default: zip_error_set(&source.error, ZIP_ER_OPNOTSUPP, 0); return -1;
    }
}

}  // namespace

zip_source_t* open_read_source(const std::filesystem::path& path) {
    // The largest length is cut down to the file's size, so the whole file is served with no tail.
    return open_read_source(path, ~zip_uint64_t{0}, {});
}

zip_source_t* open_read_source(const std::filesystem::path& path, zip_uint64_t length,
                               std::string tail) {
    auto source = std::make_unique<ReadSource>();
    zip_error_init(&source->error);
    source->fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat info {};
    // The early return also closes a descriptor that was opened, through the destructor. A
    // directory or device is refused because the size and the reads at offsets rely on a regular
    // file.
    if (source->fd < 0 || ::fstat(source->fd, &info) != 0 || !S_ISREG(info.st_mode)) return nullptr;
    source->file_part = std::min(length, static_cast<zip_uint64_t>(info.st_size));
    source->tail = std::move(tail);
    source->size = source->file_part + source->tail.size();
    source->mtime = info.st_mtime;
    zip_source_t* made = zip_source_function_create(callback, source.get(), nullptr);
    if (made != nullptr) source.release();  // freed by ZIP_SOURCE_FREE
    return made;
}

}  // namespace zorpel::archive
