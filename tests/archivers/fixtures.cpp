/*
 * Builds the archive tests' input and runs the tools under test on it. Deterministic bytes go to
 * files under src() and, under the same relative names, into sources_, so extracted output can be
 * compared with what went in. The sample archive is then zipped from those files into work(),
 * where pkzip and pkunzip also run.
 */
#include "fixtures.h"

#include <cstdint>

namespace zorpel::archive::testing {

std::string sample_bytes(std::size_t size, unsigned seed) {
    std::string bytes;
    bytes.reserve(size);
    // Unsigned arithmetic wraps, so a given size and seed yield the same bytes on every run.
    std::uint32_t state = seed * 2654435761u + 1;
    while (bytes.size() < size) {
        state = state * 1103515245u + 12345u;
        // Words from a small vocabulary compress like real lump data, not like noise.
        static const char* const words[] = {"THING ",           "LINEDEF ", "SECTOR ",
                                            "\x01\x02\x03\x04", "VERTEX ",  "SIDEDEF "};
        bytes += words[(state >> 16) % 6];
        bytes += static_cast<char>(state >> 24);
    }
    // The last word usually overshoots; cutting it gives exactly the size asked for.
    bytes.resize(size);
    return bytes;
}

void ArchiveTest::add_source(const std::string& relative, const std::string& bytes) {
    const std::filesystem::path path = src() / relative;
    std::filesystem::create_directories(path.parent_path());
    write_bytes(path, bytes);
    sources_[relative] = bytes;
}

void ArchiveTest::make_levels_zip() {
    add_source("ALPHA.WAD", sample_bytes(200000, 1));
    add_source("BETA.WAD", sample_bytes(50000, 2));
    add_source("readme.txt", "Two levels for DOOM II.\r\nPlay ALPHA first.\r\n");
    add_source("DEMO1.LMP", sample_bytes(3000, 3));
    add_source("maps/Long Level Name.wad", sample_bytes(10000, 4));
    add_source("stored.wad", sample_bytes(5000, 5));
    const std::string archive = (work() / "LEVELS.ZIP").string();
    // -r stores the directory entry "maps/" before the member inside it.
    zip(src(),
        {"-q", "-r", "-z", archive, "ALPHA.WAD", "BETA.WAD", "readme.txt", "DEMO1.LMP", "maps"},
        "Two levels\nand a demo\n");
    // A second run on the same archive adds this member with -0, uncompressed, so its data stays
    // 5000 bytes long.
    zip(src(), {"-q", "-0", archive, "stored.wad"});
}

RunResult ArchiveTest::pkunzip(const std::vector<std::string>& args, const RunOptions& options) {
    return run_in(work(), root(), tool_path("pkunzip"), args, options);
}

RunResult ArchiveTest::pkzip(const std::vector<std::string>& args, const RunOptions& options) {
    return run_in(work(), root(), tool_path("pkzip"), args, options);
}

// Walks the local file headers and returns the offset and compressed size of the member's data.
// With a 10-byte name and a 28-byte extra field, a header at 0 puts the data at 30 + 10 + 28 = 68.
ArchiveTest::DataSpan ArchiveTest::member_data(const std::filesystem::path& archive,
                                               const std::string& stored_name) {
    const std::string bytes = read_bytes(archive);
    const auto u16 = [&](std::size_t at) {
        return static_cast<std::size_t>(static_cast<unsigned char>(bytes[at]) |
                                        static_cast<unsigned char>(bytes[at + 1]) << 8);
    };
    const auto u32 = [&](std::size_t at) { return u16(at) | u16(at + 2) << 16; };
    for (std::size_t at = bytes.find("PK\x03\x04"); at != std::string::npos;
         at = bytes.find("PK\x03\x04", at + 4)) {
        const std::size_t name_length = u16(at + 26);
        // The whole stored name must match, so a mere prefix is passed over.
        if (bytes.compare(at + 30, name_length, stored_name) == 0)
            return {at + 30 + name_length + u16(at + 28), u32(at + 18)};
    }
    ADD_FAILURE() << stored_name << " not found in " << archive;
    return {};
}

}  // namespace zorpel::archive::testing
