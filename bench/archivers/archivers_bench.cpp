// Wall time of whole archiver runs, ours and Info-ZIP's (and bsdtar's where
// a row names it), on one set of archives: 100 small members, one member of
// 50 MB, one of 200 MB, 10,000 members, 65,000 empty ones and none. Each
// iteration starts the program as a process, as the launcher does. The
// 200 MB member is also inflated in this process with zlib alone, the floor
// of any extraction; the start-up rows have floors of their own.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

std::string sample_bytes(std::size_t size, unsigned seed) {
    std::string bytes;
    bytes.reserve(size + 16);
    std::uint32_t state = seed * 2654435761u + 1;
    static const char* const words[] = {"THING ",           "LINEDEF ", "SECTOR ",
                                        "\x01\x02\x03\x04", "VERTEX ",  "SIDEDEF "};
    while (bytes.size() < size) {
        state = state * 1103515245u + 12345u;
        bytes += words[(state >> 16) % 6];
        bytes += static_cast<char>(state >> 24);
    }
    bytes.resize(size);
    return bytes;
}

void write_file(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// Runs a program in `dir` with all output discarded; returns its exit code.
// `drive_c`, when given, becomes drive C: of our tools (ZORPEL_DRIVES), as
// the program maps its own drive.
int run(const fs::path& dir, const std::vector<std::string>& command,
        const fs::path& drive_c = {}) {
    std::vector<char*> argv;
    std::vector<std::string> args = command;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
    std::vector<std::string> environment_text;
    for (char** variable = environ; *variable != nullptr; ++variable)
        if (!std::string_view(*variable).starts_with("ZORPEL_"))
            environment_text.emplace_back(*variable);
    if (!drive_c.empty()) environment_text.push_back("ZORPEL_DRIVES=C=" + drive_c.string());
    std::vector<char*> environment;
    for (std::string& variable : environment_text) environment.push_back(variable.data());
    environment.push_back(nullptr);
    pid_t pid = 0;
    const int spawned =
        posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environment.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The sources and archives, made once per run in a private directory.
struct Fixture {
    fs::path root;     // SMALL.ZIP, BIG.ZIP, EMPTY.ZIP; HUGE.ZIP and MANY.ZIP when asked for
    fs::path sources;  // SMALL000.WAD.. SMALL099.WAD and BIG.WAD
    fs::path out;      // where the programs extract and write
    std::vector<std::string> small_names;

    Fixture() {
        std::string pattern =
            (fs::temp_directory_path() / "zorpel-archivers-bench-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
        root = pattern;
        sources = root / "src";
        out = root / "out";
        fs::create_directories(sources);
        fs::create_directories(out);
        std::vector<std::string> zip_small = {"zip", "-q", (root / "SMALL.ZIP").string()};
        for (int i = 0; i < 100; ++i) {
            std::string name = "SMALL" + std::to_string(100 + i).substr(1) + ".WAD";
            write_file(sources / name, sample_bytes(2000 + 173 * static_cast<std::size_t>(i),
                                                    static_cast<unsigned>(i)));
            small_names.push_back(name);
            zip_small.push_back(name);
        }
        write_file(sources / "BIG.WAD", sample_bytes(50u << 20, 4242));
        if (run(sources, zip_small) != 0 ||
            run(sources, {"zip", "-q", (root / "BIG.ZIP").string(), "BIG.WAD"}) != 0)
            throw std::runtime_error("zip failed");
        // The end record alone, as zip leaves an archive whose last member was deleted.
        write_file(root / "EMPTY.ZIP", std::string("PK\x05\x06", 4) + std::string(18, '\0'));
    }
    // One member of 200 MB, made on first use (zip takes a while).
    void make_huge() {
        if (fs::exists(root / "HUGE.ZIP")) return;
        const fs::path dir = root / "huge";
        fs::create_directories(dir);
        write_file(dir / "HUGE.WAD", sample_bytes(200u << 20, 77));
        if (run(dir, {"zip", "-q", (root / "HUGE.ZIP").string(), "HUGE.WAD"}) != 0)
            throw std::runtime_error("zip failed");
        fs::remove_all(dir);
    }
    // 10,000 members of 100 to 1,100 bytes, made on first use.
    void make_many() {
        if (fs::exists(root / "MANY.ZIP")) return;
        const fs::path dir = root / "many";
        fs::create_directories(dir);
        for (int i = 0; i < 10000; ++i)
            write_file(
                dir / ("M" + std::to_string(10000 + i).substr(1) + ".LMP"),
                sample_bytes(100 + static_cast<std::size_t>(i % 1000), static_cast<unsigned>(i)));
        if (run(dir, {"sh", "-c", "zip -q -r " + (root / "MANY.ZIP").string() + " ."}) != 0)
            throw std::runtime_error("zip failed");
        fs::remove_all(dir);
    }
    // 65,000 empty members with names of 12 characters, made on first use:
    // the listing's memory per member.
    void make_crowd() {
        if (fs::exists(root / "CROWD.ZIP")) return;
        const fs::path dir = root / "crowd";
        fs::create_directories(dir);
        for (int i = 0; i < 65000; ++i)
            std::ofstream(dir / ("C" + std::to_string(100000 + i).substr(1) + ".LMP"));
        if (run(dir, {"sh", "-c", "zip -q -r " + (root / "CROWD.ZIP").string() + " ."}) != 0)
            throw std::runtime_error("zip failed");
        fs::remove_all(dir);
    }
    ~Fixture() {
        std::error_code error;
        fs::remove_all(root, error);
    }
};

Fixture& fixture() {
    static Fixture instance;
    return instance;
}

std::string ours(const char* tool) {
    return std::string(ZORPEL_BIN_DIR) + "/" + tool;
}

// Our tools get the archives by DOS path on a drive C: rooted at the
// fixture, the way the program runs them ("pkunzip -v C:\WADS\LEVELS.ZIP");
// Info-ZIP's get the host paths.
std::string dos_path(const char* name) {
    return std::string("C:\\") + name;
}

void run_or_fail(benchmark::State& state, const fs::path& dir,
                 const std::vector<std::string>& command, int expected = 0) {
    const bool our_tool = command[0].starts_with(ZORPEL_BIN_DIR);
    if (run(dir, command, our_tool ? fixture().root : fs::path()) != expected)
        state.SkipWithError((command[0] + " failed").c_str());
}

// ---- listing --------------------------------------------------------------

void BM_List_Pkunzip(benchmark::State& state, const char* archive) {
    Fixture& f = fixture();
    for (auto _ : state) run_or_fail(state, f.out, {ours("pkunzip"), "-v", dos_path(archive)});
}
void BM_List_Unzip(benchmark::State& state, const char* archive) {
    Fixture& f = fixture();
    for (auto _ : state) run_or_fail(state, f.out, {"unzip", "-v", (f.root / archive).string()});
}

void BM_List_Bsdtar(benchmark::State& state, const char* archive) {
    Fixture& f = fixture();
    for (auto _ : state) run_or_fail(state, f.out, {"bsdtar", "-tvf", (f.root / archive).string()});
}

void BM_List_Many_Pkunzip(benchmark::State& state) {
    fixture().make_many();
    BM_List_Pkunzip(state, "MANY.ZIP");
}
void BM_List_Many_Unzip(benchmark::State& state) {
    fixture().make_many();
    BM_List_Unzip(state, "MANY.ZIP");
}
void BM_List_Many_Bsdtar(benchmark::State& state) {
    fixture().make_many();
    BM_List_Bsdtar(state, "MANY.ZIP");
}

// 65,000 members: the peak resident size (`peak_kb`) is the row. It is
// taken by GNU time, whose child starts from time's own small process: a
// child spawned from this one would report this process's size, which exec
// carries over into the child's peak.
void BM_List_Crowd(benchmark::State& state, int tool) {
    Fixture& f = fixture();
    f.make_crowd();
    const std::string archive = (f.root / "CROWD.ZIP").string();
    const std::string peak_file = (f.root / "peak.txt").string();
    std::vector<std::string> command = {"/usr/bin/time", "-f", "%M", "-o", peak_file};
    if (tool == 0) command.insert(command.end(), {ours("pkunzip"), "-v", dos_path("CROWD.ZIP")});
    if (tool == 1) command.insert(command.end(), {"unzip", "-v", archive});
    if (tool == 2) command.insert(command.end(), {"bsdtar", "-tvf", archive});
    double peak_kb = 0;
    for (auto _ : state) {
        if (run(f.out, command, f.root) != 0) state.SkipWithError("listing failed");
        std::ifstream(peak_file) >> peak_kb;
    }
    state.counters["peak_kb"] = peak_kb;
}

// ---- start-up -------------------------------------------------------------
// The least each program does: our tools on an archive with no members (or
// no arguments at all for pkzip, which then only prints its usage), the
// interpreter on one REM, against `unzip -v` of the same empty archive
// (which exits 1: "zipfile is empty").

void BM_Start_PkunzipEmpty(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) run_or_fail(state, f.out, {ours("pkunzip"), "-v", dos_path("EMPTY.ZIP")});
}
void BM_Start_PkzipUsage(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) run_or_fail(state, f.out, {ours("pkzip")}, 1);
}
void BM_Start_Command(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) run_or_fail(state, f.out, {ours("zorpel-command"), "/C", "REM"});
}
// The floors: programs that link what ours link (libzip and zlib for the
// archivers, nothing beyond libc for the interpreter; the C++ runtime
// statically, as ours) and return at once. Ours less its floor is the
// start-up that is our own, not the loader's.
void BM_Start_FloorArchivers(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) run_or_fail(state, f.out, {ours("start_floor_archivers")});
}
void BM_Start_FloorCommand(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) run_or_fail(state, f.out, {ours("start_floor_command")});
}
void BM_Start_UnzipEmpty(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state)
        run_or_fail(state, f.out, {"unzip", "-v", (f.root / "EMPTY.ZIP").string()}, 1);
}

