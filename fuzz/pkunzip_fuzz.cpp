// pkunzip's reading of an archive: open, list, name the members, and
// extract each one that is small enough into a scratch directory.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>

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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace zorpel::archive;
    const zorpel::fuzz::MemoryFile file(data, size);
    // Failing to get a memory file says nothing about the input, so the input is passed over.
    if (!file.ok()) return 0;
    Outcome<ZipArchive> archive = ZipArchive::open(file.path(), OpenMode::Read);
    if (!archive) return 0;
    Outcome<std::vector<MemberInfo>> members = read_members(*archive);
    if (!members) return 0;
    (void)format_listing("C:\\WADS\\FUZZ.ZIP", archive->comment(), *members);
    std::vector<std::string> stored;
    for (const MemberInfo& member : *members) {
        stored.push_back(member.stored_name);
        // A DOS name is either valid in the 8.3 form or contains a tilde, the mark of a shortened
        // name.
        if (!zorpel::dos::is_valid_short_name(member.dos_name) &&
            member.dos_name.find('~') == std::string::npos)
            __builtin_trap();
    }
    // The result has to match its input entry for entry, whatever names the archive holds,
    // duplicates included.
    if (assign_dos_names(stored).size() != stored.size()) __builtin_trap();
    // Every member is written to this one path, so names inside the archive have no say in where
    // the data goes.
    const std::filesystem::path target = scratch() / "MEMBER.WAD";
    for (const MemberInfo& member : *members) {
        // A declared length beyond this is refused by pkunzip before reading.
        if (member.length > (1u << 20)) continue;
        (void)extract_to_file(*archive, member, target, "MEMBER.WAD");
        // Extraction may have failed and left no file. The error_code form keeps remove from
        // throwing, and the path is free for the next member.
        std::error_code error;
        std::filesystem::remove(target, error);
    }
    return 0;
}
