// The level tools in a real terminal: the whole program (zorpel, its wrapper
// batch and zorpel-shell) in tmux at 80 x 50, driven by mouse and keys through
// scripts/tmux_check.sh, on a drive of its own with the recording stand-in
// game as DOOM.EXE. Skipped where tmux or the program is missing.
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "rules/config_record.h"
#include "support/config_records.h"
#include "support/host_command.h"
#include "support/temp_dir.h"
#include "support/tmux_session.h"
#include "support/zip_fixture.h"

namespace {

using zorpel::testing::CommandOutcome;
using zorpel::testing::read_bytes;
using zorpel::testing::run_host_command;
using zorpel::testing::shell_quote;
using zorpel::testing::TempDir;
using zorpel::testing::TmuxSession;

namespace fs = std::filesystem;

// Builds small WADs in memory, zips them onto a temporary C: drive, and checks what the running
// program does to them. The fixture prepares that drive before each test, and start_program then
// runs the wrapper in C:\DOOM with environment variables naming the drive and the record file.
// Since the program is a separate process, the tests see it only through screen text and files on
// disk, so they wait for a condition before acting on its result. One test follows a launch
// through to the recorded arguments, the other edits a level marker and compares the archive byte
// for byte.
void put_le32(std::string& bytes, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xff);
}

// A PWAD with one small lump per name, the directory after the data.
std::string make_wad(const std::vector<std::string>& names) {
    // The 12-byte header starts as zeros because the lump count (at 4) and the directory offset
    // (at 8) are filled in last. For the single name E1M1 the data takes 13 bytes, so the
    // directory starts at 25 and the file is 41 bytes long.
    std::string bytes(12, '\0');
    bytes.replace(0, 4, "PWAD");
    for (const auto& name : names) bytes += "data of " + name + ";";
    const auto directory = static_cast<std::uint32_t>(bytes.size());
    std::uint32_t offset = 12;
    for (const auto& name : names) {
        std::string entry(16, '\0');
        // Must match the data text written above: 8 for "data of ", the name, and 1 for the
        // semicolon.
        const auto size = static_cast<std::uint32_t>(8 + name.size() + 1);
        put_le32(entry, 0, offset);
        put_le32(entry, 4, size);
        // A name may have at most 8 characters. A longer one would lengthen the 16-byte entry and
        // shift the entries after it.
        entry.replace(8, name.size(), name);
        bytes += entry;
        offset += size;
    }
    put_le32(bytes, 4, static_cast<std::uint32_t>(names.size()));
    put_le32(bytes, 8, directory);
    return bytes;
}

// The entry names of a WAD's directory, NUL padding removed.
std::vector<std::string> entry_names(const std::string& wad) {
    std::vector<std::string> names;
    if (wad.size() < 12) return names;
    auto le32 = [&wad](std::size_t at) {
        std::uint32_t v = 0;
        // Going through unsigned char keeps a byte of 0x80 or more from being sign-extended into
        // the higher bits.
        for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(wad[at + i]);
        return v;
    };
    // Reads 16-byte entries up to the end of the file and does not consult the header's count,
    // which works because make_wad puts nothing after the directory.
    for (std::size_t at = le32(8); at + 16 <= wad.size(); at += 16) {
        std::string name = wad.substr(at + 8, 8);
        // An 8-character name such as LINEDEFS has no NUL; find then gives npos and substr keeps
        // the whole name.
        names.push_back(name.substr(0, name.find('\0')));
    }
    return names;
}

const std::vector<std::string> kMapLumps = {"THINGS", "LINEDEFS", "SIDEDEFS", "VERTEXES",
                                            "SEGS",   "SSECTORS", "NODES",    "SECTORS",
                                            "REJECT", "BLOCKMAP"};

// Puts the marker after the lumps in `before` and the ten map lumps after the marker. With an
// empty `before` the marker is the first entry, which the rename test relies on.
std::vector<std::string> level(std::vector<std::string> before, const std::string& marker) {
    before.push_back(marker);
    before.insert(before.end(), kMapLumps.begin(), kMapLumps.end());
    return before;
}

class LevelToolsTerminal : public ::testing::Test {
  protected:
    // A skip returns from here before the drive is made, and the test body is then not run. A
    // fatal failure while making the drive also keeps the body from running.
    void SetUp() override {
        if (!TmuxSession::available()) GTEST_SKIP() << "tmux is not installed";
        if (run_host_command("command -v zip").status != 0 ||
            run_host_command("command -v unzip").status != 0)
            GTEST_SKIP() << "Info-ZIP zip and unzip are needed";
        bin_ = zorpel::testing::binary_dir();
        if (!fs::exists(bin_ / "zorpel") || !fs::exists(bin_ / "zorpel-shell"))
            GTEST_SKIP() << "zorpel and zorpel-shell are not built in " << bin_;

        make_drive();
    }

