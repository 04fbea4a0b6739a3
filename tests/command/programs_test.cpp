/*
 * Checks how the interpreter finds, starts and cleans up after external programs. Many tests put
 * recorder scripts on the temporary drives, run a line and read the log the scripts append to,
 * which shows what ran, with which arguments and in which directory; messages from the interpreter
 * itself land in the captured console. The signal tests cannot run inside the test process, so
 * they fork a real zorpel-command with its own TMPDIR, wait until the program it started has
 * written its pid, send a signal and then look at which state files remain.
 */
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <thread>

#include "interpreter_fixture.h"
#include "zorpel/dos/temporary.h"

namespace zorpel::command {
namespace {

// Adds a shared log for recorder scripts to the interpreter fixture. The log lies beside the drive
// directories rather than on one, so wildcards and lookups on C: never meet it.
class ProgramsTest : public InterpreterTest {
  protected:
    // The base class is constructed first, so tmp already exists when this path is built from it.
    std::filesystem::path log = tmp / "log.txt";
    std::filesystem::path stub(const std::string& rel, const std::string& tag) {
        return tmp.script(rel, recorder_script(log, tag));
    }
    // Removing the log after reading makes the next read cover only programs run since, as the
    // scripts append to it.
    std::string take_log() {
        std::string text = file("log.txt");
        std::filesystem::remove(log);
        return text;
    }
    // The recorder writes its tag on the first line, so cutting there tells which program ran
    // first; like take_log, this uses up the log.
    std::string tags() {
        std::string text = take_log();
        return text.substr(0, text.find('\n'));
    }
};

// All four candidates exist at the start and the winner is removed after each run, so each step
// shows the next choice: COM, EXE, BAT, then the file without an extension.
TEST_F(ProgramsTest, LookupOrderComExeBatNative) {
    stub("c/TOOL.COM", "com");
    stub("c/Tool.exe", "exe");
    tmp.write("c/TOOL.BAT", "@echo bat\r\n");
    stub("c/tool", "native");
    run("tool");
    EXPECT_EQ(tags(), "com");
    std::filesystem::remove(tmp / "c/TOOL.COM");
    run("TOOL");
    EXPECT_EQ(tags(), "exe");
    std::filesystem::remove(tmp / "c/Tool.exe");
    run("tool");
    EXPECT_EQ(console, "bat\r\n");
    std::filesystem::remove(tmp / "c/TOOL.BAT");
    run("tool");
    EXPECT_EQ(tags(), "native");
    // An extension in the command is binding: with Tool.exe gone, the native file tool still
    // exists but does not stand in for it.
    run("tool.exe");
    EXPECT_EQ(console, "bat\r\nBad command or file name\r\n");
}

TEST_F(ProgramsTest, LookupOrderOfDirectories) {
    tmp.dir("c/here");
    stub("c/here/finder", "current");
    stub("c/dospath/FINDER.EXE", "dos path");
    stub("own/finder", "own dir");
    stub("host/finder", "host path");
    make_interpreter({tmp / "own"});
    // The first entry names a directory that does not exist, so the lookup has to go on past it to
    // the second.
    interpreter->environment()["ZORPEL_DOS_PATH"] = "C:\\NOWHERE;c:\\dospath";
    interpreter->environment()["PATH"] = "relative/ignored:" + (tmp / "host").string();
    ASSERT_TRUE(state.change_directory("C:\\HERE"));
    std::vector<std::string> seen;
    for (const char* remove :
         {"c/here/finder", "c/dospath/FINDER.EXE", "own/finder", "host/finder"}) {
        // The same command runs four times; deleting the copy that just answered leaves the next
        // place in the order to be found.
        run("finder");
        seen.push_back(tags());
        std::filesystem::remove(tmp / remove);
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"current", "dos path", "own dir", "host path"}));
    run("finder");
    EXPECT_EQ(console, "Bad command or file name\r\n");
}

TEST_F(ProgramsTest, HostPathsAndDosPathsRunAsGiven) {
    auto tool = stub("elsewhere/tool", "host");
    run(tool.string() + " a");
    // The recorded working directory is the one of C:, not the one holding the program.
    EXPECT_EQ(take_log(), "host\n[a]\n" + (tmp / "c").string() + "\n");
    stub("c/bin/TOOL.EXE", "dos");
    run("C:\\BIN\\TOOL x");
    EXPECT_EQ(tags(), "dos");
}

TEST_F(ProgramsTest, ArgumentsSplitOnBlanksInTheCurrentDirectory) {
    stub("c/Doom/RECORD.EXE", "record");
    ASSERT_TRUE(state.change_directory("C:\\DOOM"));
    // Runs of blanks and a tab each separate two arguments, and the trailing blanks add no empty
    // one.
    run("record   -file  A.WAD\tB.WAD  ");
    EXPECT_EQ(take_log(), "record\n[-file]\n[A.WAD]\n[B.WAD]\n" + (tmp / "c/Doom").string() + "\n");
}

