/*
 * Tests wildcard searches and the list-box views built over DOS names. Host names that don't fit
 * the 8.3 form get aliases such as LONGAR~1.ZIP, and much of the checking is that these come out
 * sorted, repeatable and usable as paths. One host directory is reached both as C:\WADS and as the
 * root of D:, so either drive must give the same names.
 */
#include "zorpel/dos/listing.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/temp_dir.h"
#include "zorpel/dos/files.h"

namespace zorpel::dos {
namespace {

using zorpel::testing::TempDir;

// The tree mixes plain names, two long names with the same first six letters, a name without
// extension, and directories. The directory X.ZIP must not turn up in searches for files.
class ListingTest : public ::testing::Test {
  protected:
    ListingTest() {
        for (const char* name :
             {"levels.zip", "BIG.ZIP", "Long Archive Name.zip", "long archive other.zip",
              "doomsav0.dsg", "doomsav5.dsg", "notes.txt", "README"})
            tmp.write(std::string("wads/") + name, name);
        tmp.dir("wads/Sub Dir");
        tmp.dir("wads/maps");
        tmp.dir("wads/X.ZIP");  // a directory is never a file match
        DriveTable table;
        table.mount('C', tmp.path());
        table.mount('D', tmp / "wads");
        state = DosState(table);
    }
    // Returns the DOS names found, in the order find gives them. A failed search marks the test as
    // failed and returns an empty list, so searches expected to fail call find directly.
    std::vector<std::string> files(std::string_view pattern) {
        auto found = find(state, pattern);
        EXPECT_TRUE(found) << found.message();
        std::vector<std::string> names;
        if (found)
            for (const auto& entry : *found) names.push_back(entry.dos_name);
        return names;
    }
    TempDir tmp;
    DosState state;
};

TEST_F(ListingTest, WildcardSearchOverDosNamesInStableOrder) {
    using V = std::vector<std::string>;
    EXPECT_EQ(files("C:\\WADS\\*.ZIP"),
              (V{"BIG.ZIP", "LEVELS.ZIP", "LONGAR~1.ZIP", "LONGAR~2.ZIP"}));
    EXPECT_EQ(files("c:\\wads\\*.zip"), files("C:\\WADS\\*.ZIP"));
    // With no backslash after the colon the pattern is relative to the current directory of D:,
    // here its root.
    EXPECT_EQ(files("D:doomsav?.dsg"), (V{"DOOMSAV0.DSG", "DOOMSAV5.DSG"}));
    // The eight are the fixture's files. README counts although it has no dot, and the three
    // directories don't.
    EXPECT_EQ(files("D:\\*.*").size(), 8u);
    EXPECT_EQ(files("D:\\*"), files("D:\\*.*"));
    EXPECT_EQ(files("D:\\READ*"), V{"README"});
    EXPECT_EQ(files("D:\\*.WAD"), V{});
    EXPECT_EQ(files("D:\\NOTES.TXT"), V{"NOTES.TXT"});
    // A plain name with no match gives an empty list, whereas a missing directory or drive,
    // checked below, is an error.
    EXPECT_EQ(files("D:\\MISSING.TXT"), V{});
    ASSERT_TRUE(state.change_directory("C:\\WADS"));
    EXPECT_EQ(files("*.TXT"), V{"NOTES.TXT"});
    EXPECT_EQ(find(state, "C:\\NOPE\\*.*").error(), DosError::PathNotFound);
    EXPECT_EQ(find(state, "Q:\\*.*").error(), DosError::InvalidDrive);
}

TEST_F(ListingTest, AliasesAreStableAcrossListingsAndProcesses) {
    auto first = find(state, "C:\\WADS\\*.*", EntryKind::Both);
    ASSERT_TRUE(first);
    DosState fresh(state.drives());  // another process: an empty name cache
    auto second = find(fresh, "C:\\WADS\\*.*", EntryKind::Both);
    ASSERT_TRUE(second);
    ASSERT_EQ(first->size(), second->size());
    // Comparing by index also requires both searches to return the same order. Each alias is then
    // resolved in the fresh state and must lead back to the same host file, which matters for
    // LONGAR~1 and LONGAR~2, where swapped numbers would open the wrong archive.
    for (std::size_t i = 0; i < first->size(); ++i) {
        EXPECT_EQ((*first)[i].dos_name, (*second)[i].dos_name);
        EXPECT_EQ((*first)[i].host_path, (*second)[i].host_path);
        auto back = fresh.resolve((*first)[i].dos_path);
        ASSERT_TRUE(back) << (*first)[i].dos_path;
        EXPECT_EQ(back->host_path, (*first)[i].host_path);
    }
}

TEST_F(ListingTest, ListBoxViews) {
    EXPECT_EQ(list_drives(state), (std::vector<char>{'C', 'D'}));
    // "Sub Dir" has just six letters once the blank is dropped, but it still gets a number because
    // its DOS name differs from the host name.
    EXPECT_EQ(*list_subdirectories(state, "C:\\WADS"),
              (std::vector<std::string>{"MAPS", "SUBDIR~1", "X.ZIP"}));
    EXPECT_EQ(*list_files(state, "D:\\", "*.DSG"),
              (std::vector<std::string>{"DOOMSAV0.DSG", "DOOMSAV5.DSG"}));
    EXPECT_EQ(list_files(state, "C:\\WADS\\NOTES.TXT").error(), DosError::NotADirectory);
    EXPECT_EQ(list_subdirectories(state, "C:\\NOPE").error(), DosError::PathNotFound);
}

// Links are followed to decide file or directory; a dangling one is a file.
TEST_F(ListingTest, LinksCountAsWhatTheyPointTo) {
    namespace fs = std::filesystem;
    fs::create_directory_symlink(tmp / "wads/maps", tmp / "wads/linkdir");
    fs::create_symlink(tmp / "wads/notes.txt", tmp / "wads/link.txt");
    // The target is not created, so there is nothing to follow and the link is listed under its
    // own name.
    fs::create_symlink(tmp / "wads/gone.txt", tmp / "wads/dangling.txt");
    EXPECT_EQ(*list_subdirectories(state, "D:\\"),
              (std::vector<std::string>{"LINKDIR", "MAPS", "SUBDIR~1", "X.ZIP"}));
    EXPECT_EQ(*list_files(state, "D:\\", "*.TXT"),
              (std::vector<std::string>{"DANGLING.TXT", "LINK.TXT", "NOTES.TXT"}));
}

TEST_F(ListingTest, ListingSeesOwnWritesAtOnce) {
    // Searching before the write gives any remembered listing the chance to go stale and be caught
    // below.
    ASSERT_EQ(files("D:\\*.WAD").size(), 0u);
    std::vector<std::uint8_t> data = {1, 2, 3};
    ASSERT_TRUE(write_file(state, "D:\\NEW.WAD", data));
    EXPECT_EQ(files("D:\\*.WAD"), std::vector<std::string>{"NEW.WAD"});
    ASSERT_TRUE(remove_file(state, "D:\\new.wad"));
    EXPECT_EQ(files("D:\\*.WAD").size(), 0u);
}

// Files being written (the system's temporary names) are never listed or
// found; other hidden host names are listed by their aliases.
TEST_F(ListingTest, TemporaryFilesAreNeverListed) {
    for (const char* name : {".zorpel-new-Ab3dEf", ".zorpel-pkunzip-12-0", ".zorpel-pkzip-12-0"})
        tmp.write(std::string("wads/") + name, "half written");
    // The leading dot is dropped to form the alias, so this file shows up as HIDDEN~1.ZIP.
    tmp.write("wads/.hidden.zip", "a user's file");
    for (const std::string& name : files("D:\\*.*"))
        EXPECT_FALSE(name.starts_with("ZORPEL")) << name;
    EXPECT_EQ(*list_files(state, "D:\\", "*.ZIP"),
              (std::vector<std::string>{"BIG.ZIP", "HIDDEN~1.ZIP", "LEVELS.ZIP", "LONGAR~1.ZIP",
                                        "LONGAR~2.ZIP"}));
    // Formed the same way, ZORPEL~1 would be the alias of a temporary file; it must not resolve
    // even when asked for by name.
    EXPECT_FALSE(state.resolve("D:\\ZORPEL~1"));
}

}  // namespace
}  // namespace zorpel::dos
