// Launch in a real terminal: `zorpel` (the wrapper ZORPEL.BAT and
// zorpel-shell) in tmux at 80 x 50, on a drive C: made for the test, with a
// recording stand-in as DOOM.EXE. The player's keys and clicks go in through
// tmux; what comes out is the stand-in's record (its name, directory,
// arguments and the files beside it), the hand-off batch as the game found
// it, the disk after the wrapper ran that batch, and ZORPEL on the screen
// again. Skipped where tmux, Info-ZIP zip or the programs are missing.
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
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

using zorpel::testing::binary_dir;
using zorpel::testing::CommandOutcome;
using zorpel::testing::read_bytes;
using zorpel::testing::run_host_command;
using zorpel::testing::shell_quote;
using zorpel::testing::TempDir;
using zorpel::testing::TmuxSession;

namespace fs = std::filesystem;

// A WAD of one empty lump named `marker`.
std::string tiny_wad(const std::string& marker) {
    std::string wad = "PWAD";
    for (std::uint32_t v : {1u, 12u, 0u, 0u})
        for (int i = 0; i < 4; ++i) wad += static_cast<char>((v >> (8 * i)) & 0xff);
    std::string name = marker;
    name.resize(8, '\0');
    return wad + name;
}

// One start of the stand-in game, as recording_game.sh writes it.
struct GameRecord {
    std::string exe, cwd;
    std::vector<std::string> args, files;
    std::vector<std::string> eng;  // the lines of _zorpel_.eng it found
};

std::vector<GameRecord> read_records(const fs::path& file) {
    std::vector<GameRecord> records;
    std::istringstream in(read_bytes(file));
    GameRecord current;
    for (std::string line; std::getline(in, line);) {
        const auto eq = line.find('=');
        const std::string key = line.substr(0, eq),
                          value = eq == std::string::npos ? "" : line.substr(eq + 1);
        if (key == "exe") current.exe = value;
        if (key == "cwd") current.cwd = value;
        if (key == "arg") current.args.push_back(value);
        if (key == "file") current.files.push_back(value);
        if (key == "eng") current.eng.push_back(value);
        if (line == "end") records.push_back(std::exchange(current, {}));
    }
    return records;
}

class LaunchInTmux : public testing::Test {
  protected:
    void SetUp() override {
        if (!TmuxSession::available()) GTEST_SKIP() << "tmux is not installed";
        if (run_host_command("command -v zip").status != 0)
            GTEST_SKIP() << "Info-ZIP zip is not installed";
        for (const char* program :
             {"zorpel", "zorpel-shell", "zorpel-command", "pkunzip", "ZORPEL.BAT"}) {
            if (!fs::exists(binary_dir() / program)) GTEST_SKIP() << program << " is not built";
        }
        dir_.dir("c/DOOM");
        dir_.dir("c/WADS");
        write_configuration();
        write_stand_in();
    }

    // zorpel3.cfg: C:\DOOM, C:\WADS, DOOM, skill 3, music and effects on, 50 lines.
    void write_configuration(
        const zorpel::config::ConfigRecord& record = zorpel::testing::player_configuration()) {
        std::ofstream(doom() / "zorpel3.cfg", std::ios::binary)
            << zorpel::testing::record_file_bytes(record);
    }

    // DOOM.EXE (or DOOM2.EXE) keeps a copy of the hand-off batch as the game
    // finds it, then runs the recording stand-in under its own name. Like an
    // engine given the add-on's save directory, it writes there: a saved
    // game (the file next_save(), when the test left one) as DOOMSAV0.DSG,
    // and NAME.LMP for -record NAME.
    void write_stand_in(const std::string& name = "DOOM.EXE") {
        const fs::path exe = dir_ / "c/DOOM" / name;
        std::ofstream(exe) << "#!/usr/bin/env bash\n"
                           << "{ printf '==batch\\n'; cat _zorpel_.bat; } >> "
                           << shell_quote(batches().string()) << "\n"
                           << "saves=.\n"
                           << "if [ -f _zorpel_.eng ]; then while IFS= read -r line; do\n"
                           << "  line=${line%$'\\r'}; case $line in savedir=*) "
                           << "saves=${line#savedir=};; esac\n"
                           << "done < _zorpel_.eng; fi\n"
                           << "save=" << shell_quote(next_save().string()) << "\n"
                           << "if [ -f \"$save\" ]; then mv \"$save\" \"$saves/DOOMSAV0.DSG\"; fi\n"
                           << "previous=\n"
                           << "for a in \"$@\"; do\n"
                           << "  [ \"$previous\" = -record ] && echo recorded > \"$saves/$a.LMP\"\n"
                           << "  previous=$a\n"
                           << "done\n"
                           << ". "
                           << shell_quote(ZORPEL_SOURCE_DIR "/scripts/demo/recording_game.sh")
                           << "\n";
        fs::permissions(exe, fs::perms::owner_all);
    }

