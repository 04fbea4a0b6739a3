#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "interpreter_fixture.h"
#include "zorpel/dos/hand_off_lock.h"
#include "zorpel/dos/process.h"

namespace zorpel::command {
namespace {

// The installed ZORPEL.BAT with a stand-in for the forms program: the
// stand-in is found as zorpel-shell before the binaries' own directory.
class WrapperTest : public InterpreterTest {
  protected:
    WrapperTest() {
        tmp.dir("c/Start");
        tmp.dir("c/Doom");
        tmp.dir("c/Games");
        tmp.dir("c/Stubs");
        std::filesystem::create_symlink(ZORPEL_STANDIN, tmp / "c/Stubs/zorpel-shell");
        tmp.script("c/Doom/DOOM.EXE",
                   "#!/bin/sh\n{ for a in \"$@\"; do echo \"[$a]\"; done; pwd; ls; } > '" +
                       (tmp / "game.log").string() + "'\n");
        make_interpreter({tmp / "c/Stubs", ZORPEL_BIN_DIR});
        interpreter->environment()["STANDIN_LOG"] = (tmp / "runs.log").string();
        EXPECT_TRUE(state.change_directory("C:\\START"));
    }
    int wrapper(const std::string& plan, const std::string& batch = "ZORPEL.BAT") {
        interpreter->environment()["STANDIN_PLAN"] = plan;
        return interpreter->run_batch(std::string(ZORPEL_BIN_DIR) + "/" + batch);
    }
    std::string events() { return has("c/EVENTS.TXT") ? file("c/EVENTS.TXT") : ""; }
};

TEST_F(WrapperTest, RestartsOnceThenEndsWhereTheProgramLeftIt) {
    wrapper("restart,exit");
    EXPECT_EQ(file("runs.log"), "run 1 in C:\\START\nrun 2 in C:\\DOOM\n");
    EXPECT_EQ(events(), "restarted\r\nbye\r\n");
    EXPECT_EQ(console, "WHEW, Thank God THAT'S over!\r\n\r\n\r\n");
    EXPECT_EQ(screen_lines, std::vector<int>{50});
    EXPECT_EQ(state.current_directory(), "C:\\GAMES");
}

TEST_F(WrapperTest, ProgramThatCrashesEndsTheLoopWithoutStaleHandOff) {
    // Run, this leftover would log "stale" and start the wrapper again, so the single run, the
    // empty events and the missing file show it was removed unrun.
    tmp.write("c/Start/_zorpel_.bat", "echo stale>>C:\\EVENTS.TXT\r\nZORPEL.BAT\r\n");
    wrapper("crash");
    EXPECT_EQ(file("runs.log"), "run 1 in C:\\START\n");
    EXPECT_EQ(events(), "");
    EXPECT_FALSE(has("c/Start/_zorpel_.bat"));
    EXPECT_EQ(state.current_directory(), "C:\\START");
}

TEST_F(WrapperTest, CrashAfterARestartRunsTheHandOffOnlyOnce) {
    wrapper("restart,crash");
    EXPECT_EQ(file("runs.log"), "run 1 in C:\\START\nrun 2 in C:\\DOOM\n");
    EXPECT_EQ(events(), "restarted\r\n");
    EXPECT_EQ(state.current_directory(), "C:\\DOOM");
}

// Launch: the program writes the launch hand-off and becomes the game; when
// the game ends, the hand-off cleans up and restarts the wrapper.
TEST_F(WrapperTest, LaunchRunsTheGameInPlaceThenTheHandOff) {
    wrapper("launch,exit");
    EXPECT_EQ(file("game.log"), "[-file]\n[MYLEVEL.WAD]\n[-skill]\n[3]\n" +
                                    (tmp / "c/Doom").string() +
                                    "\nDOOM.EXE\nMYLEVEL.WAD\n_zorpel_.bat\n");
    EXPECT_FALSE(has("c/Doom/MYLEVEL.WAD"));  // the hand-off's del line ran
    EXPECT_EQ(file("runs.log"), "run 1 in C:\\START\nrun 2 in C:\\DOOM\n");
    EXPECT_EQ(events(), "bye\r\n");
    // One 50 comes from the launch hand-off, the other from the exit hand-off of the second run.
    EXPECT_EQ(screen_lines, (std::vector<int>{50, 50}));
    EXPECT_EQ(state.current_directory(), "C:\\GAMES");
}

// `zorpel --again`'s batch: the program starts with --again, then all goes
// on as after any launch, the game's hand-off restarting the plain wrapper.
TEST_F(WrapperTest, TheAgainBatchStartsTheProgramOnceWithAgain) {
    tmp.write("c/Start/_zorpel_.bat", "echo stale>>C:\\EVENTS.TXT\r\n");
    wrapper("launch,exit", "ZAGAIN.BAT");
    EXPECT_EQ(file("game.log"), "[-file]\n[MYLEVEL.WAD]\n[-skill]\n[3]\n" +
                                    (tmp / "c/Doom").string() +
                                    "\nDOOM.EXE\nMYLEVEL.WAD\n_zorpel_.bat\n");
    EXPECT_FALSE(has("c/Doom/MYLEVEL.WAD"));
    EXPECT_EQ(file("runs.log"), "run 1 in C:\\START with --again\nrun 2 in C:\\DOOM\n");
    EXPECT_EQ(events(), "bye\r\n");
    EXPECT_FALSE(has("c/Start/_zorpel_.bat")) << "an old hand-off goes first, as in ZORPEL.BAT";
}

// Another ZORPEL's game runs from C:\DOOM and holds its hand-off there. A
// second wrapper started in C:\DOOM, whose program ends there too, neither
// deletes that batch before its program starts nor runs it afterwards.
TEST_F(WrapperTest, AHandOffAnotherZorpelsGameHoldsIsNeitherDeletedNorRun) {
    const std::string pending = "echo ran>>C:\\EVENTS.TXT\r\nZORPEL.BAT\r\n";
    tmp.write("c/Doom/_zorpel_.bat", pending);
    auto other_game = dos::HandOffLock::take(state, "C:\\DOOM\\_zorpel_.bat");
    ASSERT_TRUE(other_game.ok()) << other_game.message();
    ASSERT_TRUE(state.change_directory("C:\\DOOM"));
    wrapper("end-in-doom");
    EXPECT_EQ(file("runs.log"), "run 1 in C:\\DOOM\n");
    EXPECT_EQ(file("c/Doom/_zorpel_.bat"), pending);
    EXPECT_EQ(events(), "");
    EXPECT_EQ(console, "");
}

// What the user types: zorpel runs the installed ZORPEL.BAT, zorpel --again
// its twin ZAGAIN.BAT; the stand-in is found along the DOS PATH.
TEST_F(WrapperTest, ZorpelCommandRunsTheWrapper) {
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{"zorpel"}, "run 1 in C:\\START\nrun 2 in C:\\DOOM\n"},
        {{"zorpel", "--again"}, "run 1 in C:\\START with --again\nrun 2 in C:\\DOOM\n"},
    };
    for (const auto& [argv, runs] : cases) {
        SCOPED_TRACE(argv.back());
        std::filesystem::remove(tmp / "runs.log");
        std::filesystem::remove(tmp / "c/EVENTS.TXT");
        std::vector<std::string> env = {
            "PATH=/usr/bin:/bin",
            "ZORPEL_DRIVES=C=" + (tmp / "c").string(),
            "ZORPEL_DOS_PATH=C:\\STUBS",
            "STANDIN_PLAN=restart,exit",
            "STANDIN_LOG=" + (tmp / "runs.log").string(),
            std::string(dos::kStateFileVariable) + "=" + (tmp / "final.state").string(),
        };
        int out = ::open((tmp / "console.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dos::SpawnOptions options;
        options.working_dir = tmp / "c/Start";
        options.environment = &env;
        options.stdout_fd = out;
        auto code = dos::run_process(std::string(ZORPEL_BIN_DIR) + "/zorpel", argv, options);
        ::close(out);
        ASSERT_TRUE(code) << code.message();
        EXPECT_EQ(*code, 0);
        EXPECT_EQ(file("runs.log"), runs);
        EXPECT_EQ(events(), "restarted\r\nbye\r\n");
        EXPECT_EQ(file("console.txt"), "WHEW, Thank God THAT'S over!\r\n\r\n\r\n");
        auto handed = dos::DosState::deserialise(file("final.state"));
        ASSERT_TRUE(handed) << file("final.state");
        EXPECT_EQ(handed->current_directory(), "C:\\GAMES");
    }
}

}  // namespace
}  // namespace zorpel::command