// The archiver command lines exactly as the program writes them.
TEST_F(ProgramsTest, ArchiverCommandLinesWithRedirection) {
    tmp.script("c/bin/pkunzip", "#!/bin/sh\necho \"listing of $*\"\n");
    // This stub joins its arguments with a bar, then copies its standard input, so one log shows
    // both argument splitting and input redirection. It overwrites the log on each run, and its
    // "noise" line would reach the output if >NUL failed.
    tmp.script("c/bin/pkzip", "#!/bin/sh\n{ printf '%s|' \"$@\"; echo; cat; } > '" +
                                  (tmp / "pkzip.log").string() + "'\necho noise\n");
    tmp.write("c/Wads/LEVELS.ZIP");
    tmp.write("c/Doom/Wads/COMMENT.TXT", "my comment\r\n");
    // This replaces the interpreter, but the DOS state and captured console carry on. The stubs
    // lie in C:\BIN, which is not the current directory, so they are found through the program
    // directories.
    make_interpreter({tmp / "c/bin"});
    run("pkunzip -v C:\\WADS\\LEVELS.ZIP >temp.txt");
    EXPECT_EQ(file("c/temp.txt"), "listing of -v C:\\WADS\\LEVELS.ZIP\n");
    run("pkunzip -e -o C:\\WADS\\LEVELS.ZIP MYLEVEL.WAD>NUL");
    EXPECT_FALSE(has("c/NUL"));
    ASSERT_TRUE(state.change_directory("C:\\DOOM\\WADS"));
    run("pkzip  -z  -m C:\\DOOM\\WADS\\MYMAPS A.WAD README.TXT >NUL <COMMENT.TXT");
    EXPECT_EQ(file("pkzip.log"), "-z|-m|C:\\DOOM\\WADS\\MYMAPS|A.WAD|README.TXT|\nmy comment\r\n");
    run("pkzip -z LEVELS.ZIP > NUL <comment.txt");
    EXPECT_EQ(file("pkzip.log"), "-z|LEVELS.ZIP|\nmy comment\r\n");
    run("pkzip -z LEVELS.ZIP >NUL <missing.txt");
    // The console holds nothing but this message, which also shows that no earlier archiver output
    // leaked out.
    EXPECT_EQ(console, "File not found - missing.txt\r\n");
}

TEST_F(ProgramsTest, EmptyLineStartsTheUsersShellInTheCurrentDirectory) {
    auto shell = stub("shells/myshell", "shell");
    interpreter->environment()["SHELL"] = shell.string();
    tmp.dir("c/Doom");
    ASSERT_TRUE(state.change_directory("C:\\DOOM"));
    run("   ");
    EXPECT_EQ(take_log(), "shell\n" + (tmp / "c/Doom").string() + "\n");
}

// Our own programs hand their DOS state back when they end.
TEST_F(ProgramsTest, ChildHandsItsDosStateBack) {
    tmp.dir("c/Doom");
    tmp.dir("c/Games");
    stub("c/Doom/DOOM.EXE", "game");
    std::filesystem::create_symlink(ZORPEL_STANDIN, tmp / "c/standin");
    interpreter->environment()["STANDIN_PLAN"] = "restart";
    interpreter->environment()["STANDIN_LOG"] = (tmp / "standin.log").string();
    run("standin");
    EXPECT_EQ(state.current_directory(), "C:\\DOOM");
    EXPECT_EQ(file("c/Doom/_zorpel_.bat"), "echo restarted>>C:\\EVENTS.TXT\r\nZORPEL.BAT\r\n");
    EXPECT_EQ(file("standin.log"), "run 1 in C:\\\n");
}

// zorpel-command run by the interpreter: its CD comes back when it ends.
TEST_F(ProgramsTest, CommandBinaryRunsALineAndHandsItsStateBack) {
    tmp.dir("c/Doom");
    std::string binary = std::string(ZORPEL_BIN_DIR) + "/zorpel-command";
    run(binary + " /C cd doom");
    EXPECT_EQ(state.current_directory(), "C:\\DOOM");
    // The command may follow /C without a blank. The double blanks collapse because the outer
    // interpreter splits the line into separate arguments before the binary sees them.
    run(binary + " /Cecho  two  words>out.txt");
    EXPECT_EQ(file("c/Doom/out.txt"), "two words\r\n");
    // The batch is given an argument, yet %1 is written out unchanged; its closing cd is what
    // brings the outer state back to C:\.
    tmp.write("c/Doom/GO.BAT", "@echo off\r\necho %1 stays>>out.txt\r\ncd \\\r\n");
    run(binary + " GO.BAT arg");
    EXPECT_EQ(file("c/Doom/out.txt"), "two words\r\n%1 stays\r\n");
    EXPECT_EQ(state.current_directory(), "C:\\");
    EXPECT_EQ(console, "");
}

