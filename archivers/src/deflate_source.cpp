#include "deflate_source.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <vector>

namespace zorpel::archive {
namespace {

// Info-ZIP zip's default compression: level 6 at memory level 8, raw
// deflate data (no zlib header) in a 32 KB window.
constexpr int kLevel = 6;
constexpr int kMemoryLevel = 8;
constexpr int kRawWindowBits = -MAX_WBITS;
constexpr std::size_t kBlockSize = std::size_t{1} << 18;

struct DeflatedFile {
    std::filesystem::path path;
    struct stat info {};
    zip_error_t error{};
    int fd = -1;
    std::unique_ptr<Bytef[]> block;  // the file, one block at a time
    z_stream stream{};
    bool stream_ready = false;
    bool input_done = false;
    bool finished = false;  // everything read and handed out: CRC and size are known
    uLong crc = 0;
    zip_uint64_t length = 0;  // bytes read from the file
    // A file that fits in one block is deflated whole into `packed` and
    // handed out from `whole` (the packed or the stored bytes).
    bool small = false;
    bool stored = false;
    std::vector<Bytef> packed;
    const Bytef* whole = nullptr;
    std::size_t whole_length = 0;
    std::size_t whole_given = 0;

    ~DeflatedFile() {
        close();
        zip_error_fini(&error);
    }

    zip_int64_t fail(int zip_code, int system_code = errno) {
        zip_error_set(&error, zip_code, system_code);
        return -1;
    }

    // Everything but what describe() needs goes: libzip frees its sources
    // only at the end, and the buffers of a hundred files would otherwise
    // each take new pages instead of the last file's.
    void close() {
        if (stream_ready) deflateEnd(&stream);
        stream_ready = false;
        if (fd >= 0) ::close(fd);
        fd = -1;
        block.reset();
        std::vector<Bytef>().swap(packed);
        whole = nullptr;
    }

    // Fills `block` as far as the file goes; the number of bytes, -1 on failure.
    zip_int64_t read_block() {
        std::size_t done = 0;
        while (done < kBlockSize) {
            const ssize_t got = ::read(fd, block.get() + done, kBlockSize - done);
            if (got < 0) {
                if (errno == EINTR) continue;
                return -1;
            }
            if (got == 0) break;
            done += static_cast<std::size_t>(got);
        }
        crc = crc32(crc, block.get(), static_cast<uInt>(done));
        length += done;
        return static_cast<zip_int64_t>(done);
    }

    zip_int64_t open() {
        close();
        crc = crc32(0, nullptr, 0);
        length = 0;
        input_done = finished = small = stored = false;
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) return fail(ZIP_ER_OPEN);
        if (!block) block.reset(new Bytef[kBlockSize]);
        if (deflateInit2(&stream, kLevel, Z_DEFLATED, kRawWindowBits, kMemoryLevel,
                         Z_DEFAULT_STRATEGY) != Z_OK)
            return fail(ZIP_ER_MEMORY, 0);
        stream_ready = true;
        const zip_int64_t got = read_block();
        if (got < 0) return fail(ZIP_ER_READ);
        stream.next_in = block.get();
        stream.avail_in = static_cast<uInt>(got);
        if (static_cast<std::size_t>(got) < kBlockSize) return pack_whole();
        return 0;
    }

    // The whole file is in `block`: deflated, or stored when that is no larger.
    zip_int64_t pack_whole() {
        small = true;
        input_done = true;
        packed.resize(deflateBound(&stream, static_cast<uLong>(length)));
        stream.next_out = packed.data();
        stream.avail_out = static_cast<uInt>(packed.size());
        if (deflate(&stream, Z_FINISH) != Z_STREAM_END) return fail(ZIP_ER_INTERNAL, 0);
        const std::size_t packed_length = packed.size() - stream.avail_out;
        stored = packed_length >= length;
        whole = stored ? block.get() : packed.data();
        whole_length = stored ? static_cast<std::size_t>(length) : packed_length;
        whole_given = 0;
        return 0;
    }