    void make_zip(const std::string& archive, const zorpel::testing::ZipMembers& members) {
        const CommandOutcome zipped = zorpel::testing::make_zip(dir_ / "c/WADS" / archive, members);
        ASSERT_EQ(zipped.status, 0) << zipped.output;
    }

    fs::path records() const { return dir_ / "record.txt"; }
    fs::path next_save() const { return dir_ / "next_save.dsg"; }
    fs::path batches() const { return dir_ / "batches.log"; }
    fs::path doom() const { return dir_ / "c/DOOM"; }

    // Starts `zorpel` in the DOOM directory, as a player types it there.
    void start() { start_in(tmux_); }
    // The same in another terminal: a second ZORPEL on the same DOOM
    // directory; `option` follows the command ("--again").
    void start_in(TmuxSession& session, const std::string& option = "") {
        const std::string command =
            "cd " + shell_quote(doom().string()) + " && exec env -u ZORPEL_DOS_STATE -u " +
            "ZORPEL_DOS_STATE_FILE ZORPEL_DRIVES=" + shell_quote("C=" + (dir_ / "c").string()) +
            " ZORPEL_RECORD_TO=" + shell_quote(records().string()) + " " +
            shell_quote((binary_dir() / "zorpel").string()) + (option.empty() ? "" : " " + option);
        const CommandOutcome started = session.start("sh -c " + shell_quote(command));
        ASSERT_EQ(started.status, 0) << started.output;
        const CommandOutcome seen = session.wait_for("Launch>", 15);
        ASSERT_EQ(seen.status, 0) << seen.output;
    }

    void wait_for(const std::string& text, int seconds = 15) {
        const CommandOutcome seen = tmux_.wait_for(text, seconds);
        ASSERT_EQ(seen.status, 0) << seen.output;
    }
    void keys(const std::string& names) { ASSERT_EQ(tmux_.keys(names).status, 0); }
    void text(const std::string& s) { ASSERT_EQ(tmux_.text(s).status, 0); }
    void click_on(const std::string& what, int clicks = 1) {
        const CommandOutcome clicked = tmux_.click_on(what, 0, clicks);
        ASSERT_EQ(clicked.status, 0) << clicked.output;
    }