// ---- extraction -----------------------------------------------------------
// `fresh`: every run extracts into an empty directory, as the launcher does
// (the hand-off batch deletes what it extracted); otherwise every run
// replaces the files the previous run wrote.

void empty_directory(const fs::path& dir) {
    for (const auto& entry : fs::directory_iterator(dir)) fs::remove_all(entry.path());
}

void extract(benchmark::State& state, std::vector<std::string> command, const char* member,
             bool fresh) {
    Fixture& f = fixture();
    if (member != nullptr) command.push_back(member);
    empty_directory(f.out);
    for (auto _ : state) {
        if (fresh) {
            state.PauseTiming();
            empty_directory(f.out);
            state.ResumeTiming();
        }
        run_or_fail(state, f.out, command);
    }
}

void BM_Extract_Pkunzip(benchmark::State& state, const char* archive, const char* member,
                        bool fresh) {
    extract(state, {ours("pkunzip"), "-e", "-o", dos_path(archive)}, member, fresh);
}
void BM_Extract_Unzip(benchmark::State& state, const char* archive, const char* member,
                      bool fresh) {
    extract(state, {"unzip", "-o", "-q", (fixture().root / archive).string()}, member, fresh);
}

// The head of the 50 MB member (-h: its first 64 KiB), as the launcher reads
// an add-on's text for its card; its peer is big50mb_new, the whole member.
void BM_Extract_PkunzipHead(benchmark::State& state) {
    extract(state, {ours("pkunzip"), "-h", "-e", "-o", dos_path("BIG.ZIP")}, "BIG.WAD", true);
}

