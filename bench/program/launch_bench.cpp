// The launcher's own archive work, measured through the whole program: a
// headless application with every form registered, drive C: on a temporary
// directory, the real interpreter and pkunzip beside this binary.
//
//   BM_LaunchToGameStart   Launch pressed with a single WAD of 20 MB chosen,
//                          until the game's start is recorded (extraction,
//                          hand-off batch and the prepared exec included)
//   BM_UnzipSameMember     Info-ZIP's `unzip -o` of that member, for scale
//   BM_ListAndParse100     ListArchive + ParseListing of an archive of 100 members
//                          (multi-WAD mode: no level detection of the pick)
//   BM_UnzipList100        Info-ZIP's `unzip -v` of that archive, for scale
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>

#include "app/program_forms.h"
#include "support/temp_dir.h"
#include "ui/archive_members.h"
#include "ui/dos_file_system.h"
#include "ui/program.h"
#include "zorpel/dos/state.h"
#include "zorpel/forms/form.h"
#include "zorpel/forms/headless.h"

namespace {

namespace fs = std::filesystem;
using namespace zorpel;

constexpr std::size_t kBigWadBytes = 20u << 20;

// WAD-like bytes: a header, then map lumps' worth of words and noise that
// compress about as well as real levels do.
std::string wad_bytes(std::size_t size) {
    std::string bytes = "PWAD";
    bytes.append(8, '\0');
    std::uint32_t state = 12345;
    static const char* const words[] = {"THINGS\0\0", "LINEDEFS", "SECTORS\0", "\x10\x00\x20\x00",
                                        "VERTEXES"};
    while (bytes.size() < size) {
        state = state * 1103515245u + 12345u;
        bytes += words[(state >> 16) % 5];
        bytes += static_cast<char>(state >> 24);
        bytes += static_cast<char>(state >> 8);
    }
    bytes.resize(size);
    return bytes;
}

void write_file(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

void shell(const std::string& command) {
    if (std::system(command.c_str()) != 0) throw std::runtime_error("failed: " + command);
}

dos::DriveTable drive_c(const fs::path& root) {
    dos::DriveTable drives;
    drives.mount('C', root);
    return drives;
}

// One program over a drive C: with C:\DOOM (DOOM.EXE, current) and C:\WADS
// holding BIG.ZIP (BIG.WAD, 20 MB) and HUNDRED.ZIP (100 members).
class Bench {
  public:
    Bench() : root_(make_root(dir_)), dos_(drive_c(root_)), program_(headless_.app, dos_) {
        fs::create_directories(root_ / "DOOM");
        write_file(root_ / "DOOM/DOOM.EXE", "#!/bin/sh\nexit 0\n");
        fs::permissions(root_ / "DOOM/DOOM.EXE", fs::perms::owner_all);
        const fs::path stage = root_ / "stage";
        write_file(stage / "BIG.WAD", wad_bytes(kBigWadBytes));
        shell("cd '" + stage.string() + "' && zip -q -X ../WADS/BIG.ZIP BIG.WAD && rm BIG.WAD");
        std::string names;
        for (int i = 0; i < 100; ++i) {
            const std::string name =
                "MEMBER" + std::to_string(100 + i).substr(1) + (i % 3 ? ".TXT" : ".WAD");
            write_file(stage / name, "member " + std::to_string(i) + "\r\n");
            names += " " + name;
        }
        shell("cd '" + stage.string() + "' && zip -q -X ../WADS/HUNDRED.ZIP" + names);
        fs::remove_all(stage);

        if (!dos_.change_directory("C:\\DOOM")) throw std::runtime_error("no C:\\DOOM");
        headless_.app.set_file_system(std::make_shared<ui::DosFileSystemView>(dos_));
        program_.exec_game = [this](const dos::PreparedExec&) {
            ++games_;
            return dos::Status{};
        };
        app::register_program_forms(program_);
        program_.values.DoomVersion = 1;
        program_.values.DoomPath = "C:\\DOOM";
        program_.values.WadPath = "C:\\WADS";
        program_.values.ScreenLines = "50";
        forms::Form& z = launcher();
        z.dir_list("DirectoryBox").set_path("C:\\WADS");
        z.show();
        headless_.run_until_idle();
    }

    forms::Form& launcher() { return headless_.app.form("Zipcont"); }

    // The single WAD chosen from BIG.ZIP, as after the listing's pick.
    void choose_big_wad() {
        forms::Form& z = launcher();
        z.label("lblFileName").set_caption("BIG.ZIP");
        program_.single_wad_archive = "BIG.ZIP";
        z.label("lblWadBox").set_caption("BIG.WAD");  // the level detection runs once here
    }

    // Launch as the button's click runs it; the files of the last launch go first.
    void launch() {
        fs::remove(root_ / "DOOM/BIG.WAD");
        fs::remove(root_ / "DOOM/_zorpel_.bat");
        launcher().button("cmdLaunch").on_click();
    }

    zorpel::testing::TempDir dir_;
    fs::path root_;
    forms::Headless headless_;
    dos::DosState dos_;
    ui::Program program_;
    int games_ = 0;

  private:
    static fs::path make_root(const zorpel::testing::TempDir& dir) {
        dir.dir("WADS");
        return dir.path();
    }
};

Bench& bench() {
    static Bench instance;
    return instance;
}

void BM_LaunchToGameStart(benchmark::State& state) {
    Bench& b = bench();
    b.choose_big_wad();
    const int before = b.games_;
    for (auto _ : state) b.launch();
    if (b.games_ - before != static_cast<int>(state.iterations()))
        state.SkipWithError("the game was not started");
    if (fs::file_size(b.root_ / "DOOM/BIG.WAD") != kBigWadBytes)
        state.SkipWithError("BIG.WAD not extracted whole");
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kBigWadBytes));
}
BENCHMARK(BM_LaunchToGameStart)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_UnzipSameMember(benchmark::State& state) {
    Bench& b = bench();
    const fs::path out = b.root_ / "unzip-out";
    fs::create_directories(out);
    const std::string command = "unzip -o -qq '" + (b.root_ / "WADS/BIG.ZIP").string() +
                                "' BIG.WAD -d '" + out.string() + "'";
    for (auto _ : state) {
        fs::remove(out / "BIG.WAD");
        shell(command);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kBigWadBytes));
}
BENCHMARK(BM_UnzipSameMember)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ListAndParse100(benchmark::State& state) {
    Bench& b = bench();
    forms::Form& z = b.launcher();
    z.label("lblFileName").set_caption("HUNDRED.ZIP");
    // In multi-WAD mode the WAD pick only sets the label: the level
    // detection a single-WAD pick starts is not part of the listing.
    b.program_.flags.MultiWad = true;
    for (auto _ : state) {
        if (launcher::ListArchive(b.program_, "HUNDRED.ZIP")) launcher::ParseListing(b.program_);
    }
    if (z.list_box("ZipList").list_count() != 100)
        state.SkipWithError("the listing did not give 100 members");
}
BENCHMARK(BM_ListAndParse100)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_UnzipList100(benchmark::State& state) {
    Bench& b = bench();
    const std::string command =
        "unzip -v '" + (b.root_ / "WADS/HUNDRED.ZIP").string() + "' >/dev/null";
    for (auto _ : state) shell(command);
}
BENCHMARK(BM_UnzipList100)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
