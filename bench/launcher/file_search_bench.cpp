// Costs of finding an archive in the file box of a large WAD directory, per
// key, against the DOS layer's listing of the same directory (what every
// reload of the box costs): a search that matches only the last archive, the
// filter over every archive, and the orders by date and by size.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "launcher/file_search.h"
#include "zorpel/dos/dos.h"

namespace {

namespace fs = std::filesystem;
using zorpel::launcher::FileBoxEntry;
using zorpel::launcher::FileCatalog;
using zorpel::launcher::FileOrder;

// n archives, half with long names; the last one alone holds "needle".
struct Archives {
    explicit Archives(int n) {
        for (int i = 0; i < n; ++i) {
            FileBoxEntry e;
            const std::string number = std::to_string(100000 + i);
            e.dos_name = i % 2 ? "LEVELP~" + number.substr(1) + ".ZIP" : "L" + number + ".ZIP";
            e.long_name = i % 2 ? "Level Pack Number " + number + ".zip" : e.dos_name;
            if (i == n - 1) e.long_name = "The needle.zip";
            e.mtime_ns = (i * 7919) % n;
            e.size = static_cast<std::uint64_t>((i * 104729) % n);
            names.push_back(e.dos_name);
            entries.push_back(std::move(e));
        }
        std::sort(names.begin(), names.end());
        catalog = FileCatalog(entries);
    }
    std::vector<FileBoxEntry> entries;
    std::vector<std::string> names;
    FileCatalog catalog;
};

void BM_SearchKey(benchmark::State& bench) {
    const Archives a(static_cast<int>(bench.range(0)));
    for (auto _ : bench) benchmark::DoNotOptimize(a.catalog.next_match(a.names, 0, "needle"));
    bench.SetItemsProcessed(bench.iterations() * bench.range(0));
}
BENCHMARK(BM_SearchKey)->Arg(1000)->Arg(10000);

void BM_FilterKey(benchmark::State& bench) {
    const Archives a(static_cast<int>(bench.range(0)));
    const std::string search = "pack";
    for (auto _ : bench)
        benchmark::DoNotOptimize(a.catalog.arrange(a.names, FileOrder::Name, &search));
    bench.SetItemsProcessed(bench.iterations() * bench.range(0));
}
BENCHMARK(BM_FilterKey)->Arg(1000)->Arg(10000);

void BM_OrderByDate(benchmark::State& bench) {
    const Archives a(static_cast<int>(bench.range(0)));
    for (auto _ : bench)
        benchmark::DoNotOptimize(a.catalog.arrange(a.names, FileOrder::Date, nullptr));
    bench.SetItemsProcessed(bench.iterations() * bench.range(0));
}
BENCHMARK(BM_OrderByDate)->Arg(1000)->Arg(10000);

// The peer: the listing the box reads at each reload, from the name cache.
void BM_ListZipsCached(benchmark::State& bench) {
    std::string pattern = (fs::temp_directory_path() / "zorpel-bench-XXXXXX").string();
    const fs::path root = mkdtemp(pattern.data());
    fs::create_directories(root / "Wads");
    for (int i = 0; i < bench.range(0); ++i)
        std::ofstream(root / "Wads" / ("Level Pack Number " + std::to_string(i) + ".zip")) << "x";
    fs::last_write_time(root / "Wads", fs::file_time_type::clock::now() - std::chrono::hours(1));
    // A listing kept for the next run goes with the directory, not to the home.
    setenv("XDG_CACHE_HOME", (root / "cache").c_str(), 1);
    zorpel::dos::DriveTable table;
    table.mount('C', root);
    zorpel::dos::DosState state(table);
    for (auto _ : bench)
        benchmark::DoNotOptimize(zorpel::dos::list_files(state, "C:\\WADS", "*.ZIP"));
    bench.SetItemsProcessed(bench.iterations() * bench.range(0));
    fs::remove_all(root);
}
BENCHMARK(BM_ListZipsCached)->Arg(1000)->Arg(10000);

}  // namespace

BENCHMARK_MAIN();
