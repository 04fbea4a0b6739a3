#include "zorpel/dos/hand_off_lock.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "zorpel/dos/files.h"

namespace zorpel::dos {

namespace {

// The regular file behind `dos_path`, opened for reading (a link is not
// followed); -1 when there is none.
int open_for_lock(const DosState& state, std::string_view dos_path, DosError* error) {
    auto resolved = state.resolve(dos_path, Lookup::Existing);
    if (!resolved || !resolved->exists || resolved->is_directory ||
        resolved->device != Device::None) {
        *error = resolved ? DosError::FileNotFound : resolved.error();
        return -1;
    }
    const int fd = ::open(resolved->host_path.c_str(),
                          O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) *error = error_from_errno(errno);
    return fd;
}

// The whole file, as an open-file-description lock: like flock it goes with
// the open file across fork and exec and ends when the last holder closes
// it, and unlike flock another process can look at it without taking it. A
// read lock, so that a batch the player may only read can carry it.
struct flock whole_file(short type) {
    struct flock range {};
    range.l_type = type;
    range.l_whence = SEEK_SET;
    return range;
}

}  // namespace

Result<HandOffLock> HandOffLock::take(const DosState& state, std::string_view dos_path) {
    DosError error = DosError::IoError;
    const int fd = open_for_lock(state, dos_path, &error);
    if (fd < 0) return Failure{error, std::string(dos_path)};
    struct flock range = whole_file(F_RDLCK);
    if (::fcntl(fd, F_OFD_SETLK, &range) != 0) {
        const DosError failed = error_from_errno(errno);
        ::close(fd);
        return Failure{failed, std::string(dos_path)};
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

bool hand_off_held(const DosState& state, std::string_view dos_path) {
    DosError ignored = DosError::IoError;
    const int fd = open_for_lock(state, dos_path, &ignored);
    if (fd < 0) return false;
    // A write lock would conflict with any lock another open file holds.
    struct flock range = whole_file(F_WRLCK);
    const bool held = ::fcntl(fd, F_OFD_GETLK, &range) == 0 && range.l_type != F_UNLCK;
    ::close(fd);
    return held;
}

}  // namespace zorpel::dos
