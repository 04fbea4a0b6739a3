#include "zorpel/archive/extract.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <span>

#include "member_reader.h"
#include "temp_files.h"
#include "zorpel/dos/files.h"

namespace zorpel::archive {
namespace {

constexpr std::size_t kBufferSize = std::size_t{1} << 18;

// An open temporary file that is removed unless kept.
class TempFile {
  public:
    // Created with the mode a new file gets (0666 less the umask), so the
    // renamed copy needs no chmod; the name is hidden from every listing and
    // the file removed should a signal end the process.
    explicit TempFile(const std::filesystem::path& directory) {
        fd_ = create_temporary_file(directory, "pkunzip", 0666, path_);
    }
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;
    ~TempFile() {
        if (fd_ >= 0) ::close(fd_);
        if (!path_.empty()) {
            ::unlink(path_.c_str());
            forget_temporary_file(path_);
        }
    }
    int fd() const { return fd_; }
    const std::filesystem::path& path() const { return path_; }
    bool close() {
        const int fd = std::exchange(fd_, -1);
        return ::close(fd) == 0;
    }
    void keep() {
        forget_temporary_file(path_);
        path_.clear();
    }

  private:
    int fd_ = -1;
    std::filesystem::path path_;
};

enum class Placed { Swapped, Renamed, Failed };

// Puts the finished temporary file in place of `target`. An existing file is
// swapped with it in one step, so the name never goes missing, and the old
// data is left under the temporary name for its owner to remove. Swapping
// instead of renaming over the old file keeps the replacement a directory
// change only: on ext4 a rename over an existing file first writes the new
// file's data out to disk (the file system's guard for programs that never
// sync), a disk wait for every replaced member.
Placed move_into_place(const std::filesystem::path& temp, const std::filesystem::path& target) {
    if (::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, target.c_str(), RENAME_EXCHANGE) == 0)
        return Placed::Swapped;
    // ENOENT: no old file to swap with; the others: a file system or kernel
    // without the exchange.
    if (errno != ENOENT && errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP)
        return Placed::Failed;
    return ::rename(temp.c_str(), target.c_str()) == 0 ? Placed::Renamed : Placed::Failed;
}

Error data_error(const MemberInfo& member, zip_error_t* error) {
    const int code = zip_error_code_zip(error);
    if (code == ZIP_ER_CRC)
        return Error{ErrorKind::BadMember, member.dos_name + ": CRC error, the member is damaged"};
    if (code == ZIP_ER_ZLIB || code == ZIP_ER_COMPRESSED_DATA || code == ZIP_ER_INCONS ||
        code == ZIP_ER_EOF)
        return Error{ErrorKind::BadMember, member.dos_name + ": the member is damaged (" +
                                               zip_error_strerror(error) + ")"};
    return Error{ErrorKind::ReadFailed,
                 member.dos_name + ": cannot read the member (" + zip_error_strerror(error) + ")"};
}

std::time_t host_time(DosTimestamp stamp) {
    std::tm local{};
    local.tm_year = (stamp.date >> 9) + 80;
    local.tm_mon = ((stamp.date >> 5) & 0x0f) - 1;
    local.tm_mday = stamp.date & 0x1f;
    local.tm_hour = stamp.time >> 11;
    local.tm_min = (stamp.time >> 5) & 0x3f;
    local.tm_sec = (stamp.time & 0x1f) * 2;
    local.tm_isdst = -1;
    return std::mktime(&local);
}

}  // namespace

Status check_readable(const MemberInfo& member) {
    if (member.encrypted)
        return Error{ErrorKind::BadMember,
                     member.dos_name + ": encrypted members are not supported"};
    if (!zip_compression_method_supported(member.method, 0))
        return Error{ErrorKind::BadMember, member.dos_name + ": compression method " +
                                               method_name(member.method) + " is not supported"};
    return success();
}

Status extract_to_file(const ZipArchive& archive, const MemberInfo& member,
                       const std::filesystem::path& target, std::string_view shown_name,
                       std::uint64_t most_bytes) {
    const std::string shown =
        shown_name.empty() ? target.filename().string() : std::string(shown_name);
    if (Status readable = check_readable(member); !readable) return readable;

    MemberReader source(archive, member);
    if (!source.opened()) {
        return Error{ErrorKind::BadMember,
                     member.dos_name + ": cannot open the member (" + archive.last_error() + ")"};
    }
    const std::filesystem::path directory = target.has_parent_path() ? target.parent_path() : ".";
    TempFile temp(directory);
    if (temp.fd() < 0)
        return Error{ErrorKind::WriteFailed,
                     "Cannot create " + shown + ": " + std::strerror(errno)};

    // One buffer for every member of a run: extracting many small members
    // should not pay for a fresh allocation each time.
    static thread_local std::unique_ptr<char[]> buffer_storage(new char[kBufferSize]);
    const std::span<char> buffer(buffer_storage.get(), kBufferSize);
    const Error wrong_length{ErrorKind::BadMember,
                             member.dos_name + ": the member is damaged (wrong length)"};
    const bool cut = most_bytes < member.length;
    const std::uint64_t length = cut ? most_bytes : member.length;
    std::uint64_t total = 0;
    while (!cut || total < length) {
        // The free-space and bomb checks trust the declared length: never
        // more than one byte past it is asked for, and that byte is not written.
        const std::span<char> wanted = buffer.first(static_cast<std::size_t>(
            std::min<std::uint64_t>(buffer.size(), length - total + (cut ? 0 : 1))));
        const zip_int64_t got = source.read(wanted);
        if (got < 0) return data_error(member, source.error());
        if (got == 0) break;
        if (static_cast<std::uint64_t>(got) > length - total) return wrong_length;
        if (!dos::write_all(temp.fd(), buffer.data(), static_cast<std::size_t>(got)))
            return Error{ErrorKind::WriteFailed,
                         "Cannot write " + shown + ": " + std::strerror(errno)};
        total += static_cast<std::uint64_t>(got);
    }
    if (total != length) return wrong_length;

    // The copy is ours to change and delete, whatever attributes the member
    // had: it keeps the mode it was created with.
    const std::time_t when = host_time(member.stamp);
    const timespec times[2] = {{when, 0}, {when, 0}};
    ::futimens(temp.fd(), times);
    if (!temp.close())
        return Error{ErrorKind::WriteFailed, "Cannot write " + shown + ": " + std::strerror(errno)};
    switch (move_into_place(temp.path(), target)) {
        case Placed::Failed:
            return Error{ErrorKind::WriteFailed,
                         "Cannot create " + shown + ": " + std::strerror(errno)};
        case Placed::Renamed: temp.keep(); break;
        case Placed::Swapped:
            // The old file, now under the temporary name, goes. Should a directory
            // have taken the target's name since it was looked up, it is swapped
            // back untouched.
            if (::unlink(temp.path().c_str()) == 0) {
                temp.keep();
            } else if (errno == EISDIR) {
                ::renameat2(AT_FDCWD, temp.path().c_str(), AT_FDCWD, target.c_str(),
                            RENAME_EXCHANGE);
                return Error{ErrorKind::WriteFailed, shown + " is a directory"};
            }
            break;
    }
    return success();
}

}  // namespace zorpel::archive
