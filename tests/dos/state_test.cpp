/*
 * Builds a DosState over a temporary host tree mounted as DOS drives and checks how paths travel
 * through it. resolve() turns DOS text into a host path, a canonical DOS path and a device or an
 * error, while change_directory() moves the base that relative paths start from. Other tests send
 * the state through its text form, the state file and the environment, as happens between a parent
 * and a child program. Those tests change environment variables and the working directory of the
 * whole process and put them back afterwards, so they must not run in parallel threads.
 */
#include "zorpel/dos/state.h"

#include <gtest/gtest.h>

#include "support/temp_dir.h"
#include "zorpel/dos/files.h"

namespace zorpel::dos {
namespace {

using zorpel::testing::TempDir;

// Each test gets a fresh tree and a fresh state, with C as the current drive and both drives at
// their roots. The host names mix upper and lower case on purpose, to tell a DOS spelling from a
// host spelling in the results.
class StateTest : public ::testing::Test {
  protected:
    StateTest() {
        tmp.write("c/Doom/DOOM.EXE");
        tmp.write("c/Doom/wads/Levels.zip");
        tmp.write("c/Doom/wads/My Great Levels.zip");
        tmp.write("d/games/readme.txt");
        DriveTable table;
        // The drives are mounted before the state is built from the table.
        table.mount('C', tmp / "c");
        table.mount('D', tmp / "d");
        state = DosState(table);
    }
    TempDir tmp;
    DosState state;
};

// All the spellings name one file. "C:DOOM" has no backslash after the colon and so starts from
// C's current directory, here the root. A ".." at the root stays at the root, so the two leading
// ones in the last path have no effect.
TEST_F(StateTest, LooksUpEveryComponentIgnoringCase) {
    for (const char* path :
         {"C:\\DOOM\\WADS\\LEVELS.ZIP", "c:\\doom\\wads\\levels.zip", "C:/Doom/Wads/Levels.ZIP",
          "C:\\DOOM\\.\\WADS\\..\\WADS\\LEVELS.ZIP", "C:DOOM\\WADS\\LEVELS.ZIP",
          "\\DOOM\\WADS\\LEVELS.ZIP", "C:\\..\\..\\DOOM\\WADS\\LEVELS.ZIP"}) {
        auto resolved = state.resolve(path);
        ASSERT_TRUE(resolved) << path << ": " << resolved.message();
        // The DOS path is canonical upper case, while the host path keeps the spelling found on
        // disk.
        EXPECT_EQ(resolved->dos_path, "C:\\DOOM\\WADS\\LEVELS.ZIP") << path;
        EXPECT_EQ(resolved->host_path, tmp / "c/Doom/wads/Levels.zip") << path;
        EXPECT_TRUE(resolved->exists);
    }
}

TEST_F(StateTest, LongNamesResolveByAliasAndByHostName) {
    // "My Great Levels" without its blanks is cut to MYGREA and numbered 1.
    auto by_alias = state.resolve("C:\\DOOM\\WADS\\MYGREA~1.ZIP");
    ASSERT_TRUE(by_alias) << by_alias.message();
    EXPECT_EQ(by_alias->host_path, tmp / "c/Doom/wads/My Great Levels.zip");
    auto by_host = state.resolve("C:\\DOOM\\WADS\\my great levels.zip");
    ASSERT_TRUE(by_host);
    // Even when looked up by its long name, the file is reported under its alias.
    EXPECT_EQ(by_host->dos_path, "C:\\DOOM\\WADS\\MYGREA~1.ZIP");
}

TEST_F(StateTest, NewFilesKeepTheSpellingGiven) {
    // Lookup::Creatable lets the last component be missing. The host path then takes the caller's
    // spelling, since there is no file to copy it from, and the DOS path is upper-cased as usual.
    auto created = state.resolve("c:\\doom\\Temp.Txt", Lookup::Creatable);
    ASSERT_TRUE(created) << created.message();
    EXPECT_FALSE(created->exists);
    EXPECT_EQ(created->host_path, tmp / "c/Doom/Temp.Txt");
    EXPECT_EQ(created->dos_path, "C:\\DOOM\\TEMP.TXT");
    // The allowance covers just the last component: a missing parent directory is still an error.
    EXPECT_EQ(state.resolve("C:\\NOPE\\X.TXT", Lookup::Creatable).error(), DosError::PathNotFound);
    for (const char* bad : {"C:\\DOOM\\A|B", "C:\\DOOM\\A;B", "C:\\DOOM\\A>B", "C:\\DOOM\\A\"B"})
        EXPECT_EQ(state.resolve(bad, Lookup::Creatable).error(), DosError::InvalidName) << bad;
}

TEST_F(StateTest, DevicesInAnyDirectoryWithAnyExtension) {
    // A device name wins before the directory is looked at, so it resolves even below D:\NOWHERE,
    // which does not exist.
    for (const char* path : {"NUL", "nul", "C:\\DOOM\\NUL.TXT", "D:\\NOWHERE\\NUL", "NUL:"}) {
        auto resolved = state.resolve(path);
        ASSERT_TRUE(resolved) << path;
        EXPECT_EQ(resolved->device, Device::Nul) << path;
    }
    EXPECT_EQ(state.resolve("LPT1:")->device, Device::Printer);
    EXPECT_EQ(state.resolve("prn")->device, Device::Printer);
    // NULL merely begins like NUL and is an ordinary file name. The lookup is Creatable because no
    // such file exists.
    EXPECT_EQ(state.resolve("NULL.TXT", Lookup::Creatable)->device, Device::None);
}

TEST_F(StateTest, EachDriveKeepsItsOwnCurrentDirectory) {
    ASSERT_TRUE(state.change_directory("C:\\DOOM\\WADS"));
    ASSERT_TRUE(state.change_directory("D:GAMES"));  // another drive: the current drive stays
    EXPECT_EQ(state.current_drive(), 'C');
    EXPECT_EQ(state.current_directory(), "C:\\DOOM\\WADS");
    // Asking for a given drive yields a result that can fail, hence the dereference; the form
    // without an argument returns the string itself.
    EXPECT_EQ(*state.current_directory('D'), "D:\\GAMES");
    EXPECT_EQ(state.resolve("LEVELS.ZIP")->host_path, tmp / "c/Doom/wads/Levels.zip");
    // A drive letter without a backslash uses that drive's own directory, D:\GAMES, although C is
    // current.
    EXPECT_EQ(state.resolve("D:README.TXT")->host_path, tmp / "d/games/readme.txt");
    EXPECT_EQ(*state.current_host_directory(), tmp / "c/Doom/wads");

    ASSERT_TRUE(state.set_current_drive('d'));
    EXPECT_EQ(state.current_directory(), "D:\\GAMES");
    // A relative change acts on the current drive, now D, and leaves C's directory alone, as the
    // check on C below confirms.
    ASSERT_TRUE(state.change_directory(".."));
    EXPECT_EQ(state.current_directory(), "D:\\");
    EXPECT_EQ(*state.current_directory('C'), "C:\\DOOM\\WADS");
    EXPECT_EQ(state.change_directory("C:\\DOOM\\DOOM.EXE").error(), DosError::NotADirectory);
}

TEST_F(StateTest, HostPathsGetDosNames) {
    // The reverse direction: each component of the host path is replaced by its DOS name.
    EXPECT_EQ(*state.dos_path_for_host(tmp / "c/Doom/wads/My Great Levels.zip"),
              "C:\\DOOM\\WADS\\MYGREA~1.ZIP");
    // The mounted directory itself becomes the root of its drive.
    EXPECT_EQ(*state.dos_path_for_host(tmp / "d"), "D:\\");
    // A host path below no mounted directory has no DOS name at all, which is a different error
    // from a missing file on a mounted drive.
    EXPECT_EQ(state.dos_path_for_host("/usr").error(), DosError::InvalidDrive);
    EXPECT_EQ(state.dos_path_for_host(tmp / "c/nothing").error(), DosError::FileNotFound);
}

TEST_F(StateTest, SerialisedStateRoundTrips) {
    DriveTable table;
    // The directory holds ';', '=', '%' and blanks. The first two separate fields in the text form
    // and '%' starts an escape, so serialise() must escape them for the round trip to hold.
    table.mount('C', "/srv/odd;dir=with%chars and blanks");
    table.mount('E', "/");
    DosState odd(table);
    // Set directly instead of through change_directory(), so the directory need not exist on the
    // host.
    odd.drives().find('C')->current_dir = "\\WADS\\NEW";
    ASSERT_TRUE(odd.set_current_drive('E'));
    auto back = DosState::deserialise(odd.serialise());
    ASSERT_TRUE(back) << back.message() << " from " << odd.serialise();
    EXPECT_EQ(*back, odd);
    EXPECT_EQ(back->drives().find('C')->current_dir, "\\WADS\\NEW");
    EXPECT_EQ(back->current_drive(), 'E');
    // Among the refused texts are an unknown version, a current drive that is not mounted, a host
    // directory that is not absolute, a DOS directory without its leading backslash, and a '%' not
    // followed by hex digits.
    for (const char* bad : {"", "v2;cur=C", "v1;cur=Q;C=/=\\", "v1;cur=C;C=relative=\\",
                            "v1;cur=C;C=/x=noslash", "v1;cur=C;C=/x=\\%zz"})
        EXPECT_FALSE(DosState::deserialise(bad)) << bad;
}

TEST_F(StateTest, HandBackWritesTheStateFile) {
    ASSERT_TRUE(state.change_directory("C:\\DOOM"));
    auto file = tmp / "state";
    // hand_back() finds the file to write through this variable, so it has to be set before the
    // call.
    setenv(kStateFileVariable, file.c_str(), 1);
    ASSERT_TRUE(state.hand_back());
    unsetenv(kStateFileVariable);
    auto back = DosState::deserialise(zorpel::testing::read_bytes(file));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->current_directory(), "C:\\DOOM");
    // A child started now (or the program exec'd in our place) inherits it.
    auto inherited = DosState::from_environment();
    // Removed as soon as it has been read, so that later tests do not inherit this state.
    unsetenv(kStateVariable);
    EXPECT_EQ(inherited.current_directory(), "C:\\DOOM");
    EXPECT_EQ(inherited.drives(), state.drives());
}

// A user's shell started by the interpreter passes the handed state on; a
// program started from it somewhere else starts where it really is.
TEST_F(StateTest, HandedStateYieldsToTheRealWorkingDirectory) {
    ASSERT_TRUE(state.change_directory("C:\\DOOM"));
    setenv(kStateVariable, state.serialise().c_str(), 1);
    auto old = std::filesystem::current_path();
    std::filesystem::current_path(tmp / "d/games");
    auto elsewhere = DosState::from_environment();
    std::filesystem::current_path(tmp / "c/Doom");
    auto in_place = DosState::from_environment();
    // Restored before the checks and before the fixture deletes the tree the process is standing
    // in.
    std::filesystem::current_path(old);
    unsetenv(kStateVariable);
    EXPECT_EQ(elsewhere.current_directory(), "D:\\GAMES");
    // The real working directory replaces the drive and the directory on D; C keeps what the
    // handed state said.
    EXPECT_EQ(*elsewhere.current_directory('C'), "C:\\DOOM");
    EXPECT_EQ(in_place.current_directory(), "C:\\DOOM");
}

TEST_F(StateTest, StartsInTheHostWorkingDirectory) {
    // Without a handed state, the drives come from the drives variable and the starting point from
    // the working directory.
    unsetenv(kStateVariable);
    setenv(kDrivesVariable, ("C=" + (tmp / "c").string() + ";D=" + (tmp / "d").string()).c_str(),
           1);
    auto old = std::filesystem::current_path();
    std::filesystem::current_path(tmp / "d/games");
    auto started = DosState::from_environment();
    std::filesystem::current_path(old);
    unsetenv(kDrivesVariable);
    EXPECT_EQ(started.current_directory(), "D:\\GAMES");
    // The working directory lies on D, so C starts at its root.
    EXPECT_EQ(*started.current_directory('C'), "C:\\");
    // A host directory that is not absolute makes the whole setting invalid. check_environment()
    // reports it, while from_environment() quietly falls back to the host's default drives.
    setenv(kDrivesVariable, "C=relative", 1);
    EXPECT_EQ(DriveTable::check_environment().error(), DosError::InvalidName);
    EXPECT_EQ(DriveTable::from_environment(), DriveTable::host_default());
    unsetenv(kDrivesVariable);
    EXPECT_TRUE(DriveTable::check_environment());
}

// The current directory is a host directory, not the text of its DOS path:
// aliases above it renumber when a sibling with a similar long name comes or
// goes, and the current directory must stay where it is.
class AliasedCurrentDirectoryTest : public ::testing::Test {
  protected:
    // With no sibling present, "Doom Wads" is DOOMWA~1 and "Level Packs" is LEVELP~1. The two
    // FILE.TXT files have the same name in both trees, so a lookup that strays into the sibling
    // would succeed and show up as a wrong host path.
    AliasedCurrentDirectoryTest() {
        tmp.write("c/Doom Wads/Level Packs/FILE.TXT", "mine");
        tmp.write("c/readme.txt");
        DriveTable table;
        table.mount('C', tmp / "c");
        state = DosState(table);
    }
    // "Doom Wad 1" sorts before "Doom Wads", so it takes DOOMWA~1.
    void add_sibling() { tmp.write("c/Doom Wad 1/Level Packs/FILE.TXT", "other"); }
    void remove_sibling() { std::filesystem::remove_all(tmp / "c/Doom Wad 1"); }
    TempDir tmp;
    DosState state;
};

TEST_F(AliasedCurrentDirectoryTest, HoldsWhileASiblingTakesAndGivesBackItsAlias) {
    const auto mine = tmp / "c/Doom Wads/Level Packs";
    ASSERT_TRUE(state.change_directory("C:\\DOOMWA~1\\LEVELP~1"));
    EXPECT_EQ(state.current_directory(), "C:\\DOOMWA~1\\LEVELP~1");
    // A child handed the state before the sibling appears keeps it as well.
    auto handed = DosState::deserialise(state.serialise());
    ASSERT_TRUE(handed) << handed.message();

    add_sibling();
    // The live state and the one rebuilt from text must behave alike, so the text form has to
    // carry enough to find the host directory again.
    for (const DosState* s : {&state, &*handed}) {
        // The blank in "Doom Wad 1" sorts before the 's' of "Doom Wads", so this directory is now
        // number 2. The reported text changes while the host directory stays.
        EXPECT_EQ(s->current_directory(), "C:\\DOOMWA~2\\LEVELP~1");
        EXPECT_EQ(*s->current_directory('C'), "C:\\DOOMWA~2\\LEVELP~1");
        EXPECT_EQ(*s->current_host_directory(), mine);
        auto file = s->resolve("FILE.TXT");
        ASSERT_TRUE(file) << file.message();
        EXPECT_EQ(file->host_path, mine / "FILE.TXT");
        EXPECT_EQ(file->dos_path, "C:\\DOOMWA~2\\LEVELP~1\\FILE.TXT");
        EXPECT_EQ(s->resolve("NEW.TXT", Lookup::Creatable)->host_path, mine / "NEW.TXT");
        // Climbs from "Level Packs" through "Doom Wads" to the root of C.
        EXPECT_EQ(s->resolve("..\\..\\README.TXT")->host_path, tmp / "c/readme.txt");
        EXPECT_EQ(s->resolve("..")->host_path, tmp / "c/Doom Wads");
    }

    remove_sibling();
    EXPECT_EQ(state.current_directory(), "C:\\DOOMWA~1\\LEVELP~1");
    EXPECT_EQ(handed->current_directory(), "C:\\DOOMWA~1\\LEVELP~1");
    EXPECT_EQ(state.resolve("FILE.TXT")->host_path, mine / "FILE.TXT");
    EXPECT_EQ(handed->resolve("FILE.TXT")->host_path, mine / "FILE.TXT");
    // Going up starts from the host directory, so it ends in "Doom Wads" and not in whatever its
    // alias named earlier.
    ASSERT_TRUE(state.change_directory(".."));
    EXPECT_EQ(*state.current_host_directory(), tmp / "c/Doom Wads");
    EXPECT_EQ(state.current_directory(), "C:\\DOOMWA~1");
}

// When the current directory itself goes away, its old alias may pass to a
// sibling; relative paths then fail instead of leading into that sibling.
TEST_F(AliasedCurrentDirectoryTest, AGoneCurrentDirectoryIsNotItsSibling) {
    add_sibling();
    ASSERT_TRUE(state.change_directory("C:\\DOOMWA~1\\LEVELP~1"));
    ASSERT_EQ(*state.current_host_directory(), tmp / "c/Doom Wad 1/Level Packs");
    // DOOMWA~1 now passes to "Doom Wads", which also has a LEVELP~1 with a FILE.TXT. Following the
    // old text would therefore find a file, but the wrong one.
    remove_sibling();
    EXPECT_EQ(state.resolve("FILE.TXT").error(), DosError::PathNotFound);
    EXPECT_FALSE(state.resolve("NEW.TXT", Lookup::Creatable));
    EXPECT_FALSE(state.current_host_directory());
    EXPECT_FALSE(state.change_directory("."));
    // Two steps up lead to the root of C, which still exists, so this path resolves although the
    // directory it starts from is gone.
    EXPECT_EQ(state.resolve("..\\..\\README.TXT")->host_path, tmp / "c/readme.txt");
}

}  // namespace
}  // namespace zorpel::dos
