#include "zorpel/dos/hand_off_lock.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "zorpel/dos/files.h"

namespace zorpel::dos {

namespace {

Result<std::filesystem::path> lock_path(const DosState& state, std::string_view directory) {
    std::filesystem::path host;
    if (directory.empty()) {
        auto here = state.current_host_directory();
        if (!here) return here.failure();
        host = *here;
    } else {
        auto resolved = state.resolve(directory, Lookup::Existing);
        if (!resolved) return resolved.failure();
        if (!resolved->is_directory)
            return Failure{DosError::NotADirectory, std::string(directory)};
        host = resolved->host_path;
    }
    return host / std::string(kHandOffLockName);
}

// The whole file, as an open-file-description lock: like flock it goes with
// the open file across fork and exec and ends when the last holder closes
// it, and unlike flock another process can look at it without taking it.
struct flock whole_file(short type) {
    struct flock range {};
    range.l_type = type;
    range.l_whence = SEEK_SET;
    return range;
}

}  // namespace

Result<HandOffLock> HandOffLock::take(const DosState& state, std::string_view directory) {
    auto path = lock_path(state, directory);
    if (!path) return path.failure();
    // No O_TRUNC and no link followed: the file only carries the lock.
    const int fd = ::open(path->c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) return Failure{error_from_errno(errno), path->parent_path().string()};
    struct flock range = whole_file(F_WRLCK);
    if (::fcntl(fd, F_OFD_SETLK, &range) != 0) {
        const int error = errno;
        ::close(fd);
        if (error == EAGAIN || error == EACCES)
            return Failure{DosError::FileExists,
                           directory.empty() ? state.current_directory() : std::string(directory)};
        return Failure{error_from_errno(error), path->parent_path().string()};
    }
    return HandOffLock(fd);
}

HandOffLock& HandOffLock::operator=(HandOffLock&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = other.fd_;
        other.fd_ = -1;
    }
    return *this;
}

HandOffLock::~HandOffLock() {
    if (fd_ >= 0) ::close(fd_);
}

void HandOffLock::pass_to_exec() {
    if (fd_ < 0) return;
    const int flags = ::fcntl(fd_, F_GETFD);
    if (flags >= 0) ::fcntl(fd_, F_SETFD, flags & ~FD_CLOEXEC);
}

bool hand_off_held(const DosState& state, std::string_view directory) {
    auto path = lock_path(state, directory);
    if (!path) return false;
    const int fd = ::open(path->c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) return false;
    struct flock range = whole_file(F_WRLCK);
    const bool held = ::fcntl(fd, F_OFD_GETLK, &range) == 0 && range.l_type != F_UNLCK;
    ::close(fd);
    return held;
}

}  // namespace zorpel::dos
