// The program in a pseudo-terminal, against `less` in the same terminal, as
// a player sees them: each iteration starts the program (or less) as a
// process and reads everything it writes.
//
//   BM_FirstFrame/<archives>      start until the first screen is complete in
//                                 80 x 50: ours with that many archives in the
//                                 file box, less on a file of as many lines
//   BM_FirstFrameFresh/<archives> the same with the archive directory changed
//                                 just before the start (as a harness that
//                                 makes it does), for the peak memory
//   BM_FirstFrameUnkept/<archives> the same with no listing kept from an
//                                 earlier start (removed before each one):
//                                 the first start after the directory changed
//   BM_FirstFrameAt/<rows>/<cols> the first screen with 1,000 archives in a
//                                 terminal of that size
//   BM_DownKeys/<keys>            that many Down keys sent at once, until the
//                                 screen shows the last: ours in the file box
//                                 of 1,000 archives, less in the file
//   BM_Idle                       10 s with nothing sent after the first
//                                 screen: `wakeups` counts the process's
//                                 voluntary context switches meanwhile
//   peak_kb (of the first frames) peak resident size of the program (or
//                                 less) once its first screen is complete
//
// ZORPEL_BENCH_BIN_DIR names another build's bin/ to start its zorpel-shell
// instead (a tree before a change, against the same peer).
//
// "Complete" is the last byte the program writes, after the first frame has
// shown its mark (ours: its title; less: the file's first line), before it
// falls silent for kQuiet; that silence is not counted.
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
#include <thread>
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
        // which a player's directories never are.
        for (const char* dir : {"c/WADS", "c/DOOM", "c"})
            fs::last_write_time(root / dir,
                                fs::file_time_type::clock::now() - std::chrono::hours(1));
        // The files on disk before anything is timed: the write-back of
        // thousands of new files slowed the first starts measured.
        ::sync();
    }
};

struct Child {
    pid_t pid = -1;
    int fd = -1;
};

const std::string kOurMark = "ZORPEL";
const std::string kLessMark = "A00000.ZIP";

Child start(const Drive& drive, bool ours, int rows = 50, int cols = 80) {
    winsize size{};
    size.ws_row = static_cast<unsigned short>(rows);
    size.ws_col = static_cast<unsigned short>(cols);
    Child child;
    child.pid = forkpty(&child.fd, nullptr, nullptr, &size);
    if (child.pid < 0) throw std::runtime_error("forkpty failed");
    if (child.pid == 0) {
        ::setenv("TERM", "xterm-256color", 1);
        if (ours) {
            const std::string drives = "C=" + (drive.root / "c").string();
            ::setenv("ZORPEL_DRIVES", drives.c_str(), 1);
            // The listing a large directory keeps for the next start stays
            // with the drive, not in the home.
            ::setenv("XDG_CACHE_HOME", (drive.root / "cache").c_str(), 1);
            if (::chdir((drive.root / "c" / "DOOM").c_str()) != 0) _exit(127);
            const char* other = ::getenv("ZORPEL_BENCH_BIN_DIR");
            const std::string shell = std::string(other ? other : ZORPEL_BIN_DIR) + "/zorpel-shell";
            ::execl(shell.c_str(), shell.c_str(), static_cast<char*>(nullptr));
        } else {
            ::setenv("LESS", "", 1);
            ::execlp("less", "less", drive.lines.c_str(), static_cast<char*>(nullptr));
        }
        _exit(127);
    }
    return child;
}

// Reads until the child has shown `mark` (if any) and then been silent for
// kQuiet; the time of the last byte, and what was read.
Clock::time_point drain(const Child& child, std::string* seen = nullptr,
                        const std::string& mark = {}) {
    Clock::time_point last = Clock::now();
    std::string read;
    bool marked = mark.empty();
    char buffer[65536];
    for (;;) {
        pollfd fd{child.fd, POLLIN, 0};
        const int ready = ::poll(&fd, 1, marked ? static_cast<int>(kQuiet.count()) : 5000);
        if (ready <= 0) break;
        const ssize_t got = ::read(child.fd, buffer, sizeof buffer);
        if (got <= 0) break;
        last = Clock::now();
        read.append(buffer, static_cast<std::size_t>(got));
        if (!marked) marked = read.find(mark) != std::string::npos;
    }
    if (seen != nullptr) *seen = std::move(read);
    return last;
}

