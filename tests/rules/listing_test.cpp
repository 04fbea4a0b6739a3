/*
 * Checks how the archiver's text output becomes a member list, and how names and paths are vetted
 * before they enter an archiver command. The parsing tests look at the members, the comment and
 * the block flags that parse_listing_text returns; the file tests do the same through a temp.txt
 * that is deleted once read. auto_picks then chooses a WAD, a demo and a text file from the member
 * list. The last tests go the other way, from names and paths to list and extract commands, where
 * a refused part yields no command.
 */
#include "rules/listing.h"

#include <gtest/gtest.h>

#include "support/temp_dir.h"

namespace zorpel::launcher {
namespace {

using zorpel::testing::TempDir;
using zorpel::testing::write_bytes;

// The shape the archiver writes: banner, "Searching" line, header, the
// member block between two separators, totals.
const std::string kListing =
    "PKUNZIP (R)    FAST!    Extract Utility\r\n"
    "Searching ZIP: C:\\WADS\\LEVELS.ZIP - Three new levels, no monsters\r\n"
    "\r\n"
    "    Length  Method          Size  Ratio  Date      Time   CRC-32    Attr  Name\r\n"
    "----------  --------  ----------  -----  --------  -----  --------  ----  ------------\r\n"
    "    123456  Deflated       45678    63%  01-02-95  12:00  1234abcd  --w-  README.TXT\r\n"
    "   2000000  Deflated      800000    60%  01-02-95  12:00  2234abcd  --w-  DOOM2.WAD\r\n"
    "    300000  Deflated      100000    67%  01-02-95  12:00  3234abcd  --w-  zeta.wad\r\n"
    "    300000  Deflated      100000    67%  01-02-95  12:00  4234abcd  --w-  ALPHA.WAD\r\n"
    "      5000  Stored          5000     0%  01-02-95  12:00  5234abcd  --w-  DEMO1.LMP\r\n"
    "      5000  Stored          5000     0%  01-02-95  12:00  6234abcd  --w-  NOTES.TXT\r\n"
    "----------            ----------  -----                                    ------------\r\n"
    "   2733456                950678    65%                                               6\r\n";

TEST(ParseListing, ReadsMembersInListingOrderAndTheComment) {
    const Listing listing = parse_listing_text(kListing);
    EXPECT_TRUE(listing.block_found);
    EXPECT_TRUE(listing.block_closed);
    // A name is what follows the last blank of its line, and its case is kept. The totals line
    // comes after the closing separator, so its 6 is not taken for a member.
    EXPECT_EQ(listing.members, (std::vector<std::string>{"README.TXT", "DOOM2.WAD", "zeta.wad",
                                                         "ALPHA.WAD", "DEMO1.LMP", "NOTES.TXT"}));
    ASSERT_TRUE(listing.comment.has_value());
    EXPECT_EQ(*listing.comment, "Three new levels, no monsters");

    // The picks follow the listing, not the sorted display, and pass over
    // the id file.
    const AutoPicks picks = auto_picks(listing.members);
    EXPECT_EQ(picks.wad, "zeta.wad");
    EXPECT_EQ(picks.demo, "DEMO1.LMP");
    EXPECT_EQ(picks.text, "README.TXT");
}

TEST(ParseListing, CommentLines) {
    struct Case {
        std::string text;
        // nullopt means that no comment line was found, which differs from a comment line without
        // any comment on it.
        std::optional<std::string> comment;
    };
    // The comment begins after the first hyphen of the line, with leading blanks dropped. When
    // several lines match, the last one wins, and the match on "Searching ZIP" is case-sensitive.
    const Case cases[] = {
        {"Searching ZIP: C:\\WADS\\LEVELS.ZIP -    spaced out\n", "spaced out"},
        // A hyphen in the archive path moves the comment's start.
        {"Searching ZIP: C:\\WADS\\MY-LEVS.ZIP - hello\n", "LEVS.ZIP - hello"},
        {"Searching ZIP: C:\\WADS\\LEVELS.ZIP\n", ""},
        {"Searching ZIP: A.ZIP - first\nSearching ZIP: B.ZIP - second\n", "second"},
        {"searching zip: A.ZIP - lower case is no comment line\n", std::nullopt},
        {"no listing at all\n", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(parse_listing_text(c.text).comment, c.comment);
    }
}

TEST(ParseListing, OddBlocks) {
    struct Case {
        const char* what;
        std::string text;
        std::vector<std::string> members;
        // False both when there is no block and when the text ends inside one.
        bool closed;
    };
    // A separator counts only from column one: the indented hyphens in the last case are an
    // ordinary member line, named by the text after its blank. A bare CR ends a line as LF does.
    // Once a block has closed, later ones are not read, so LATE.WAD is left out.
    const Case cases[] = {
        {"no block", "Searching ZIP: X.ZIP\nnothing here\n", {}, false},
        {"no closing separator: every line to the end is a member",
         "------\n 1 A.WAD\n 2 B.LMP",
         {"A.WAD", "B.LMP"},
         false},
        {"further separators after the block are ignored",
         "------\n 1 A.WAD\n------\n 9 TOTALS\n------\n 1 LATE.WAD\n------\n",
         {"A.WAD"},
         true},
        {"a line without a blank is its own name",
         "------\nLONELY.WAD\n------\n",
         {"LONELY.WAD"},
         true},
        {"a line ending in a blank gives an empty name", "------\n 1 A.WAD \n------\n", {""}, true},
        {"an empty block", "------\n------\n", {}, true},
        {"CR line ends and a separator not in column one",
         "------\r 1 A.WAD\r ------\r------\r",
         {"A.WAD", "------"},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Listing listing = parse_listing_text(c.text);
        EXPECT_EQ(listing.members, c.members);
        EXPECT_EQ(listing.block_closed, c.closed);
        EXPECT_EQ(listing.members_dropped, 0u);
    }
}

TEST(ParseListing, KeepsWhatTheLineTableHoldsAndCountsTheRest) {
    std::string text = "------\n";
    // The number in each name shows which lines were kept: M0 to M101 fill the 102 places, and the
    // other 150 - 102 = 48 are counted as dropped.
    for (int i = 0; i < 150; ++i) text += "  100  Stored  M" + std::to_string(i) + ".WAD\n";
    text += "------\n";
    const Listing listing = parse_listing_text(text);
    ASSERT_EQ(listing.members.size(), kMaxListedMembers);
    // The limit is pinned as a number because the notice below spells out 102.
    EXPECT_EQ(kMaxListedMembers, 102u);
    EXPECT_EQ(listing.members.front(), "M0.WAD");
    EXPECT_EQ(listing.members.back(), "M101.WAD");
    EXPECT_EQ(listing.members_dropped, 48u);
    // The closing separator lies beyond the last kept member, so the parser has to go on reading
    // after the table is full.
    EXPECT_TRUE(listing.block_closed);

    ListingFileResult result;
    // Only the listing is filled in, so the notice depends on the dropped count alone.
    result.listing = listing;
    EXPECT_EQ(listing_notice(result), "Only The First 102 Members Are Listed.");
    result.listing = parse_listing_text(kListing);
    EXPECT_EQ(listing_notice(result), std::nullopt);
}

TEST(ReadListingFile, ReadsAndDeletesTheListing) {
    TempDir dir;
    const auto file = dir / "temp.txt";
    write_bytes(file, kListing);
    const ListingFileResult result = read_listing_file(file);
    EXPECT_EQ(result.status, ListingFileStatus::Read);
    EXPECT_EQ(result.listing.members.size(), 6u);
    // list_archive_command redirects into a file of this same name. Deleting it after the read
    // keeps an old listing from being taken for the next one.
    EXPECT_FALSE(std::filesystem::exists(file));
}

TEST(ReadListingFile, MissingOrUnreadableGivesAnEmptyListing) {
    TempDir dir;
    const ListingFileResult missing = read_listing_file(dir / "temp.txt");
    EXPECT_EQ(missing.status, ListingFileStatus::Missing);
    EXPECT_TRUE(missing.listing.members.empty());
    EXPECT_FALSE(missing.listing.comment.has_value());
    EXPECT_FALSE(missing.error.empty());
    // A failed read passes its own error text on as the notice.
    EXPECT_EQ(listing_notice(missing), missing.error);

    // A directory in the listing's place cannot be read as text.
    std::filesystem::create_directory(dir / "temp.txt");
    // With an entry inside, the directory cannot be removed by a plain non-recursive delete
    // either.
    std::filesystem::create_directory(dir / "temp.txt" / "inner");
    const ListingFileResult unreadable = read_listing_file(dir / "temp.txt");
    EXPECT_EQ(unreadable.status, ListingFileStatus::Unreadable);
    EXPECT_TRUE(unreadable.listing.members.empty());
    EXPECT_FALSE(unreadable.error.empty());
}

TEST(AutoPicks, FirstOfEachClassSkippingIdFiles) {
    struct Case {
        std::vector<std::string> members;
        std::optional<std::string> wad, demo, text;
    };
    // The id names are skipped in upper, lower or mixed case, but only as whole names, so
    // DOOMX.WAD is an ordinary WAD. An extension needs its dot, so WAD and AWAD match nothing. A
    // bare .WAD is picked although extract_member_command refuses it, so a pick is not yet a
    // usable name.
    const Case cases[] = {
        {{"doom.wad", "Doom1.Wad", "DOOM2.WAD"}, std::nullopt, std::nullopt, std::nullopt},
        {{"DOOM2.WAD", "BETA.WAD", "ALPHA.WAD"}, "BETA.WAD", std::nullopt, std::nullopt},
        {{"DOOMX.WAD", "MYDOOM.WAD"}, "DOOMX.WAD", std::nullopt, std::nullopt},
        {{"A.EXE", "b.lmp", "C.LMP", "x.txt", "Y.TXT", ".WAD"}, ".WAD", "b.lmp", "x.txt"},
        {{"", "WAD", "AWAD", "DEMO.LMPX"}, std::nullopt, std::nullopt, std::nullopt},
        {{}, std::nullopt, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        const AutoPicks picks = auto_picks(c.members);
        EXPECT_EQ(picks.wad, c.wad);
        EXPECT_EQ(picks.demo, c.demo);
        EXPECT_EQ(picks.text, c.text);
    }
    EXPECT_EQ(classify_member("x.WaD"), MemberClass::Wad);
    EXPECT_EQ(classify_member("README"), MemberClass::Other);
    EXPECT_TRUE(is_id_file("dOoM2.wAd"));
    EXPECT_FALSE(is_id_file("DOOM2.WAD.ZIP"));
}

TEST(DosNames, WhatMayReachACommandLine) {
    for (const char* good :
         {"A", "LEVELS.ZIP", "demo1.lmp", "MY-LEV~1.WAD", "12345678.123", "_@^~.~1"}) {
        // Each name serves as archive and member at once, so both positions must accept it.
        // 12345678.123 fills the 8.3 form exactly.
        EXPECT_TRUE(extract_member_command("C:\\WADS", good, good)) << good;
    }
    // Shell and batch characters ('%' expands in a batch line), blanks,
    // paths, devices and names too long for 8.3 never reach the interpreter.
    for (const char* bad : {"",           ".",
                            "..",         ".WAD",
                            "A.",         "123456789.WAD",
                            "A.WADS",     "A.B.C",
                            "MY LEV.WAD", "A>B.WAD",
                            "A|B",        "A&B",
                            "A;B",        "A\"B",
                            "A*.WAD",     "A?.WAD",
                            "..\\X.WAD",  "A/B",
                            "C:A",        "A\tB",
                            "A\nB",       "A+B",
                            "A,B",        "A=B",
                            "[A]",        "\xE9T\xE9.WAD",
                            "100%.WAD",   "A!.WAD",
                            "(X).WAD",    "$#.{}",
                            "NUL.WAD",    "con"}) {
        // The bad name is tried first as member and then as archive, with the other parts valid,
        // so a refusal can only be due to that name.
        EXPECT_FALSE(extract_member_command("C:\\WADS", "A.ZIP", bad)) << bad;
        EXPECT_FALSE(extract_member_command("C:\\WADS", bad, "A.WAD")) << bad;
    }
}

TEST(DosNames, Paths) {
    // A path must start at a root, with or without a drive letter. Of these, only the root itself
    // ends in a backslash.
    for (const char* good : {"C:\\", "C:\\WADS", "d:\\games\\doom", "\\WADS", "C:\\A-B\\C~1"}) {
        EXPECT_TRUE(is_dos_path(good)) << good;
    }
    // C: and C:WADS depend on the drive's current directory and are refused like the plain
    // relative WADS. Trailing and doubled backslashes fail as well, so a file name can be joined
    // on with a single one.
    for (const char* bad : {"", "C:", "WADS", "C:WADS", "C:\\WADS\\", "C:\\\\WADS", "C:\\MY WADS",
                            "/srv/wads", "C:\\WADS>X", "1:\\WADS", "C:\\WADS\\..\\..\\X"}) {
        EXPECT_FALSE(is_dos_path(bad)) << bad;
    }
}

TEST(ArchiverCommands, CharacterForCharacter) {
    // The spacing around > is part of the check: the listing command has a blank before it, the
    // extraction command has none.
    EXPECT_EQ(list_archive_command("C:\\WADS", "LEVELS.ZIP"),
              "pkunzip -v C:\\WADS\\LEVELS.ZIP >temp.txt");
    EXPECT_EQ(extract_member_command("C:\\WADS", "LEVELS.ZIP", "MYLEVEL.WAD"),
              "pkunzip -e -o C:\\WADS\\LEVELS.ZIP MYLEVEL.WAD>NUL");
    // A root directory is not followed by a second backslash.
    EXPECT_EQ(list_archive_command("D:\\", "A.ZIP"), "pkunzip -v D:\\A.ZIP >temp.txt");
    EXPECT_EQ(extract_member_command("D:\\", "A.ZIP", "demo1.lmp"),
              "pkunzip -e -o D:\\A.ZIP demo1.lmp>NUL");

    EXPECT_FALSE(list_archive_command("C:\\WADS", "MY LEVELS.ZIP"));
    EXPECT_FALSE(list_archive_command("C:\\MY WADS", "A.ZIP"));
    // A member that carries its own redirection is refused whole; nothing is stripped or quoted to
    // make it fit.
    EXPECT_FALSE(extract_member_command("C:\\WADS", "A.ZIP", "X.WAD >C:\\ZORPEL3.CFG"));
    EXPECT_FALSE(extract_member_command("C:\\WADS", "A.ZIP", ""));
}

}  // namespace
}  // namespace zorpel::launcher
