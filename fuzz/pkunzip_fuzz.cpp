// pkunzip's reading of an archive: open, list, name the members, and
// extract each one that is small enough into a scratch directory; and the
// listing's windows of a large directory, cut to one member each so that
// any archive has several.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <optional>

#include "archivers/src/directory_windows.h"
#include "archivers/src/read_source.h"
#include "memory_file.h"
#include "zorpel/archive/extract.h"
#include "zorpel/archive/member_names.h"
#include "zorpel/archive/members.h"
#include "zorpel/archive/zip_archive.h"
#include "zorpel/dos/names.h"

namespace {

// The directory is made on first use and shared by all inputs of the process.
const std::filesystem::path& scratch() {
    static const std::filesystem::path dir = [] {
        char pattern[] = "/tmp/zorpel-fuzz-XXXXXX";
        return std::filesystem::path(::mkdtemp(pattern));
    }();
    return dir;
}

// Every window is a run of members inside the directory, and libzip takes
// or refuses the archive a window makes without harm.
void check_windows(const std::filesystem::path& path) {
    using namespace zorpel::archive;
    const std::optional<DirectoryLayout> layout = directory_windows(path, 1);
    if (!layout) return;
    zip_uint64_t previous_end = layout->windows.front().start;
    for (const DirectoryWindow& window : layout->windows) {
        if (window.start != previous_end || window.end <= window.start || window.members != 1)
            __builtin_trap();
        previous_end = window.end;
        zip_source_t* source =
            open_read_source(path, window.end, window_end_record(*layout, window));
        if (source == nullptr) continue;
        zip_t* zip = zip_open_from_source(source, ZIP_RDONLY, nullptr);
        if (zip == nullptr) {
            zip_source_free(source);
            continue;
        }
        zip_discard(zip);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace zorpel::archive;
    const zorpel::fuzz::MemoryFile file(data, size);
    if (!file.ok()) return 0;
    check_windows(file.path());
    Outcome<ZipArchive> archive = ZipArchive::open(file.path(), OpenMode::Read);
    if (!archive) return 0;
    Outcome<std::vector<MemberInfo>> members = read_members(*archive);
    if (!members) return 0;
    (void)format_listing("C:\\WADS\\FUZZ.ZIP", archive->comment(), *members);
    std::vector<std::string> stored;
    for (const MemberInfo& member : *members) {
        stored.push_back(member.stored_name);
        if (!zorpel::dos::is_valid_short_name(member.dos_name) &&
            member.dos_name.find('~') == std::string::npos)
            __builtin_trap();
    }
    if (assign_dos_names(stored).size() != stored.size()) __builtin_trap();
    const std::filesystem::path target = scratch() / "MEMBER.WAD";
    for (const MemberInfo& member : *members) {
        // A declared length beyond this is refused by pkunzip before reading.
        if (member.length > (1u << 20)) continue;
        (void)extract_to_file(*archive, member, target, "MEMBER.WAD");
        std::error_code error;
        std::filesystem::remove(target, error);
    }
    return 0;
}
