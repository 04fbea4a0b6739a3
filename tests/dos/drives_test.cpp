/*
 * Tests how drive letters map to host directories and how DosState resolves DOS paths through that
 * table. The table is built from mapping text or by mount calls, then handed to a state that adds
 * a current drive and directory. The error cases pin down which failure is reported for each kind
 * of bad path.
 */
#include <gtest/gtest.h>

#include "support/temp_dir.h"
#include "zorpel/dos/state.h"

namespace zorpel::dos {
namespace {

using zorpel::testing::TempDir;

TEST(DriveTable, ParsesMappings) {
    // The text is untidy on purpose: blanks around entries, lower-case letters, a trailing slash
    // and an empty entry between two semicolons. Parsing normalises these, but the root "/" keeps
    // its slash. The normalised text must parse back to an equal table.
    auto table = DriveTable::parse(" C=/srv/dos/c ; d:=/srv/games/;;e=/ ");
    ASSERT_TRUE(table) << table.message();
    EXPECT_EQ(table->letters(), (std::vector<char>{'C', 'D', 'E'}));
    EXPECT_EQ(table->find('c')->host_root, "/srv/dos/c");
    EXPECT_EQ(table->find('D')->host_root, "/srv/games");
    EXPECT_EQ(table->find('E')->host_root, "/");
    EXPECT_EQ(table->to_mapping_text(), "C=/srv/dos/c;D=/srv/games;E=/");
    EXPECT_EQ(*DriveTable::parse(table->to_mapping_text()), *table);
}

TEST(DriveTable, RejectsBadMappings) {
    for (const char* design : {"C", "1=/x", "CD=/x", "C=relative/dir", "C="}) {
        auto table = DriveTable::parse(design);
        ASSERT_FALSE(table) << design;
        EXPECT_EQ(table.error(), DosError::InvalidName) << design;
    }
}

TEST(DriveTable, DefaultIsHostRootOnC) {
    DosState state;
    EXPECT_EQ(state.drives().letters(), std::vector<char>{'C'});
    EXPECT_EQ(state.current_directory(), "C:\\");
    auto etc = state.resolve("C:\\ETC");
    ASSERT_TRUE(etc) << etc.message();
    EXPECT_EQ(etc->host_path, "/etc");
    EXPECT_TRUE(etc->is_directory);
}

TEST(DriveTable, DeepestRootHoldsHostPath) {
    DriveTable table;
    table.mount('C', "/");
    table.mount('D', "/srv/games");
    std::filesystem::path below;
    EXPECT_EQ(table.drive_for_host("/srv/games/doom/wads", &below), 'D');
    EXPECT_EQ(below, "doom/wads");
    // Roots match by whole path components: /srv/gamesx merely shares leading characters with
    // /srv/games, so it falls to C, whose root "/" holds it.
    EXPECT_EQ(table.drive_for_host("/srv/gamesx", &below), 'C');
    table.unmount('C');
    EXPECT_EQ(table.drive_for_host("/usr"), '\0');
}

// A drive with no mapping, a missing directory and a missing file are three
// different failures; the Configure dialog tells the player which one it is.
TEST(DriveTable, MissingDriveIsItsOwnError) {
    TempDir tmp;
    tmp.write("WADS/a.wad");
    DriveTable table;
    table.mount('C', tmp.path());
    // Mounting a directory that doesn't exist is accepted; the error comes when a path on E is
    // resolved.
    table.mount('E', tmp / "gone");
    DosState state(table);
    struct Case {
        const char* path;
        DosError error;
    } cases[] = {
        {"D:\\WADS", DosError::InvalidDrive},
        {"D:", DosError::InvalidDrive},
        {"E:\\", DosError::InvalidDrive},  // mapped, but its host directory is gone
        {"C:\\NOPE\\A.WAD", DosError::PathNotFound},
        {"C:\\WADS\\NOPE.WAD", DosError::FileNotFound},
        {"C:\\WADS\\A.WAD\\X", DosError::NotADirectory},
        {"C:\\WADS\\*.WAD", DosError::InvalidName},
    };
    for (const Case& c : cases) {
        auto resolved = state.resolve(c.path);
        ASSERT_FALSE(resolved) << c.path;
        EXPECT_EQ(resolved.error(), c.error) << c.path << ": " << resolved.message();
    }
    // A refused change must leave the state as it was, which the last check confirms for the
    // current drive.
    EXPECT_EQ(state.change_directory("D:\\").error(), DosError::InvalidDrive);
    EXPECT_EQ(state.change_directory("C:\\NOPE").error(), DosError::PathNotFound);
    EXPECT_EQ(state.set_current_drive('D').error(), DosError::InvalidDrive);
    EXPECT_EQ(state.current_drive(), 'C');
}

}  // namespace
}  // namespace zorpel::dos