    // Waits until the stand-in has been started `count` times.
    std::vector<GameRecord> wait_for_games(std::size_t count) {
        for (int i = 0; i < 150; ++i) {
            auto found = read_records(records());
            if (found.size() >= count) return found;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        ADD_FAILURE() << "the game was not started; the screen shows:\n" << tmux_.screen();
        return read_records(records());
    }

    // Tab from the drive box into the file box, onto the archive by its
    // first letter, Enter; then wait for its listing.
    void choose_archive_by_keys(const std::string& archive, const std::string& listed_member) {
        keys("Tab Tab");
        text(archive.substr(0, 1));
        keys("Enter");
        wait_for(listed_member);
    }

    // After the game the wrapper runs the batch: the members go, and ZORPEL
    // starts again on the launcher, taking back the choices kept beside the batch.
    void expect_back_in_zorpel_without(const std::vector<std::string>& members) {
        for (int i = 0; i < 150 && fs::exists(doom() / "_zorpel_.cho"); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        EXPECT_FALSE(fs::exists(doom() / "_zorpel_.cho"));
        wait_for("Launch>");
        // The start-up reads the kept WADs' levels from scratch copies of
        // its own, which it deletes at once: wait that moment out.
        for (const auto& member : members) {
            for (int i = 0; i < 50 && fs::exists(doom() / member); ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            EXPECT_FALSE(fs::exists(doom() / member)) << member;
        }
        EXPECT_FALSE(
            fs::exists(doom() / "_zorpel_.bat"));  // the wrapper removes it before ZORPEL starts
    }

    // Every batch the games found, in order.
    std::vector<std::string> batches_seen() const {
        std::vector<std::string> found;
        const std::string log = read_bytes(batches());
        for (std::size_t at = log.find("==batch\n"); at != std::string::npos;) {
            const std::size_t next = log.find("==batch\n", at + 8);
            found.push_back(
                log.substr(at + 8, next == std::string::npos ? std::string::npos : next - at - 8));
            at = next;
        }
        return found;
    }

    std::string batch_seen() const {
        const std::string log = read_bytes(batches());
        return log.rfind("==batch\n", 0) == 0 ? log.substr(8) : log;
    }

    TempDir dir_;
    TmuxSession tmux_{"launch"};
};

TEST_F(LaunchInTmux, SingleWadChosenWithTheKeyboard) {
    make_zip("LEVELS.ZIP", {{"MYLEVEL.WAD", tiny_wad("E1M3")}, {"README.TXT", "read me\r\n"}});
    start();
    choose_archive_by_keys("LEVELS.ZIP", "MYLEVEL.WAD");
    wait_for("│MYLEVEL.WAD  │");  // the WAD label
    keys("M-l");

    const auto games = wait_for_games(1);
    ASSERT_EQ(games.size(), 1u);
    EXPECT_EQ(games[0].exe, "DOOM.EXE");
    EXPECT_EQ(games[0].cwd, fs::canonical(doom()).string());
    EXPECT_EQ(games[0].args, (std::vector<std::string>{"-file", "MYLEVEL.WAD", "-skill", "3"}));
    // Beside the DOS line the game finds its add-on's own save directory,
    // made by this first launch of it, named in the host options file.
    EXPECT_EQ(games[0].files, (std::vector<std::string>{
                                  "ADDONS", "DOOM.EXE", "MYLEVEL.WAD", "_zorpel_.bat",
                                  "_zorpel_.cho", "_zorpel_.eng", "zorpel3.cfg", "zrecent.txt"}));
    EXPECT_TRUE(fs::is_directory(doom() / "ADDONS" / "LEVELS"));
    EXPECT_EQ(batch_seen(), "del MYLEVEL.WAD\r\nmode con lines = 50\r\nZORPEL.BAT\r\n");
    expect_back_in_zorpel_without({"MYLEVEL.WAD", "_zorpel_.eng"});
}

// `zorpel --again` from the shell: the last launch's game, arguments,
// members and batch once more, at once, and ZORPEL after the game.
TEST_F(LaunchInTmux, AgainStartsTheLastLaunchFromTheShell) {
    make_zip("LEVELS.ZIP", {{"MYLEVEL.WAD", tiny_wad("E1M3")}, {"MYLEVEL.DEH", "patch"}});
    start();
    choose_archive_by_keys("LEVELS.ZIP", "MYLEVEL.WAD");
    wait_for("│MYLEVEL.WAD  │");
    click_on("Turbo");
    wait_for("-turbo");  // in the preview row
    keys("M-l");
    const auto first = wait_for_games(1);
    ASSERT_EQ(first.size(), 1u);
    expect_back_in_zorpel_without({"MYLEVEL.WAD", "MYLEVEL.DEH"});
    // F5 shows it; Enter puts it back (the choices file put it back already).
    keys("F5");
    wait_for("Recent Launches");
    wait_for("LEVELS.ZIP MYLEVEL.WAD, skill 3");
    keys("Enter");
    ASSERT_EQ(tmux_.wait_gone("Recent Launches").status, 0) << tmux_.screen();
    wait_for("-deh MYLEVEL.DEH -skill 3 -turbo");
    keys("F10");
    tmux_.stop();

    TmuxSession again{"again"};
    start_in(again, "--again");  // "Launch>": ZORPEL after the game
    const auto games = wait_for_games(2);
    ASSERT_EQ(games.size(), 2u);
    EXPECT_EQ(games[1].exe, first[0].exe);
    EXPECT_EQ(games[1].cwd, first[0].cwd);
    EXPECT_EQ(games[1].args, (std::vector<std::string>{"-file", "MYLEVEL.WAD", "-deh",
                                                       "MYLEVEL.DEH", "-skill", "3", "-turbo"}));
    EXPECT_EQ(games[1].args, first[0].args);
    EXPECT_EQ(games[1].files, first[0].files);
    const std::vector<std::string> batches = batches_seen();
    ASSERT_EQ(batches.size(), 2u);
    EXPECT_EQ(batches[1], batches[0]);
    for (const char* member : {"MYLEVEL.WAD", "MYLEVEL.DEH"}) {
        for (int i = 0; i < 50 && fs::exists(doom() / member); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        EXPECT_FALSE(fs::exists(doom() / member)) << member;
    }
    EXPECT_EQ(again.wait_for("Launch>").status, 0);
}

TEST_F(LaunchInTmux, MultiWadFromTwoArchives) {
    make_zip("ONE.ZIP", {{"A.WAD", tiny_wad("E2M5")}});
    make_zip("TWO.ZIP", {{"B.WAD", tiny_wad("E2M6")}});
    start();
    // Six tabs from the drive box reach the mode buttons; Right takes Multi Wads.
    keys("Tab Tab Tab Tab Tab Tab Right");
    wait_for("(•) Multi Wads");
    keys("BTab BTab BTab BTab");
    text("O");
    keys("Enter");
    wait_for("A.WAD");
    click_on("A.WAD", 2);
    wait_for("│A.WAD          │");  // in the multi-WAD list
    click_on("TWO.ZIP");
    keys("Enter");
    wait_for("B.WAD ");
    click_on("B.WAD", 2);
    wait_for("│B.WAD          │");
    keys("M-l");

    const auto games = wait_for_games(1);
    ASSERT_EQ(games.size(), 1u);
    EXPECT_EQ(games[0].cwd, fs::canonical(doom()).string());
    EXPECT_EQ(games[0].args, (std::vector<std::string>{"-file", "A.WAD", "B.WAD", "-skill", "3"}));
    EXPECT_EQ(games[0].files, (std::vector<std::string>{
                                  "A.WAD", "ADDONS", "B.WAD", "DOOM.EXE", "_zorpel_.bat",
                                  "_zorpel_.cho", "_zorpel_.eng", "zorpel3.cfg", "zrecent.txt"}));
    EXPECT_EQ(batch_seen(), "del A.WAD\r\ndel B.WAD\r\nmode con lines = 50\r\nZORPEL.BAT\r\n");
    expect_back_in_zorpel_without({"A.WAD", "B.WAD"});
}

// A loose WAD beside an archive that holds a WAD of the same name: the
// loose one is named where it lies, the archive's is extracted, and the
// wrapper deletes only the extracted copy.
TEST_F(LaunchInTmux, ALooseWadIsPlayedWhereItLiesAndStaysAfterTheGame) {
    const std::string loose = tiny_wad("E1M4");
    std::ofstream(dir_ / "c/WADS/MAP.WAD", std::ios::binary) << loose;
    make_zip("LEVELS.ZIP", {{"MAP.WAD", tiny_wad("E1M7")}});
    start();
    wait_for("MAP.WAD      \u2666");  // marked in the file box
    keys("Tab Tab Tab Tab Tab Tab Right");
    wait_for("(•) Multi Wads");
    keys("BTab BTab BTab BTab");
    text("M");
    keys("Enter");
    wait_for("│MAP.WAD          │");  // its one member
    ASSERT_EQ(tmux_.click_on("│MAP.WAD          │", 1, 2).status, 0);
    wait_for("│MAP.WAD        │");  // in the multi-WAD list
    click_on("LEVELS.ZIP");
    keys("Enter");
    wait_for("│MAP.WAD          │");
    ASSERT_EQ(tmux_.click_on("│MAP.WAD          │", 1, 2).status, 0);
    keys("M-l");

    const auto games = wait_for_games(1);
    ASSERT_EQ(games.size(), 1u);
    EXPECT_EQ(games[0].args,
              (std::vector<std::string>{"-file", "C:\\WADS\\MAP.WAD", "MAP.WAD", "-skill", "3"}));
    EXPECT_EQ(batch_seen(), "del MAP.WAD\r\nmode con lines = 50\r\nZORPEL.BAT\r\n");
    EXPECT_TRUE(fs::is_directory(doom() / "ADDONS" / "MAP.WAD"));
    expect_back_in_zorpel_without({"MAP.WAD"});
    EXPECT_EQ(read_bytes(dir_ / "c/WADS/MAP.WAD"), loose);
}

TEST_F(LaunchInTmux, DemoWithJustDoom) {
    make_zip("DEMOS.ZIP", {{"DEMO1.LMP", "demo bytes"}, {"README.TXT", "demos\r\n"}});
    start();
    choose_archive_by_keys("DEMOS.ZIP", "DEMO1.LMP");
    click_on("DEMO1.LMP ", 2);  // the member in the list: Run is checked
    wait_for("[X] Run");
    keys("M-l");

    const auto games = wait_for_games(1);
    ASSERT_EQ(games.size(), 1u);
    EXPECT_EQ(games[0].args, (std::vector<std::string>{"-playdemo", "DEMO1", "-skill", "3"}));
    EXPECT_EQ(games[0].files,
              (std::vector<std::string>{"DEMO1.LMP", "DOOM.EXE", "_zorpel_.bat", "_zorpel_.cho",
                                        "zorpel3.cfg", "zrecent.txt"}));
    EXPECT_EQ(batch_seen(), "del DEMO1.LMP\r\nmode con lines = 50\r\nZORPEL.BAT\r\n");
    expect_back_in_zorpel_without({"DEMO1.LMP"});
}

// The choices survive the game: Launch, the game ends, ZORPEL comes back
// with the same archive, WAD and options, and Launch at once starts the
// same game with the same batch. The preview row shows the line first.
TEST_F(LaunchInTmux, LaunchTheGameEndsLaunchAgainTheSameGame) {
    make_zip("LEVELS.ZIP", {{"MYLEVEL.WAD", tiny_wad("E1M3")}, {"README.TXT", "read me\r\n"}});
    start();
    choose_archive_by_keys("LEVELS.ZIP", "MYLEVEL.WAD");
    click_on("[ ] Turbo");
    wait_for("[X] Turbo");
    wait_for("DOOM.EXE -file MYLEVEL.WAD -skill 3 -turbo");  // the preview row
    const auto preview = tmux_.position_of("DOOM.EXE -file MYLEVEL.WAD");
    ASSERT_TRUE(preview.has_value());
    EXPECT_EQ(preview->second, 50);  // the row
    keys("M-l");
    ASSERT_EQ(wait_for_games(1).size(), 1u);
    expect_back_in_zorpel_without({"MYLEVEL.WAD"});
    wait_for("[X] Turbo");
    wait_for("DOOM.EXE -file MYLEVEL.WAD -skill 3 -turbo");
    keys("M-l");

    const auto games = wait_for_games(2);
    ASSERT_EQ(games.size(), 2u);
    EXPECT_EQ(games[0].args,
              (std::vector<std::string>{"-file", "MYLEVEL.WAD", "-skill", "3", "-turbo"}));
    EXPECT_EQ(games[1].args, games[0].args);
    const auto batches = batches_seen();
    ASSERT_EQ(batches.size(), 2u);
    EXPECT_EQ(batches[0], "del MYLEVEL.WAD\r\nmode con lines = 50\r\nZORPEL.BAT\r\n");
    EXPECT_EQ(batches[1], batches[0]);
    expect_back_in_zorpel_without({"MYLEVEL.WAD"});
}

TEST_F(LaunchInTmux, DoomTwoMapLevelWithAutoWarp) {
    auto record = zorpel::testing::player_configuration();
    record.game_version = 2;
    record.auto_warp = true;
    std::ofstream(doom() / "zorpel3.cfg", std::ios::binary)
        << zorpel::testing::record_file_bytes(record);
    write_stand_in("DOOM2.EXE");
    make_zip("FD2MAP07.ZIP", {{"FD2MAP07.WAD", tiny_wad("MAP07")}});
    start();
    choose_archive_by_keys("FD2MAP07.ZIP", "FD2MAP07.WAD");
    wait_for("[X] Warp");
    wait_for("DOOM2.EXE -file FD2MAP07.WAD -warp 7 -skill 3");
    keys("M-l");

    const auto games = wait_for_games(1);
    ASSERT_EQ(games.size(), 1u);
    EXPECT_EQ(games[0].exe, "DOOM2.EXE");
    EXPECT_EQ(games[0].args,
              (std::vector<std::string>{"-file", "FD2MAP07.WAD", "-warp", "7", "-skill", "3"}));
    expect_back_in_zorpel_without({"FD2MAP07.WAD"});
}

// Under the DOOM setting a DOOM II add-on starts DOOM2.EXE at its map, and
// after the game a DOOM add-on starts DOOM.EXE at its episode's level.
TEST_F(LaunchInTmux, ADoomTwoThenADoomAddOnEachStartTheirOwnGame) {
    auto record = zorpel::testing::player_configuration();
    record.auto_warp = true;
    std::ofstream(doom() / "zorpel3.cfg", std::ios::binary)
        << zorpel::testing::record_file_bytes(record);
    write_stand_in("DOOM2.EXE");
    make_zip("HELLMAP.ZIP", {{"HELLMAP.WAD", tiny_wad("MAP05")}});
    make_zip("EPISODE.ZIP", {{"EPISODE.WAD", tiny_wad("E2M4")}});
    start();
    choose_archive_by_keys("HELLMAP.ZIP", "HELLMAP.WAD");
    wait_for("DOOM2.EXE -file HELLMAP.WAD -warp 5 -skill 3");
    keys("M-l");
    ASSERT_EQ(wait_for_games(1).size(), 1u);
    expect_back_in_zorpel_without({"HELLMAP.WAD"});
    // The choices put back: still the DOOM II add-on's launch.
    wait_for("DOOM2.EXE -file HELLMAP.WAD -warp 5 -skill 3");

    choose_archive_by_keys("EPISODE.ZIP", "EPISODE.WAD");
    wait_for("DOOM.EXE -file EPISODE.WAD -warp 2 4 -skill 3");
    keys("M-l");

    const auto games = wait_for_games(2);
    ASSERT_EQ(games.size(), 2u);
    EXPECT_EQ(games[0].exe, "DOOM2.EXE");
    EXPECT_EQ(games[0].args,
              (std::vector<std::string>{"-file", "HELLMAP.WAD", "-warp", "5", "-skill", "3"}));
    EXPECT_EQ(games[1].exe, "DOOM.EXE");
    EXPECT_EQ(games[1].args,
              (std::vector<std::string>{"-file", "EPISODE.WAD", "-warp", "2", "4", "-skill", "3"}));
    expect_back_in_zorpel_without({"EPISODE.WAD"});
}

TEST_F(LaunchInTmux, LevelWithItsDehackedPatch) {
    make_zip("FDLEVEL.ZIP", {{"FDLEVEL.WAD", tiny_wad("E2M2")},
                             {"FDLEVEL.DEH", "Patch File for DeHackEd v3.0\r\n"},
                             {"README.TXT", "read me\r\n"}});
    start();
    choose_archive_by_keys("FDLEVEL.ZIP", "FDLEVEL.WAD");
    wait_for("DOOM.EXE -file FDLEVEL.WAD -deh FDLEVEL.DEH -skill 3");
    keys("M-l");

    const auto games = wait_for_games(1);
    ASSERT_EQ(games.size(), 1u);
    EXPECT_EQ(games[0].args, (std::vector<std::string>{"-file", "FDLEVEL.WAD", "-deh",
                                                       "FDLEVEL.DEH", "-skill", "3"}));
    EXPECT_EQ(games[0].files,
              (std::vector<std::string>{"ADDONS", "DOOM.EXE", "FDLEVEL.DEH", "FDLEVEL.WAD",
                                        "_zorpel_.bat", "_zorpel_.cho", "_zorpel_.eng",
                                        "zorpel3.cfg", "zrecent.txt"}));
    EXPECT_EQ(batch_seen(),
              "del FDLEVEL.WAD\r\ndel FDLEVEL.DEH\r\nmode con lines = 50\r\nZORPEL.BAT\r\n");
    expect_back_in_zorpel_without({"FDLEVEL.WAD", "FDLEVEL.DEH"});
}

// Two ZORPELs on one DOOM directory, in two terminals. While the game the
// first launched runs, the second starts there, and its F10 tells why it
// leaves no exit batch; the first's batch and choices stay as they were, and
// when its game ends the first is back, its WAD removed.
TEST_F(LaunchInTmux, ASecondZorpelLeavesTheFirstsPendingHandOffAlone) {
    make_zip("LEVELS.ZIP", {{"MYLEVEL.WAD", tiny_wad("E1M3")}});
    // A game that runs until the test lets it end.
    const fs::path started = dir_ / "started", release = dir_ / "release";
    std::ofstream(doom() / "DOOM.EXE")
        << "#!/bin/sh\n: > " << shell_quote(started.string()) << "\nwhile [ ! -e "
        << shell_quote(release.string()) << " ]; do sleep 0.1; done\n";
    start();
    choose_archive_by_keys("LEVELS.ZIP", "MYLEVEL.WAD");
    keys("M-l");
    for (int i = 0; i < 150 && !fs::exists(started); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ASSERT_TRUE(fs::exists(started)) << tmux_.screen();
    const std::string pending = "del MYLEVEL.WAD\r\nmode con lines = 50\r\nZORPEL.BAT\r\n";
    ASSERT_EQ(read_bytes(doom() / "_zorpel_.bat"), pending);
    const std::string choices = read_bytes(doom() / "_zorpel_.cho");
    ASSERT_FALSE(choices.empty());

    TmuxSession second{"second"};
    start_in(second);
    EXPECT_EQ(read_bytes(doom() / "_zorpel_.bat"), pending) << "its wrapper deleted nothing";
    EXPECT_EQ(read_bytes(doom() / "_zorpel_.cho"), choices) << "its start-up took nothing";
    ASSERT_EQ(second.keys("F10").status, 0);
    const CommandOutcome told = second.wait_for("Another ZORPEL's game is running there.", 15);
    ASSERT_EQ(told.status, 0) << told.output;
    ASSERT_EQ(second.keys("Enter").status, 0);
    const CommandOutcome gone = second.wait_gone("Launch>", 15);
    EXPECT_EQ(gone.status, 0) << gone.output;
    EXPECT_EQ(read_bytes(doom() / "_zorpel_.bat"), pending);
    EXPECT_EQ(read_bytes(doom() / "_zorpel_.cho"), choices);
    EXPECT_TRUE(fs::exists(doom() / "MYLEVEL.WAD")) << "nobody ran the first's batch";

    std::ofstream(release.string()) << "end\n";
    expect_back_in_zorpel_without({"MYLEVEL.WAD"});
}

// Under the DOOM II setting a DOOM add-on starts DOOM.EXE at its episode's
// level, and after the game a DOOM II add-on DOOM2.EXE at its map; each
// finds its own save directory named beside the DOS line.
TEST_F(LaunchInTmux, UnderDoomTwoADoomThenADoomTwoAddOnEachStartTheirOwnGame) {
    auto record = zorpel::testing::player_configuration();
    record.game_version = 2;
    record.auto_warp = true;
    write_configuration(record);
    write_stand_in("DOOM2.EXE");
    make_zip("EPISODE.ZIP", {{"EPISODE.WAD", tiny_wad("E3M6")}});
    make_zip("HELLMAP.ZIP", {{"HELLMAP.WAD", tiny_wad("MAP11")}});
    start();
    choose_archive_by_keys("EPISODE.ZIP", "EPISODE.WAD");
    wait_for("DOOM.EXE -file EPISODE.WAD -warp 3 6 -skill 3");
    keys("M-l");
    ASSERT_EQ(wait_for_games(1).size(), 1u);
    expect_back_in_zorpel_without({"EPISODE.WAD"});
    wait_for("DOOM.EXE -file EPISODE.WAD -warp 3 6 -skill 3");

    choose_archive_by_keys("HELLMAP.ZIP", "HELLMAP.WAD");
    wait_for("DOOM2.EXE -file HELLMAP.WAD -warp 11 -skill 3");
    keys("M-l");

    const auto games = wait_for_games(2);
    ASSERT_EQ(games.size(), 2u);
    EXPECT_EQ(games[0].exe, "DOOM.EXE");
    EXPECT_EQ(games[0].args,
              (std::vector<std::string>{"-file", "EPISODE.WAD", "-warp", "3", "6", "-skill", "3"}));
    EXPECT_EQ(games[0].eng, (std::vector<std::string>{"savedir=ADDONS/EPISODE"}));
    EXPECT_EQ(games[1].exe, "DOOM2.EXE");
    EXPECT_EQ(games[1].args,
              (std::vector<std::string>{"-file", "HELLMAP.WAD", "-warp", "11", "-skill", "3"}));
    EXPECT_EQ(games[1].eng, (std::vector<std::string>{"savedir=ADDONS/HELLMAP"}));
    expect_back_in_zorpel_without({"HELLMAP.WAD"});
}

// A game saved under one add-on lies in its directory: Load Game offers it
// under that add-on and launches it, and the other add-on's list lacks it.
TEST_F(LaunchInTmux, AGameSavedUnderAnAddOnIsOfferedUnderThatAddOnOnly) {
    make_zip("ONE.ZIP", {{"ONE.WAD", tiny_wad("E1M2")}});
    make_zip("TWO.ZIP", {{"TWO.WAD", tiny_wad("E1M5")}});
    std::string saved = "ONES LAST STAND";
    saved.resize(24, '\0');
    saved += "version 109";
    saved.resize(400, '\x01');
    std::ofstream(next_save(), std::ios::binary) << saved;
    start();
    choose_archive_by_keys("ONE.ZIP", "ONE.WAD");
    keys("M-l");  // the game saves into ADDONS/ONE
    ASSERT_EQ(wait_for_games(1).size(), 1u);
    expect_back_in_zorpel_without({"ONE.WAD"});
    ASSERT_TRUE(fs::exists(doom() / "ADDONS/ONE/DOOMSAV0.DSG"));

    click_on("[ ] Load Game");
    wait_for("ONES LAST STAND");
    wait_for("DOOM.EXE -file ONE.WAD -loadgame 0 -skill 3");
    click_on("TWO.ZIP");
    keys("Enter");
    wait_for("TWO.ZIP - 1 Map");
    wait_for("There Is No Saved Game To Run.");  // the command row
    ASSERT_EQ(tmux_.wait_gone("ONES LAST STAND").status, 0) << tmux_.screen();
    click_on("[EMPTY]");  // the slot box takes the focus
    keys("F4");           // the Load Game list drops down: six empty slots
    wait_for("│         [EMPTY]         │");
    const std::string list = tmux_.screen();
    std::size_t empty_slots = 0;
    for (std::size_t at = list.find("│         [EMPTY]         │"); at != std::string::npos;
         at = list.find("│         [EMPTY]         │", at + 1))
        ++empty_slots;
    EXPECT_EQ(empty_slots, 6u) << list;
    EXPECT_EQ(list.find("ONES LAST STAND"), std::string::npos) << list;
    keys("Escape");
    ASSERT_EQ(tmux_.wait_gone("│         [EMPTY]         │").status, 0) << tmux_.screen();
    click_on("ONE.ZIP");
    keys("Enter");
    wait_for("ONES LAST STAND");
    wait_for("DOOM.EXE -file ONE.WAD -loadgame 0 -skill 3");
    keys("M-l");

    const auto games = wait_for_games(2);
    ASSERT_EQ(games.size(), 2u);
    EXPECT_EQ(games[1].args,
              (std::vector<std::string>{"-file", "ONE.WAD", "-loadgame", "0", "-skill", "3"}));
    EXPECT_EQ(games[1].eng, (std::vector<std::string>{"savedir=ADDONS/ONE"}));
    expect_back_in_zorpel_without({"ONE.WAD"});
}

// Recording again under a name the add-on has recorded asks first: No keeps
// the first recording and starts nothing, Yes records over it.
TEST_F(LaunchInTmux, ASecondRecordingOfTheSameNameIsAskedAbout) {
    make_zip("LEVELS.ZIP", {{"MYLEVEL.WAD", tiny_wad("E1M3")}});
    start();
    choose_archive_by_keys("LEVELS.ZIP", "MYLEVEL.WAD");
    click_on("[ ] Record");
    wait_for("[X] Record");
    keys("Tab");
    text("TAKE1");
    wait_for("DOOM.EXE -file MYLEVEL.WAD -record TAKE1 -skill 3");
    keys("M-l");
    ASSERT_EQ(wait_for_games(1).size(), 1u);
    expect_back_in_zorpel_without({"MYLEVEL.WAD"});
    const fs::path recording = doom() / "ADDONS/LEVELS/TAKE1.LMP";
    ASSERT_TRUE(fs::exists(recording));
    fs::last_write_time(recording, fs::last_write_time(recording) - std::chrono::hours(1));
    const auto first_written = fs::last_write_time(recording);

    wait_for("DOOM.EXE -file MYLEVEL.WAD -record TAKE1 -skill 3");
    keys("M-l");
    wait_for("TAKE1.LMP Already Exists. Record Over It?");
    click_on("  No  ");
    ASSERT_EQ(tmux_.wait_gone("Record Over It?").status, 0) << tmux_.screen();
    wait_for("Launch>");
    EXPECT_EQ(read_records(records()).size(), 1u) << "No launches nothing";
    EXPECT_FALSE(fs::exists(doom() / "_zorpel_.bat"));
    EXPECT_EQ(fs::last_write_time(recording), first_written);

    keys("M-l");
    wait_for("TAKE1.LMP Already Exists. Record Over It?");
    keys("Enter");  // Yes, the default
    const auto games = wait_for_games(2);
    ASSERT_EQ(games.size(), 2u);
    EXPECT_EQ(games[1].args, (std::vector<std::string>{"-file", "MYLEVEL.WAD", "-record", "TAKE1",
                                                       "-skill", "3"}));
    expect_back_in_zorpel_without({"MYLEVEL.WAD"});
    EXPECT_NE(fs::last_write_time(recording), first_written) << "recorded over";
}

// With an engine list, F4 chooses the add-on's engine and level; the command
// row names them and Launch hands them to the game scripts.
TEST_F(LaunchInTmux, AnEngineAndLevelChosenWithF4ReachTheGameScripts) {
    std::ofstream(doom() / "zengines.txt", std::ios::binary)
        << "engine=chocolate-doom /usr/games/chocolate-doom\r\n"
        << "engine=dsda-doom /usr/games/dsda-doom\r\n";
    make_zip("BOOMMAP.ZIP", {{"BOOMMAP.WAD", tiny_wad("E1M1")}});
    start();
    choose_archive_by_keys("BOOMMAP.ZIP", "BOOMMAP.WAD");
    wait_for("DOOM.EXE -file BOOMMAP.WAD -skill 3  [chocolate-doom]");
    keys("F4");
    wait_for("Default: chocolate-doom");
    wait_for("Add-on:   BOOMMAP.ZIP");
    keys("Down Down");  // past chocolate-doom
    wait_for("Engine:   dsda-doom ");
    keys("Tab Down Down Down Down");  // past the engine's own, 2, 3 and 4
    wait_for("Level:    9 ");
    keys("M-o");
    ASSERT_EQ(tmux_.wait_gone("Add-on:   BOOMMAP.ZIP").status, 0) << tmux_.screen();
    wait_for("DOOM.EXE -file BOOMMAP.WAD -skill 3  [dsda-doom -complevel 9]");
    keys("M-l");

    const auto games = wait_for_games(1);
    ASSERT_EQ(games.size(), 1u);
    EXPECT_EQ(games[0].args, (std::vector<std::string>{"-file", "BOOMMAP.WAD", "-skill", "3"}));
    EXPECT_EQ(games[0].eng, (std::vector<std::string>{"savedir=ADDONS/BOOMMAP", "engine=dsda-doom",
                                                      "complevel=9"}));
    expect_back_in_zorpel_without({"BOOMMAP.WAD", "_zorpel_.eng"});
}

}  // namespace
