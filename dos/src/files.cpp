/*
 * Does file and directory work on DOS paths by way of host system calls. A typical operation
 * resolves its path through DosState, deals with devices and directories first, then acts on the
 * host path and turns errno into a DosError. Whole-file writes go to a temporary file in the
 * target's directory that is renamed over the target, while write_at changes the file in place.
 * After a change made through DosState, the cached names of the parent directory are invalidated,
 * so that later lookups do not rely on an old listing.
 */
#include "zorpel/dos/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <functional>
#include <system_error>

#include "zorpel/dos/devices.h"
#include "zorpel/dos/names.h"
#include "zorpel/dos/temporary.h"

namespace zorpel::dos {

namespace fs = std::filesystem;

namespace {

// Owns one descriptor and closes it at the end of the scope. A negative value means none, so the
// result of a failed open can be wrapped first and tested afterwards. Copying is deleted because
// two owners would close the same number twice.
class Fd {
  public:
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd() {
        if (fd_ >= 0) ::close(fd_);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }
    // Gives up ownership, so the caller can close the descriptor itself and see the result; the
    // destructor then does nothing.
    int release() {
        int fd = fd_;
        fd_ = -1;
        return fd;
    }

  private:
    int fd_;
};

Failure host_failure(int error_number, const std::string& what) {
    return Failure{error_from_errno(error_number), what};
}

Status write_whole(int fd, std::span<const std::uint8_t> bytes, const std::string& what) {
    if (!write_all(fd, bytes.data(), bytes.size())) return host_failure(errno, what);
    return {};
}

// A device passes as a success here, so callers must test `device` before they use the host path.
Result<ResolvedPath> existing_file(const DosState& state, std::string_view dos_path) {
    auto resolved = state.resolve(dos_path, Lookup::Existing);
    if (!resolved) return resolved;
    if (resolved->device == Device::None && resolved->is_directory)
        return Failure{DosError::IsADirectory, resolved->dos_path};
    return resolved;
}

Status write_to_device(Device device, std::span<const std::uint8_t> bytes) {
    std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    switch (device) {
        case Device::Printer: return print_text(text);
        case Device::Console: return write_whole(STDOUT_FILENO, bytes, "CON");
        // Any other device takes the bytes, drops them and reports success.
        default: return {};
    }
}

// The last line gets its CR LF too; no lines give an empty text.
std::string text_of_lines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) {
        text += line;
        text += "\r\n";
    }
    return text;
}

// A view, not a copy: the text must outlive the span.
std::span<const std::uint8_t> as_bytes(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

}  // namespace

