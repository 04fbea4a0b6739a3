// The archivers against hostile archives and changing files: every refusal
// comes before anything is written, messages speak DOS names, and no source
// file is deleted unless the archive holds it as it is.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <fstream>
#include <thread>

#include "fixtures.h"
#include "support/temp_dir.h"
#include "zorpel/dos/temporary.h"

namespace zorpel::archive::testing {
namespace {

class HostileArchiveTest : public ArchiveTest {
  protected:
    // ODD.ZIP in work() with one deflated member of `name`, 4,660 (0x1234)
    // bytes long; `zip_options` go to zip as well.
    void make_odd_zip(const std::string& name, const std::vector<std::string>& zip_options = {}) {
        add_source(name, std::string(0x1234, 'd'));
        std::vector<std::string> args = {"-q"};
        args.insert(args.end(), zip_options.begin(), zip_options.end());
        args.push_back((work() / "ODD.ZIP").string());
        args.push_back(name);
        zip(src(), args);
    }
};

// Each of these is refused before a byte is written: nothing is printed as
// being extracted, the directory holds what it held, the archive is intact.
TEST_F(HostileArchiveTest, RefusalsComeBeforeAnythingIsWritten) {
    struct Case {
        const char* what;
        std::string member;
        std::vector<std::string> zip_options;
        std::string from, to;  // bytes patched in the archive
        int exit_code;
        std::string message;
    };
    using namespace std::string_literals;
    const Case cases[] = {
        {"the archive's own name",
         "ODD.ZIP",
         {},
         "",
         "",
         1,
         "ODD.ZIP is the archive ODD.ZIP itself"},
        // The 32-bit length patched to 50,000,000 in a 200-byte archive.
        {"a bomb",
         "BOMB.WAD",
         {},
         "\x34\x12\x00\x00"s,
         "\x80\xf0\xfa\x02"s,
         5,
         "BOMB.WAD: the member is damaged (it claims 50000000 bytes"},
        // The 64-bit length patched to 2^48 bytes and more: no disk holds it.
        {"larger than the free space",
         "HUGE.WAD",
         {"-fz"},
         "\x34\x12\x00\x00\x00\x00\x00\x00"s,
         "\x34\x12\x00\x00\x00\x00\x01\x00"s,
         7,
         "HUGE.WAD needs 281474976715316 bytes; only "},
        {"encrypted",
         "SECRET.WAD",
         {"-P", "pass"},
         "",
         "",
         5,
         "SECRET.WAD: encrypted members are not supported"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(work());
        std::filesystem::create_directories(work());
        make_odd_zip(c.member, c.zip_options);
        if (!c.from.empty()) patch_bytes(work() / "ODD.ZIP", c.from, c.to);
        const std::string archive = read_bytes(work() / "ODD.ZIP");
        for (const std::vector<std::string>& args :
             {std::vector<std::string>{"-e", "-o", "ODD.ZIP", c.member},
              std::vector<std::string>{"-o", "ODD"}}) {
            const RunResult result = pkunzip(args);
            EXPECT_EQ(result.exit_code, c.exit_code) << result.err;
            EXPECT_TRUE(contains(result.err, "PKUNZIP: " + c.message));
            EXPECT_FALSE(contains(result.out, "Extracting")) << result.out;
            EXPECT_EQ(file_names(work()), std::vector<std::string>{"ODD.ZIP"});
            EXPECT_EQ(read_bytes(work() / "ODD.ZIP"), archive);
        }
    }
}

// A member whose data inflates past its declared length is damaged, and
// pkunzip stops at the declared length: under a file-size limit just above
// it the run ends with the member damaged, not with a failed write, and no
// part of the member is left behind.
TEST_F(HostileArchiveTest, DataPastTheDeclaredLengthIsNeverWritten) {
    using namespace std::string_literals;
    struct Case {
        const char* what;
        std::string declared;  // the 32-bit length patched in both headers
    };
    const Case cases[] = {
        {"1,000 bytes", "\xe8\x03\x00\x00"s},
        {"no bytes", "\x00\x00\x00\x00"s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(work());
        std::filesystem::create_directories(work());
        // 4 MB (0x400000) of one byte: a few KB deflated.
        add_source("LONG.WAD", std::string(std::size_t{4} << 20, 'd'));
        zip(src(), {"-q", (work() / "LONG.ZIP").string(), "LONG.WAD"});
        patch_bytes(work() / "LONG.ZIP", "\x00\x00\x40\x00"s, c.declared);
        for (const std::vector<std::string>& args :
             {std::vector<std::string>{"-e", "-o", "LONG.ZIP", "LONG.WAD"},
              std::vector<std::string>{"-o", "LONG"}}) {
            const RunResult result = pkunzip(args, with_file_size_limit(64 << 10));
            EXPECT_EQ(result.exit_code, 5) << result.err;
            EXPECT_TRUE(contains(result.err, "PKUNZIP: LONG.WAD: the member is damaged"));
            EXPECT_EQ(file_names(work()), std::vector<std::string>{"LONG.ZIP"});
        }
    }
}

// The listing marks an encrypted member with '*' after its attributes; the
// name stays the last field, as the launcher reads it.
TEST_F(HostileArchiveTest, ListingMarksEncryptedMembers) {
    add_source("OPEN.WAD", "open");
    make_odd_zip("SECRET.WAD", {"-P", "pass"});
    zip(src(), {"-q", (work() / "ODD.ZIP").string(), "OPEN.WAD"});
    const RunResult result = pkunzip({"-v", "ODD.ZIP"});
    ASSERT_EQ(result.exit_code, 0) << result.err;
    EXPECT_TRUE(contains(result.out, "  ----* SECRET.WAD\n")) << result.out;
    EXPECT_TRUE(contains(result.out, "  ----  OPEN.WAD\n")) << result.out;
    EXPECT_EQ(parse_listing(result.out).members,
              (std::vector<std::string>{"SECRET.WAD", "OPEN.WAD"}));
}

// Files are named as the command line names them, never by host spellings.
TEST_F(HostileArchiveTest, MessagesNameFilesByTheirDosNames) {
    make_levels_zip();
    write_bytes(work() / "alpha.wad", "the copy from yesterday");
    const RunResult full =
        pkunzip({"-e", "-o", "LEVELS.ZIP", "ALPHA.WAD"}, with_file_size_limit(4096));
    EXPECT_EQ(full.exit_code, 7);
    EXPECT_TRUE(contains(full.err, "PKUNZIP: Cannot write ALPHA.WAD: ")) << full.err;
    EXPECT_EQ(read_bytes(work() / "alpha.wad"), "the copy from yesterday");

    write_bytes(work() / "broken.zip", "PK\x03\x04 not really an archive");
    const RunResult broken = pkunzip({"-v", "BROKEN"});
    EXPECT_EQ(broken.exit_code, 3);
    EXPECT_TRUE(contains(broken.err, "PKUNZIP: BROKEN.ZIP is not a ZIP archive")) << broken.err;
    EXPECT_FALSE(contains(broken.err, "broken.zip")) << broken.err;
}

// Two files that would be one member: neither is added, neither is deleted.
TEST_F(HostileArchiveTest, MoveOfTwoFilesOfOneMemberNameKeepsBoth) {
    std::filesystem::create_directories(work() / "a");
    std::filesystem::create_directories(work() / "b");
    write_bytes(work() / "a" / "X.WAD", "first");
    write_bytes(work() / "b" / "X.WAD", "second");
    const RunResult result = pkzip({"-m", "A.ZIP", "A\\X.WAD", "B\\X.WAD"});
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_TRUE(contains(result.err, "PKZIP: A\\X.WAD and B\\X.WAD would both be the member X.WAD"))
        << result.err;
    EXPECT_EQ(read_bytes(work() / "a" / "X.WAD"), "first");
    EXPECT_EQ(read_bytes(work() / "b" / "X.WAD"), "second");
    EXPECT_FALSE(std::filesystem::exists(work() / "A.ZIP"));

    // The same file named twice is still one member, and moved.
    const RunResult twice = pkzip({"-m", "A.ZIP", "A\\X.WAD", "a/x.wad"});
    EXPECT_EQ(twice.exit_code, 0) << twice.err;
    EXPECT_FALSE(std::filesystem::exists(work() / "a" / "X.WAD"));
}

// What the kernel says this process is blocked in: "0 0x0 ..." is a read of
// standard input.
bool reading_standard_input(pid_t pid) {
    std::ifstream file("/proc/" + std::to_string(pid) + "/syscall");
    std::string number, fd;
    file >> number >> fd;
    return number == "0" && fd == "0x0";
}

// A source that changes after pkzip looked at it is not deleted: pkzip -z
// reads the comment after looking up its files, and the file grows then.
TEST_F(HostileArchiveTest, MoveKeepsASourceThatChangedWhileBeingAdded) {
    const std::string original = sample_bytes(100000, 3);
    write_bytes(work() / "GROWS.WAD", original);
    write_bytes(work() / "STAYS.WAD", "stays the same");
    int input[2];
    ASSERT_EQ(::pipe(input), 0);
    const std::string err_path = (root() / "stderr").string();
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int err = ::open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int out = ::open("/dev/null", O_WRONLY);
        if (::dup2(input[0], 0) < 0 || ::dup2(out, 1) < 0 || ::dup2(err, 2) < 0 ||
            ::chdir(work().c_str()) != 0)
            ::_exit(126);
        ::close(input[1]);
        ::unsetenv("ZORPEL_DOS_STATE");
        ::unsetenv("ZORPEL_DRIVES");
        const std::string tool = tool_path("pkzip");
        ::execl(tool.c_str(), tool.c_str(), "-z", "-m", "MAPS.ZIP", "GROWS.WAD", "STAYS.WAD",
                nullptr);
        ::_exit(127);
    }
    ASSERT_GT(pid, 0);
    ::close(input[0]);
    bool waiting = false;
    for (int i = 0; i < 500 && !(waiting = reading_standard_input(pid)); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(waiting) << "pkzip never read its comment";
    std::ofstream(work() / "GROWS.WAD", std::ios::binary | std::ios::app)
        << "23 bytes appended late";
    ASSERT_EQ(::write(input[1], "Maps\n", 5), 5);
    ::close(input[1]);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 7);
    EXPECT_TRUE(contains(read_bytes(err_path),
                         "PKZIP: GROWS.WAD changed while it was being added; it is kept"));
    EXPECT_EQ(read_bytes(work() / "GROWS.WAD"), original + "23 bytes appended late");
    EXPECT_FALSE(std::filesystem::exists(work() / "STAYS.WAD"));  // unchanged: moved as asked
    EXPECT_TRUE(std::filesystem::exists(work() / "MAPS.ZIP"));
}

// Starts `tool` in `dir` with its output thrown away; `file_size_limit`
// sets RLIMIT_FSIZE with SIGXFSZ left at its default action.
pid_t start_tool(const std::filesystem::path& dir, const std::string& tool,
                 const std::vector<std::string>& args, long file_size_limit = -1) {
    std::vector<std::string> text{tool_path(tool)};
    text.insert(text.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& arg : text) argv.push_back(arg.data());
    argv.push_back(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int null = ::open("/dev/null", O_RDWR);
        if (::dup2(null, 0) < 0 || ::dup2(null, 1) < 0 || ::dup2(null, 2) < 0 ||
            ::chdir(dir.c_str()) != 0)
            ::_exit(126);
        ::unsetenv("ZORPEL_DOS_STATE");
        ::unsetenv("ZORPEL_DRIVES");
        ::signal(SIGXFSZ, SIG_DFL);
        const rlimit no_core{0, 0};  // SIGQUIT and SIGXCPU would leave a core file
        ::setrlimit(RLIMIT_CORE, &no_core);
        if (file_size_limit >= 0) {
            const rlimit limit{static_cast<rlim_t>(file_size_limit),
                               static_cast<rlim_t>(file_size_limit)};
            ::setrlimit(RLIMIT_FSIZE, &limit);
        }
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    return pid;
}

bool holds_temporary_file(const std::filesystem::path& dir) {
    for (const std::string& name : file_names(dir))
        if (name.starts_with(".zorpel-")) return true;
    return false;
}

// How the process ended: its exit code, or 128 + the signal.
int wait_for_end(pid_t pid) {
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// A signal that ends pkunzip or pkzip while they write removes the
// temporary file, and leaves what was there before.
TEST_F(HostileArchiveTest, SignalsDuringAWriteLeaveNoTemporaryFile) {
    std::filesystem::create_directories(src());
    write_bytes(src() / "HUGE.WAD", std::string(std::size_t{200} << 20, '\0'));
    zip(src(), {"-q", (work() / "HUGE.ZIP").string(), "HUGE.WAD"});
    const std::string archive = read_bytes(work() / "HUGE.ZIP");
    struct Case {
        const char* tool;
        std::vector<std::string> args;
        std::filesystem::path dir;
        std::vector<std::string> left;
    };
    const Case cases[] = {
        {"pkunzip", {"-e", "-o", "HUGE.ZIP", "HUGE.WAD"}, work(), {"HUGE.ZIP"}},
        {"pkzip", {"NEW.ZIP", "HUGE.WAD"}, src(), {"HUGE.WAD"}},
    };
    for (const Case& c : cases) {
        for (const int sig : {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGUSR1, SIGALRM, SIGXCPU}) {
            SCOPED_TRACE(std::string(c.tool) + " " + std::to_string(sig));
            const pid_t pid = start_tool(c.dir, c.tool, c.args);
            ASSERT_GT(pid, 0);
            bool seen = false;
            for (int i = 0; i < 20000 && !(seen = holds_temporary_file(c.dir)); ++i)
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            EXPECT_TRUE(seen) << "no temporary file was seen";
            ::kill(pid, sig);
            EXPECT_EQ(wait_for_end(pid), 128 + sig);
            EXPECT_EQ(file_names(c.dir), c.left);
        }
        // Past the file-size limit the write fails and is reported; SIGXFSZ
        // does not end the tool.
        const pid_t pid = start_tool(c.dir, c.tool, c.args, 1 << 16);
        EXPECT_EQ(wait_for_end(pid), 7) << c.tool;
        EXPECT_EQ(file_names(c.dir), c.left) << c.tool;
    }
    EXPECT_EQ(read_bytes(work() / "HUGE.ZIP"), archive);
}

// A process that has ended.
pid_t ended_process() {
    const pid_t pid = ::fork();
    if (pid == 0) ::_exit(0);
    wait_for_end(pid);
    return pid;
}

// What SIGKILL leaves, the next run of the same tool that writes there
// removes: a temporary file of that tool whose process no longer runs, or
// whose PID another process has taken since (it started at another time).
// The files of a running process, of the other tool and other names stay.
TEST_F(HostileArchiveTest, TheNextRunRemovesTemporaryFilesOfEndedProcesses) {
    std::filesystem::create_directories(src());
    write_bytes(src() / "HUGE.WAD", std::string(std::size_t{200} << 20, '\0'));
    write_bytes(src() / "SMALL.WAD", "small");
    zip(src(), {"-q", (work() / "HUGE.ZIP").string(), "HUGE.WAD", "SMALL.WAD"});
    struct Case {
        const char* tool;
        std::vector<std::string> writing, next;  // the run that is killed, the next run
        std::filesystem::path dir;
        std::string made;  // by the next run
    };
    const Case cases[] = {
        {"pkunzip",
         {"-e", "-o", "HUGE.ZIP", "HUGE.WAD"},
         {"-e", "-o", "HUGE.ZIP", "SMALL.WAD"},
         work(),
         "SMALL.WAD"},
        {"pkzip", {"NEW.ZIP", "HUGE.WAD"}, {"SMALL.ZIP", "SMALL.WAD"}, src(), "SMALL.ZIP"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tool);
        const std::vector<std::string> before = file_names(c.dir);
        const pid_t pid = start_tool(c.dir, c.tool, c.writing);
        ASSERT_GT(pid, 0);
        bool seen = false;
        for (int i = 0; i < 20000 && !(seen = holds_temporary_file(c.dir)); ++i)
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        ASSERT_TRUE(seen) << "no temporary file was seen";
        ::kill(pid, SIGKILL);
        EXPECT_EQ(wait_for_end(pid), 128 + SIGKILL);
        EXPECT_NE(file_names(c.dir), before) << "SIGKILL left nothing to remove";

        const std::string own = std::string(".zorpel-") + c.tool + "-";
        const std::string other =
            std::string(".zorpel-") + (c.tool[2] == 'u' ? "pkzip" : "pkunzip") + "-";
        const std::string me = std::to_string(::getpid());
        const std::string gone = std::to_string(ended_process());
        const std::vector<std::string> staying = {
            dos::owned_name_stem(own) + "7",  // this test's process runs
            other + gone + "-0-7",
            own + gone,
            ".zorpel-new-" + gone + "-0-7",
        };
        for (const std::string& name : staying) write_bytes(c.dir / name, "x");
        for (const std::string& name : {own + gone + "-0-8", own + me + "-1-8"})
            write_bytes(c.dir / name, "x");
        // A link of a temporary name is no file of ours.
        std::filesystem::create_symlink(c.dir / "HUGE.WAD", c.dir / (own + gone + "-0-9"));

        const pid_t next = start_tool(c.dir, c.tool, c.next);
        EXPECT_EQ(wait_for_end(next), 0);
        std::vector<std::string> expected = before;
        expected.push_back(c.made);
        expected.insert(expected.end(), staying.begin(), staying.end());
        expected.push_back(own + gone + "-0-9");
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(file_names(c.dir), expected);
        for (const std::string& name : expected)
            if (name.starts_with(".zorpel-")) std::filesystem::remove(c.dir / name);
    }
}

}  // namespace
}  // namespace zorpel::archive::testing
