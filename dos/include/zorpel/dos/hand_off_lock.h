#pragma once
// The lock that keeps a pending hand-off batch for the ZORPEL that wrote it.
//
// A launch writes `_zorpel_.bat` and `_zorpel_.cho` into the DOOM directory
// and then becomes the game; the wrapper batch runs the hand-off once the
// game has ended. Meanwhile a second ZORPEL on that directory must not
// replace the batch, take or delete the choices, nor have its wrapper run or
// delete the batch. The launch therefore holds a lock on `.zorpel-lock` in
// that directory and hands the open file to the game, so the lock lasts
// exactly as long as the game: the kernel lets go when the game ends, also
// by a crash or SIGKILL, so a lock is never stale and the wrapper that
// started the game finds the lock free when it runs the hand-off.
#include <string_view>

#include "zorpel/dos/result.h"
#include "zorpel/dos/state.h"

namespace zorpel::dos {

// Hidden by the DOS layer, like every `.zorpel-` name. The file stays (empty)
// once made: removing a lock file that another process may be opening would
// let two holders lock two different files.
inline constexpr std::string_view kHandOffLockName = ".zorpel-lock";

class HandOffLock {
  public:
    // Takes the lock of `directory` (a DOS path; "" for the current
    // directory). FileExists, detail the directory, while a game holds it
    // (a hand-off is there already); the host's failure when the lock file
    // cannot be made (the directory cannot be written).
    static Result<HandOffLock> take(const DosState& state, std::string_view directory = {});

    HandOffLock(HandOffLock&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
    HandOffLock& operator=(HandOffLock&& other) noexcept;
    HandOffLock(const HandOffLock&) = delete;
    HandOffLock& operator=(const HandOffLock&) = delete;
    ~HandOffLock();  // lets go, unless the lock went to an exec'd program

    // Lets the program this process execs next (the game) hold the lock.
    void pass_to_exec();

  private:
    explicit HandOffLock(int fd) : fd_(fd) {}
    int fd_ = -1;
};

// Whether a game started by a ZORPEL holds the hand-off of `directory` ("":
// the current one). A directory without a lock file, or one that cannot be
// read, holds none.
bool hand_off_held(const DosState& state, std::string_view directory = {});

}  // namespace zorpel::dos
