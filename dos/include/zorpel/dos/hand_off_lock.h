#pragma once
// The lock that keeps a pending hand-off batch for the ZORPEL that wrote it.
//
// A launch writes `_zorpel_.bat` and `_zorpel_.cho` into the DOOM directory
// and then becomes the game; the wrapper batch runs the hand-off once the
// game has ended. Meanwhile a second ZORPEL on that directory must not
// replace the batch, take or delete the choices, nor have its wrapper run or
// delete the batch. The launch therefore locks the batch it has just written
// and hands the open file to the game, so the lock lasts exactly as long as
// the game: the kernel lets go when the game ends, also by a crash or
// SIGKILL, so a lock is never stale, and the wrapper that started the game
// finds it free when it runs the hand-off. A batch written anew (a new file
// renamed over the old one) carries no lock.
#include <string_view>

#include "zorpel/dos/result.h"
#include "zorpel/dos/state.h"

namespace zorpel::dos {

class HandOffLock {
  public:
    // Locks the existing file `dos_path` (a DOS path, "_zorpel_.bat" for
    // the current directory's). The host's failure when it cannot be opened.
    // It does not refuse a file held already: ask hand_off_held first.
    static Result<HandOffLock> take(const DosState& state, std::string_view dos_path);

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

// Whether another open file (a game a ZORPEL started) holds the lock of the
// file `dos_path`. A missing file, or one that cannot be read, holds none.
bool hand_off_held(const DosState& state, std::string_view dos_path);

}  // namespace zorpel::dos