// The state files in `dir`.
std::vector<std::string> state_files(const std::filesystem::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        if (entry.path().filename().string().starts_with("zorpel-state-"))
            names.push_back(entry.path().filename().string());
    // Directory iteration has no defined order, so sorting lets callers compare whole lists.
    std::sort(names.begin(), names.end());
    return names;
}

// zorpel-command /C `line` in `dir` as drive C:, with the system's
// temporary directory at `temp` and its output written to `output`.
// `ignored`: a signal the interpreter's parent ignores (as nohup does), 0: none.
pid_t start_command(const std::filesystem::path& dir, const std::filesystem::path& temp,
                    const std::string& line, const std::filesystem::path& output, int ignored = 0) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        // An ignored signal stays ignored across exec, which is how the setting reaches
        // zorpel-command.
        if (ignored != 0) ::signal(ignored, SIG_IGN);
        const int null = ::open("/dev/null", O_RDONLY);
        const int out = ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // Exit code 126 marks a failed setup and 127 a failed exec, so wait_for_end can tell them
        // apart from a normal end. Errors share the output file, which the assertions print on
        // failure.
        if (::dup2(null, 0) < 0 || ::dup2(out, 1) < 0 || ::dup2(out, 2) < 0 ||
            ::chdir(dir.c_str()) != 0)
            ::_exit(126);
        ::unsetenv("ZORPEL_DOS_STATE");
        // C: is `dir`: the aliases of a host path below /tmp change as other
        // tests come and go.
        ::setenv("ZORPEL_DRIVES", ("C=" + dir.string()).c_str(), 1);
        ::setenv("TMPDIR", temp.c_str(), 1);
        const std::string binary = std::string(ZORPEL_BIN_DIR) + "/zorpel-command";
        ::execl(binary.c_str(), binary.c_str(), "/C", line.c_str(), nullptr);
        ::_exit(127);
    }
    return pid;
}

// How the process ended: its exit code, or 128 + the signal.
int wait_for_end(pid_t pid) {
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid) return -1;
    // For example, death by SIGTERM, signal 15, gives 143.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// The state file of a program the interpreter runs goes with the
