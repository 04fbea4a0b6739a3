/*
 * Checks how the levels of a WAD are listed, how they get their names and how much geometry is
 * read. Tests build WAD bytes in memory with WadWriter and pass them through levels_of, which
 * serves the string as a WadReader; entries then flattens the result into strings that can be
 * compared in list order. The three name parsers are also called directly on plain text. The test
 * of the overall geometry bound brings its own reader, which invents a huge file, and the last
 * test goes through a real file on disk.
 */
#include "rules/wad_levels.h"

#include <gtest/gtest.h>

#include "support/temp_dir.h"
#include "support/wad_writer.h"

namespace zorpel::launcher {
namespace {

using zorpel::testing::TempDir;
using zorpel::testing::WadWriter;

// Takes 0 to 99 and keeps the leading zero, so 7 gives "07" and 31 gives "31". From 100 on, the
// first character would no longer be a digit.
std::string two_digits(int n) {
    return std::string(1, static_cast<char>('0' + n / 10)) + static_cast<char>('0' + n % 10);
}

WadLevels levels_of(const std::string& bytes, LevelGame game = LevelGame::Doom2) {
    // The reader holds bytes by reference, which is enough because the string outlives the call
    // below.
    const WadReader read = [&bytes](std::uint64_t offset,
                                    std::uint64_t size) -> std::optional<std::string> {
        // substr throws when the offset is past the end, so that case returns an empty string
        // first. A size reaching too far needs no check, since substr cuts it at the end; a bad
        // range thus looks like a short read, not a failed one.
        if (offset > bytes.size()) return std::string();
        return bytes.substr(static_cast<std::size_t>(offset), static_cast<std::size_t>(size));
    };
    return read_wad_levels(read, bytes.size(), game);
}

// Keeps the order of the list, so comparing the result checks order as well as names. An entry is
// the marker alone, or the marker, a space and the name when one was found.
std::vector<std::string> entries(const WadLevels& levels) {
    std::vector<std::string> out;
    for (const WadLevel& level : levels.levels) out.push_back(level.entry());
    return out;
}

// A megawad's shape: 32 maps, their names in a MAPINFO after the levels,
// one name left out, one map named only by the WAD's DEHACKED.
TEST(WadLevels, ListsEveryMapOfA32MapWadWithItsMapinfoName) {
    WadWriter wad;
    wad.lump("PLAYPAL", std::string(768, '\0'));
    std::string mapinfo = "// names\n";
    for (int n = 1; n <= 32; ++n) {
        wad.level("MAP" + two_digits(n), {{0, 0}, {64, 0}}, {{0, 1, false}});
        // MAP07 is named nowhere and must show its bare marker. MAP31 is missing here too but gets
        // its name from the DEHACKED lump, where the "level 31: " in front is dropped, leaving
        // "Wolf".
        if (n != 7 && n != 31)
            mapinfo += "map MAP" + two_digits(n) + " \"Level " + std::to_string(n) + "\"\n{\n}\n";
    }
    wad.lump("MAPINFO", mapinfo);
    wad.lump("DEHACKED", "Patch File for DeHackEd v3.0\n[STRINGS]\nHUSTR_31 = level 31: Wolf\n");
    const WadLevels levels = levels_of(wad.bytes());
    ASSERT_TRUE(levels.ok()) << levels.message;
    // Must stop the test on failure, because the fixed indexes below need all 32 levels. Index n -
    // 1 holds map n, as the levels were written in number order.
    ASSERT_EQ(levels.levels.size(), 32u);
    EXPECT_EQ(levels.levels.front().entry(), "MAP01 Level 1");
    EXPECT_EQ(levels.levels[6].entry(), "MAP07");
    EXPECT_EQ(levels.levels[19].entry(), "MAP20 Level 20");
    EXPECT_EQ(levels.levels[30].entry(), "MAP31 Wolf");
    EXPECT_EQ(levels.levels.back().entry(), "MAP32 Level 32");
    EXPECT_EQ(levels.levels[4].geometry.lines.size(), 1u);
}

TEST(WadLevels, ChoosesTheMarkersOfTheConfiguredGame) {
    const std::string both = WadWriter()
                                 .level("E1M2", {}, {})
                                 .level("MAP03", {}, {})
                                 .level("E1M1", {}, {})
                                 .lump("MAP01")  // a lone marker counts as well
                                 .lump("EXMAP")  // neither kind
                                 .lump("MAP00")
                                 .lump("E0M1")
                                 .bytes();
    // The list follows the directory, not the numbers: MAP03 stands before MAP01. MAP00 and E0M1
    // are left out because numbering starts at 1.
    EXPECT_EQ(entries(levels_of(both, LevelGame::Doom2)),
              (std::vector<std::string>{"MAP03", "MAP01"}));
    EXPECT_EQ(entries(levels_of(both, LevelGame::Doom)),
              (std::vector<std::string>{"E1M2", "E1M1"}));
    // DOOM II without MAPnn falls back to ExMy, as the first-marker scan does.
    const std::string episodes = WadWriter().level("E2M4", {}, {}).bytes();
    EXPECT_EQ(entries(levels_of(episodes, LevelGame::Doom2)), (std::vector<std::string>{"E2M4"}));
    // A replaced level keeps its place and takes the later contents.
    const std::string twice = WadWriter()
                                  .level("MAP02", {}, {})
                                  .level("MAP05", {}, {})
                                  .level("MAP02", {{0, 0}, {8, 8}}, {{0, 1, true}})
                                  .bytes();
    const WadLevels replaced = levels_of(twice);
    EXPECT_EQ(entries(replaced), (std::vector<std::string>{"MAP02", "MAP05"}));
    // The first MAP02 has no lines and the second has one, two-sided, so this count and flag can
    // come only from the later copy.
    ASSERT_EQ(replaced.levels[0].geometry.lines.size(), 1u);
    EXPECT_TRUE(replaced.levels[0].geometry.lines[0].two_sided);
}

TEST(WadLevels, NamesFromEachKindOfLump) {
    // Each row feeds one parser a text and compares its complete result, so a name too many fails
    // as well as one missing. Markers come out in upper case whatever the text uses: "e1m2" gives
    // E1M2. Hexen's plain numbers are padded, 1 to MAP01, and 100 is dropped. In the DEHACKED row
    // HUSTR_1 wins although PHUSTR_1 stands before it, number 33 names no map, and a backslash at
    // a line's end joins the next line without its indent, giving "Long Name".
    struct Case {
        const char* what;
        LevelNames (*parse)(std::string_view);
        std::string text;
        LevelNames names;
    };
    // clang-format off
    const Case cases[] = {
        {"UMAPINFO blocks", &umapinfo_names,
         "map MAP01\n{\n  levelname = \"The Gate\"\n  music = \"D_RUNNIN\"\n}\n"
         "MAP e1m2 { next = \"E1M3\" LevelName=\"Nuclear \\\"Plant\\\"\" }\n"
         "map MAP03 { levelpic = \"WILV02\" }",
         {{"MAP01", "The Gate"}, {"E1M2", "Nuclear \"Plant\""}}},
        {"UMAPINFO: a levelname outside a map block names nothing", &umapinfo_names,
         "levelname = \"Lost\"\nmap MAP04 { episode = \"M_EPI1\", \"Hell\", \"h\" }", {}},
        {"ZDoom MAPINFO, comments and a lookup", &mapinfo_names,
         "// map MAP09 \"Commented\"\nmap MAP01 \"Entryway\" { next = \"MAP02\" }\n"
         "/* map MAP10 \"Block comment\" */\nmap map02 lookup \"HUSTR_2\"\nMAP E1M1 \"Hangar\"",
         {{"MAP01", "Entryway"}, {"E1M1", "Hangar"}}},
        {"Hexen MAPINFO numbers its maps", &mapinfo_names,
         "; Hexen\nmap 1 \"WINNOWING HALL\"\nwarptrans 1\nmap 12 \"SEVEN PORTALS\"\nmap 100 \"Too far\"",
         {{"MAP01", "WINNOWING HALL"}, {"MAP12", "SEVEN PORTALS"}}},
        {"DEHACKED strings, HUSTR before PHUSTR and THUSTR", &dehacked_names,
         "Patch File for DeHackEd v3.0\r\n[CODEPTR]\r\nHUSTR_9 = not strings\r\n[STRINGS]\r\n"
         "PHUSTR_1 = level 1: congo\r\nHUSTR_1 = level 1: entryway\r\nTHUSTR_2 = level 2: human bbq\r\n"
         "HUSTR_E1M1 = E1M1: Hangar\r\nHUSTR_33 = level 33: none\r\nHUSTR_3 = Long \\\r\n  Name\r\n"
         "# HUSTR_4 = comment\r\n[PARS]\r\nHUSTR_5 = after the section\r\n",
         {{"MAP01", "entryway"}, {"MAP02", "human bbq"}, {"E1M1", "Hangar"}, {"MAP03", "Long Name"}}},
    };
    // clang-format on
    for (const Case& c : cases) {
        // Adds the row's description to a failure, which would otherwise not tell which text was
        // parsed.
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.parse(c.text), c.names);
    }
}

// The sources are combined level by level. MAP01 is named by all three lumps and takes the
// UMAPINFO name; MAP02 is missing from the other two, so its DEHACKED name still counts.
TEST(WadLevels, UmapinfoNamesBeforeMapinfoAndDehacked) {
    const std::string bytes = WadWriter()
                                  .level("MAP01", {}, {})
                                  .level("MAP02", {}, {})
                                  .lump("DEHACKED",
                                        "[STRINGS]\nHUSTR_1 = level 1: deh\n"
                                        "HUSTR_2 = level 2: deh two\n")
                                  .lump("MAPINFO", "map MAP01 \"zdoom\"\n")
                                  .lump("UMAPINFO", "map MAP01 { levelname = \"umapinfo\" }")
                                  .bytes();
    EXPECT_EQ(entries(levels_of(bytes)),
              (std::vector<std::string>{"MAP01 umapinfo", "MAP02 deh two"}));
}

TEST(WadLevels, OddBytesGiveAResultAndLumpsOverTheBoundAreSkipped) {
    // A MAPINFO over the bound names nothing; the level still shows.
    std::string big = "map MAP01 \"Too big\"\n";
    // One byte over the bound, padded with blanks. The map line in front stays well formed, so
    // only the size can keep its name out.
    big.resize(kMaxLevelInfoBytes + 1, ' ');
    EXPECT_EQ(entries(levels_of(WadWriter().level("MAP01", {}, {}).lump("MAPINFO", big).bytes())),
              (std::vector<std::string>{"MAP01"}));

    // Linedefs naming vertexes that do not exist are left out.
    const WadLevels bad_lines =
        levels_of(WadWriter().level("E1M1", {{0, 0}}, {{0, 5, false}, {0, 0, false}}).bytes(),
                  LevelGame::Doom);
    ASSERT_EQ(bad_lines.levels.size(), 1u);
    // With a single vertex, number 5 does not exist and that line goes. The line from vertex 0 to
    // vertex 0 has valid ends and stays, although it has no length.
    EXPECT_EQ(bad_lines.levels[0].geometry.lines.size(), 1u);

    // Unclosed strings, blocks and comments.
    EXPECT_TRUE(umapinfo_names("map MAP01 { levelname = \"open").empty());
    EXPECT_TRUE(mapinfo_names("map MAP01 /* \"x\"").empty());

    // A directory pointing past the end, and a header cut short.
    std::string outside = WadWriter().level("MAP01", {}, {}).bytes();
    // Byte 8 of the header holds the directory's offset.
    WadWriter::set32(outside, 8, 0x7fffffff);
    EXPECT_EQ(levels_of(outside).error, WadError::DirectoryOutsideFile);
    EXPECT_EQ(levels_of("PWAD").error, WadError::TooShortForHeader);

    // Lump offsets and sizes pointing anywhere: no crash, the markers listed.
    std::string wild = WadWriter().level("MAP01", {{1, 1}}, {}).lump("MAPINFO", "x").bytes();
    // Walks the last 96 bytes as six directory entries of 16 bytes. Offset and size are
    // overwritten at +0 and +4, while the name at +8 stays, so the marker can still be found. The
    // two values add up to more than 32 bits can hold.
    for (std::size_t at = wild.size() - 6 * 16; at < wild.size(); at += 16) {
        WadWriter::set32(wild, at, 0xfffffff0);
        WadWriter::set32(wild, at + 4, 0xffffff00);
    }
    EXPECT_EQ(entries(levels_of(wild)), (std::vector<std::string>{"MAP01"}));
}

// 40 levels of nearly 1 MB of LINEDEFS each, served by a reader that makes
// the bytes up: the levels past kMaxWadGeometryBytes in all have no lines.
TEST(WadLevels, TheGeometryOfOneWadIsBoundedAsAWhole) {
    constexpr int kLevels = 40;
    constexpr std::uint32_t kLineBytes = 1000000, kVertexBytes = 4;
    std::string directory;
    for (int n = 1; n <= kLevels; ++n) {
        const std::string names[] = {"MAP" + two_digits(n), "LINEDEFS", "VERTEXES"};
        const std::uint32_t sizes[] = {0, kLineBytes, kVertexBytes};
        for (int i = 0; i < 3; ++i) {
            // All lumps share this offset, far from the header at 0 and the directory at 12, so
            // the reader below can tell the kinds of read apart. It also lies inside the claimed
            // file size of 4 GiB.
            WadWriter::put32(directory, 1u << 30);  // data: made up below
            WadWriter::put32(directory, sizes[i]);
            std::string name = names[i];
            name.resize(8, '\0');
            directory += name;
        }
    }
    std::string header = "PWAD";
    // Three entries a level make 120, stored right behind the 12-byte header.
    WadWriter::put32(header, kLevels * 3);
    WadWriter::put32(header, 12);
    const std::uint64_t file_size = std::uint64_t{1} << 32;
    const WadReader read = [&](std::uint64_t offset,
                               std::uint64_t size) -> std::optional<std::string> {
        if (offset == 0) return header;
        if (offset == 12) return directory.substr(0, static_cast<std::size_t>(size));
        // Lumps are told apart by size alone, so kVertexBytes and kLineBytes must stay different.
        if (size == kVertexBytes) return std::string(4, '\0');      // one vertex at 0, 0
        // Bytes of 0xff give vertex numbers that the single vertex cannot satisfy. The first
        // 14-byte record is zeroed and joins vertex 0 to itself, so a level that was read has
        // exactly one line.
        std::string lines(static_cast<std::size_t>(size), '\xff');  // lines of no vertex ...
        lines.replace(0, 14, std::string(14, '\0'));                // ... but the first
        return lines;
    };
    const WadLevels levels = read_wad_levels(read, file_size, LevelGame::Doom2);
    ASSERT_EQ(levels.levels.size(), static_cast<std::size_t>(kLevels));
    // Whole levels that fit in the bound, each costing 1000004 bytes for lines and vertex
    // together.
    const std::size_t within = kMaxWadGeometryBytes / (kLineBytes + kVertexBytes);
    // If all 40 levels fitted, the loop below would never see a level without lines and would
    // prove nothing about the bound.
    ASSERT_LT(within, static_cast<std::size_t>(kLevels));
    for (std::size_t i = 0; i < levels.levels.size(); ++i) {
        SCOPED_TRACE(levels.levels[i].marker);
        // Levels past the bound lose their lines but stay in the list, as the size check above
        // requires.
        EXPECT_EQ(levels.levels[i].geometry.lines.size(), i < within ? 1u : 0u);
    }
}

// The overload that takes a path gives the same kind of list, and reports a missing file through
// the error field.
TEST(WadLevels, ReadsAFile) {
    TempDir dir;
    dir.write("LEVELS.WAD", WadWriter().level("MAP01", {}, {}).level("MAP02", {}, {}).bytes());
    EXPECT_EQ(entries(read_wad_levels(dir / "LEVELS.WAD", LevelGame::Doom2)),
              (std::vector<std::string>{"MAP01", "MAP02"}));
    EXPECT_EQ(read_wad_levels(dir / "MISSING.WAD", LevelGame::Doom2).error, WadError::CannotOpen);
}

}  // namespace
}  // namespace zorpel::launcher
