/*
 * Checks that forms load on first use and that outside commands run where and through what the
 * program says. The first two tests keep the fixture's own runner; the later ones replace
 * program_.runner with an interpreter_runner built for one COMSPEC text. They share a script in
 * C:\BIN that logs its arguments, so the log file shows whether a command went through it or was
 * handled in process.
 */
#include "app/forms_registry.h"
#include "support/comspec_script.h"
#include "ui/program_fixture.h"

namespace zorpel::testing {
namespace {

using ProgramTest = ProgramFixture;

TEST_F(ProgramTest, EveryFormIsRegisteredAndLoadsOnFirstTouch) {
    for (const forms::Layout* layout : app::all_layouts())
        EXPECT_EQ(form(layout->form.name).name(), layout->form.name);
}

TEST_F(ProgramTest, CommandsRunInTheDosCurrentDirectoryAndAreLogged) {
    program_.run_command("ECHO hello >OUT.TXT", forms::OutsideMode::KeepScreen);
    EXPECT_EQ(read_file("DOOM/OUT.TXT"), "hello\r\n");
    ASSERT_EQ(program_.commands_run().size(), 1u);
    EXPECT_EQ(program_.commands_run()[0], "ECHO hello >OUT.TXT");
}

class ComspecProgramTest : public ProgramFixture {
  protected:
    ComspecProgramTest() {
        write_file("BIN/logcmd", comspec_script(log_));
        std::filesystem::permissions(host("BIN/logcmd"), std::filesystem::perms::owner_all);
    }
    // Removes the log after reading it, so each call sees just the runs since the one before.
    std::string take_log() {
        std::string text = read_file("log.txt");
        std::filesystem::remove(log_);
        return text;
    }
    std::vector<std::string> texts() const {
        std::vector<std::string> out;
        for (const auto& box : headless_.message_boxes()) out.push_back(box.text);
        return out;
    }
    // Initialised before the constructor body runs, which needs the path to write the script.
    const std::filesystem::path log_ = host("log.txt");
};

TEST_F(ComspecProgramTest, CommandsGoThroughTheInterpreterComspecNames) {
    // The blanks around the path and the upper-case name are deliberate: the host file is
    // "logcmd", so both must be tolerated.
    program_.runner = ui::interpreter_runner(dos_, " C:\\BIN\\LOGCMD ");
    EXPECT_EQ(program_.run_command("ECHO hello >OUT.TXT", forms::OutsideMode::KeepScreen), 0);
    EXPECT_EQ(take_log(), "run: [/C] [ECHO hello >OUT.TXT]\n");
    EXPECT_EQ(read_file("DOOM/OUT.TXT"), "hello\r\n");
    // A change of directory in the interpreter is the program's too.
    program_.run_command("CD \\WADS", forms::OutsideMode::KeepScreen);
    EXPECT_EQ(dos_.current_directory(), "C:\\WADS");
    EXPECT_TRUE(headless_.message_boxes().empty());
}

TEST_F(ComspecProgramTest, WithoutComspecTheBuiltInInterpreterRunsInProcess) {
    for (const char* comspec : {"", "   "}) {
        SCOPED_TRACE(std::string("COMSPEC=\"") + comspec + "\"");
        program_.runner = ui::interpreter_runner(dos_, comspec);
        program_.run_command("ECHO built in >OUT.TXT", forms::OutsideMode::KeepScreen);
        EXPECT_EQ(read_file("DOOM/OUT.TXT"), "built in\r\n");
        EXPECT_FALSE(std::filesystem::exists(log_));
    }
}

TEST_F(ComspecProgramTest, AComspecThatNamesNothingRunnableIsReportedForEachCommand) {
    program_.runner = ui::interpreter_runner(dos_, "C:\\BIN\\NOCMD");
    // -1 is the code for an interpreter that did not start, as distinct from a command's own exit
    // code.
    EXPECT_EQ(program_.run_command("ECHO x >OUT.TXT", forms::OutsideMode::KeepScreen), -1);
    EXPECT_EQ(program_.run_command("", forms::OutsideMode::GiveScreen), -1);
    const std::string NL = "\n\r";
    const std::string why =
        "Bad command or file name" + NL + NL +
        "The command interpreter that COMSPEC names cannot be started (File not found: "
        "C:\\BIN\\NOCMD)." +
        NL;
    // One box per attempt, and the last line differs: an empty command stands for opening the DOS
    // prompt.
    EXPECT_EQ(texts(), (std::vector<std::string>{why + "Not run: ECHO x >OUT.TXT",
                                                 why + "The DOS prompt was not opened."}));
    EXPECT_FALSE(std::filesystem::exists(host("DOOM/OUT.TXT")));
    EXPECT_EQ(dos_.current_directory(), "C:\\DOOM");
}

}  // namespace
}  // namespace zorpel::testing