Clock::time_point drain_first_frame(const Child& child, bool ours) {
    return drain(child, nullptr, ours ? kOurMark : kLessMark);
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

// The process's voluntary context switches so far: each is a sleep it woke from.
long voluntary_switches(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    const std::string key = "voluntary_ctxt_switches:";
    while (std::getline(status, line))
        if (line.rfind(key, 0) == 0) return std::stol(line.substr(key.size()));
    return -1;
}

void first_frames(benchmark::State& state, const Drive& drive, bool ours, int rows, int cols,
                  bool fresh) {
    long peak = 0;
    for (auto _ : state) {
        if (fresh) fs::last_write_time(drive.root / "c" / "WADS", fs::file_time_type::clock::now());
        const auto begin = Clock::now();
        Child child = start(drive, ours, rows, cols);
        const auto end = drain_first_frame(child, ours);
        state.SetIterationTime(std::chrono::duration<double>(end - begin).count());
        peak = std::max(peak, stop(child));
    }
    state.counters["peak_kb"] = static_cast<double>(peak);
}

void BM_FirstFrame(benchmark::State& state, bool ours) {
    const Drive drive(static_cast<int>(state.range(0)));
    first_frames(state, drive, ours, 50, 80, false);
}

void BM_FirstFrameFresh(benchmark::State& state, bool ours) {
    const Drive drive(static_cast<int>(state.range(0)));
    first_frames(state, drive, ours, 50, 80, true);
}

// The first start after the directory changed: no listing kept yet (it is
// read, named and kept at each start).
void BM_FirstFrameUnkept(benchmark::State& state, bool ours) {
    const Drive drive(static_cast<int>(state.range(0)));
    long peak = 0;
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove_all(drive.root / "cache");
        state.ResumeTiming();
        const auto begin = Clock::now();
        Child child = start(drive, ours);
        const auto end = drain_first_frame(child, ours);
        state.SetIterationTime(std::chrono::duration<double>(end - begin).count());
        peak = std::max(peak, stop(child));
    }
    state.counters["peak_kb"] = static_cast<double>(peak);
}

void BM_FirstFrameAt(benchmark::State& state, bool ours) {
    const Drive drive(1000);
    first_frames(state, drive, ours, static_cast<int>(state.range(0)),
                 static_cast<int>(state.range(1)), false);
}

// Nothing sent for 10 s after the first screen: how often the process woke.
void BM_Idle(benchmark::State& state, bool ours) {
    const Drive drive(1000);
    constexpr auto kIdle = std::chrono::seconds(10);
    long wakeups = 0;
    for (auto _ : state) {
        Child child = start(drive, ours);
        drain_first_frame(child, ours);
        const long before = voluntary_switches(child.pid);
        const auto begin = Clock::now();
        std::this_thread::sleep_for(kIdle);
        wakeups = voluntary_switches(child.pid) - before;
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - begin).count());
        stop(child);
    }
    state.counters["wakeups"] = static_cast<double>(wakeups);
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
        drain_first_frame(child, ours);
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

// Fixed iteration counts: every iteration ends in kQuiet of silence, which
// the library's own estimate (from the measured time alone) does not see.
void frames(benchmark::internal::Benchmark* b) {
    b->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);
}

BENCHMARK_CAPTURE(BM_FirstFrame, ours, true)->Arg(1000)->Arg(10000)->Arg(100000)->Apply(frames);
BENCHMARK_CAPTURE(BM_FirstFrame, less, false)->Arg(1000)->Arg(10000)->Arg(100000)->Apply(frames);
BENCHMARK_CAPTURE(BM_FirstFrameFresh, ours, true)->Arg(10000)->Apply(frames);
BENCHMARK_CAPTURE(BM_FirstFrameFresh, less, false)->Arg(10000)->Apply(frames);
BENCHMARK_CAPTURE(BM_FirstFrameUnkept, ours, true)->Arg(10000)->Arg(100000)->Apply(frames);
BENCHMARK_CAPTURE(BM_FirstFrameAt, ours, true)
    ->Args({24, 80})
    ->Args({20, 60})
    ->Args({60, 132})
    ->Apply(frames);
BENCHMARK_CAPTURE(BM_FirstFrameAt, less, false)
    ->Args({24, 80})
    ->Args({20, 60})
    ->Args({60, 132})
    ->Apply(frames);
BENCHMARK_CAPTURE(BM_DownKeys, ours, true)
    ->Arg(1)
    ->Arg(200)
    ->Iterations(20)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DownKeys, less, false)
    ->Arg(1)
    ->Arg(200)
    ->Iterations(20)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Idle, ours, true)
    ->Iterations(1)
    ->Repetitions(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_Idle, less, false)
    ->Iterations(1)
    ->Repetitions(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
