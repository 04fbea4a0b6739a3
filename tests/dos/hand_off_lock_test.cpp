#include "zorpel/dos/hand_off_lock.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "support/temp_dir.h"

namespace zorpel::dos {
namespace {

// Starts `sleep 30` and returns once it has been exec'd: the close-on-exec
// end of a pipe closes at the exec.
pid_t start_sleeper() {
    int ready[2];
    if (::pipe2(ready, O_CLOEXEC) != 0) return -1;
    const pid_t child = ::fork();
    if (child == 0) {
        ::execl("/bin/sleep", "sleep", "30", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(ready[1]);
    char ignored;
    while (::read(ready[0], &ignored, 1) > 0) {
    }
    ::close(ready[0]);
    return child;
}

class HandOffLockTest : public ::testing::Test {
  protected:
    HandOffLockTest() {
        tmp.dir("c/DOOM");
        DriveTable table;
        table.mount('C', tmp / "c");
        state = DosState(table);
        EXPECT_TRUE(state.change_directory("C:\\DOOM"));
    }
    zorpel::testing::TempDir tmp;
    DosState state;
};

TEST_F(HandOffLockTest, OneHolderAtATimeAndFreeOnceLetGo) {
    EXPECT_FALSE(hand_off_held(state, "C:\\DOOM")) << "no lock file yet";
    {
        auto first = HandOffLock::take(state);
        ASSERT_TRUE(first.ok()) << first.message();
        EXPECT_TRUE(hand_off_held(state));
        EXPECT_TRUE(hand_off_held(state, "C:\\DOOM"));
        EXPECT_FALSE(hand_off_held(state, "C:\\"));
        auto second = HandOffLock::take(state, "C:\\DOOM");
        ASSERT_FALSE(second.ok());
        EXPECT_EQ(second.error(), DosError::FileExists);
    }
    EXPECT_FALSE(hand_off_held(state));
    EXPECT_TRUE(HandOffLock::take(state).ok());
    // The lock file is hidden beside the hand-off batch.
    EXPECT_TRUE(std::filesystem::is_regular_file(tmp / "c/DOOM/.zorpel-lock"));
}

// The game a launch becomes holds the lock for as long as it runs; when it
// dies, even by SIGKILL, the lock is free: it is never stale.
TEST_F(HandOffLockTest, TheExecdGameHoldsItUntilItDies) {
    pid_t game = -1;
    {
        auto lock = HandOffLock::take(state);
        ASSERT_TRUE(lock.ok());
        lock->pass_to_exec();
        game = start_sleeper();
        ASSERT_GT(game, 0);
    }
    EXPECT_TRUE(hand_off_held(state)) << "held by the game after this process let go";
    ::kill(game, SIGKILL);
    int status = 0;
    ::waitpid(game, &status, 0);
    EXPECT_FALSE(hand_off_held(state));
    EXPECT_TRUE(HandOffLock::take(state).ok());
}

TEST_F(HandOffLockTest, AProgramStartedWithoutPassingItDoesNotHoldIt) {
    pid_t child = -1;
    {
        auto lock = HandOffLock::take(state);
        ASSERT_TRUE(lock.ok());
        child = start_sleeper();
        ASSERT_GT(child, 0);
    }
    EXPECT_FALSE(hand_off_held(state)) << "an extraction run during the launch keeps no lock";
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
}

TEST_F(HandOffLockTest, ADirectoryThatCannotHoldALockHoldsNone) {
    EXPECT_FALSE(hand_off_held(state, "C:\\GONE"));
    EXPECT_FALSE(HandOffLock::take(state, "C:\\GONE").ok());
    tmp.write("c/DOOM/FILE.TXT", "x");
    EXPECT_FALSE(HandOffLock::take(state, "C:\\DOOM\\FILE.TXT").ok());
}

}  // namespace
}  // namespace zorpel::dos
