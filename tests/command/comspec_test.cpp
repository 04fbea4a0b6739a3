/*
 * Checks the two steps of handing a command line to an external interpreter: find_comspec turns a
 * DOS or host path into a host file or a DOS error, and run_through_comspec starts that file and
 * takes its drive, directories and exit code back into the caller's state. A logging script stands
 * in for the interpreter, so the tests can see exactly which arguments it got. The state carries
 * over from one run to the next within a test, and later checks build on that.
 */
#include "zorpel/command/comspec.h"

#include "interpreter_fixture.h"
#include "support/comspec_script.h"

namespace zorpel::command {
namespace {

// Adds to the C: drive the logging interpreter, a batch file and a text file that must both be
// refused as interpreters, and a directory to change into.
class ComspecTest : public InterpreterTest {
  protected:
    ComspecTest() {
        tmp.script("c/bin/logcmd", zorpel::testing::comspec_script(log));
        tmp.write("c/bin/RUN.BAT", "@echo bat\r\n");
        tmp.write("c/bin/notes.txt", "not a program\n");
        tmp.dir("c/wads");
    }
    // Reads the log and removes it, so that the next check sees only what ran since this call.
    std::string take_log() {
        std::string text = file("log.txt");
        std::filesystem::remove(log);
        return text;
    }
    // What the child gets: a shell that ends at once stands in for the
    // user's interactive one.
    const std::map<std::string, std::string> env{{"PATH", "/usr/bin:/bin"}, {"SHELL", "/bin/true"}};
    // Set before the constructor body runs, although declared below it, so the script written
    // there already gets the right path. It relies on tmp, which the base class has built by then.
    std::filesystem::path log = tmp / "log.txt";
};

TEST_F(ComspecTest, NamesADosPathThroughTheDriveTableOrAHostPath) {
    const auto program = tmp / "c/bin/logcmd";
    struct Case {
        std::string comspec;
        char current_drive;
        // Compared only when set; an empty value means the path must lead to the logging script.
        std::optional<dos::DosError> error;  // nothing: found
    };
    const Case cases[] = {
        {"C:\\BIN\\LOGCMD", 'C', {}},
        {"c:\\bin\\logcmd", 'D', {}},
        {"\\BIN\\LOGCMD", 'C', {}},                           // on the current drive
        {"\\BIN\\LOGCMD", 'D', dos::DosError::PathNotFound},  // D: has no \BIN
        {program.string(), 'D', {}},                          // a host path
        {"C:\\BIN\\LOGCMD.COM", 'C',
         dos::DosError::FileNotFound},  // no extension is added or dropped
        {"E:\\COMMAND.COM", 'C', dos::DosError::InvalidDrive},
        {"C:\\BIN", 'C', dos::DosError::IsADirectory},
        {"C:\\BIN\\RUN.BAT", 'C', dos::DosError::NotExecutable},
        {"C:\\BIN\\NOTES.TXT", 'C', dos::DosError::NotExecutable},
        {"NUL", 'C', dos::DosError::NotExecutable},
        {(tmp / "c/bin/none").string(), 'C', dos::DosError::FileNotFound},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.comspec + " from " + c.current_drive + ":");
        // The state is shared by all cases, so each one sets its drive first. The drive decides
        // the result for \BIN\LOGCMD, which is found from C: but not from D:.
        ASSERT_TRUE(state.set_current_drive(c.current_drive));
        const auto found = find_comspec(state, c.comspec);
        if (c.error) {
            ASSERT_FALSE(found);
            EXPECT_EQ(found.error(), *c.error) << found.message();
        } else {
            ASSERT_TRUE(found) << found.message();
            // Compares the files themselves and not the spelling of their paths.
            EXPECT_TRUE(std::filesystem::equivalent(*found, program));
        }
    }
}

TEST_F(ComspecTest, RunsSlashCAndTheLineAndTakesBackTheState) {
    ASSERT_TRUE(state.set_current_drive('D'));
    ASSERT_TRUE(state.change_directory("D:\\GAMES"));
    auto code = run_through_comspec(state, "C:\\BIN\\LOGCMD", "ECHO two  blanks >OUT.TXT", &env);
    ASSERT_TRUE(code) << code.message();
    EXPECT_EQ(*code, 0);
    EXPECT_EQ(take_log(), "run: [/C] [ECHO two  blanks >OUT.TXT]\n")
        << "the line as one argument, as given";
    EXPECT_EQ(file("d/games/OUT.TXT"), "two  blanks\r\n") << "run in the current directory";

    // A change of drive and directory in the interpreter holds afterwards.
    code = run_through_comspec(state, "C:\\BIN\\LOGCMD", "C:", &env);
    ASSERT_TRUE(code) << code.message();
    // Every call starts a new interpreter, so a relative CD can end in C:\WADS only if the change
    // to C: by the previous run was kept. D: must still remember \GAMES.
    code = run_through_comspec(state, "C:\\BIN\\LOGCMD", "CD WADS", &env);
    ASSERT_TRUE(code) << code.message();
    EXPECT_EQ(state.current_directory(), "C:\\WADS");
    EXPECT_EQ(state.current_directory('D').value(), "D:\\GAMES");

    code = run_through_comspec(state, "C:\\BIN\\LOGCMD", "EXIT 3", &env);
    ASSERT_TRUE(code) << code.message();
    EXPECT_EQ(*code, 3) << "the interpreter's exit code";
    // Drops the entries of the C:, CD and EXIT runs, so the next comparison sees the blank line's
    // run alone.
    take_log();

    // An empty line: the interpreter alone, for its prompt.
    code = run_through_comspec(state, "C:\\BIN\\LOGCMD", "  ", &env);
    ASSERT_TRUE(code) << code.message();
    EXPECT_EQ(take_log(), "run:\n");
    EXPECT_EQ(state.current_directory(), "C:\\WADS");
}

// The failure comes back as an error with the DOS path in its message, not as an exit code. The
// line is not run by other means: its redirection makes no OUT.TXT.
TEST_F(ComspecTest, AnInterpreterThatCannotRunRunsNothing) {
    const auto code = run_through_comspec(state, "C:\\BIN\\NOCMD", "ECHO x >OUT.TXT", &env);
    ASSERT_FALSE(code);
    EXPECT_EQ(code.error(), dos::DosError::FileNotFound);
    EXPECT_EQ(code.message(), "File not found: C:\\BIN\\NOCMD");
    EXPECT_FALSE(has("c/OUT.TXT"));
    EXPECT_FALSE(has("log.txt"));
}

}  // namespace
}  // namespace zorpel::command