// interpreter whatever signal ends it; what SIGKILL leaves, the next
// interpreter that runs a program removes, and only that.
TEST_F(ProgramsTest, NoStateFileOutlivesTheInterpreter) {
    const std::filesystem::path temp = tmp.dir("temp");
    const std::filesystem::path child_pid = tmp / "child.pid";
    // The exec keeps the shell's pid, so the number in child.pid is that of the sleep itself and
    // can be used to kill it.
    tmp.script("c/WAIT", "#!/bin/sh\necho $$ > '" + child_pid.string() + "'\nexec sleep 30\n");
    auto run_until = [&](int sig) {
        // A pid file left from the previous round would end the wait below before the new program
        // has started.
        std::filesystem::remove(child_pid);
        const pid_t pid = start_command(tmp / "c", temp, "C:\\WAIT", tmp / "out.txt");
        // Waits at most about ten seconds, 5000 polls of 2 ms.
        for (int i = 0; i < 5000 && !std::filesystem::exists(child_pid); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        EXPECT_EQ(state_files(temp).size(), 1u);
        ::kill(pid, sig);
        EXPECT_EQ(wait_for_end(pid), 128 + sig) << file("out.txt");
        // The sleep may outlive the interpreter, so it is ended here. The check for empty text
        // matters because stoi throws on it.
        if (const std::string child = file("child.pid"); !child.empty())
            ::kill(std::stoi(child), SIGKILL);
    };
    for (const int sig : {SIGHUP, SIGTERM, SIGUSR1, SIGALRM, SIGPIPE}) {
        SCOPED_TRACE(sig);
        run_until(sig);
        EXPECT_EQ(state_files(temp), std::vector<std::string>{});
    }
    // SIGKILL cannot be caught, so the interpreter has no chance to remove its file.
    run_until(SIGKILL);
    const std::vector<std::string> left = state_files(temp);
    ASSERT_EQ(left.size(), 1u);
    // A file of a running process (this test's) stays.
    const std::string running = dos::owned_name_stem("zorpel-state-") + "AbCdEf";
    tmp.write("temp/" + running, "");
    std::vector<std::string> both = {left.front(), running};
    std::sort(both.begin(), both.end());
    // Echo to NUL starts no program, so both files must still be there afterwards.
    const pid_t next = start_command(tmp / "c", temp, "echo >NUL", tmp / "out.txt");
    EXPECT_EQ(wait_for_end(next), 0) << file("out.txt");
    EXPECT_EQ(state_files(temp), both) << "a line that runs no program makes no state file";
    tmp.script("c/DONE", "#!/bin/sh\n");
    const pid_t last = start_command(tmp / "c", temp, "C:\\DONE", tmp / "out.txt");
    EXPECT_EQ(wait_for_end(last), 0) << file("out.txt");
    EXPECT_EQ(state_files(temp), std::vector<std::string>{running});
}

// A signal ignored by the interpreter's parent stays ignored: it neither
// ends the interpreter nor takes the state file of the program it runs, and
// that program finds it ignored too.
TEST_F(ProgramsTest, SignalsTheParentIgnoredStayIgnored) {
    const std::filesystem::path temp = tmp.dir("temp");
    const std::filesystem::path child_pid = tmp / "child.pid";
    const std::filesystem::path go = tmp / "go";
    for (const int sig : {SIGHUP, SIGTERM, SIGUSR1}) {
        SCOPED_TRACE(sig);
        std::filesystem::remove(child_pid);
        std::filesystem::remove(go);
        // The script signals itself once the go file appears. It reaches the echo only if it
        // inherited the ignored signal; otherwise the signal would end it first.
        tmp.script("c/WAIT", "#!/bin/sh\necho $$ > '" + child_pid.string() + "'\nwhile [ ! -e '" +
                                 go.string() + "' ]; do sleep 0.01; done\nkill -" +
                                 std::to_string(sig) + " $$\necho survived\n");
        const pid_t pid = start_command(tmp / "c", temp, "C:\\WAIT", tmp / "out.txt", sig);
        for (int i = 0; i < 5000 && !std::filesystem::exists(child_pid); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        ASSERT_EQ(state_files(temp).size(), 1u);
        ::kill(pid, sig);  // pending before the program can end
        tmp.write("go", "");
        EXPECT_EQ(wait_for_end(pid), 0) << file("out.txt");
        EXPECT_EQ(file("out.txt"), "survived\n");
        EXPECT_EQ(state_files(temp), std::vector<std::string>{});
    }
}

// Nothing in a line or a file name reaches a host shell: every character is
// data for the one program the line names.
TEST_F(ProgramsTest, ShellCharactersStayPlainData) {
    stub("c/RECORD.EXE", "record");
    // Only blanks split this line, so "$(touch PWNED1)" arrives as two plain arguments and the
    // quotes stay part of theirs.
    run("record a;b x|y p&q $(touch PWNED1) `touch PWNED2` 'single' \"double\" ${HOME} \\ ~");
    EXPECT_EQ(take_log(),
              "record\n[a;b]\n[x|y]\n[p&q]\n[$(touch]\n[PWNED1)]\n[`touch]\n[PWNED2`]\n['single']\n"
              "[\"double\"]\n[${HOME}]\n[\\]\n[~]\n" +
                  (tmp / "c").string() + "\n");
    run("echo $(touch PWNED3); touch PWNED4 | rm -rf x & y>out.txt");
    EXPECT_EQ(file("c/out.txt"), "$(touch PWNED3); touch PWNED4 | rm -rf x & y\r\n");
    // Here the semicolon, and below the bar and the quotes, belong to the program name, so no such
    // program is found.
    run("record;touch PWNED5");
    run("record|touch PWNED6");
    run("'record' x");
    run("echo x >a;touch PWNED7");
    EXPECT_EQ(console,
              "Bad command or file name\r\nBad command or file name\r\nBad command or file name\r\n"
              "File creation error - a;touch\r\n");

    // Host files with such names show as aliases and are deleted as files.
    for (const char* name :
         {"a;b.wad", "x|y.wad", "p&q.wad", "$(touch PWNED8).wad", "it's \"q\".wad", "-rf .wad"})
        tmp.write(std::string("c/") + name);
    tmp.write("c/names.bat", "@echo off\r\nrecord *.wad\r\ndel *.wad\r\n");
    run("names");
    EXPECT_EQ(tags(), "record");
    for (const char* name :
         {"a;b.wad", "x|y.wad", "p&q.wad", "$(touch PWNED8).wad", "it's \"q\".wad", "-rf .wad"})
        EXPECT_FALSE(has(std::string("c/") + name)) << name;
    // Eight touch commands were smuggled into lines and names; their files are looked for both on
    // C:, where programs run, and in the directory above it.
    for (int i = 1; i <= 8; ++i) {
        EXPECT_FALSE(has("c/PWNED" + std::to_string(i))) << i;
        EXPECT_FALSE(has("PWNED" + std::to_string(i))) << i;
    }
}

}  // namespace
}  // namespace zorpel::command
