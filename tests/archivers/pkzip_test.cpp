// pkzip as the Zip Files dialog and the level save run it: build or extend an
// archive, set its comment, move files, and never damage an existing archive.
#include "fixtures.h"

namespace zorpel::archive::testing {
namespace {

class PkzipTest : public ArchiveTest {
  protected:
    RunResult unzip(const std::vector<std::string>& args) {
        return run_in(work(), root(), "unzip", args);
    }
    void put(const std::string& name, const std::string& bytes) {
        write_bytes(work() / name, bytes);
        contents_[name] = bytes;
    }
    std::string put_contents(const std::string& name) { return contents_.at(name); }

  private:
    std::map<std::string, std::string> contents_;
};

TEST_F(PkzipTest, BuildsANewArchiveWithCommentAndMovesTheFiles) {
    put("A.WAD", sample_bytes(80000, 11));
    put("README.TXT", "Read me.\r\n");
    // The dialog's command: pkzip  -z  -m C:\...\MYMAPS A.WAD README.TXT >NUL <COMMENT.TXT
    const RunResult result =
        pkzip({"-z", "-m", "MYMAPS", "A.WAD", "README.TXT"}, with_input("My maps\r\n"));
    ASSERT_EQ(result.exit_code, 0) << result.err;
    EXPECT_EQ(file_names(work()),
              std::vector<std::string>{"MYMAPS.ZIP"});  // sources moved into the archive

    const RunResult test = unzip({"-t", "MYMAPS.ZIP"});
    EXPECT_EQ(test.exit_code, 0) << test.out;
    EXPECT_TRUE(contains(test.out, "No errors detected"));
    EXPECT_EQ(unzip({"-z", "MYMAPS.ZIP"}).out, "Archive:  MYMAPS.ZIP\nMy maps\n");
    EXPECT_EQ(unzip({"-p", "MYMAPS.ZIP", "A.WAD"}).out, put_contents("A.WAD"));
    const RunResult verbose = unzip({"-v", "MYMAPS.ZIP"});
    EXPECT_TRUE(contains(verbose.out, "Defl:N")) << verbose.out;  // deflate at the normal level

    const ParsedListing listing = parse_listing(pkunzip({"-v", "MYMAPS.ZIP"}).out);
    EXPECT_EQ(listing.comment, "My maps");
    EXPECT_EQ(listing.members, (std::vector<std::string>{"A.WAD", "README.TXT"}));
}

TEST_F(PkzipTest, ReplacesTheMemberOfTheListedNameInPlace) {
    make_levels_zip();
    put("LONGLE~1.WAD", "level renamed to E2M7");
    put("alpha.wad", "new alpha");
    // The level save: pkzip C:\WADS\LEVELS.ZIP LONGLE~1.WAD >NUL
    RunResult result = pkzip({"LEVELS.ZIP", "LONGLE~1.WAD"});
    ASSERT_EQ(result.exit_code, 0) << result.err;
    result = pkzip({"LEVELS.ZIP", "alpha.wad"});
    ASSERT_EQ(result.exit_code, 0) << result.err;

    EXPECT_EQ(unzip({"-p", "LEVELS.ZIP", "maps/Long Level Name.wad"}).out, "level renamed to E2M7");
    EXPECT_EQ(unzip({"-p", "LEVELS.ZIP", "ALPHA.WAD"}).out, "new alpha");
    EXPECT_EQ(unzip({"-p", "LEVELS.ZIP", "BETA.WAD"}).out, source("BETA.WAD"));
    EXPECT_EQ(unzip({"-t", "LEVELS.ZIP"}).exit_code, 0);
    const ParsedListing listing = parse_listing(pkunzip({"-v", "LEVELS.ZIP"}).out);
    EXPECT_EQ(listing.comment, "Two levels and a demo");
    EXPECT_EQ(listing.members,
              (std::vector<std::string>{"ALPHA.WAD", "BETA.WAD", "README.TXT", "DEMO1.LMP",
                                        "LONGLE~1.WAD", "STORED.WAD"}));
    EXPECT_TRUE(std::filesystem::exists(work() / "alpha.wad"));  // no -m: the file stays
}

TEST_F(PkzipTest, CommentAloneChangesOnlyTheComment) {
    make_levels_zip();
    // The SAVE button: pkzip -z LEVELS.ZIP > NUL <comment.txt. Only the
    // first line of the input is the comment.
    const RunResult result =
        pkzip({"-z", "LEVELS.ZIP"}, with_input("Better levels\r\nnot this line\r\n"));
    ASSERT_EQ(result.exit_code, 0) << result.err;
    EXPECT_EQ(unzip({"-z", "LEVELS.ZIP"}).out, "Archive:  LEVELS.ZIP\nBetter levels\n");
    EXPECT_EQ(unzip({"-t", "LEVELS.ZIP"}).exit_code, 0);
    EXPECT_EQ(unzip({"-p", "LEVELS.ZIP", "ALPHA.WAD"}).out, source("ALPHA.WAD"));
}

TEST_F(PkzipTest, ExtendsAnArchiveAndKeepsItsComment) {
    make_levels_zip();
    put("GAMMA.WAD", sample_bytes(1000, 9));
    const RunResult result = pkzip({"levels.zip", "GAMMA.WAD"});
    ASSERT_EQ(result.exit_code, 0) << result.err;
    const ParsedListing listing = parse_listing(pkunzip({"-v", "LEVELS.ZIP"}).out);
    EXPECT_EQ(listing.comment, "Two levels and a demo");
    EXPECT_EQ(listing.members.size(), 7u);
    EXPECT_EQ(listing.members.back(), "GAMMA.WAD");
    EXPECT_EQ(unzip({"-p", "LEVELS.ZIP", "GAMMA.WAD"}).out, put_contents("GAMMA.WAD"));
}

// Bytes no compressor can shrink.
std::string noise_bytes(std::size_t size, std::uint32_t seed) {
    std::string bytes(size, '\0');
    for (char& byte : bytes) {
        seed ^= seed << 13;
        seed ^= seed >> 17;
        seed ^= seed << 5;
        byte = static_cast<char>(seed >> 24);
    }
    return bytes;
}

// pkzip deflates the data itself and hands it to libzip as it is: every size
// around its read block comes back whole from Info-ZIP's unzip and from
// pkunzip, a file that deflate cannot shrink is stored, and the archive is
// no larger than Info-ZIP's zip -6 makes it, give or take 1 %.
TEST_F(PkzipTest, DeflatedDataOfEverySizeReadsBackAndIsAsSmallAsZips) {
    constexpr std::size_t block = std::size_t{1} << 18;
    struct Case {
        const char* name;
        std::string bytes;
        const char* method;  // as unzip -v shows it
    };
    const Case cases[] = {
        {"EMPTY.TXT", "", "Stored"},
        {"TINY.TXT", "hi\r\n", "Stored"},
        {"NOISE.BIN", noise_bytes(100000, 7), "Stored"},
        {"ONEBLOCK.WAD", sample_bytes(block, 31), "Defl:N"},
        {"PASTONE.WAD", sample_bytes(block + 1, 32), "Defl:N"},
        {"MANY.WAD", sample_bytes(3 * block + 12345, 33), "Defl:N"},
        {"SMALL.WAD", sample_bytes(5000, 34), "Defl:N"},
    };
    std::vector<std::string> names;
    for (const Case& c : cases) {
        put(c.name, c.bytes);
        names.push_back(c.name);
    }
    std::vector<std::string> args = {"OURS.ZIP"};
    args.insert(args.end(), names.begin(), names.end());
    const RunResult made = pkzip(args);
    ASSERT_EQ(made.exit_code, 0) << made.err;
    zip(work(), [&] {
        std::vector<std::string> zip_args = {"-q", "-6", "THEIRS.ZIP"};
        zip_args.insert(zip_args.end(), names.begin(), names.end());
        return zip_args;
    }());

    const RunResult test = unzip({"-t", "OURS.ZIP"});
    EXPECT_EQ(test.exit_code, 0) << test.out;
    const RunResult verbose = unzip({"-v", "OURS.ZIP"});
    for (const Case& c : cases) {
        EXPECT_EQ(unzip({"-p", "OURS.ZIP", c.name}).out, c.bytes) << c.name;
        const std::size_t row = verbose.out.find(c.name);
        ASSERT_NE(row, std::string::npos) << c.name;
        const std::size_t line = verbose.out.rfind('\n', row);
        EXPECT_TRUE(contains(verbose.out.substr(line, row - line), c.method)) << c.name << ":\n"
                                                                              << verbose.out;
    }
    const std::filesystem::path out = work() / "out";
    std::filesystem::create_directory(out);
    std::filesystem::copy_file(work() / "OURS.ZIP", out / "OURS.ZIP");
    const RunResult extracted = run_in(out, root(), tool_path("pkunzip"), {"-e", "OURS.ZIP"});
    ASSERT_EQ(extracted.exit_code, 0) << extracted.err;
    for (const Case& c : cases) EXPECT_EQ(read_bytes(out / c.name), c.bytes) << c.name;

    const auto ours = std::filesystem::file_size(work() / "OURS.ZIP");
    const auto theirs = std::filesystem::file_size(work() / "THEIRS.ZIP");
    EXPECT_LE(ours * 100, theirs * 101) << ours << " bytes against zip's " << theirs;
}

// Every failure exits non-zero with a message, leaves the archive byte for
// byte as it was, deletes no source and leaves no temporary file.
TEST_F(PkzipTest, FailuresLeaveTheArchiveAndTheFilesAlone) {
    make_levels_zip();
    put("BIG.WAD", sample_bytes(3'000'000, 12));
    put("NOTES.ZIP", "not an archive\n");
    const std::string before = read_bytes(work() / "LEVELS.ZIP");
    struct Case {
        const char* what;
        std::vector<std::string> args;
        RunOptions options;
        int exit_code;
        std::string message;
    };
    const Case cases[] = {
        {"no files", {"LEVELS.ZIP"}, {}, 1, "no files"},
        {"unknown option", {"-q", "LEVELS.ZIP", "BIG.WAD"}, {}, 1, "Unknown option"},
        {"missing file", {"-m", "LEVELS.ZIP", "BIG.WAD", "GONE.WAD"}, {}, 4, "GONE.WAD"},
        {"full disk",
         {"-m", "LEVELS.ZIP", "BIG.WAD"},
         with_file_size_limit(300000),
         7,
         "Cannot write LEVELS.ZIP"},
        {"not an archive", {"-m", "NOTES.ZIP", "BIG.WAD"}, {}, 3, "not a ZIP archive"},
        {"comment for a missing archive",
         {"-z", "NEW.ZIP"},
         with_input("hello\r\n"),
         2,
         "Archive not found"},
    };
    for (const Case& c : cases) {
        const RunResult result = pkzip(c.args, c.options);
        EXPECT_EQ(result.exit_code, c.exit_code) << c.what << ": " << result.err;
        EXPECT_TRUE(contains(result.err, c.message)) << c.what;
        EXPECT_EQ(read_bytes(work() / "LEVELS.ZIP"), before) << c.what;
        EXPECT_EQ(file_names(work()),
                  (std::vector<std::string>{"BIG.WAD", "LEVELS.ZIP", "NOTES.ZIP"}))
            << c.what;
    }
    EXPECT_EQ(read_bytes(work() / "NOTES.ZIP"), "not an archive\n");
    EXPECT_EQ(read_bytes(work() / "BIG.WAD"), put_contents("BIG.WAD"));
}

}  // namespace
}  // namespace zorpel::archive::testing

namespace zorpel::archive::testing {
namespace {

TEST_F(PkzipTest, ArchiveNamedByADosPathOnAMappedDrive) {
    std::filesystem::create_directory(work() / "wads");
    put("E1.WAD", sample_bytes(500, 21));
    RunOptions options = with_input("Mapped\r\n");
    options.environment["ZORPEL_DRIVES"] = "D=" + work().string();
    // pkzip  -z  -m D:\WADS\NEWMAPS E1.WAD: the archive in another directory,
    // the file from the current one.
    const RunResult result = pkzip({"-z", "-m", "D:\\WADS\\NEWMAPS", "e1.wad"}, options);
    ASSERT_EQ(result.exit_code, 0) << result.err;
    EXPECT_EQ(file_names(work() / "wads"), std::vector<std::string>{"NEWMAPS.ZIP"});
    EXPECT_FALSE(std::filesystem::exists(work() / "E1.WAD"));
    EXPECT_EQ(unzip({"-p", "wads/NEWMAPS.ZIP", "E1.WAD"}).out, put_contents("E1.WAD"));
}

}  // namespace
}  // namespace zorpel::archive::testing
