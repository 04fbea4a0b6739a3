/*
 * Gives libzip an archive on disk as a source it can read and replace, through one callback that
 * switches on the source command. All commands share one ArchiveFile: the old archive is read
 * through `in` while the new one goes to a temporary file through `out`. A commit closes the
 * temporary file and renames it over the path; a rollback deletes it and leaves the old archive
 * alone. Failures are recorded in the shared zip_error_t, which libzip fetches with
 * ZIP_SOURCE_ERROR.
 */
#include "file_source.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "temp_files.h"
#include "zorpel/dos/files.h"

namespace zorpel::archive {
namespace {

struct ArchiveFile {
    std::filesystem::path path;
    zip_error_t error{};
    int in = -1;   // the archive as it is, while libzip reads it
    int out = -1;  // the new archive, while libzip writes it
    std::filesystem::path temp;

    // The default argument reads errno at the moment of the call, so nothing that may change errno
    // can come between the failed call and this one.
    zip_int64_t fail(int zip_code, int system_code = errno) {
        zip_error_set(&error, zip_code, system_code);
        return -1;
    }
    void close_out() {
        if (out >= 0) ::close(out);
        out = -1;
    }
    // Can be called repeatedly: a closed descriptor and an empty path are skipped, so
    // ZIP_SOURCE_FREE after a commit deletes nothing.
    void discard_temp() {
        close_out();
        if (!temp.empty()) {
            ::unlink(temp.c_str());
            forget_temporary_file(temp);
            temp.clear();
        }
    }
};

zip_int64_t read_some(int fd, void* data, zip_uint64_t length) {
    for (;;) {
        const ssize_t got = ::read(fd, data, length);
        if (got >= 0 || errno != EINTR) return got;
    }
}

// Moves `fd` as the zip_source_args_seek_t in `data` asks, within a file of `size`.
zip_int64_t seek(ArchiveFile& file, int fd, void* data, zip_uint64_t length, zip_uint64_t size) {
    const off_t here = ::lseek(fd, 0, SEEK_CUR);
    if (here < 0) return file.fail(ZIP_ER_SEEK);
    // Handles all three seek origins: SEEK_END with -22 in a file of 1000 bytes gives 978. On
    // failure it has already filled in file.error, so -1 is passed on without fail().
    const zip_int64_t to = zip_source_seek_compute_offset(static_cast<zip_uint64_t>(here), size,
                                                          data, length, &file.error);
    if (to < 0) return -1;
    return ::lseek(fd, static_cast<off_t>(to), SEEK_SET) < 0 ? file.fail(ZIP_ER_SEEK) : 0;
}

// Asked afresh for each seek, because the new archive grows while it is written.
zip_uint64_t size_of(int fd) {
    struct stat info {};
    return ::fstat(fd, &info) == 0 ? static_cast<zip_uint64_t>(info.st_size) : 0;
}

zip_int64_t callback(void* state, void* data, zip_uint64_t length, zip_source_cmd_t command) {
    ArchiveFile& file = *static_cast<ArchiveFile*>(state);
    switch (command) {
        case ZIP_SOURCE_OPEN:
            file.in = ::open(file.path.c_str(), O_RDONLY | O_CLOEXEC);
            return file.in < 0 ? file.fail(ZIP_ER_OPEN) : 0;
        case ZIP_SOURCE_READ: {
            const zip_int64_t got = read_some(file.in, data, length);
            return got < 0 ? file.fail(ZIP_ER_READ) : got;
        }
        case ZIP_SOURCE_CLOSE:
            if (file.in >= 0) ::close(file.in);
            file.in = -1;
            return 0;
        case ZIP_SOURCE_SEEK: return seek(file, file.in, data, length, size_of(file.in));
        case ZIP_SOURCE_TELL: {
            const off_t here = ::lseek(file.in, 0, SEEK_CUR);
            return here < 0 ? file.fail(ZIP_ER_TELL) : here;
        }
        case ZIP_SOURCE_STAT: {
            auto* stat_out = static_cast<zip_stat_t*>(data);
            zip_stat_init(stat_out);
            // libzip recognises a missing archive by ZIP_ER_READ paired with the system error
            // ENOENT, so both codes matter here.
            struct stat info {};
            // A missing archive is "no such file": libzip then makes a new one.
            if (::stat(file.path.c_str(), &info) != 0) return file.fail(ZIP_ER_READ);
            stat_out->size = static_cast<zip_uint64_t>(info.st_size);
            stat_out->mtime = info.st_mtime;
            stat_out->valid = ZIP_STAT_SIZE | ZIP_STAT_MTIME;
            return sizeof(zip_stat_t);
        }
        case ZIP_SOURCE_BEGIN_WRITE: {
            // Starts zeroed, so st_mode stays 0 when there is no old archive; an existing file has
            // type bits set and is never 0.
            struct stat info {};
            const mode_t mode =
                ::stat(file.path.c_str(), &info) == 0 ? (info.st_mode & 07777) : 0666;
            const std::filesystem::path directory =
                file.path.has_parent_path() ? file.path.parent_path() : ".";
            // Created beside the archive because rename() cannot cross file systems.
            file.out = create_temporary_file(directory, "pkzip", 0600, file.temp);
            if (file.out < 0) return file.fail(ZIP_ER_TMPOPEN);
            // The new archive gets the old one's mode, or a new file's (0666 less the umask).
            if (info.st_mode == 0) {
                // The umask can only be read by setting it, so the next call restores it. fchmod()
                // ignores the umask, hence the explicit masking: 0666 with umask 027 gives 0640.
                const mode_t mask = ::umask(022);
                ::umask(mask);
                ::fchmod(file.out, mode & ~mask);
            } else {
                ::fchmod(file.out, mode);
            }
            return 0;
        }
        case ZIP_SOURCE_WRITE:
            return dos::write_all(file.out, data, length) ? static_cast<zip_int64_t>(length)
                                                          : file.fail(ZIP_ER_WRITE);
        case ZIP_SOURCE_SEEK_WRITE: return seek(file, file.out, data, length, size_of(file.out));
        case ZIP_SOURCE_TELL_WRITE: {
            const off_t here = ::lseek(file.out, 0, SEEK_CUR);
            return here < 0 ? file.fail(ZIP_ER_TELL) : here;
        }
        case ZIP_SOURCE_COMMIT_WRITE: {
            const int fd = file.out;
            // Cleared before the close, so that discard_temp() does not close the same descriptor
            // again.
            file.out = -1;
            if (::close(fd) != 0) {
                // The cleanup makes system calls of its own that may overwrite errno, so the cause
                // is saved first.
                const int saved = errno;
                file.discard_temp();
                return file.fail(ZIP_ER_WRITE, saved);
            }
            if (::rename(file.temp.c_str(), file.path.c_str()) != 0) {
                const int saved = errno;
                file.discard_temp();
                return file.fail(ZIP_ER_RENAME, saved);
            }
            forget_temporary_file(file.temp);
            // The temporary name is gone after the rename; an empty path keeps a later
            // discard_temp() from unlinking it.
            file.temp.clear();
            return 0;
        }
        case ZIP_SOURCE_ROLLBACK_WRITE: file.discard_temp(); return 0;
        case ZIP_SOURCE_REMOVE:
            if (::unlink(file.path.c_str()) != 0 && errno != ENOENT)
                return file.fail(ZIP_ER_REMOVE);
            return 0;
        case ZIP_SOURCE_ERROR: return zip_error_to_data(&file.error, data, length);
        case ZIP_SOURCE_FREE:
            file.discard_temp();
            if (file.in >= 0) ::close(file.in);
            zip_error_fini(&file.error);
            delete &file;
            return 0;
        case ZIP_SOURCE_SUPPORTS:
            // libzip learns from this bitmap that the archive can be written as well as read. The
            // argument list must end with -1.
            return zip_source_make_command_bitmap(
                ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, ZIP_SOURCE_SEEK, ZIP_SOURCE_TELL,
                ZIP_SOURCE_BEGIN_WRITE, ZIP_SOURCE_WRITE, ZIP_SOURCE_COMMIT_WRITE,
                ZIP_SOURCE_ROLLBACK_WRITE, ZIP_SOURCE_SEEK_WRITE, ZIP_SOURCE_TELL_WRITE,
                ZIP_SOURCE_REMOVE, ZIP_SOURCE_SUPPORTS, -1);
        default: return file.fail(ZIP_ER_OPNOTSUPP, 0);
    }
}

}  // namespace

// The path is not looked up here, so a missing archive first shows in ZIP_SOURCE_STAT. Once
// created, the source owns `file` and ZIP_SOURCE_FREE deletes it; if creation fails, it is still
// ours to free.
zip_source_t* archive_file_source(const std::filesystem::path& path, zip_error_t* error) {
    auto* file = new ArchiveFile;
    file->path = path;
    zip_error_init(&file->error);
    zip_source_t* source = zip_source_function_create(callback, file, error);
    if (source == nullptr) {
        zip_error_fini(&file->error);
        delete file;
    }
    return source;
}

}  // namespace zorpel::archive
