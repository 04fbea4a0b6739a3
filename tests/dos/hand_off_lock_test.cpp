/*
 * Tests the lock on a hand-off batch file through two calls: HandOffLock::take acquires it and
 * hand_off_held reports whether it is held. The fixture puts the batch on a temporary drive C. The
 * tests then follow the lock through a move, a replaced file, and child processes that do or do
 * not inherit it.
 */
#include "zorpel/dos/hand_off_lock.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/temp_dir.h"
#include "zorpel/dos/files.h"

namespace zorpel::dos {
namespace {

// Starts `sleep 30` and returns once it has been exec'd: the close-on-exec
// end of a pipe closes at the exec.
pid_t start_sleeper() {
    // The wait matters because between fork and exec the child still has copies of the parent's
    // close-on-exec descriptors, which could make a lock look held.
    int ready[2];
    if (::pipe2(ready, O_CLOEXEC) != 0) return -1;
    const pid_t child = ::fork();
    if (child == 0) {
        ::execl("/bin/sleep", "sleep", "30", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(ready[1]);
    char ignored;
    // Nothing is ever written, so read blocks until the last write end closes, at the exec or at
    // _exit if that fails. The parent must have closed its own end first.
    while (::read(ready[0], &ignored, 1) > 0) {
    }
    ::close(ready[0]);
    return child;
}

class HandOffLockTest : public ::testing::Test {
  protected:
    HandOffLockTest() {
        tmp.dir("c/DOOM");
        tmp.write("c/DOOM/_zorpel_.bat", "del MYLEVEL.WAD\r\nZORPEL.BAT\r\n");
        DriveTable table;
        table.mount('C', tmp / "c");
        state = DosState(table);
        // With C:\DOOM current, the bare name and the full path reach the same file. EXPECT is
        // used since ASSERT cannot return from a constructor.
        EXPECT_TRUE(state.change_directory("C:\\DOOM"));
    }
    zorpel::testing::TempDir tmp;
    DosState state;
};

TEST_F(HandOffLockTest, HeldByAnotherOpenFileAndFreeOnceLetGo) {
    EXPECT_FALSE(hand_off_held(state, "_zorpel_.bat"));
    {
        auto lock = HandOffLock::take(state, "_zorpel_.bat");
        ASSERT_TRUE(lock.ok()) << lock.message();
        EXPECT_TRUE(hand_off_held(state, "_zorpel_.bat"));
        EXPECT_TRUE(hand_off_held(state, "C:\\DOOM\\_ZORPEL_.BAT"));
        HandOffLock moved = std::move(lock).value();
        EXPECT_TRUE(hand_off_held(state, "_zorpel_.bat")) << "moving keeps it";
    }
    EXPECT_FALSE(hand_off_held(state, "_zorpel_.bat"));
    // A batch written anew in its place (renamed over it) is not held.
    auto lock = HandOffLock::take(state, "_zorpel_.bat");
    ASSERT_TRUE(lock.ok());
    // The first lock is still alive here, but it belongs to the replaced file and not to the name.
    ASSERT_TRUE(write_text_lines(state, "_zorpel_.bat", {"echo new"}));
    EXPECT_FALSE(hand_off_held(state, "_zorpel_.bat"));
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(tmp / "c/DOOM"))
        names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"_zorpel_.bat"}) << "no lock file, no leftover";
}

// The game a launch becomes holds the lock for as long as it runs; when it
// dies, even by SIGKILL, the lock is free: it is never stale.
TEST_F(HandOffLockTest, TheExecdGameHoldsItUntilItDies) {
    pid_t game = -1;
    {
        auto lock = HandOffLock::take(state, "_zorpel_.bat");
        ASSERT_TRUE(lock.ok());
        // Must precede the fork, so that the child's exec keeps the lock. The block's end then
        // drops our own hold.
        lock->pass_to_exec();
        game = start_sleeper();
        // Stops the test on -1, since kill with pid -1 would signal every process it may.
        ASSERT_GT(game, 0);
    }
    EXPECT_TRUE(hand_off_held(state, "_zorpel_.bat")) << "held by the game after we let go";
    ::kill(game, SIGKILL);
    ::waitpid(game, nullptr, 0);
    // waitpid has returned, so the process is gone and its descriptors are closed.
    EXPECT_FALSE(hand_off_held(state, "_zorpel_.bat"));
}

TEST_F(HandOffLockTest, AProgramStartedWithoutPassingItDoesNotHoldIt) {
    pid_t child = -1;
    {
        auto lock = HandOffLock::take(state, "_zorpel_.bat");
        ASSERT_TRUE(lock.ok());
        child = start_sleeper();
        ASSERT_GT(child, 0);
    }
    // Checked while the child still runs, otherwise its exit would hide an inherited lock.
    EXPECT_FALSE(hand_off_held(state, "_zorpel_.bat"))
        << "an extraction run during the launch keeps no lock";
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
}

TEST_F(HandOffLockTest, NothingToLockHoldsNothing) {
    // A directory named like a batch must be refused too, as are missing paths, a device and an
    // unmounted drive.
    tmp.dir("c/DOOM/DIR.BAT");
    for (const char* path : {"C:\\GONE\\_zorpel_.bat", "C:\\DOOM\\NONE.BAT", "C:\\DOOM\\DIR.BAT",
                             "NUL", "Q:\\_zorpel_.bat"}) {
        EXPECT_FALSE(hand_off_held(state, path)) << path;
        EXPECT_FALSE(HandOffLock::take(state, path).ok()) << path;
    }
}

}  // namespace
}  // namespace zorpel::dos
