// The program in a pseudo-terminal of 80 x 50, against `less` in the same
// terminal, as a player sees them: each iteration starts the program (or
// less) as a process and reads everything it writes.
//
//   BM_FirstFrame/<archives>      start until the first screen is complete:
//                                 ours with that many archives in the file
//                                 box, less on a file of as many lines
//   BM_DownKeys/<keys>            that many Down keys sent at once, until the
//                                 screen shows the last: ours in the file box
//                                 of 1,000 archives, less in the file
//   peak_kb (of BM_FirstFrame)    peak resident size of the program (or less)
//                                 once its first screen is complete
//
// "Until complete" is the last byte the program writes before it falls
// silent for kQuiet; that silence is not counted.
#include <benchmark/benchmark.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/config_records.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr auto kQuiet = std::chrono::milliseconds(250);

// A drive C: with the player's configuration in C:\DOOM and `archives`
// archives in C:\WADS, where the launcher's file box opens; and a text file
// of as many lines for less, one archive name a line.
struct Drive {
    zorpel::testing::TempDir dir;
    fs::path root = dir.path();
    fs::path lines;
    explicit Drive(int archives) {
        fs::create_directories(root / "c" / "DOOM");
        fs::create_directories(root / "c" / "WADS");
        std::ofstream(root / "c" / "DOOM" / "zorpel3.cfg", std::ios::binary)
            << zorpel::testing::record_file_bytes(zorpel::testing::player_configuration());
        lines = root / "archives.txt";
        std::ofstream list(lines);
        for (int i = 0; i < archives; ++i) {
            const std::string name = "A" + std::to_string(100000 + i).substr(1) + ".ZIP";
            std::ofstream(root / "c" / "WADS" / name) << "PK\x05\x06" << std::string(18, '\0');
            list << name << '\n';
        }
        // Dated an hour back: a directory changed in the last two seconds is
        // read afresh at every look (its time stamp may not have moved yet),
        // which a player's archive directory never is.
        fs::last_write_time(root / "c" / "WADS",
                            fs::file_time_type::clock::now() - std::chrono::hours(1));
    }
};

struct Child {
    pid_t pid = -1;
    int fd = -1;
};

Child start(const Drive& drive, bool ours) {
    winsize size{};
    size.ws_row = 50;
    size.ws_col = 80;
    Child child;
    child.pid = forkpty(&child.fd, nullptr, nullptr, &size);
    if (child.pid < 0) throw std::runtime_error("forkpty failed");
    if (child.pid == 0) {
        ::setenv("TERM", "xterm-256color", 1);
        if (ours) {
            const std::string drives = "C=" + (drive.root / "c").string();
            ::setenv("ZORPEL_DRIVES", drives.c_str(), 1);
            if (::chdir((drive.root / "c" / "DOOM").c_str()) != 0) _exit(127);
            const std::string shell = std::string(ZORPEL_BIN_DIR) + "/zorpel-shell";
            ::execl(shell.c_str(), shell.c_str(), static_cast<char*>(nullptr));
        } else {
            ::setenv("LESS", "", 1);
            ::execlp("less", "less", drive.lines.c_str(), static_cast<char*>(nullptr));
        }
        _exit(127);
    }
    return child;
}

// Reads until the child has been silent for kQuiet; the time of the last
// byte, and what was read.
Clock::time_point drain(const Child& child, std::string* seen = nullptr) {
    Clock::time_point last = Clock::now();
    char buffer[65536];
    for (;;) {
        pollfd fd{child.fd, POLLIN, 0};
        const int ready = ::poll(&fd, 1, static_cast<int>(kQuiet.count()));
        if (ready <= 0) return last;
        const ssize_t got = ::read(child.fd, buffer, sizeof buffer);
        if (got <= 0) return last;
        last = Clock::now();
        if (seen != nullptr) seen->append(buffer, static_cast<std::size_t>(got));
    }
}

// Ends the child; its peak resident size in KB.
long stop(Child& child) {
    ::kill(child.pid, SIGKILL);
    int status = 0;
    rusage usage{};
    ::wait4(child.pid, &status, 0, &usage);
    ::close(child.fd);
    return usage.ru_maxrss;
}

void send(const Child& child, const std::string& bytes) {
    if (::write(child.fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
        throw std::runtime_error("write to the terminal failed");
}

void BM_FirstFrame(benchmark::State& state, bool ours) {
    const Drive drive(static_cast<int>(state.range(0)));
    long peak = 0;
    for (auto _ : state) {
        const auto begin = Clock::now();
        Child child = start(drive, ours);
        const auto end = drain(child);
        state.SetIterationTime(std::chrono::duration<double>(end - begin).count());
        peak = stop(child);
    }
    state.counters["peak_kb"] = static_cast<double>(peak);
}

// Down keys as a terminal in keypad mode sends them; both programs switch
// the terminal to it.
void BM_DownKeys(benchmark::State& state, bool ours) {
    const Drive drive(1000);
    const int keys = static_cast<int>(state.range(0));
    std::string burst;
    for (int i = 0; i < keys; ++i) burst += "\x1bOB";
    const std::string last = ours ? "A" + std::to_string(100000 + keys - 1).substr(1) + ".ZIP"
                                  : "A" + std::to_string(100000 + keys + 48).substr(1) + ".ZIP";
    for (auto _ : state) {
        state.PauseTiming();
        Child child = start(drive, ours);
        drain(child);
        // Two Tabs: from the drive box through the directory box to the file box.
        if (ours) {
            send(child, "\t\t");
            drain(child);
        }
        state.ResumeTiming();
        const auto begin = Clock::now();
        send(child, burst);
        std::string seen;
        const auto end = drain(child, &seen);
        state.SetIterationTime(std::chrono::duration<double>(end - begin).count());
        if (seen.find(last) == std::string::npos) {
            state.SkipWithError(("the screen never showed " + last).c_str());
            stop(child);
            break;
        }
        state.PauseTiming();
        stop(child);
        state.ResumeTiming();
    }
}

BENCHMARK_CAPTURE(BM_FirstFrame, ours, true)
    ->Arg(1000)
    ->Arg(10000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FirstFrame, less, false)
    ->Arg(1000)
    ->Arg(10000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DownKeys, ours, true)
    ->Arg(1)
    ->Arg(200)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DownKeys, less, false)
    ->Arg(1)
    ->Arg(200)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