// The 200 MB member into an empty directory, by our pkunzip, Info-ZIP's
// unzip and bsdtar; and the floor: zlib's inflate and CRC of the same
// member in this process, reading the archive in 1 MB blocks and writing
// the file as the tools do.

void BM_Extract_Huge(benchmark::State& state, int tool) {
    Fixture& f = fixture();
    f.make_huge();
    const std::string archive = (f.root / "HUGE.ZIP").string();
    std::vector<std::string> command;
    if (tool == 0) command = {ours("pkunzip"), "-e", "-o", dos_path("HUGE.ZIP"), "HUGE.WAD"};
    if (tool == 1) command = {"unzip", "-o", "-q", archive, "HUGE.WAD"};
    if (tool == 2) command = {"bsdtar", "-xf", archive, "HUGE.WAD"};
    extract(state, command, nullptr, true);
    state.SetBytesProcessed(state.iterations() * (200 << 20));
}

// Inflates the single member of a ZIP archive made by zip (local header at 0)
// into `target`; returns false when the data or its CRC is wrong.
bool inflate_only_member(const fs::path& archive, const fs::path& target) {
    const int in = ::open(archive.c_str(), O_RDONLY | O_CLOEXEC);
    const int out = ::open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    unsigned char header[30];
    bool ok = in >= 0 && out >= 0 && ::pread(in, header, 30, 0) == 30;
    const auto u16 = [&](int at) {
        return static_cast<unsigned>(header[at] | header[at + 1] << 8);
    };
    const auto u32 = [&](int at) {
        return static_cast<std::uint32_t>(u16(at) | u16(at + 2) << 16);
    };
    off_t offset = 30 + u16(26) + u16(28);
    const std::uint32_t expected_crc = u32(14);
    z_stream stream{};
    ok = ok && inflateInit2(&stream, -MAX_WBITS) == Z_OK;
    static std::vector<unsigned char> input(1 << 20), output(1 << 18);
    uLong crc = crc32(0, nullptr, 0);
    int status = Z_OK;
    while (ok && status != Z_STREAM_END) {
        if (stream.avail_in == 0) {
            const ssize_t got = ::pread(in, input.data(), input.size(), offset);
            if (got <= 0) break;
            offset += got;
            stream.next_in = input.data();
            stream.avail_in = static_cast<uInt>(got);
        }
        stream.next_out = output.data();
        stream.avail_out = static_cast<uInt>(output.size());
        status = inflate(&stream, Z_NO_FLUSH);
        if (status != Z_OK && status != Z_STREAM_END) ok = false;
        const std::size_t made = output.size() - stream.avail_out;
        crc = crc32(crc, output.data(), static_cast<uInt>(made));
        if (::write(out, output.data(), made) != static_cast<ssize_t>(made)) ok = false;
    }
    inflateEnd(&stream);
    if (in >= 0) ::close(in);
    if (out >= 0) ::close(out);
    return ok && status == Z_STREAM_END && crc == expected_crc;
}

