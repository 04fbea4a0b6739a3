// The DOS path canonicaliser, over a small drive of real directories:
// whatever the path, the answer is a path on a mapped drive or an error.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string_view>

#include "zorpel/dos/state.h"

namespace {

// Built on the first call and shared by every later input, so the files are made once per process.
// Two of the names do not fit the 8.3 form and the case is mixed, which brings name mapping into
// play.
zorpel::dos::DosState& drive_state() {
    static zorpel::dos::DosState state = [] {
        char pattern[] = "/tmp/zorpel-fuzz-XXXXXX";
        // mkdtemp writes the final name into its argument, hence the array instead of a string
        // literal.
        const std::filesystem::path root = ::mkdtemp(pattern);
        for (const char* dir : {"c/DOOM", "c/WADS/Long Directory Name", "c/WADS/maps", "d"})
            std::filesystem::create_directories(root / dir);
        for (const char* file : {"c/DOOM/zorpel3.cfg", "c/WADS/LEVELS.ZIP",
                                 "c/WADS/long archive name.zip", "c/WADS/maps/E1M1.WAD"})
            std::ofstream(root / file) << "x";
        zorpel::dos::DriveTable table;
        table.mount('C', root / "c");
        table.mount('D', root / "d");
        // The change of directory gives relative paths such as maps/E1M1.WAD a start other than
        // the root.
        zorpel::dos::DosState made(table);
        (void)made.change_directory("C:\\WADS");
        return made;
    }();
    return state;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace zorpel::dos;
    const std::string_view path(reinterpret_cast<const char*>(data), size);
    const DosState& state = drive_state();
    for (const Lookup lookup : {Lookup::Existing, Lookup::Creatable}) {
        const auto resolved = state.resolve(path, lookup);
        // An error is an acceptable answer for any input.
        if (!resolved) continue;
        const std::string& dos_path = resolved->dos_path;
        // Devices need no drive prefix. Other answers have at least the three characters of C:\,
        // and the length is tested first because the indexing after it relies on that.
        if (resolved->device == Device::None &&
            (dos_path.size() < 3 || (dos_path[0] != 'C' && dos_path[0] != 'D') ||
             dos_path.compare(1, 2, ":\\") != 0))
            __builtin_trap();
    }
    return 0;
}
