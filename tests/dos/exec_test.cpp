/*
 * Tests the two steps of starting a game from a DOS command line. prepare_exec finds the program
 * in the current directory and builds the argument list without running anything, so most checks
 * just compare its result. exec_in_place then replaces the process with that program, which is why
 * its test forks. Games are shell scripts that record what they were given.
 */
#include "zorpel/dos/exec.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/temp_dir.h"

namespace zorpel::dos {
namespace {

using zorpel::testing::read_bytes;
using zorpel::testing::TempDir;

// A stand-in game: writes down its arguments, one per line, and its working
// directory.
constexpr const char* kRecordingGame =
    "#!/bin/sh\n"
    "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$(dirname \"$0\")/args.txt\"\n"
    "pwd > \"$(dirname \"$0\")/cwd.txt\"\n";

// Gives each test a C: drive on a fresh temporary directory, with the current directory already
// C:\DOOM. The constructor uses EXPECT because ASSERT macros return from the function, which a
// constructor doesn't allow.
class ExecTest : public ::testing::Test {
  protected:
    ExecTest() {
        DriveTable table;
        table.mount('C', tmp.path());
        state = DosState(table);
        tmp.dir("Doom");
        EXPECT_TRUE(state.change_directory("C:\\DOOM"));
    }
    TempDir tmp;
    DosState state;
};

TEST_F(ExecTest, FindsTheGameInTheCurrentDirectoryIgnoringCase) {
    tmp.script("Doom/Doom.Exe", kRecordingGame);
    tmp.script("Doom/doom2", kRecordingGame);
    auto doom = prepare_exec(state, "doom -file MYLEVEL.WAD -skill 3");
    ASSERT_TRUE(doom) << doom.message();
    // The result keeps the host spelling Doom.Exe, though the command said doom and DOS names
    // ignore case.
    EXPECT_EQ(doom->program, tmp / "Doom/Doom.Exe");
    EXPECT_EQ(doom->argv, (std::vector<std::string>{(tmp / "Doom/Doom.Exe").string(), "-file",
                                                    "MYLEVEL.WAD", "-skill", "3"}));
    EXPECT_EQ(doom->working_dir, tmp / "Doom");
    auto native = prepare_exec(state, "doom2 -warp 1  5");  // no DOOM2.EXE: the bare native name
    ASSERT_TRUE(native) << native.message();
    EXPECT_EQ(native->argv,
              (std::vector<std::string>{(tmp / "Doom/doom2").string(), "-warp", "1", "5"}));
}

TEST_F(ExecTest, ArgumentTextIsCutTo127Characters) {
    tmp.script("Doom/DOOM.EXE", kRecordingGame);
    std::string rest(126, 'a');
    // The argument text is now 126 + 4 = 130 characters. The cut falls before the b, and a space
    // left at the end must not become an empty argument.
    rest += " bcd";
    auto prepared = prepare_exec(state, "doom " + rest);
    ASSERT_TRUE(prepared);
    EXPECT_EQ(prepared->argv,
              (std::vector<std::string>{(tmp / "Doom/DOOM.EXE").string(), std::string(126, 'a')}));
}

TEST_F(ExecTest, RefusesBeforeAnythingRuns) {
    tmp.script("Other/DOOM.EXE", kRecordingGame);  // not in the current directory: no PATH search
    auto missing = prepare_exec(state, "doom -skill 3");
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error(), DosError::FileNotFound);
    EXPECT_NE(missing.message().find("DOOM.EXE is not in C:\\DOOM"), std::string::npos);

    // The explicit length keeps the zero byte, which would otherwise end the string. MZ is the
    // signature of a DOS executable.
    tmp.write("Doom/DOOM.EXE", std::string("MZ\x90\x00", 4));
    // Copied into a string because setenv may invalidate the pointer getenv returns. PATH is put
    // back before the assertions, so a failed one can't leave it changed for later tests.
    std::string old_path = getenv("PATH");
    setenv("PATH", (tmp / "empty").c_str(), 1);  // no dosbox
    auto dos_binary = prepare_exec(state, "doom");
    setenv("PATH", old_path.c_str(), 1);
    ASSERT_FALSE(dos_binary);
    EXPECT_EQ(dos_binary.error(), DosError::NotExecutable);
    EXPECT_NE(dos_binary.message().find("needs dosbox"), std::string::npos);

    tmp.write("Doom/DOOM2.EXE", "not a program");  // not executable
    EXPECT_EQ(prepare_exec(state, "doom2").error(), DosError::NotExecutable);
    // The last line names a game that does exist in Other, yet it is refused because the program
    // name carries a path.
    for (const char* line : {"", "   ", "do|om", "..\\OTHER\\DOOM"})
        EXPECT_FALSE(prepare_exec(state, line)) << line;
}

TEST_F(ExecTest, DosBinaryRunsUnderDosboxWhenInstalled) {
    tmp.write("Doom/DOOM.EXE", "MZ rest of a DOS program");
    // The script does nothing, since it has to be found on PATH but is not run here.
    tmp.script("bin/dosbox", "#!/bin/sh\n");
    std::string old_path = getenv("PATH");
    setenv("PATH", (tmp / "bin").c_str(), 1);
    auto prepared = prepare_exec(state, "doom -file A.WAD");
    setenv("PATH", old_path.c_str(), 1);
    ASSERT_TRUE(prepared) << prepared.message();
    EXPECT_EQ(prepared->argv,
              (std::vector<std::string>{(tmp / "bin/dosbox").string(), "-c",
                                        "MOUNT C \"" + (tmp / "Doom").string() + "\"", "-c",
                                        "C:", "-c", "DOOM.EXE -file A.WAD", "-c", "EXIT"}));
}

// The program's last act: restore the terminal, hand the state back and
// become the game. Run in a child so the test process survives the exec.
TEST_F(ExecTest, ExecInPlaceRunsTheGameInTheCurrentDirectory) {
    tmp.script("Doom/DOOM.EXE", kRecordingGame);
    auto state_file = tmp / "state";
    // The arguments are full of shell syntax. They must be split at blanks and passed on as they
    // are, so $(touch x) becomes the two arguments "$(touch" and "x)", and no file x appears.
    auto prepared = prepare_exec(state, "doom -file  MY;LEVEL.WAD $(touch x) 'q' -skill 3");
    ASSERT_TRUE(prepared) << prepared.message();
    pid_t pid = fork();
    if (pid == 0) {
        // Set in the child, so the test process keeps its own environment.
        setenv(kStateFileVariable, state_file.c_str(), 1);
        bool restored = false;
        auto failed = exec_in_place(state, *prepared, [&] { restored = true; });
        // Reached if the exec fails; 90 or 91 then tells whether the restore callback had run.
        // _exit skips the exit handlers and buffered output inherited from the test process. On
        // success the status is the script's own, 0.
        _exit(restored ? 90 : 91);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(read_bytes(tmp / "Doom/args.txt"),
              "-file\nMY;LEVEL.WAD\n$(touch\nx)\n'q'\n-skill\n3\n");
    EXPECT_EQ(read_bytes(tmp / "Doom/cwd.txt"), (tmp / "Doom").string() + "\n");
    EXPECT_FALSE(std::filesystem::exists(tmp / "Doom/x"));
    auto handed = DosState::deserialise(read_bytes(state_file));
    ASSERT_TRUE(handed);
    EXPECT_EQ(handed->current_directory(), "C:\\DOOM");
}

}  // namespace
}  // namespace zorpel::dos
