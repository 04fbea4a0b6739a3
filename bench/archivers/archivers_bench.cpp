// Wall time of whole archiver runs, ours and Info-ZIP's, on one set of
// archives: 100 small members, and one member of 50 MB. Each iteration starts
// the program as a process, as the launcher does.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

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
  static const char* const words[] = {"THING ", "LINEDEF ", "SECTOR ", "\x01\x02\x03\x04", "VERTEX ", "SIDEDEF "};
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
int run(const fs::path& dir, const std::vector<std::string>& command, const fs::path& drive_c = {}) {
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
    if (!std::string_view(*variable).starts_with("ZORPEL_")) environment_text.emplace_back(*variable);
  if (!drive_c.empty()) environment_text.push_back("ZORPEL_DRIVES=C=" + drive_c.string());
  std::vector<char*> environment;
  for (std::string& variable : environment_text) environment.push_back(variable.data());
  environment.push_back(nullptr);
  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environment.data());
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The sources and archives, made once per run in a private directory.
struct Fixture {
  fs::path root;
  fs::path sources;  // SMALL000.WAD.. SMALL099.WAD and BIG.WAD
  fs::path out;      // where the programs extract and write
  std::vector<std::string> small_names;

  Fixture() {
    std::string pattern = (fs::temp_directory_path() / "zorpel-archivers-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    root = pattern;
    sources = root / "src";
    out = root / "out";
    fs::create_directories(sources);
    fs::create_directories(out);
    std::vector<std::string> zip_small = {"zip", "-q", (root / "SMALL.ZIP").string()};
    for (int i = 0; i < 100; ++i) {
      std::string name = "SMALL" + std::to_string(100 + i).substr(1) + ".WAD";
      write_file(sources / name, sample_bytes(2000 + 173 * static_cast<std::size_t>(i), static_cast<unsigned>(i)));
      small_names.push_back(name);
      zip_small.push_back(name);
    }
    write_file(sources / "BIG.WAD", sample_bytes(50u << 20, 4242));
    if (run(sources, zip_small) != 0 || run(sources, {"zip", "-q", (root / "BIG.ZIP").string(), "BIG.WAD"}) != 0)
      throw std::runtime_error("zip failed");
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

std::string ours(const char* tool) { return std::string(ZORPEL_BIN_DIR) + "/" + tool; }

// Our tools get the archives by DOS path on a drive C: rooted at the
// fixture, the way the program runs them ("pkunzip -v C:\WADS\LEVELS.ZIP");
// Info-ZIP's get the host paths.
std::string dos_path(const char* name) { return std::string("C:\\") + name; }

void run_or_fail(benchmark::State& state, const fs::path& dir, const std::vector<std::string>& command) {
  const bool our_tool = command[0].starts_with(ZORPEL_BIN_DIR);
  if (run(dir, command, our_tool ? fixture().root : fs::path()) != 0)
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

// ---- extraction -----------------------------------------------------------
// `fresh`: every run extracts into an empty directory, as the launcher does
// (the hand-off batch deletes what it extracted); otherwise every run
// replaces the files the previous run wrote.

void empty_directory(const fs::path& dir) {
  for (const auto& entry : fs::directory_iterator(dir)) fs::remove_all(entry.path());
}

void extract(benchmark::State& state, std::vector<std::string> command, const char* member, bool fresh) {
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

void BM_Extract_Pkunzip(benchmark::State& state, const char* archive, const char* member, bool fresh) {
  extract(state, {ours("pkunzip"), "-e", "-o", dos_path(archive)}, member, fresh);
}
void BM_Extract_Unzip(benchmark::State& state, const char* archive, const char* member, bool fresh) {
  extract(state, {"unzip", "-o", "-q", (fixture().root / archive).string()}, member, fresh);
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
}

BENCHMARK_CAPTURE(BM_List_Pkunzip, small100, "SMALL.ZIP")->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_List_Unzip, small100, "SMALL.ZIP")->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_List_Pkunzip, big50mb, "BIG.ZIP")->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_List_Unzip, big50mb, "BIG.ZIP")->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Extract_Pkunzip, small100_one_new, "SMALL.ZIP", "SMALL50.WAD", true)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Extract_Unzip, small100_one_new, "SMALL.ZIP", "SMALL50.WAD", true)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Extract_Pkunzip, small100_one_replace, "SMALL.ZIP", "SMALL50.WAD", false)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Extract_Unzip, small100_one_replace, "SMALL.ZIP", "SMALL50.WAD", false)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Extract_Pkunzip, small100_all_new, "SMALL.ZIP", nullptr, true)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Extract_Unzip, small100_all_new, "SMALL.ZIP", nullptr, true)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Extract_Pkunzip, small100_all_replace, "SMALL.ZIP", nullptr, false)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Extract_Unzip, small100_all_replace, "SMALL.ZIP", nullptr, false)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Extract_Pkunzip, big50mb_new, "BIG.ZIP", "BIG.WAD", true)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Extract_Unzip, big50mb_new, "BIG.ZIP", "BIG.WAD", true)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Extract_Pkunzip, big50mb_replace, "BIG.ZIP", "BIG.WAD", false)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Extract_Unzip, big50mb_replace, "BIG.ZIP", "BIG.WAD", false)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Zip_Pkzip, small100, false)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Zip_Zip, small100, false)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Zip_Pkzip, big50mb, true)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Zip_Zip, big50mb, true)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