    // Drive C: with C:\DOOM (the recording game as DOOM.EXE, a configuration
    // with Auto Warp on) and C:\WADS with the test's archives.
    void make_drive() {
        fs::create_directories(doom());
        fs::create_directories(wads());
        fs::copy_file(fs::path(ZORPEL_SOURCE_DIR) / "scripts/demo/recording_game.sh",
                      doom() / "DOOM.EXE");
        fs::permissions(doom() / "DOOM.EXE", fs::perms::owner_exec, fs::perm_options::add);

        zorpel::config::ConfigRecord record = zorpel::testing::player_configuration();
        record.auto_warp = true;
        // The temporary stream is closed at the end of the statement, so the configuration is
        // complete on disk before the program starts.
        std::ofstream(doom() / "zorpel3.cfg", std::ios::binary)
            << zorpel::testing::record_file_bytes(record);

        // The level marker stands after a text lump and two sounds.
        make_zip("FDE2M4.ZIP", "FDE2M4.WAD",
                 make_wad(level({"ZORPNOTE", "DSPISTOL", "DSSHOTGN"}, "E2M4")));
        make_zip("FDE1M1.ZIP", "FDE1M1.WAD", make_wad(level({}, "E1M1")));
    }

    void make_zip(const std::string& archive, const std::string& member, const std::string& bytes) {
        const CommandOutcome zipped =
            zorpel::testing::make_zip(wads() / archive, {{member, bytes}});
        ASSERT_EQ(zipped.status, 0) << zipped.output;
    }

    fs::path doom() const { return dir_ / "c" / "DOOM"; }
    fs::path wads() const { return dir_ / "c" / "WADS"; }
    // Lies beside the "c" directory, so it is outside the drive the program is given.
    fs::path record_file() const { return dir_ / "record.txt"; }

    // The player's start: the wrapper in C:\DOOM, the drive given by ZORPEL_DRIVES.
    void start_program() {
        // The paths are quoted for the inner shell, and the whole command is quoted once more
        // below as the single argument of sh -c.
        const std::string command = "cd " + shell_quote(doom().string()) + " && exec " +
                                    shell_quote((bin_ / "zorpel").string());
        const CommandOutcome started =
            tmux_.start("env ZORPEL_DRIVES=" + shell_quote("C=" + (dir_ / "c").string()) +
                        " ZORPEL_RECORD_TO=" + shell_quote(record_file().string()) + " sh -c " +
                        shell_quote(command));
        ASSERT_EQ(started.status, 0) << started.output;
        wait_for("Auto Warp");
    }

    // A failed ASSERT ends only this helper; the test is marked failed, but its body goes on with
    // the next line.
    void wait_for(const std::string& text, int seconds = 15) {
        const CommandOutcome waited = tmux_.wait_for(text, seconds);
        ASSERT_EQ(waited.status, 0) << "waiting for \"" << text << "\"\n" << screen();
    }

    std::string screen() { return tmux_.screen(); }

    void click_at(const std::string& text, int dx = 0, int times = 1) {
        const CommandOutcome clicked = tmux_.click_on(text, dx, times);
        ASSERT_EQ(clicked.status, 0) << clicked.output;
    }
    void dbl_click_at(const std::string& text) { click_at(text, 0, 2); }

    // Takes key names separated by spaces, such as "End BSpace", while type() sends its text
    // literally.
    void keys(const std::string& names) { ASSERT_EQ(tmux_.keys(names).status, 0); }
    void type(const std::string& text) { ASSERT_EQ(tmux_.text(text).status, 0); }

    // Polls `done` for up to `seconds`.
    template <class Done>
    bool eventually(Done done, int seconds = 15) {
        // The condition is tested before the clock, so it runs at least once, and once more after
        // the last sleep.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > until) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return true;
    }

    std::string member(const std::string& archive, const std::string& name) {
        return run_host_command("unzip -p " + shell_quote((wads() / archive).string()) + " " +
                                shell_quote(name))
            .output;
    }

    fs::path bin_;
    TempDir dir_;
    // Declared after dir_, so it is destroyed before the directory the session works in.
    TmuxSession tmux_{"lvl"};
};

