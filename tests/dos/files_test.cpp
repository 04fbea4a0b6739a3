/*
 * Tests file access by DOS path: whole files, text lines, reads and writes at an offset, and
 * directory operations. Each test calls the functions with a DosState and DOS names, then looks at
 * the host directory directly to see what really happened. Replacing a file gets the closest look,
 * because neither success nor failure may leave a stray temporary file.
 */
#include "zorpel/dos/files.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include "support/temp_dir.h"

namespace zorpel::dos {
namespace {

using zorpel::testing::read_bytes;
using zorpel::testing::TempDir;

// Starts each test in C:\GAME with one ten-byte file in which every byte is the digit of its own
// offset, so expected reads can be told from the offset.
class FilesTest : public ::testing::Test {
  protected:
    FilesTest() {
        tmp.write("Game/DOOMSAV1.DSG", "0123456789");
        DriveTable table;
        table.mount('C', tmp.path());
        state = DosState(table);
        EXPECT_TRUE(state.change_directory("C:\\GAME"));
    }
    TempDir tmp;
    DosState state;
};

TEST_F(FilesTest, TextLinesEndInCrLf) {
    // Each element gets its own CR LF, the empty last one included, and reading back gives three
    // lines, not four.
    ASSERT_TRUE(write_text_lines(state, "_zorpel_.bat", {"mode con lines = 50", "echo.", ""}));
    EXPECT_EQ(read_bytes(tmp / "Game/_zorpel_.bat"), "mode con lines = 50\r\necho.\r\n\r\n");
    auto lines = read_text_lines(state, "_ZORPEL_.BAT");
    ASSERT_TRUE(lines);
    EXPECT_EQ(*lines, (std::vector<std::string>{"mode con lines = 50", "echo.", ""}));
    // The literal is split because "\x1a" directly followed by "af" would be read as one longer
    // hex escape. Reading stops at that 0x1A byte, accepts a bare LF as a line end, and still
    // returns the unfinished line c.
    tmp.write("Game/mixed.txt",
              "a\r\nb\nc\x1a"
              "after eof");
    EXPECT_EQ(*read_text_lines(state, "MIXED.TXT"), (std::vector<std::string>{"a", "b", "c"}));
}

TEST_F(FilesTest, RandomAccessReadAndWrite) {
    auto middle = read_at(state, "doomsav1.dsg", 3, 4);
    ASSERT_TRUE(middle);
    EXPECT_EQ(std::string(middle->begin(), middle->end()), "3456");
    EXPECT_EQ(read_at(state, "DOOMSAV1.DSG", 8, 10)->size(), 2u);  // short at the end
    // A read that starts past the end is an empty success, not an error.
    EXPECT_TRUE(read_at(state, "DOOMSAV1.DSG", 50, 4)->empty());
    std::vector<std::uint8_t> patch = {'X', 'Y'};
    ASSERT_TRUE(write_at(state, "DOOMSAV1.DSG", 4, patch));
    EXPECT_EQ(read_bytes(tmp / "Game/DOOMSAV1.DSG"), "0123XY6789");
    // Writing two bytes at offset 9 of a ten-byte file overwrites the last one and grows the file
    // to 11.
    ASSERT_TRUE(write_at(state, "DOOMSAV1.DSG", 9, patch));
    EXPECT_EQ(read_bytes(tmp / "Game/DOOMSAV1.DSG"), "0123XY678XY");
    EXPECT_EQ(write_at(state, "DOOMSAV2.DSG", 0, patch).error(), DosError::FileNotFound);
    EXPECT_FALSE(std::filesystem::exists(tmp / "Game/DOOMSAV2.DSG"));
    EXPECT_EQ(*file_size(state, "DOOMSAV1.DSG"), 11u);
    EXPECT_EQ(read_file(state, "C:\\GAME").error(), DosError::IsADirectory);
}

TEST_F(FilesTest, ReplaceKeepsHostNameAndLeavesNoTemporaryFiles) {
    tmp.write("Game/Zorpel3.Cfg", "old");
    // An unusual mode, so the check below shows that the replacement took over the old file's
    // permissions.
    chmod((tmp / "Game/Zorpel3.Cfg").c_str(), 0640);
    std::vector<std::uint8_t> data(431, 7);
    ASSERT_TRUE(write_file(state, "ZORPEL3.CFG", data));
    EXPECT_EQ(read_bytes(tmp / "Game/Zorpel3.Cfg").size(), 431u);
    struct stat st {};
    stat((tmp / "Game/Zorpel3.Cfg").c_str(), &st);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    std::size_t count = 0;
    for (auto& entry : std::filesystem::directory_iterator(tmp / "Game"))
        count += entry.is_regular_file();
    // The two are the fixture's save file and the config; a leftover temporary file would make
    // three.
    EXPECT_EQ(count, 2u);
}

// A disk that fills up while the new contents are written: the old file
// stays whole and no temporary file is left behind.
TEST_F(FilesTest, FailedReplaceLeavesTheOldFile) {
    tmp.write("Game/keep.cfg", "precious");
    struct rlimit old_limit {};
    getrlimit(RLIMIT_FSIZE, &old_limit);
    struct rlimit small = old_limit;
    // Lowers just the soft limit, which the process may raise again. A 5000-byte write can't fit
    // in 1000 bytes.
    small.rlim_cur = 1000;
    // Going over the limit raises SIGXFSZ, which kills the process by default. When it is ignored,
    // the write fails with an error instead.
    signal(SIGXFSZ, SIG_IGN);
    setrlimit(RLIMIT_FSIZE, &small);
    std::vector<std::uint8_t> big(5000, 1);
    auto status = write_file(state, "KEEP.CFG", big);
    setrlimit(RLIMIT_FSIZE, &old_limit);
    signal(SIGXFSZ, SIG_DFL);
    ASSERT_FALSE(status);
    EXPECT_EQ(status.error(), DosError::DiskFull);
    EXPECT_EQ(read_bytes(tmp / "Game/keep.cfg"), "precious");
    std::size_t count = 0;
    for (auto& entry : std::filesystem::directory_iterator(tmp / "Game"))
        count += entry.is_regular_file();
    EXPECT_EQ(count, 2u);
}

TEST_F(FilesTest, DeleteMakeDirectoryExistsRename) {
    ASSERT_TRUE(make_directory(state, "NewDir"));
    EXPECT_TRUE(std::filesystem::is_directory(tmp / "Game/NewDir"));
    EXPECT_EQ(make_directory(state, "NEWDIR").error(), DosError::FileExists);
    EXPECT_TRUE(directory_exists(state, "C:\\GAME\\NEWDIR"));
    EXPECT_FALSE(file_exists(state, "C:\\GAME\\NEWDIR"));
    // A device name exists without being a file.
    EXPECT_TRUE(exists(state, "NUL"));
    EXPECT_FALSE(file_exists(state, "NUL"));
    ASSERT_TRUE(rename_file(state, "DOOMSAV1.DSG", "NEWDIR\\Moved.dsg"));
    EXPECT_TRUE(std::filesystem::exists(tmp / "Game/NewDir/Moved.dsg"));
    EXPECT_EQ(remove_file(state, "NEWDIR").error(), DosError::IsADirectory);
    ASSERT_TRUE(remove_file(state, "newdir\\moved.DSG"));
    EXPECT_EQ(remove_file(state, "newdir\\moved.DSG").error(), DosError::FileNotFound);
    // Comes after the moved file has been deleted, so the directory is empty by now.
    ASSERT_TRUE(remove_directory(state, "NEWDIR"));
    EXPECT_FALSE(exists(state, "NEWDIR"));
    std::vector<std::uint8_t> bytes = {1};
    EXPECT_TRUE(write_file(state, "NUL", bytes));  // swallowed
}

}  // namespace
}  // namespace zorpel::dos
