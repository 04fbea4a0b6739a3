/*
 * Checks the search for a WAD's level marker, its rewriting in place and the choice of game from
 * the kinds of marker present. make_wad builds the input with a fixed layout: a 12-byte header, 40
 * bytes of data and, from byte 52, directory entries of 16 bytes with the name at +8. The offsets
 * expected in later tests rest on that layout. Each case writes its bytes to a file in a new
 * TempDir, runs the code on it and, where saving is involved, compares the file's bytes with those
 * from before.
 */
#include "rules/wad.h"

#include <gtest/gtest.h>

#include <optional>

#include "rules/launch_game.h"
#include "support/temp_dir.h"

namespace zorpel::launcher {
namespace {

using zorpel::testing::read_bytes;
using zorpel::testing::TempDir;
using zorpel::testing::write_bytes;

// Overwrites four bytes in place, lowest first: 0x80000000 becomes 00 00 00 80. The string must
// already reach to at + 4, as nothing is appended.
void put_le32(std::string& bytes, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xff);
}

// A small PWAD: header, a data area, then the directory with the given
// entry names (each entry's data offset and size are filled in).
std::string make_wad(const std::vector<std::string>& names,
                     std::uint32_t header_count = 0xffffffff) {
    // The default header_count stands for the real number of names; another value lets the header
    // disagree with the directory.
    std::string bytes(12, '\0');
    bytes.replace(0, 4, "PWAD");
    bytes += std::string(40, '\x5a');  // lump data
    const std::uint32_t directory = static_cast<std::uint32_t>(bytes.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
        std::string entry(16, '\0');
        put_le32(entry, 0, 12 + static_cast<std::uint32_t>(i));
        put_le32(entry, 4, 3);
        // Replaces as many zero bytes as it puts in, so the entry stays 16 bytes long. Short names
        // keep their zero padding and long ones are cut at eight: "EXMAPLONG" is stored as
        // "EXMAPLON".
        entry.replace(8, std::min<std::size_t>(names[i].size(), 8), names[i].substr(0, 8));
        bytes += entry;
    }
    // Count and directory offset go to bytes 4 and 8 of the header. The offset is 52 for each WAD
    // built here; tests that need a bad one overwrite it afterwards.
    put_le32(bytes, 4,
             header_count == 0xffffffff ? static_cast<std::uint32_t>(names.size()) : header_count);
    put_le32(bytes, 8, directory);
    return bytes;
}

// The rule is loose: E first and M third is enough, so "EXMAP" counts, with episode 'X' and
// mission 'A'. The third case claims one entry in the header, yet the marker in the third entry is
// found.
TEST(WadLevel, FindsTheFirstMarkerByDirectoryOrder) {
    struct Case {
        const char* what;
        std::string bytes;
        std::string name;
        char episode, mission;
    };
    std::string partial_entry = make_wad({"THINGS", "E1M8"});
    // Leaves 15 of the 16 bytes of the E1M8 entry. Its name characters are all still there, so
    // only the check for a complete entry keeps it from being found.
    partial_entry.resize(partial_entry.size() - 1);  // the last entry is cut short
    const Case cases[] = {
        {"after textures and sounds",
         make_wad({"PLAYPAL", "TEXTURE1", "DSPISTOL", "E2M4", "THINGS", "E3M1"}), "E2M4", '2', '4'},
        {"any name with E first and M third", make_wad({"PNAMES", "EXMAP"}), "EXMAP", 'X', 'A'},
        {"the header's entry count is not consulted", make_wad({"THINGS", "LINEDEFS", "E1M9"}, 1),
         "E1M9", '1', '9'},
        {"a partial last entry is not read", partial_entry, "", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        write_bytes(dir / "LEVEL.WAD", c.bytes);
        const LevelMarkerResult result = find_level_marker(dir / "LEVEL.WAD");
        // An empty name in the table means that no marker is expected; the checks on a marker are
        // then skipped.
        if (c.name.empty()) {
            EXPECT_EQ(result.error, WadError::NoLevelMarker);
            continue;
        }
        ASSERT_TRUE(result.ok()) << result.message;
        EXPECT_EQ(result.marker.name, c.name);
        EXPECT_EQ(result.marker.episode, c.episode);
        EXPECT_EQ(result.marker.mission, c.mission);
        // The warp target carries the marker's two characters over as strings, without reading
        // them as numbers; 'X' and 'A' pass through as well.
        const WarpTarget target = warp_target(result.marker);
        EXPECT_EQ(target.episode, std::string(1, c.episode));
        EXPECT_EQ(target.mission, std::string(1, c.mission));
    }
}

TEST(WadLevel, ScansAManyEntryDirectory) {
    std::vector<std::string> names;
    // None of these names starts with E, so the search has to pass all 10000 entries before it
    // reaches the marker.
    for (int i = 0; i < 10000; ++i) names.push_back("LUMP" + std::to_string(i % 1000));
    names.push_back("E3M7");
    TempDir dir;
    write_bytes(dir / "BIG.WAD", make_wad(names));
    const LevelMarkerResult result = find_level_marker(dir / "BIG.WAD");
    ASSERT_TRUE(result.ok()) << result.message;
    EXPECT_EQ(result.marker.name, "E3M7");
    // The offset is that of the entry, not of the name 8 bytes further on: 52 + 160000 = 160052.
    EXPECT_EQ(result.marker.entry_offset, 52u + 16u * 10000u);
}

TEST(WadLevel, BadFilesGiveClearErrors) {
    struct Case {
        const char* what;
        std::string bytes;
        WadError error;
    };
    std::string outside = make_wad({"E1M1"});
    // The file is 68 bytes long, 52 plus one entry, so 69 lies outside. The at_end case below uses
    // 68 itself, which is accepted as an empty directory and gives NoLevelMarker instead.
    put_le32(outside, 8, static_cast<std::uint32_t>(outside.size() + 1));
    std::string negative = make_wad({"E1M1"});
    // Read as a signed number this offset would be negative and could slip past a check against
    // the file size alone.
    put_le32(negative, 8, 0x80000000u);
    std::string at_end = make_wad({"E1M1"});
    put_le32(at_end, 8, static_cast<std::uint32_t>(at_end.size()));
    const Case cases[] = {
        {"empty file", "", WadError::TooShortForHeader},
        {"shorter than the header", "PWAD\1\0\0\0\0\0\0", WadError::TooShortForHeader},
        {"directory past the end", outside, WadError::DirectoryOutsideFile},
        {"directory offset with the top bit set", negative, WadError::DirectoryOutsideFile},
        {"directory exactly at the end: no entries", at_end, WadError::NoLevelMarker},
        {"DOOM II levels are no markers", make_wad({"MAP01", "THINGS", "MAP02"}),
         WadError::NoLevelMarker},
        {"lower case does not count", make_wad({"e1m1"}), WadError::NoLevelMarker},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        write_bytes(dir / "BAD.WAD", c.bytes);
        const LevelMarkerResult found = find_level_marker(dir / "BAD.WAD");
        EXPECT_EQ(found.error, c.error);
        EXPECT_FALSE(found.message.empty());
        // Saving must fail with the same error as searching and leave the file as it was, even
        // though the new values are valid.
        const SaveResult saved = save_level_marker(dir / "BAD.WAD", "2", "7");
        EXPECT_EQ(saved.error, c.error);
        EXPECT_EQ(read_bytes(dir / "BAD.WAD"), c.bytes) << "nothing written";
    }
    TempDir dir;
    EXPECT_EQ(find_level_marker(dir / "NONE.WAD").error, WadError::CannotOpen);
    EXPECT_EQ(save_level_marker(dir / "NONE.WAD", "1", "1").error, WadError::CannotOpen);
    // A failed save must not leave a new, empty file behind.
    EXPECT_FALSE(std::filesystem::exists(dir / "NONE.WAD"));
    EXPECT_EQ(find_level_marker(dir.path()).error, WadError::CannotOpen);  // a directory
    write_bytes(dir / "D2.WAD", make_wad({"MAP01"}));
    const LevelMarkerResult weird = find_level_marker(dir / "D2.WAD");
    // Without a game argument MAP01 is no marker. The text is compared exactly, so rewording the
    // message breaks this test.
    EXPECT_EQ(weird.message, "Weird Wad!! No Level Info Found.");
}

TEST(WadLevels, BothKindsAreSeenWhereverTheyStand) {
    struct Case {
        const char* what;
        std::string bytes;
        WadError error;
        // Two flags: whether an ExMy marker was seen, then whether a MAPnn marker was seen.
        WadLevels levels;
        // 2 for maps only and 1 for episodes only. With both kinds or neither the directory does
        // not settle the game, so there is no value.
        std::optional<int> game;
    };
    const Case cases[] = {
        {"maps only", make_wad({"DSPISTOL", "MAP05", "THINGS"}), WadError::None, {false, true}, 2},
        {"episodes only", make_wad({"E2M4", "THINGS"}), WadError::None, {true, false}, 1},
        {"a map after an episode",
         make_wad({"E1M1", "THINGS", "MAP01"}),
         WadError::None,
         {true, true},
         std::nullopt},
        {"no level at all", make_wad({"DSPISTOL", "PLAYPAL"}), WadError::None, {}, std::nullopt},
        {"MAP33 is no map", make_wad({"MAP33", "MAP00"}), WadError::None, {}, std::nullopt},
        {"damaged", "PWAD", WadError::TooShortForHeader, {}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        write_bytes(dir / "K.WAD", c.bytes);
        const WadLevelsResult read = read_wad_levels(dir / "K.WAD");
        EXPECT_EQ(read.error, c.error);
        // The message is filled exactly when there is an error. A WAD without levels is no error
        // here, unlike in find_level_marker.
        EXPECT_EQ(read.ok(), read.message.empty());
        EXPECT_EQ(read.levels, c.levels);
        EXPECT_EQ(wad_game(read.levels), c.game);
    }
}

// For DOOM II a map marker wins even behind an episode marker: E1M1, MAP03 gives MAP03. The
// fallback works one way only, as DOOM does not accept MAP07 when there is no ExMy. A map name
// needs exactly two digits from 01 to 32, which rules out MAP1, MAP07X and MAP33.
TEST(WadLevel, DoomTwoTakesItsMapMarkerAndDoomItsEpisodeMarker) {
    struct Case {
        std::vector<std::string> names;
        LevelGame game;
        std::string name;  // "" = no marker
        int map;           // 0 = an E?M? marker
    };
    const Case cases[] = {
        {{"THINGS", "MAP07", "LINEDEFS"}, LevelGame::Doom2, "MAP07", 7},
        {{"MAP07", "THINGS"}, LevelGame::Doom, "", 0},
        {{"E1M1", "MAP03"}, LevelGame::Doom2, "MAP03", 3},
        {{"MAP03", "E2M2"}, LevelGame::Doom, "E2M2", 0},
        {{"E2M4", "THINGS"},
         LevelGame::Doom2,
         "E2M4",
         0},  // no map: the episode marker still counts
        {{"MAP00", "MAP33", "MAP1", "MAP07X", "MAPAB"}, LevelGame::Doom2, "", 0},
        {{"MAP33", "MAP32"}, LevelGame::Doom2, "MAP32", 32},
        {{"MAP01", "MAP02"}, LevelGame::Doom2, "MAP01", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.names.front() + (c.game == LevelGame::Doom2 ? " DOOM II" : " DOOM"));
        TempDir dir;
        write_bytes(dir / "LEVEL.WAD", make_wad(c.names));
        const LevelMarkerResult result = find_level_marker(dir / "LEVEL.WAD", c.game);
        if (c.name.empty()) {
            EXPECT_EQ(result.error, WadError::NoLevelMarker);
            continue;
        }
        ASSERT_TRUE(result.ok()) << result.message;
        EXPECT_EQ(result.marker.name, c.name);
        EXPECT_EQ(result.marker.map, c.map != 0);
        EXPECT_EQ(result.marker.map_number, c.map);
        if (c.map != 0) {
            // The warp number has no leading zero: MAP07 gives "7".
            EXPECT_EQ(warp_target(result.marker).mission, std::to_string(c.map));
        }
    }
}

// Blanks around the number are ignored and one digit is padded, so " 7 " gives MAP07. A number out
// of range or with other characters is refused, not cut: "123" does not become MAP12. The episode
// "3" passed along has no effect on a map marker.
TEST(WadLevel, SaveKeepsAMapMarkerAMapOfOneToThirtyTwo) {
    struct Case {
        std::string mission, new_name;  // "" = refused
    };
    const Case cases[] = {
        {"12", "MAP12"}, {" 7 ", "MAP07"}, {"32", "MAP32"}, {"01", "MAP01"}, {"33", ""},
        {"0", ""},       {"N/A", ""},      {"", ""},        {"7x", ""},      {"123", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("mission '" + c.mission + "'");
        TempDir dir;
        // E1M1 stands before MAP05, so a save that took the first marker of either kind would
        // change the wrong entry.
        const std::string before = make_wad({"PLAYPAL", "E1M1", "MAP05", "THINGS"});
        write_bytes(dir / "LEVEL.WAD", before);
        const SaveResult saved =
            save_level_marker(dir / "LEVEL.WAD", "3", c.mission, LevelGame::Doom2);
        const std::string after = read_bytes(dir / "LEVEL.WAD");
        if (c.new_name.empty()) {
            EXPECT_EQ(saved.error, WadError::BadMapNumber);
            EXPECT_EQ(saved.message, kBadMapNumberMessage);
            EXPECT_TRUE(after == before) << "nothing written";
            continue;
        }
        ASSERT_TRUE(saved.ok()) << saved.message;
        EXPECT_EQ(saved.new_name, c.new_name);
        std::string expected = before;
        // 52 + 2 * 16 + 8 = 92, the name of the third entry. Both names have five characters, so
        // the file keeps its length.
        expected.replace(52 + 2 * 16 + 8, 5, c.new_name);
        EXPECT_TRUE(after == expected) << "only the map's name changes; E1M1 stays";
    }
}

// Episode and mission each fill one character: "12" is cut to '1' and an empty value becomes a
// blank. For the name stored as "EXMAPLON" the first four bytes turn into "E1M9" and "PLON" stays.
TEST(WadLevel, SaveRewritesOnlyTheMarkersFourBytes) {
    struct Case {
        std::string old_name, episode, mission, new_name;
    };
    const Case cases[] = {
        {"E1M1", "2", "7", "E2M7"},
        {"E1M1", "3", "12", "E3M1"},  // one character each
        {"E1M1", "", "", "E M "},
        {"EXMAPLONG", "1", "9", "E1M9PLON"},  // entry names hold eight bytes
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.old_name + " -> " + c.new_name);
        TempDir dir;
        const std::string before = make_wad({"PLAYPAL", "COLORMAP", c.old_name, "E3M3"});
        write_bytes(dir / "LEVEL.WAD", before);
        const SaveResult saved = save_level_marker(dir / "LEVEL.WAD", c.episode, c.mission);
        ASSERT_TRUE(saved.ok()) << saved.message;
        EXPECT_EQ(saved.new_name, c.new_name);

        const std::string after = read_bytes(dir / "LEVEL.WAD");
        // Equal sizes are required before the loop, which indexes both strings with the same i.
        ASSERT_EQ(after.size(), before.size());
        const std::size_t name_at = 52 + 2 * 16 + 8;
        for (std::size_t i = 0; i < after.size(); ++i) {
            // Bytes 92 to 95 must hold the start of the new name; everything else, including the
            // E3M3 entry behind it, must be as before.
            if (i >= name_at && i < name_at + 4) {
                EXPECT_EQ(after[i], c.new_name[i - name_at]) << "byte " << i;
            } else {
                EXPECT_EQ(after[i], before[i]) << "byte " << i;
            }
        }
        // The rewritten name must still count as a marker, so it can be changed again. Even "E M "
        // does, with its E first and M third.
        const LevelMarkerResult again = find_level_marker(dir / "LEVEL.WAD");
        ASSERT_TRUE(again.ok());
        EXPECT_EQ(again.marker.name, c.new_name);
    }
}

}  // namespace
}  // namespace zorpel::launcher