// The marker is the fourth lump here, so the level has to be found behind other entries. The test
// never clicks Warp: Auto Warp has to set it.
TEST_F(LevelToolsTerminal, AutoWarpLaunchesTheGameAtTheWadsLevel) {
    start_program();
    dbl_click_at("FDE2M4.ZIP");
    wait_for("Mission: 4");
    wait_for("[X] Warp");
    EXPECT_NE(screen().find("Episode: 2"), std::string::npos) << screen();

    keys("M-l");  // &Launch>
    // Waits for the record's "end" line, so that the checks below do not read a half-written file.
    ASSERT_TRUE(eventually([this] {
        return read_bytes(record_file()).find("end\n") != std::string::npos;
    })) << screen();
    const std::string record = read_bytes(record_file());
    EXPECT_NE(record.find("exe=DOOM.EXE\n"), std::string::npos) << record;
    // The closing "file=" pins the end of the argument list: nothing may follow the skill.
    EXPECT_NE(
        record.find("arg=-file\narg=FDE2M4.WAD\narg=-warp\narg=2\narg=4\narg=-skill\narg=3\nfile="),
        std::string::npos)
        << record;
    EXPECT_NE(record.find("file=FDE2M4.WAD\n"), std::string::npos)
        << "the WAD lay there for the game\n"
        << record;

    // After the game the wrapper starts the program again (which takes the
    // choices kept beside the batch back), and the hand-off batch has
    // removed the WAD.
    EXPECT_TRUE(eventually([this] { return !fs::exists(doom() / "_zorpel_.cho"); }));
    wait_for("Launch>");
    EXPECT_TRUE(eventually([this] { return !fs::exists(doom() / "FDE2M4.WAD"); }));
}

TEST_F(LevelToolsTerminal, EditAndSaveRenameTheLevelInsideItsArchive) {
    // Taken before the program starts, as the baseline for the byte comparison.
    const std::string before = member("FDE1M1.ZIP", "FDE1M1.WAD");
    ASSERT_EQ(entry_names(before).front(), "E1M1");
    start_program();
    dbl_click_at("FDE1M1.ZIP");
    wait_for("Mission: 1");
    wait_for("[X] Warp");

    // Warp and Edit exclude each other, so Edit is clicked only once Auto Warp has set its mark.
    // The offset 1 hits the space between the brackets.
    click_at("[ ] Edit", 1);
    wait_for("[X] Edit");
    dbl_click_at("FDE1M1.WAD");  // in the member list, the topmost on screen
    // The name alone is already on screen in the member list, so the wait asks for it to the right
    // of Edit's mark.
    wait_for("[X] Edit  │FDE1M1.WAD");

    // "Episode: " is 9 characters long, so the offset lands just past the label, in the box. End
    // and one Backspace then remove its single digit.
    click_at("Episode: ", 9);
    keys("End BSpace");
    type("2");
    wait_for("Episode: 2");
    click_at("Mission: ", 9);
    keys("End BSpace");
    type("7");
    wait_for("Mission: 7");
    click_at("│Save│", 2);

    ASSERT_TRUE(eventually([&] { return member("FDE1M1.ZIP", "FDE1M1.WAD") != before; }))
        << screen();
    const std::string after = member("FDE1M1.ZIP", "FDE1M1.WAD");
    std::vector<std::string> expected = entry_names(before);
    expected.front() = "E2M7";
    EXPECT_EQ(entry_names(after), expected);
    ASSERT_EQ(after.size(), before.size());
    std::string renamed = before;
    // The directory is the last 16 * 11 = 176 bytes, and a name starts 8 bytes into its entry. In
    // this 359-byte WAD the marker's name is therefore at 359 - 176 + 8 = 191.
    renamed.replace(renamed.size() - 16 * expected.size() + 8, 4, "E2M7");
    EXPECT_TRUE(after == renamed) << "only the marker's four bytes changed";
    // The exact listing shows that saving replaced the member and added no second one.
    EXPECT_EQ(run_host_command("unzip -Z1 " + shell_quote((wads() / "FDE1M1.ZIP").string())).output,
              "FDE1M1.WAD\n");
    EXPECT_TRUE(eventually([this] { return !fs::exists(doom() / "FDE1M1.WAD"); }))
        << "the copy is deleted";
    // One capture serves both checks, so they judge the same moment.
    const std::string shown = screen();
    EXPECT_NE(shown.find("[X] Edit  │FDE1M1.WAD"), std::string::npos) << shown;
    EXPECT_EQ(shown.find("Trouble"), std::string::npos) << shown;
}

}  // namespace