    zip_int64_t read(Bytef* out, zip_uint64_t wanted) {
        if (small) {
            const std::size_t take = static_cast<std::size_t>(
                std::min<zip_uint64_t>(wanted, whole_length - whole_given));
            std::memcpy(out, whole + whole_given, take);
            whole_given += take;
            finished = whole_given == whole_length;
            return static_cast<zip_int64_t>(take);
        }
        if (finished) return 0;
        stream.next_out = out;
        stream.avail_out = static_cast<uInt>(std::min<zip_uint64_t>(wanted, kBlockSize));
        const uInt room = stream.avail_out;
        while (stream.avail_out > 0 && !finished) {
            if (stream.avail_in == 0 && !input_done) {
                const zip_int64_t got = read_block();
                if (got < 0) return fail(ZIP_ER_READ);
                input_done = got == 0;
                stream.next_in = block.get();
                stream.avail_in = static_cast<uInt>(got);
            }
            const int status = deflate(&stream, input_done ? Z_FINISH : Z_NO_FLUSH);
            if (status == Z_STREAM_END)
                finished = true;
            else if (status != Z_OK && status != Z_BUF_ERROR)
                return fail(ZIP_ER_INTERNAL, 0);
        }
        return static_cast<zip_int64_t>(room - stream.avail_out);
    }

    // What libzip learns before the data is read (size, time, method) and,
    // once it is, the CRC-32 and the size read.
    void describe(zip_stat_t& stat) const {
        zip_stat_init(&stat);
        stat.size = static_cast<zip_uint64_t>(info.st_size);
        stat.mtime = info.st_mtime;
        stat.comp_method = ZIP_CM_DEFLATE;
        stat.valid = ZIP_STAT_SIZE | ZIP_STAT_MTIME | ZIP_STAT_COMP_METHOD;
        if (finished) {
            stat.size = length;
            stat.crc = static_cast<zip_uint32_t>(crc);
            if (stored) stat.comp_method = ZIP_CM_STORE;
            stat.valid |= ZIP_STAT_CRC;
        }
    }
};

zip_int64_t callback(void* state, void* data, zip_uint64_t length, zip_source_cmd_t command) {
    DeflatedFile& file = *static_cast<DeflatedFile*>(state);
    switch (command) {
        case ZIP_SOURCE_OPEN: return file.open();
        case ZIP_SOURCE_READ: return file.read(static_cast<Bytef*>(data), length);
        case ZIP_SOURCE_CLOSE: file.close(); return 0;
        case ZIP_SOURCE_STAT: {
            zip_stat_t* stat = ZIP_SOURCE_GET_ARGS(zip_stat_t, data, length, &file.error);
            if (stat == nullptr) return -1;
            file.describe(*stat);
            return sizeof(zip_stat_t);
        }
        case ZIP_SOURCE_ERROR: return zip_error_to_data(&file.error, data, length);
        case ZIP_SOURCE_FREE: delete &file; return 0;
        case ZIP_SOURCE_SUPPORTS:
            return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ,
                                                  ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                                  ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
        default: return file.fail(ZIP_ER_OPNOTSUPP, 0);
    }
}

}  // namespace

zip_source_t* deflated_file_source(const std::filesystem::path& path, zip_error_t* error) {
    auto file = std::make_unique<DeflatedFile>();
    zip_error_init(&file->error);
    file->path = path;
    if (::stat(path.c_str(), &file->info) != 0) {
        zip_error_set(error, errno == ENOENT ? ZIP_ER_NOENT : ZIP_ER_READ, errno);
        return nullptr;
    }
    zip_source_t* source = zip_source_function_create(callback, file.get(), error);
    if (source != nullptr) file.release();  // freed by ZIP_SOURCE_FREE
    return source;
}

}  // namespace zorpel::archive
