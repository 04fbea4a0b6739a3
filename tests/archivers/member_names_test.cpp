/*
 * Checks how stored member names become DOS names. base_name strips directory and drive parts;
 * assign_dos_names takes all names of an archive at once, because an alias depends on which other
 * names are present, and returns the results in input order. The tests compare exact aliases,
 * uniqueness, and independence from the order of the input.
 */
#include "zorpel/archive/member_names.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "zorpel/dos/names.h"

namespace zorpel::archive {
namespace {

TEST(BaseName, DropsEveryKindOfDirectoryPart) {
    EXPECT_EQ(base_name("maps/e1/E1M1.WAD"), "E1M1.WAD");
    EXPECT_EQ(base_name("..\\..\\EVIL.WAD"), "EVIL.WAD");
    EXPECT_EQ(base_name("C:EVIL.WAD"), "EVIL.WAD");
    EXPECT_EQ(base_name("/etc/passwd"), "passwd");
    EXPECT_EQ(base_name("PLAIN.TXT"), "PLAIN.TXT");
}

TEST(DosNames, ShortNamesUpperCasedOthersAliased) {
    // Spaces go before the stem is cut to six letters, so "Long Level Name" gives LONGLE~1; the
    // leading dot of ".hidden" goes too, leaving no extension.
    const std::vector<std::string> stored = {
        "alpha.wad", "maps/Long Level Name.wad", "Another long one.wad",
        "README",    "sub/dir/beta.lmp",         "with space.txt",
        ".hidden"};
    const std::vector<std::string> names = assign_dos_names(stored);
    const std::vector<std::string> expected = {"ALPHA.WAD", "LONGLE~1.WAD", "ANOTHE~1.WAD",
                                               "README",    "BETA.LMP",     "WITHSP~1.TXT",
                                               "HIDDEN~1"};
    EXPECT_EQ(names, expected);
}

TEST(DosNames, UniqueWithinArchiveAndIndependentOfOrder) {
    // Same stems, a literal name equal to the first alias, the same base name
    // in two directories, and a device name.
    std::vector<std::string> stored = {"Long name one.wad", "Long name two.wad", "LONGNA~1.WAD",
                                       "a/E1.WAD",          "b/e1.wad",          "nul.txt",
                                       "x/NUL.TXT"};
    const std::vector<std::string> names = assign_dos_names(stored);
    // A set drops duplicates, so equal sizes mean that no two members share a name.
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), names.size());
    for (const std::string& name : names) EXPECT_TRUE(dos::is_valid_short_name(name)) << name;
    EXPECT_EQ(names[2], "LONGNA~1.WAD");  // the real short name keeps its name
    EXPECT_EQ(names[0], "LONGNA~2.WAD");
    EXPECT_EQ(names[1], "LONGNA~3.WAD");
    EXPECT_EQ(names[3], "E1.WAD");  // byte order of the stored names decides
    EXPECT_EQ(names[4], "E1~1.WAD");
    EXPECT_EQ(names[5], "NUL~1.TXT");

    // Reversing the results again lines them up with the first run, so each stored name must get
    // the same alias from either end.
    std::vector<std::string> reversed(stored.rbegin(), stored.rend());
    std::vector<std::string> reversed_names = assign_dos_names(reversed);
    std::reverse(reversed_names.begin(), reversed_names.end());
    EXPECT_EQ(reversed_names, names);
}

TEST(DosNames, ManySharedStemsGetDistinctNumbers) {
    std::vector<std::string> stored;
    for (int i = 0; i < 120; ++i) stored.push_back("level pack part " + std::to_string(i) + ".wad");
    const std::vector<std::string> names = assign_dos_names(stored);
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), names.size());
    for (const std::string& name : names) EXPECT_TRUE(dos::is_valid_short_name(name)) << name;
    // The number takes room from the stem: LEVE~100 has four letters, a tilde and three digits,
    // which fills the eight characters allowed.
    EXPECT_NE(std::find(names.begin(), names.end(), "LEVE~100.WAD"), names.end());
}

}  // namespace
}  // namespace zorpel::archive
