// pkunzip as the launcher runs it: the verbose listing it parses, and the
// extraction of one member into the current directory.
#include <fstream>
#include <sstream>
#include <tuple>

#include "fixtures.h"

namespace zorpel::archive::testing {
namespace {

// Adds nothing to ArchiveTest; it only gives these tests a suite name of their own. The helpers
// they call without a prefix, such as work(), root(), zip() and pkunzip(), come from the fixture.
class PkunzipTest : public ArchiveTest {};

// Returns the first line that begins with start, without its newline. If there is none the result
// is empty, so a comparison with expected text fails in the calling test instead of throwing here.
std::string line_of(const std::string& text, std::string_view start) {
    for (std::size_t at = 0; at < text.size();) {
        // find() gives npos on a last line without a newline, and min() turns that into the end of
        // the text. For "ab\ncd" the ends are 2 and 5; at then becomes 6, past the size, and the
        // loop stops.
        const std::size_t end = std::min(text.find('\n', at), text.size());
        if (std::string_view(text).substr(at, end - at).starts_with(start))
            return text.substr(at, end - at);
        at = end + 1;
    }
    return {};
}

TEST_F(PkunzipTest, ListingReadsAsTheLauncherParsesIt) {
    make_levels_zip();
    // Checks the premise first: the archive must really hold a directory entry, or its absence
    // from the member list below would prove nothing.
    ASSERT_TRUE(contains(run_in(work(), root(), "unzip", {"-l", "LEVELS.ZIP"}).out, " maps/\n"));
    const RunResult result = pkunzip({"-v", "LEVELS.ZIP"});
    ASSERT_EQ(result.exit_code, 0) << result.err;
    EXPECT_EQ(line_of(result.out, "Searching"),
              "Searching ZIP: LEVELS.ZIP - Two levels and a demo");

    const ParsedListing parsed = parse_listing(result.out);
    EXPECT_EQ(parsed.comment, "Two levels and a demo");
    EXPECT_TRUE(parsed.block_closed);
    // Names come out in capitals and without their path: stored.wad is listed as STORED.WAD, and
    // maps/Long Level Name.wad by its short alias LONGLE~1.WAD.
    const std::vector<std::string> expected = {"ALPHA.WAD", "BETA.WAD",     "README.TXT",
                                               "DEMO1.LMP", "LONGLE~1.WAD", "STORED.WAD"};
    EXPECT_EQ(parsed.members, expected);  // directory order, base names only, no directory entry

    // The leading blanks matter. The size is padded to ten columns at the start of its row, so
    // four blanks and 200000 match only a row of exactly that size, not the same digits elsewhere.
    const std::string alpha = line_of(result.out, "    200000");
    EXPECT_TRUE(contains(alpha, "Deflated"));
    EXPECT_TRUE(alpha.ends_with(" ALPHA.WAD")) << alpha;
    EXPECT_TRUE(contains(line_of(result.out, "      5000"), "Stored"));
    EXPECT_TRUE(contains(result.out, "       6\n"));  // the totals count the members
}

TEST_F(PkunzipTest, ListingWithoutCommentHasNoHyphenAndArchivePathIsShownAsGiven) {
    add_source("E1M1.WAD", sample_bytes(100, 7));
    zip(src(), {"-q", (work() / "PLAIN.ZIP").string(), "E1M1.WAD"});
    // The name is typed in small letters and without an extension, yet must find PLAIN.ZIP. The
    // heading then shows the name as typed with .ZIP added, not the spelling on disk.
    const RunResult result = pkunzip({"-v", "plain"});
    ASSERT_EQ(result.exit_code, 0) << result.err;
    // Comparing the whole line also proves that no " - " trails the name when the archive has no
    // comment.
    EXPECT_EQ(line_of(result.out, "Searching"), "Searching ZIP: plain.ZIP");
    const ParsedListing parsed = parse_listing(result.out);
    EXPECT_EQ(parsed.comment, "");
    EXPECT_EQ(parsed.members, std::vector<std::string>{"E1M1.WAD"});
}

TEST_F(PkunzipTest, ListingOfMoreMembersThanTheLineTableHolds) {
    std::vector<std::string> args = {"-q", (work() / "BIG.ZIP").string()};
    std::vector<std::string> expected;
    for (int i = 0; i < 150; ++i) {
        const std::string name = "MAP" + std::to_string(i) + ".WAD";
        // The sizes run from 64 to 213 bytes, so no two members are alike and the extraction at
        // the end would notice if it got a neighbour's data.
        add_source(name, sample_bytes(64 + i, i));
        args.push_back(name);
        expected.push_back(name);
    }
    zip(src(), args);
    const RunResult result = pkunzip({"-v", "BIG.ZIP"});
    ASSERT_EQ(result.exit_code, 0) << result.err;
    // pkunzip lists every member; the launcher keeps the first ones its line
    // table holds and counts the rest.
    const ParsedListing parsed = parse_listing(result.out);
    EXPECT_TRUE(parsed.block_closed);
    // This has to stop the test on failure: the next check builds a range of parsed.members.size()
    // names from expected, which would run past its end if the parser returned more than 150.
    ASSERT_EQ(parsed.members.size() + parsed.members_dropped, expected.size());
    EXPECT_EQ(parsed.members,
              std::vector<std::string>(expected.begin(), expected.begin() + parsed.members.size()));
    // The names the parser dropped must still stand in the raw output, which shows that the limit
    // lies in the reader of the listing and not in pkunzip.
    for (std::size_t i = parsed.members.size(); i < expected.size(); ++i)
        EXPECT_TRUE(contains(result.out, " " + expected[i])) << expected[i];

    // The last of the 150 members is the one furthest beyond what a short line table could hold;
    // it must still be extractable by name.
    const RunResult last = pkunzip({"-e", "-o", "BIG.ZIP", "MAP149.WAD"});
    EXPECT_EQ(last.exit_code, 0) << last.err;
    EXPECT_EQ(read_bytes(work() / "MAP149.WAD"), source("MAP149.WAD"));
}

// A listing of many members goes out in pieces as it is made: every row whole
// and in directory order across the pieces, the totals counting them all.
TEST_F(PkunzipTest, ListingOfAThousandMembersIsWholeRowByRow) {
    std::vector<std::string> args = {"-q", (work() / "MANY.ZIP").string()};
    for (int i = 0; i < 1000; ++i) {
        // Counting from 1000 keeps the number at four digits, L1000 to L1999. Names of one length
        // are what allow the row lengths to be compared below.
        const std::string name = "L" + std::to_string(1000 + i) + ".LMP";
        // Sizes cycle through 0 to 6 bytes, so empty members are included and the size stays a
        // single digit.
        add_source(name, std::string(static_cast<std::size_t>(i % 7), 'x'));
        args.push_back(name);
    }
    zip(src(), args);
    const RunResult result = pkunzip({"-v", "MANY.ZIP"});
    ASSERT_EQ(result.exit_code, 0) << result.err;
    // Guards the premise of the test: a short listing might go out in one piece and say nothing
    // about the joins. It also keeps the size() - 200 in the last message from wrapping below
    // zero.
    ASSERT_GT(result.out.size(), 64u * 1024);
    std::vector<std::string> rows;
    std::istringstream lines(result.out);
    for (std::string line; std::getline(lines, line);)
        if (line.size() > 6 && line.ends_with(".LMP")) rows.push_back(line);
    ASSERT_EQ(rows.size(), 1000u);
    // The expected name is computed from the row's position, so a lost, repeated or swapped row
    // shows up here. A row torn at a join fails the count, the name or the length check.
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const std::string name = "L" + std::to_string(1000 + i) + ".LMP";
        EXPECT_TRUE(rows[i].ends_with("  " + name)) << rows[i];
        EXPECT_EQ(rows[i].size(), rows[0].size()) << rows[i];  // the names are of one length
    }
    EXPECT_TRUE(result.out.ends_with("        1000\n"))
        << result.out.substr(result.out.size() - 200);
}

// The directory of an archive of thousands of members is read a window at a
// time; the listing is the one libzip gives of the whole directory: the same
// rows, the comment, directories left out and aliases numbered across the
// windows. An extra byte after the end record makes the archive one that is
// read whole.
TEST_F(PkunzipTest, ListingReadInWindowsIsTheListingOfTheWholeDirectory) {
    std::vector<std::string> names;
    for (int i = 0; i < 2500; ++i) {
        // Pads the number with zeros to four digits: i = 57 gives "10057", and dropping the first
        // character leaves "0057".
        const std::string number = std::to_string(10000 + i).substr(1);
        // Picks i = 7, 57, 107 and so on up to 2457, which makes 50 long names spread over the
        // directory. They share their first letters, so their aliases have to be numbered from ~1
        // to ~50.
        if (i % 50 == 7)
            names.push_back("maps/Long level name " + number + ".wad");
        else
            names.push_back("M" + number + ".LMP");
        add_source(names.back(), sample_bytes(static_cast<std::size_t>(i % 300), i));
    }
    // -r walks the whole source tree and also adds an entry for maps/ itself, which the last check
    // of this test relies on. -z takes the archive comment from the standard input.
    std::vector<std::string> args = {"-q", "-r", "-z", (work() / "MANY.ZIP").string(), "."};
    zip(src(), args, "Many members\n");
    // The second copy keeps the name MANY.ZIP and gets a directory of its own, because the heading
    // shows the archive's name and the two outputs are compared byte for byte.
    std::filesystem::create_directory(work() / "whole");
    std::filesystem::copy_file(work() / "MANY.ZIP", work() / "whole" / "MANY.ZIP");
    { std::ofstream(work() / "whole" / "MANY.ZIP", std::ios::app | std::ios::binary) << 'J'; }

    const RunResult windows = pkunzip({"-v", "MANY.ZIP"});
    ASSERT_EQ(windows.exit_code, 0) << windows.err;
    const RunResult whole =
        run_in(work() / "whole", root(), tool_path("pkunzip"), {"-v", "MANY.ZIP"});
    ASSERT_EQ(whole.exit_code, 0) << whole.err;
    EXPECT_EQ(windows.out, whole.out);
    const ParsedListing listing = parse_listing(windows.out);
    EXPECT_EQ(listing.comment, "Many members");
    EXPECT_EQ(listing.members.size() + listing.members_dropped, names.size());
    // The first and the last alias of the 50 long names. With two digits the stem loses a letter,
    // LONGLE~1 but LONGL~50, so that the name stays within eight characters.
    EXPECT_TRUE(contains(windows.out, "  LONGLE~1.WAD\n"));
    EXPECT_TRUE(contains(windows.out, "  LONGL~50.WAD\n"));
    EXPECT_FALSE(contains(windows.out, "MAPS")) << "a directory entry is listed";
}

TEST_F(PkunzipTest, ExtractsTheNamedMemberUnderTheNameGiven) {
    make_levels_zip();
    struct Case {
        std::string member;  // as the launcher passes it
        std::string source;  // what it must hold
    };
    const Case cases[] = {{"ALPHA.WAD", "ALPHA.WAD"},
                          {"beta.wad", "BETA.WAD"},
                          {"LONGLE~1.WAD", "maps/Long Level Name.wad"},
                          {"STORED.WAD", "stored.wad"},
                          {"README.TXT", "readme.txt"}};
    for (const Case& c : cases) {
        const RunResult result = pkunzip({"-e", "-o", "LEVELS.ZIP", c.member});
        EXPECT_EQ(result.exit_code, 0) << c.member << ": " << result.err;
        EXPECT_EQ(read_bytes(work() / c.member), source(c.source)) << c.member;
    }
    // Small letters sort after capitals, which puts beta.wad last; the file takes the spelling
    // given on the command line. The exact list also shows that no maps directory was created for
    // the long-named member.
    EXPECT_EQ(file_names(work()),
              (std::vector<std::string>{"ALPHA.WAD", "LEVELS.ZIP", "LONGLE~1.WAD", "README.TXT",
                                        "STORED.WAD", "beta.wad"}));
}

// -h: the head of a member, as the launcher reads an add-on's text for its
// card; a 10 MB text costs its first 64 KiB, a short one comes whole.
TEST_F(PkunzipTest, HeadOptionWritesAtMostTheFirst64KiBOfEachMember) {
    std::string big;
    while (big.size() < 10'000'000)
        big += "Title : Long Text\r\nline " + std::to_string(big.size()) + "\r\n";
    add_source("BIG.TXT", big);
    add_source("RAW.TXT", sample_bytes(200'000, 3));
    add_source("SHORT.TXT", "Title : Short\r\n");
    // Two calls build one archive: the first compresses its texts, the second adds RAW.TXT with
    // -0. The head is thus taken once from deflated and once from stored data.
    zip(src(), {"-q", (work() / "TEXTS.ZIP").string(), "BIG.TXT", "SHORT.TXT"});
    zip(src(), {"-q", "-0", (work() / "TEXTS.ZIP").string(), "RAW.TXT"});  // stored
    struct Case {
        std::string member;
        std::string expected;
    };
    const Case cases[] = {{"BIG.TXT", big.substr(0, 65536)},
                          {"RAW.TXT", sample_bytes(200'000, 3).substr(0, 65536)},
                          {"SHORT.TXT", "Title : Short\r\n"}};
    for (const Case& c : cases) {
        // The CRC recorded in a ZIP covers the whole member, so a head that was cut short cannot
        // match it; the run must end with exit code 0 all the same.
        const RunResult result = pkunzip({"-e", "-o", "-h", "TEXTS.ZIP", c.member});
        EXPECT_EQ(result.exit_code, 0) << c.member << ": " << result.err;
        EXPECT_EQ(read_bytes(work() / c.member), c.expected) << c.member;
    }
    // Without -h the same member comes whole.
    ASSERT_EQ(pkunzip({"-e", "-o", "TEXTS.ZIP", "BIG.TXT"}).exit_code, 0);
    EXPECT_EQ(read_bytes(work() / "BIG.TXT").size(), big.size());
}

TEST_F(PkunzipTest, ReplacesAnExistingFileOfThatNameWhateverItsCase) {
    make_levels_zip();
    // The file on disk is in small letters while the command asks for DEMO1.LMP. The old spelling
    // has to survive with the new contents; on a case-sensitive file system a second file would
    // show up in the list below.
    write_bytes(work() / "demo1.lmp", "an older recording");
    const RunResult result = pkunzip({"-e", "-o", "LEVELS.ZIP", "DEMO1.LMP"});
    ASSERT_EQ(result.exit_code, 0) << result.err;
    EXPECT_EQ(read_bytes(work() / "demo1.lmp"), source("DEMO1.LMP"));
    EXPECT_EQ(file_names(work()), (std::vector<std::string>{"LEVELS.ZIP", "demo1.lmp"}));
}

TEST_F(PkunzipTest, WithoutOverwriteAnExistingFileIsKept) {
    make_levels_zip();
    write_bytes(work() / "ALPHA.WAD", "mine");
    // The same kind of command without -o. Overwriting has to be asked for, so the run fails and
    // the existing contents stay.
    const RunResult result = pkunzip({"-e", "LEVELS.ZIP", "ALPHA.WAD"});
    EXPECT_NE(result.exit_code, 0);
    EXPECT_TRUE(contains(result.err, "already exists"));
    EXPECT_EQ(read_bytes(work() / "ALPHA.WAD"), "mine");
}

// Failures named on the command line: exit code and message, nothing written.
TEST_F(PkunzipTest, FailuresExitNonZeroWithAMessageAndWriteNothing) {
    make_levels_zip();
    write_bytes(work() / "TEXT.ZIP", "this is not an archive at all, just some text\n");
    write_bytes(work() / "EMPTY.ZIP", "");
    const std::string levels = read_bytes(work() / "LEVELS.ZIP");
    // A ZIP ends with its central directory and end record. The first half lacks that end, so
    // neither listing nor extraction may accept it, even if a member's data is still complete in
    // it.
    write_bytes(work() / "HALF.ZIP", levels.substr(0, levels.size() / 2));
    struct Case {
        std::vector<std::string> args;
        int exit_code;
        std::string message;
    };
    // The exit code tells the kind of failure: 1 for a wrong command line, 2 for an archive that
    // is not found, 3 for a file that is not a ZIP, 4 for a member that is not there. MAPS is in
    // the last group because a directory entry does not count as a member.
    const Case cases[] = {
        {{}, 1, "Usage"},
        {{"-x", "LEVELS.ZIP"}, 1, "Unknown option"},
        {{"-v", "NOPE.ZIP"}, 2, "Archive not found: NOPE.ZIP"},
        {{"-e", "-o", "NOPE.ZIP", "ALPHA.WAD"}, 2, "Archive not found"},
        {{"-v", "TEXT.ZIP"}, 3, "not a ZIP archive"},
        {{"-v", "EMPTY.ZIP"}, 3, "not a ZIP archive"},
        {{"-v", "HALF.ZIP"}, 3, "not a ZIP archive"},
        {{"-e", "-o", "HALF.ZIP", "ALPHA.WAD"}, 3, "not a ZIP archive"},
        {{"-e", "-o", "LEVELS.ZIP", "GAMMA.WAD"}, 4, "No member GAMMA.WAD in LEVELS.ZIP"},
        {{"-e", "-o", "LEVELS.ZIP", "MAPS"}, 4, "No member"},
    };
    for (const Case& c : cases) {
        const RunResult result = pkunzip(c.args);
        // The leading :: is needed: inside zorpel::archive::testing a plain testing:: would name
        // this namespace and not GoogleTest's.
        const std::string line = ::testing::PrintToString(c.args);
        EXPECT_EQ(result.exit_code, c.exit_code) << line;
        EXPECT_TRUE(contains(result.err, c.message)) << line;
        // A failed run must not put a line of dashes on the standard output, where it could be
        // taken for the start of a member listing.
        EXPECT_FALSE(contains(result.out, "\n------")) << line;
    }
    EXPECT_EQ(file_names(work()),
              (std::vector<std::string>{"EMPTY.ZIP", "HALF.ZIP", "LEVELS.ZIP", "TEXT.ZIP"}));
}

// A name in a message comes back without its control bytes, so that a
// batch line cannot retitle the window or clear the screen through it.
TEST_F(PkunzipTest, MessagesShowNamesWithoutTheirControlBytes) {
    make_levels_zip();
    // Control bytes appear in caret notation, the byte plus 0x40: 0x1b becomes ^[ and 0x07 becomes
    // ^G.
    const RunResult member = pkunzip({"-e", "-o", "LEVELS.ZIP", "\x1b]0;pwned\x07"});
    EXPECT_EQ(member.exit_code, 4);
    EXPECT_TRUE(contains(member.err, "No member ^[]0;pwned^G in LEVELS.ZIP")) << member.err;
    // The literal is split because a hex escape takes in all hex digits that follow, and the 2 of
    // "2J" would become part of it. 0x9b is 0x1b with the high bit set, hence M- in front of ^[.
    const RunResult archive = pkunzip({"-v",
                                       "\x9b"
                                       "2J.ZIP"});
    EXPECT_EQ(archive.exit_code, 2);
    EXPECT_TRUE(contains(archive.err, "Archive not found: M-^[2J.ZIP")) << archive.err;
    for (const RunResult& result : {member, archive})
        EXPECT_EQ(result.err.find_first_of("\x1b\x07\x9b"), std::string::npos) << result.err;
}

TEST_F(PkunzipTest, StoredPathsNeverLeadOutOfTheCurrentDirectory) {
    // These names are placeholders, each as long as the path patched over it: aaaevil.wad and
    // ../evil.wad both have 11 characters. Equal lengths keep the name lengths and offsets
    // recorded in the archive valid.
    add_source("aaaevil.wad", "evil");
    add_source("zabs.wad", "absolute");
    add_source("abcDRIVE.WAD", "drive");
    add_source("sub/deep/NESTED.WAD", "nested");
    zip(src(), {"-q", (work() / "EVIL.ZIP").string(), "aaaevil.wad", "zabs.wad", "abcDRIVE.WAD",
                "sub/deep/NESTED.WAD"});
    patch_bytes(work() / "EVIL.ZIP", "aaaevil.wad", "../evil.wad");
    patch_bytes(work() / "EVIL.ZIP", "zabs.wad", "/abs.wad");
    patch_bytes(work() / "EVIL.ZIP", "abcDRIVE.WAD", "C:\\DRIVE.WAD");

    const RunResult listing = pkunzip({"-v", "EVIL.ZIP"});
    ASSERT_EQ(listing.exit_code, 0) << listing.err;
    // Whatever precedes the base name is dropped, be it "../", a leading slash, a drive with a
    // backslash or ordinary directories.
    EXPECT_EQ(parse_listing(listing.out).members,
              (std::vector<std::string>{"EVIL.WAD", "ABS.WAD", "DRIVE.WAD", "NESTED.WAD"}));

    const RunResult one = pkunzip({"-e", "-o", "EVIL.ZIP", "EVIL.WAD"});
    EXPECT_EQ(one.exit_code, 0) << one.err;
    EXPECT_EQ(read_bytes(work() / "EVIL.WAD"), "evil");
    const RunResult all = pkunzip({"-o", "EVIL.ZIP"});  // every member, by its listed name
    EXPECT_EQ(all.exit_code, 0) << all.err;
    EXPECT_EQ(file_names(work()), (std::vector<std::string>{"ABS.WAD", "DRIVE.WAD", "EVIL.WAD",
                                                            "EVIL.ZIP", "NESTED.WAD"}));
    // root() is the parent of work(), so "../evil.wad" taken literally would have left a file
    // here.
    EXPECT_EQ(file_names(root()),
              (std::vector<std::string>{"src", "stderr", "stdin", "stdout", "work"}));

    // A link in the current directory is replaced, not written through.
    write_bytes(root() / "outside.wad", "not to be touched");
    std::filesystem::remove(work() / "EVIL.WAD");
    std::filesystem::create_symlink(root() / "outside.wad", work() / "EVIL.WAD");
    const RunResult linked = pkunzip({"-e", "-o", "EVIL.ZIP", "EVIL.WAD"});
    EXPECT_EQ(linked.exit_code, 0) << linked.err;
    EXPECT_FALSE(std::filesystem::is_symlink(work() / "EVIL.WAD"));
    EXPECT_EQ(read_bytes(work() / "EVIL.WAD"), "evil");
    EXPECT_EQ(read_bytes(root() / "outside.wad"), "not to be touched");
    // Removed again so that the list of root() at the end of the test can be the same as before.
    std::filesystem::remove(root() / "outside.wad");

    // Each of these has the base name of an existing member. They must fail because of the path in
    // front, not be cut down to EVIL.WAD and extracted.
    for (const char* bad : {"..\\EVIL.WAD", "../EVIL.WAD", "C:EVIL.WAD", "\\EVIL.WAD"}) {
        const RunResult result = pkunzip({"-e", "-o", "EVIL.ZIP", bad});
        EXPECT_NE(result.exit_code, 0) << bad;
    }
    EXPECT_EQ(file_names(root()),
              (std::vector<std::string>{"src", "stderr", "stdin", "stdout", "work"}));
}

// Damaged data, a CRC mismatch and a full disk: the file of that name keeps
// its old contents and no temporary file is left behind.
TEST_F(PkunzipTest, FailedExtractionLeavesTheOldFileAndNoPartialFile) {
    make_levels_zip();
    const std::filesystem::path archive = work() / "LEVELS.ZIP";
    const std::string intact = read_bytes(archive);

    std::string deflate_damaged = intact;
    const DataSpan alpha = member_data(archive, "ALPHA.WAD");
    // Changes 64 bytes from the middle of the compressed data on and leaves the headers alone, so
    // the member is still found and the damage is met only while inflating. The data must be at
    // least 127 bytes long for the changes to stay inside it.
    for (std::size_t i = 0; i < 64; ++i) deflate_damaged[alpha.offset + alpha.size / 2 + i] ^= 0x5a;
    std::string crc_damaged = intact;
    const DataSpan stored = member_data(archive, "stored.wad");
    // Stored data is copied as it is, so a single flipped bit can be noticed only through the CRC.
    crc_damaged[stored.offset + stored.size / 2] ^= 0x01;
    // Deflate data that inflates cleanly to other bytes than recorded: the CRC
    // of ALPHA.WAD changed in its local and its central header.
    std::string deflate_crc_damaged = intact;
    // Each tuple holds a header's signature, the offset of its CRC and the offset of its name: 14
    // and 30 in a local header, 16 and 46 in a central one.
    for (const auto& [signature, crc_at, name_at] :
         {std::tuple{std::string("PK\3\4"), 14, 30}, std::tuple{std::string("PK\1\2"), 16, 46}}) {
        // The signature bytes can also occur by chance inside member data, so a hit counts only if
        // the name follows at its offset. The search runs over the intact bytes while the copy is
        // changed; both have the same offsets.
        for (std::size_t at = intact.find(signature); at != std::string::npos;
             at = intact.find(signature, at + 1))
            if (intact.compare(at + name_at, 9, "ALPHA.WAD") == 0)
                deflate_crc_damaged[at + crc_at] ^= 0x01;
    }

    struct Case {
        const char* what;
        std::string archive_bytes;
        std::string member;
        RunOptions options;
        int exit_code;
        std::string message;
    };
    RunOptions full_disk;
    // Stands in for a full disk: ALPHA.WAD has 200000 bytes, so writing it must fail once the file
    // reaches 4096.
    full_disk.file_size_limit = 4096;
    const Case cases[] = {
        {"damaged deflate data", deflate_damaged, "ALPHA.WAD", {}, 5, "damaged"},
        {"CRC mismatch", crc_damaged, "STORED.WAD", {}, 5, "CRC error"},
        {"CRC mismatch after inflating", deflate_crc_damaged, "ALPHA.WAD", {}, 5, "CRC error"},
        {"full disk", intact, "ALPHA.WAD", full_disk, 7, "Cannot write ALPHA.WAD"},
    };
    for (const Case& c : cases) {
        // Each case starts from its own archive bytes and an older copy of the member, so no case
        // depends on the one before.
        write_bytes(archive, c.archive_bytes);
        write_bytes(work() / c.member, "the copy from yesterday");
        const RunResult result = pkunzip({"-e", "-o", "LEVELS.ZIP", c.member}, c.options);
        EXPECT_EQ(result.exit_code, c.exit_code) << c.what << ": " << result.err;
        EXPECT_TRUE(contains(result.err, c.message)) << c.what;
        EXPECT_EQ(read_bytes(work() / c.member), "the copy from yesterday") << c.what;
        std::vector<std::string> expected = {"LEVELS.ZIP", c.member};
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(file_names(work()), expected) << c.what;
        // Clears the old copy, since the next case may use another member and expects only the
        // archive and its own file.
        std::filesystem::remove(work() / c.member);
    }
}

}  // namespace
}  // namespace zorpel::archive::testing

namespace zorpel::archive::testing {
namespace {

// The launcher's exact command lines, with the archive named by a DOS path on
// a mapped drive, by its short alias, in any case.
TEST_F(PkunzipTest, ArchivesAreNamedByDosPaths) {
    make_levels_zip();
    // With a long name on disk the archive can be named in DOS form only by its alias,
    // LEVELS~1.ZIP.
    std::filesystem::rename(work() / "LEVELS.ZIP", work() / "Levels of the month.zip");
    RunOptions drives;
    // Maps drive C: to root(), which makes C:\work the directory work().
    drives.environment["ZORPEL_DRIVES"] = "C=" + root().string();

    const RunResult listing = pkunzip({"-v", "C:\\work\\LEVELS~1.ZIP"}, drives);
    ASSERT_EQ(listing.exit_code, 0) << listing.err;
    EXPECT_EQ(line_of(listing.out, "Searching"),
              "Searching ZIP: C:\\work\\LEVELS~1.ZIP - Two levels and a demo");
    EXPECT_EQ(parse_listing(listing.out).members.size(), 6u);

    const RunResult extract = pkunzip({"-e", "-o", "c:\\WORK\\levels~1.zip", "BETA.WAD"}, drives);
    ASSERT_EQ(extract.exit_code, 0) << extract.err;
    EXPECT_EQ(read_bytes(work() / "BETA.WAD"), source("BETA.WAD"));

    // Relative paths: below the current directory, and climbing out of it.
    std::filesystem::create_directory(work() / "Sub dir");
    std::filesystem::copy_file(work() / "Levels of the month.zip",
                               work() / "Sub dir" / "LEVELS.ZIP");
    // In turn: a path below the current directory without the extension, a drive letter with no
    // backslash, which starts from that drive's current directory, and a path that climbs out and
    // comes back in through WORK.
    for (const char* relative :
         {"subdir~1\\levels", "C:SUBDIR~1\\LEVELS.ZIP", "..\\WORK\\LEVELS~1.ZIP"}) {
        const RunResult result = pkunzip({"-v", relative}, drives);
        EXPECT_EQ(result.exit_code, 0) << relative << ": " << result.err;
        EXPECT_EQ(parse_listing(result.out).members.size(), 6u) << relative;
    }

    // Drive Q: has no entry in ZORPEL_DRIVES; this counts as an archive that is not found, and the
    // message names the drive.
    const RunResult no_drive = pkunzip({"-v", "Q:\\LEVELS.ZIP"}, drives);
    EXPECT_EQ(no_drive.exit_code, 2);
    EXPECT_TRUE(contains(no_drive.err, "Q:"));
}

}  // namespace
}  // namespace zorpel::archive::testing

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <thread>

namespace zorpel::archive::testing {
namespace {

// The directory the tools run in has an alias (C:\LEVELP~2) whose number
// shifts whenever a sibling that sorts first comes and goes; another process
// doing that while we run must not send a file, or the archive lookup, into
// the sibling.
TEST_F(PkunzipTest, TheCurrentDirectoryHoldsWhileAliasesAboveItShift) {
    make_levels_zip();
    const std::filesystem::path here = root() / "Level packs 5";
    std::filesystem::create_directory(here);
    std::filesystem::copy_file(work() / "LEVELS.ZIP", here / "LEVELS.ZIP");
    write_bytes(here / "NEW.WAD", "a new level");
    RunOptions drives;
    drives.environment["ZORPEL_DRIVES"] = "C=" + root().string();

    const std::string sibling =
        (root() / "Level packs 0").string();  // raw calls: no allocation beside fork()
    std::atomic<bool> stop = false;
    // The thread uses sibling and stop by reference, so it has to be joined before they go out of
    // scope.
    std::thread churn([&] {
        while (!stop) {
            ::mkdir(sibling.c_str(), 0755);
            ::rmdir(sibling.c_str());
        }
    });
    // The outcome depends on when the sibling appears during a run, so one pass would prove
    // little. The checks inside the loop are EXPECT, not ASSERT: an early return would destroy a
    // thread that was not joined and end the whole test program.
    for (int run = 0; run < 20; ++run) {
        const RunResult extract =
            run_in(here, root(), tool_path("pkunzip"), {"-e", "-o", "LEVELS", "BETA.WAD"}, drives);
        EXPECT_EQ(extract.exit_code, 0) << "run " << run << ": " << extract.err;
        EXPECT_EQ(read_bytes(here / "BETA.WAD"), source("BETA.WAD")) << "run " << run;
        // Without this the next run could pass on the file left by the previous one.
        std::filesystem::remove(here / "BETA.WAD");
        const RunResult add =
            run_in(here, root(), tool_path("pkzip"), {"NEWMAPS", "NEW.WAD"}, drives);
        EXPECT_EQ(add.exit_code, 0) << "run " << run << ": " << add.err;
    }
    stop = true;
    churn.join();
    // rmdir() fails on a directory that is not empty, so a file that had strayed into the sibling
    // would have kept it in place. The check is valid only after the join, when nothing creates
    // the directory any more.
    EXPECT_FALSE(std::filesystem::exists(root() / "Level packs 0"));
    EXPECT_EQ(file_names(here), (std::vector<std::string>{"LEVELS.ZIP", "NEW.WAD", "NEWMAPS.ZIP"}));
    EXPECT_EQ(run_in(here, root(), "unzip", {"-p", "NEWMAPS.ZIP", "NEW.WAD"}).out, "a new level");
}

}  // namespace
}  // namespace zorpel::archive::testing