void BM_Extract_Huge_ZlibFloor(benchmark::State& state) {
    Fixture& f = fixture();
    f.make_huge();
    empty_directory(f.out);
    for (auto _ : state) {
        state.PauseTiming();
        empty_directory(f.out);
        state.ResumeTiming();
        if (!inflate_only_member(f.root / "HUGE.ZIP", f.out / "HUGE.WAD"))
            state.SkipWithError("inflate failed");
    }
    state.SetBytesProcessed(state.iterations() * (200 << 20));
}

// ---- building an archive --------------------------------------------------

std::vector<std::string> files_of(const Fixture& f, bool big) {
    return big ? std::vector<std::string>{"BIG.WAD"} : f.small_names;
}

void BM_Zip_Pkzip(benchmark::State& state, bool big) {
    Fixture& f = fixture();
    const fs::path archive = f.out / "NEW.ZIP";
    std::vector<std::string> command = {ours("pkzip"), "C:\\OUT\\NEW.ZIP"};
    for (const std::string& name : files_of(f, big)) command.push_back(name);
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove(archive);
        state.ResumeTiming();
        run_or_fail(state, f.sources, command);
    }
    state.counters["archive_bytes"] = static_cast<double>(fs::file_size(archive));
}
void BM_Zip_Zip(benchmark::State& state, bool big) {
    Fixture& f = fixture();
    const fs::path archive = f.out / "NEW.ZIP";
    std::vector<std::string> command = {"zip", "-q", archive.string()};
    for (const std::string& name : files_of(f, big)) command.push_back(name);
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove(archive);
        state.ResumeTiming();
        run_or_fail(state, f.sources, command);
    }
    state.counters["archive_bytes"] = static_cast<double>(fs::file_size(archive));
}

BENCHMARK(BM_Start_PkunzipEmpty)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Start_PkzipUsage)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Start_Command)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Start_UnzipEmpty)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Start_FloorArchivers)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Start_FloorCommand)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_List_Pkunzip, small100, "SMALL.ZIP")
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_List_Unzip, small100, "SMALL.ZIP")
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_List_Pkunzip, big50mb, "BIG.ZIP")
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_List_Unzip, big50mb, "BIG.ZIP")->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_List_Bsdtar, small100, "SMALL.ZIP")
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_List_Bsdtar, big50mb, "BIG.ZIP")->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_List_Many_Pkunzip)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_List_Many_Unzip)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_List_Many_Bsdtar)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_List_Crowd, pkunzip_65000, 0)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_List_Crowd, unzip_65000, 1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_List_Crowd, bsdtar_65000, 2)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Extract_Pkunzip, small100_one_new, "SMALL.ZIP", "SMALL50.WAD", true)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Extract_Unzip, small100_one_new, "SMALL.ZIP", "SMALL50.WAD", true)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Extract_Pkunzip, small100_one_replace, "SMALL.ZIP", "SMALL50.WAD", false)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Extract_Unzip, small100_one_replace, "SMALL.ZIP", "SMALL50.WAD", false)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Extract_Pkunzip, small100_all_new, "SMALL.ZIP", nullptr, true)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Extract_Unzip, small100_all_new, "SMALL.ZIP", nullptr, true)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Extract_Pkunzip, small100_all_replace, "SMALL.ZIP", nullptr, false)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Extract_Unzip, small100_all_replace, "SMALL.ZIP", nullptr, false)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Extract_Pkunzip, big50mb_new, "BIG.ZIP", "BIG.WAD", true)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Extract_Unzip, big50mb_new, "BIG.ZIP", "BIG.WAD", true)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Extract_PkunzipHead)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Extract_Pkunzip, big50mb_replace, "BIG.ZIP", "BIG.WAD", false)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Extract_Unzip, big50mb_replace, "BIG.ZIP", "BIG.WAD", false)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Extract_Huge, pkunzip_200mb_new, 0)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Extract_Huge, unzip_200mb_new, 1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Extract_Huge, bsdtar_200mb_new, 2)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Extract_Huge_ZlibFloor)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Zip_Pkzip, small100, false)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Zip_Zip, small100, false)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Zip_Pkzip, big50mb, true)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Zip_Zip, big50mb, true)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