// One write may take only part of the data, so the loop goes on from where it stopped. On false,
// errno still holds the cause and some of the bytes may already be written.
bool write_all(int fd, const void* data, std::size_t size) {
    const auto* next = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t written = ::write(fd, next, size);
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        next += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

// Several host errors share one DOS error, and an errno not listed becomes IoError. The caller
// must pass errno before another call can change it.
DosError error_from_errno(int error_number) {
    switch (error_number) {
        case ENOENT: return DosError::FileNotFound;
        case ENOTDIR: return DosError::PathNotFound;
        case EACCES:
        case EPERM:
        case EROFS:
        case ETXTBSY: return DosError::AccessDenied;
        case EEXIST:
        case ENOTEMPTY: return DosError::FileExists;
        case EISDIR: return DosError::IsADirectory;
        case ENOSPC:
        case EDQUOT:
        case EFBIG: return DosError::DiskFull;
        case ENAMETOOLONG: return DosError::InvalidName;
        default: return DosError::IoError;
    }
}

namespace {

// The safe replace of `target` itself: a symbolic link of that name is
// replaced like a file, never written through.
Status replace_name(const fs::path& target, const std::function<Status(int fd)>& fill) {
    // The temporary file has to be in the target's own directory, as rename does not work across
    // file systems. A bare file name has an empty parent, which stands for the current directory.
    fs::path dir = target.parent_path().empty() ? fs::path(".") : target.parent_path();
    // A short fixed prefix, so a target name near the length limit still fits.
    std::string pattern = (dir / ".zorpel-new-XXXXXX").string();
    // The X's are overwritten in place, so `pattern` is the temporary file's real name from here
    // on.
    int raw = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (raw < 0) return host_failure(errno, target.string());
    Fd fd(raw);
    // The file now exists under a name nobody else will clean up. Each return below therefore
    // either removes it or has renamed it, and then withdraws this registration.
    remove_on_signal(pattern);
    // The Failure is built before the call, so errno is read before unlink can overwrite it.
    auto discard = [&](Failure failure) -> Status {
        ::unlink(pattern.c_str());
        forget_on_signal(pattern);
        return failure;
    };
    // Keeps the kind of error that `fill` reported, but names the target as its subject.
    if (auto written = fill(fd.get()); !written)
        return discard(Failure{written.error(), target.string()});
    struct stat st {};
    mode_t mode;
    // A regular file keeps its permission bits: st_mode 0100755 & 07777 gives 0755. With a link or
    // no file there, the mode is that of a newly created file.
    if (::lstat(target.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
        mode = st.st_mode & 07777;
    } else {
        // The mask can be read only by setting it, so it is set and put straight back. With a mask
        // of 022 the mode is 0666 & ~022 = 0644.
        mode_t mask = ::umask(022);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    // mkostemp creates the file for its owner alone, hence the explicit mode. The fsync comes
    // before the rename, so the target's name is not given to contents still waiting to be
    // written.
    if (::fchmod(fd.get(), mode) != 0 || ::fsync(fd.get()) != 0)
        return discard(host_failure(errno, target.string()));
    // Closed by hand because close can report a late write error; release() keeps the destructor
    // from closing the number again.
    if (::close(fd.release()) != 0) return discard(host_failure(errno, target.string()));
    // The switch is a single step: whoever opens the target gets the old file or the complete new
    // one.
    if (::rename(pattern.c_str(), target.c_str()) != 0)
        return discard(host_failure(errno, target.string()));
    forget_on_signal(pattern);
    return {};
}

}  // namespace

Status replace_file_atomically(const fs::path& host_path,
                               const std::function<Status(int fd)>& fill) {
    std::error_code error;
    fs::path target = host_path;
    // Replace what a symbolic link points at, not the link.
    if (fs::is_symlink(target, error)) target = fs::weakly_canonical(target, error);
    // With the link already followed, the temporary file is made beside the file the link points
    // at, and the link itself stays.
    return replace_name(target, fill);
}

Status replace_file_atomically(const fs::path& host_path, std::span<const std::uint8_t> bytes) {
    return replace_file_atomically(
        host_path, [&](int fd) { return write_whole(fd, bytes, host_path.string()); });
}

Status replace_file_atomically(const fs::path& host_path, std::string_view bytes) {
    return replace_file_atomically(host_path, as_bytes(bytes));
}

Result<Bytes> read_file(const DosState& state, std::string_view dos_path) {
    auto resolved = existing_file(state, dos_path);
    if (!resolved) return resolved.failure();
    // Devices read as empty files here, as in read_at and file_size.
    if (resolved->device != Device::None) return Bytes{};
    Fd fd(::open(resolved->host_path.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0) return host_failure(errno, resolved->dos_path);
    Bytes data;
    std::uint8_t buffer[65536];
    // Reads until the end is reported instead of asking for the size first, so a file that grows
    // meanwhile is still read through.
    for (;;) {
        ssize_t got = ::read(fd.get(), buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR) continue;
            return host_failure(errno, resolved->dos_path);
        }
        if (got == 0) break;
        data.insert(data.end(), buffer, buffer + got);
    }
    return data;
}

Result<Bytes> read_at(const DosState& state, std::string_view dos_path, std::uint64_t offset,
                      std::size_t count) {
    auto resolved = existing_file(state, dos_path);
    if (!resolved) return resolved.failure();
    if (resolved->device != Device::None) return Bytes{};
    Fd fd(::open(resolved->host_path.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0) return host_failure(errno, resolved->dos_path);
    // Room for the full count is taken at once and cut afterwards to what was read. Asking for 20
    // bytes at offset 90 of a 100-byte file returns 10; an offset at or past the end returns none,
    // and neither is a failure.
    Bytes data(count);
    std::size_t filled = 0;
    while (filled < count) {
        ssize_t got = ::pread(fd.get(), data.data() + filled, count - filled,
                              static_cast<off_t>(offset + filled));
        if (got < 0) {
            if (errno == EINTR) continue;
            return host_failure(errno, resolved->dos_path);
        }
        if (got == 0) break;
        filled += static_cast<std::size_t>(got);
    }
    data.resize(filled);
    return data;
}

Status write_at(const DosState& state, std::string_view dos_path, std::uint64_t offset,
                std::span<const std::uint8_t> bytes) {
    auto resolved = existing_file(state, dos_path);
    if (!resolved) return resolved.failure();
    // The offset means nothing to a device and is ignored.
    if (resolved->device != Device::None) return write_to_device(resolved->device, bytes);
    // Opened without O_CREAT or O_TRUNC: the file must exist, and bytes outside the written range
    // stay. Since this is done in place, a failure can leave part of the data written.
    Fd fd(::open(resolved->host_path.c_str(), O_WRONLY | O_CLOEXEC));
    if (fd.get() < 0) return host_failure(errno, resolved->dos_path);
    if (::lseek(fd.get(), static_cast<off_t>(offset), SEEK_SET) < 0)
        return host_failure(errno, resolved->dos_path);
    if (auto written = write_whole(fd.get(), bytes, resolved->dos_path); !written) return written;
    if (::fsync(fd.get()) != 0) return host_failure(errno, resolved->dos_path);
    state.names().invalidate(resolved->host_path.parent_path());
    return {};
}

Status write_file(const DosState& state, std::string_view dos_path,
                  std::span<const std::uint8_t> bytes) {
    auto resolved = state.resolve(dos_path, Lookup::Creatable);
    if (!resolved) return resolved.failure();
    if (resolved->device != Device::None) return write_to_device(resolved->device, bytes);
    if (resolved->is_directory) return Failure{DosError::IsADirectory, resolved->dos_path};
    // The DOS layer's files are the programs' own (the hand-off batch, the
    // choices): a link of the name, which DOS never had, is replaced.
    Status status = replace_name(resolved->host_path, [&](int fd) {
        return write_whole(fd, bytes, resolved->host_path.string());
    });
    // Done before the status is looked at, because even a failed replace may have created and
    // removed a temporary file in that directory.
    state.names().invalidate(resolved->host_path.parent_path());
    // replace_name reports the host path; the caller gets the DOS path instead.
    if (!status) return Failure{status.error(), resolved->dos_path};
    return status;
}

Status write_text_lines(const DosState& state, std::string_view dos_path,
                        const std::vector<std::string>& lines) {
    std::string text = text_of_lines(lines);
    return write_file(state, dos_path, as_bytes(text));
}

Result<std::vector<std::string>> read_text_lines(const DosState& state, std::string_view dos_path) {
    auto data = read_file(state, dos_path);
    if (!data) return data.failure();
    std::vector<std::string> lines;
    std::string line;
    bool pending = false;
    for (std::uint8_t byte : *data) {
        // Ctrl-Z ends a DOS text: "A\r\nB", then byte 26, then "C" gives the lines A and B.
        if (byte == 26) break;
        if (byte == '\n') {
            // Only the one CR directly before the line feed belongs to the line end; others stay
            // in the text.
            if (!line.empty() && line.back() == '\r') line.pop_back();
            lines.push_back(std::move(line));
            // A moved-from string has no specified contents, so it is emptied before reuse.
            line.clear();
            pending = false;
            continue;
        }
        line += static_cast<char>(byte);
        pending = true;
    }
    // Adds a last line that has no line feed. "A\n" leaves `pending` false and so gives one line,
    // without an empty second one.
    if (pending) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(std::move(line));
    }
    return lines;
}

Status remove_file(const DosState& state, std::string_view dos_path) {
    auto resolved = existing_file(state, dos_path);
    if (!resolved) return resolved.failure();
    if (resolved->device != Device::None)
        return Failure{DosError::AccessDenied, resolved->dos_path};
    if (::unlink(resolved->host_path.c_str()) != 0) return host_failure(errno, resolved->dos_path);
    state.names().invalidate(resolved->host_path.parent_path());
    return {};
}

Status make_directory(const DosState& state, std::string_view dos_path) {
    auto resolved = state.resolve(dos_path, Lookup::Creatable);
    if (!resolved) return resolved.failure();
    if (resolved->exists) return Failure{DosError::FileExists, resolved->dos_path};
    if (::mkdir(resolved->host_path.c_str(), 0777) != 0)
        return host_failure(errno, resolved->dos_path);
    state.names().invalidate(resolved->host_path.parent_path());
    return {};
}

Status remove_directory(const DosState& state, std::string_view dos_path) {
    auto resolved = state.resolve(dos_path, Lookup::Existing);
    if (!resolved) return resolved.failure();
    if (resolved->device != Device::None || !resolved->is_directory)
        return Failure{DosError::NotADirectory, resolved->dos_path};
    // The root of a drive is refused even when empty, since the drive is mapped to that host
    // directory.
    if (resolved->host_path == state.drives().find(resolved->drive)->host_root)
        return Failure{DosError::AccessDenied, resolved->dos_path};
    // rmdir takes only empty directories; ENOTEMPTY comes back as FileExists.
    if (::rmdir(resolved->host_path.c_str()) != 0) return host_failure(errno, resolved->dos_path);
    state.names().invalidate(resolved->host_path.parent_path());
    return {};
}

Status rename_file(const DosState& state, std::string_view from_dos, std::string_view to_dos) {
    auto from = state.resolve(from_dos, Lookup::Existing);
    if (!from) return from.failure();
    auto to = state.resolve(to_dos, Lookup::Creatable);
    if (!to) return to.failure();
    if (from->device != Device::None || to->device != Device::None)
        return Failure{DosError::AccessDenied, std::string(from_dos)};
    // The host's rename would silently replace an existing file, so a taken name has to be refused
    // beforehand.
    if (to->exists) return Failure{DosError::FileExists, to->dos_path};
    if (::rename(from->host_path.c_str(), to->host_path.c_str()) != 0)
        return host_failure(errno, from->dos_path);
    // Source and target may be in different directories, and both listings have changed.
    state.names().invalidate(from->host_path.parent_path());
    state.names().invalidate(to->host_path.parent_path());
    return {};
}

// Any lookup error counts as absence, not just a missing name.
bool exists(const DosState& state, std::string_view dos_path) {
    return state.resolve(dos_path, Lookup::Existing).ok();
}

bool file_exists(const DosState& state, std::string_view dos_path) {
    auto resolved = state.resolve(dos_path, Lookup::Existing);
    return resolved && resolved->device == Device::None && !resolved->is_directory;
}

bool directory_exists(const DosState& state, std::string_view dos_path) {
    auto resolved = state.resolve(dos_path, Lookup::Existing);
    return resolved && resolved->device == Device::None && resolved->is_directory;
}

Result<std::uint64_t> file_size(const DosState& state, std::string_view dos_path) {
    auto resolved = existing_file(state, dos_path);
    if (!resolved) return resolved.failure();
    if (resolved->device != Device::None) return std::uint64_t{0};
    struct stat st {};
    if (::stat(resolved->host_path.c_str(), &st) != 0)
        return host_failure(errno, resolved->dos_path);
    return static_cast<std::uint64_t>(st.st_size);
}

}  // namespace zorpel::dos
