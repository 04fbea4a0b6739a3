// Costs of the DOS view of a large directory: building its names (aliases
// included), resolving a path through the name cache, and a wildcard search.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "zorpel/dos/dos.h"

namespace {

namespace fs = std::filesystem;
using namespace zorpel::dos;

// Builds a temporary tree whose Wads directory holds the requested number of files, and removes it
// on destruction. Each benchmark makes its own before the timed loop, so creating files is not
// measured.
struct BigDirectory {
    explicit BigDirectory(int files) {
        std::string pattern = (fs::temp_directory_path() / "zorpel-bench-XXXXXX").string();
        root = mkdtemp(pattern.data());
        fs::create_directories(root / "Wads");
        for (int i = 0; i < files; ++i) {
            // Half long names (aliases), half 8.3 names.
            std::string name = i % 2 ? "Level Pack Number " + std::to_string(i) + ".zip"
                                     : "LVL" + std::to_string(i) + ".ZIP";
            // The stream is a temporary that closes at the end of the statement, so even 2,000
            // files never pile up open descriptors.
            std::ofstream(root / "Wads" / name) << "x";
        }
    }
    ~BigDirectory() { fs::remove_all(root); }
    fs::path root;
};

void BM_BuildNames(benchmark::State& bench) {
    BigDirectory dir(static_cast<int>(bench.range(0)));
    for (auto _ : bench) benchmark::DoNotOptimize(read_directory_names(dir.root / "Wads"));
    // Counts one item per file, so the rate reads as names per second and the two sizes can be
    // compared.
    bench.SetItemsProcessed(bench.iterations() * bench.range(0));
}
BENCHMARK(BM_BuildNames)->Arg(100)->Arg(2000);

void BM_ResolveCached(benchmark::State& bench) {
    BigDirectory dir(static_cast<int>(bench.range(0)));
    DriveTable table;
    table.mount('C', dir.root);
    // One state serves the whole loop, so what an early iteration caches can be reused by later
    // ones.
    DosState state(table);
    // Let the directory's time stamp age past the cache's racy window.
    fs::last_write_time(dir.root / "Wads",
                        fs::file_time_type::clock::now() - std::chrono::hours(1));
    for (auto _ : bench) benchmark::DoNotOptimize(state.resolve("C:\\WADS\\LEVELP~9.ZIP"));
}
BENCHMARK(BM_ResolveCached)->Arg(100)->Arg(2000);

void BM_FindZip(benchmark::State& bench) {
    BigDirectory dir(static_cast<int>(bench.range(0)));
    DriveTable table;
    table.mount('C', dir.root);
    DosState state(table);
    // Must follow the creation of the files, since adding entries renews the directory's time
    // stamp.
    fs::last_write_time(dir.root / "Wads",
                        fs::file_time_type::clock::now() - std::chrono::hours(1));
    // Ignoring case, the pattern fits the extension of every file created, so the result grows
    // with the directory.
    for (auto _ : bench) benchmark::DoNotOptimize(find(state, "C:\\WADS\\*.ZIP"));
}
BENCHMARK(BM_FindZip)->Arg(100)->Arg(2000);

// Needs no directory or drive: the same fixed string is parsed each time.
void BM_ParseMusic(benchmark::State& bench) {
    for (auto _ : bench)
        benchmark::DoNotOptimize(
            parse_music_macro("MB T180 O3 L8 C D E F G A B > C4 P8 < G E C4. MN L16 CDEFGAB"));
}
BENCHMARK(BM_ParseMusic);

}  // namespace

BENCHMARK_MAIN();
