#include <algorithm>

#include "interpreter_fixture.h"
#include "zorpel/command/batch_text.h"

namespace zorpel::command {
namespace {

// One delimiter after the name is dropped and the rest is kept as typed, so both blanks in "hello
// world" survive. A delimiter with nothing after it prints an empty line, while the bare name
// reports the echo state.
TEST_F(InterpreterTest, EchoForms) {
    run("echo hello  world");
    run("ECHO.");
    run("echo");
    run("Echo:colon");
    EXPECT_EQ(console, "hello  world\r\n\r\nECHO is on\r\ncolon\r\n");
}

// The name is given without .BAT, and HELLO.BAT is still found. A missing batch returns 1 and
// prints its message instead of throwing or staying silent.
TEST_F(InterpreterTest, CommandLineMayStartWithAtAndNameABatchWithoutExtension) {
    run("@echo quiet");
    tmp.write("c/HELLO.BAT", "@echo from batch\r\n");
    EXPECT_EQ(interpreter->run_batch("C:\\HELLO"), 0);
    EXPECT_EQ(interpreter->run_batch("C:\\NOPE"), 1);
    EXPECT_EQ(console, "quiet\r\nfrom batch\r\nBatch file missing\r\n");
}

// The ECHO OFF line is itself shown, because echo is still on when it is read. The setting
// outlives the batch: echo_on() is false after run_batch has returned.
TEST_F(InterpreterTest, BatchLinesEchoUntilEchoOff) {
    batch("echo one\r\n@echo two\r\nECHO OFF\r\necho three\r\necho\r\n");
    EXPECT_EQ(console, "C:\\>echo one\r\none\r\ntwo\r\nC:\\>ECHO OFF\r\nthree\r\nECHO is off\r\n");
    EXPECT_FALSE(interpreter->echo_on());
}

// A batch line is shown without its control characters reaching the
// terminal; CR alone ends a line as LF and CR LF do.
TEST_F(InterpreterTest, BatchLinesAreEchoedSafelyAndEndAtAnyLineEnd) {
    // Traced: byte 1B shows as ^[, 07 as ^G, 0E as ^N and 7F as ^?, while the pair C2 9B becomes
    // the single M-^[ and the tab passes unchanged. Byte 1A ends the batch, so the "@echo never"
    // behind it is not run.
    batch(
        "rem \x1b]0;title\x07 \x0e\xc2\x9b\x7f\tend\r@echo second\recho third\nrem last\x1a@echo "
        "never");
    EXPECT_EQ(console,
              "C:\\>rem ^[]0;title^G ^NM-^[^?\tend\r\nsecond\r\nC:\\>echo third\r\nthird\r\n"
              "C:\\>rem last\r\n");
}

// The 8-bit CSI (0x9B) and the other C1 bytes are controls on a terminal
// that reads 8-bit text; UTF-8 text and the rest of code page 437 stay.
TEST_F(InterpreterTest, EchoedLinesShowRawC1BytesSafely) {
    batch(
        "rem \x9b"
        "2J \x85 \xe2\x82\xac \xc3\xa9 \xab\xdb \xe2\x9b\r\n");
    EXPECT_EQ(console, "C:\\>rem M-^[2J M-^E \xe2\x82\xac \xc3\xa9 \xab\xdb \xe2M-^[\r\n");
}

// A name from a batch line comes back in a message: it must not retitle the
// window or clear the screen on its way.
TEST_F(InterpreterTest, MessagesShowNamesFromTheLineSafely) {
    run("echo x >\x1b]0;pwned\x07");
    run("echo x >C:\\NOWHERE\\\x1b[2J");
    run("echo x <\x1b[2J");
    EXPECT_EQ(console,
              "File creation error - ^[]0;pwned^G\r\n"
              "File creation error - C:\\NOWHERE\\^[[2J\r\n"
              "File not found - ^[[2J\r\n");
}

// A batch file is read a line at a time as it runs, not taken whole at its
// start: a line added to its end before the end is reached runs too, and a
// line cut off before it is reached never does.
TEST_F(InterpreterTest, BatchLinesAreReadAsTheBatchRuns) {
    batch("@echo off\r\necho @echo added>>T.BAT\r\n");
    EXPECT_EQ(console, "added\r\n");
    console.clear();
    batch("@echo off\r\necho @echo off>T.BAT\r\n@echo cut off\r\n@echo cut off too\r\n");
    EXPECT_EQ(console, "");
}

// The line rules hold wherever the pieces the reader takes end: a CR LF
// split between two reads is one line end, a line longer than a read is
// one line, and an overlong line keeps only its first kMaxBatchLine bytes.
TEST(BatchLinesTest, LineEndsHoldAcrossReads) {
    const std::size_t max = BatchLineReader::kMaxBatchLine;
    const std::string long_line(1500, 'x');
    struct Case {
        std::string text;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"", {}},
        {"a", {"a"}},
        {"\r", {""}},
        {"a\r\n\r\nb\n", {"a", "", "b"}},
        {"a\rb\x1a\r\nc", {"a", "b"}},
        {"\x1a" + long_line, {}},
        {std::string(511, 'y') + "\r\nz", {std::string(511, 'y'), "z"}},
        {std::string(511, 'y') + "\r\r\n", {std::string(511, 'y'), ""}},
        {long_line + "\n" + long_line, {long_line, long_line}},
        {std::string(max + 700, 'w') + "\r\nafter", {std::string(max, 'w'), "after"}},
    };
    for (const Case& c : cases) EXPECT_EQ(batch_lines(c.text), c.lines) << c.text.size();
}

// The blank before the > is not part of the text: "echo two > b.txt" writes "two" with no trailing
// space. The redirection may also stand ahead of the command.
TEST_F(InterpreterTest, EveryRedirectionFormForBuiltins) {
    run("echo one>a.txt");
    run("echo two > b.txt");
    run("echo three>>a.txt");
    run("echo four >> b.txt");
    run(">c.txt echo five");
    run("echo gone>NUL");
    run("echo gone > NUL");
    run("echo gone >nul.txt");  // NUL with any extension is the device
    // The directory does not exist, yet this is no error, since the device name is recognised
    // whatever path precedes it.
    run("echo gone >C:\\NOWHERE\\NUL");
    EXPECT_EQ(file("c/a.txt"), "one\r\nthree\r\n");
    EXPECT_EQ(file("c/b.txt"), "two\r\nfour\r\n");
    EXPECT_EQ(file("c/c.txt"), "five\r\n");
    EXPECT_FALSE(has("c/NUL") || has("c/nul.txt"));
    EXPECT_EQ(console, "");
    // Three ways to fail, in order: a missing directory, a drive that is not mounted and no file
    // name at all. Each gives one message, and the echoed x does not appear on the console.
    run("echo x >C:\\NOWHERE\\A.TXT");
    run("echo x >Q:\\A.TXT");
    run("echo x >");
    EXPECT_EQ(console,
              "File creation error - C:\\NOWHERE\\A.TXT\r\nInvalid drive\r\nSyntax error\r\n");
}

// How the dispatcher treats each built-in: REM, IF and CALL take their line
// before redirection, so what they carry keeps its own; ECHO and CD may run
// into their argument at a delimiter, other names may not.
TEST_F(InterpreterTest, BuiltinsTakeTheirLineAsTheirFlagsSay) {
    struct Case {
        const char* line;
        const char* console;
        const char* file;  // made in C:\, with its text; nullptr: none
        const char* text;
    };
    // With "if 1==2" the file must not appear, because the redirection belongs to the carried
    // command, which is not run. ECHOES is not ECHO with an argument: S is no delimiter, so the
    // whole word is looked up as a program.
    const Case cases[] = {
        {"REM x <missing.txt >rem.txt", "", nullptr, nullptr},
        {"if 1==1 echo yes>if.txt", "", "c/if.txt", "yes\r\n"},
        {"if 1==2 echo no>if2.txt", "", nullptr, nullptr},
        {"CALL echo called >call.txt", "", "c/call.txt", "called\r\n"},
        {"echo/slash>slash.txt", "", "c/slash.txt", "slash\r\n"},
        {"ECHOES", "Bad command or file name\r\n", nullptr, nullptr},
        {"erase", "Required parameter missing\r\n", nullptr, nullptr},
        {"Call Rem x", "", nullptr, nullptr},
    };
    for (const Case& c : cases) {
        // The captured text accumulates, so each case starts from an empty console.
        console.clear();
        run(c.line);
        EXPECT_EQ(console, c.console) << c.line;
        if (c.file) {
            EXPECT_EQ(file(c.file), c.text) << c.line;
        }
    }
    // A null file in the table only skips the positive check above; that these two files were not
    // made is tested here.
    for (const char* name : {"c/rem.txt", "c/if2.txt"}) EXPECT_FALSE(has(name)) << name;
}

TEST_F(InterpreterTest, ClsAndModeCon) {
    run("cls");
    EXPECT_EQ(clears, 1);
    // Blanks around the equals sign and a colon after CON make no difference: all five spellings
    // must reach the screen-lines callback.
    for (const char* line : {"mode con lines = 50", "MODE CON LINES=43", "mode con: lines =25",
                             "mode con lines= 50", "mode  con  lines  =  50"})
        run(line);
    EXPECT_EQ(screen_lines, (std::vector<int>{50, 43, 25, 50, 50}));
    for (const char* line :
         {"mode", "mode lpt1", "mode con lines", "mode con lines = x", "mode con lines = 0"})
        run(line);
    // Still five entries, so none of the rejected forms, zero lines included, called the callback.
    EXPECT_EQ(screen_lines.size(), 5u);
    std::string expected;
    for (int i = 0; i < 5; ++i) expected += "Invalid parameter\r\n";
    EXPECT_EQ(console, expected);
}

// Each drive keeps its own current directory, and the state reports it in upper case although the
// host directories are Doom and Wads.
TEST_F(InterpreterTest, ChangeDirectoryAndDrive) {
    tmp.dir("c/Doom/Wads");
    run("cd doom\\wads");
    EXPECT_EQ(state.current_directory(), "C:\\DOOM\\WADS");
    run("CD..");
    EXPECT_EQ(state.current_directory(), "C:\\DOOM");
    run("cd\\");
    EXPECT_EQ(state.current_directory(), "C:\\");
    run("chdir D:\\GAMES");
    EXPECT_EQ(state.current_directory(),
              "C:\\");  // another drive's directory changed, not the drive
    // CD with only a drive prints that drive's directory and changes nothing; plain CD prints the
    // current one. These give the first two console lines, D:\GAMES and C:\.
    run("cd d:");
    run("cd");
    run("d:");
    EXPECT_EQ(state.current_directory(), "D:\\GAMES");
    // All three fail, and the current drive and directory must be the same afterwards.
    run("cd c:\\nowhere");
    run("cd q:\\");
    run("q:");
    EXPECT_EQ(state.current_directory(), "D:\\GAMES");
    EXPECT_EQ(console,
              "D:\\GAMES\r\nC:\\\r\nInvalid directory\r\nInvalid drive\r\n"
              "Invalid drive\r\n");
}

TEST_F(InterpreterTest, DeleteWithWildcards) {
    for (const char* name : {"a.wad", "B.WAD", "Long Level Name.wad", "keep.txt", "doomsav1.dsg"})
        tmp.write(std::string("c/") + name);
    // A directory whose name matches the pattern, which DEL must leave in place.
    tmp.dir("c/dir.wad");
    run("del *.wad");
    EXPECT_FALSE(has("c/a.wad") || has("c/B.WAD") || has("c/Long Level Name.wad"));
    EXPECT_TRUE(has("c/keep.txt") && has("c/dir.wad"));
    run("ERASE C:\\DOOMSAV?.DSG");
    EXPECT_FALSE(has("c/doomsav1.dsg"));
    // Three different messages: the directory exists but nothing matches, the directory is
    // missing, the drive is missing.
    run("del nothing.txt");
    run("del C:\\NOWHERE\\*.*");
    run("del q:\\x");
    EXPECT_EQ(console, "File not found\r\nPath not found\r\nInvalid drive\r\n");
    console.clear();
    // The message follows the redirection too, so a batch can silence a DEL that finds nothing.
    run("del nothing.txt >NUL");
    EXPECT_EQ(console, "");
}

// Echo stays on here, so a false condition leaves just its own line on the console and a true one
// adds the output below it. A missing directory or drive makes the condition false without a
// message, and NUL counts as existing.
TEST_F(InterpreterTest, IfExistAndIfNotExist) {
    tmp.write("c/there.txt");
    batch(
        "if exist there.txt echo yes1\r\n"
        "IF EXIST missing.txt echo no1\r\n"
        "if not exist missing.txt echo yes2\r\n"
        "if NOT exist THERE.TXT echo no2\r\n"
        "if exist *.txt echo yes3\r\n"
        "if exist C:\\NOWHERE\\X echo no3\r\n"
        "if exist q:\\x echo no4\r\n"
        "if exist there.txt echo redirected>out.txt\r\n"
        "if exist nul echo yes4\r\n");
    EXPECT_EQ(console,
              "C:\\>if exist there.txt echo yes1\r\nyes1\r\nC:\\>IF EXIST missing.txt echo no1\r\n"
              "C:\\>if not exist missing.txt echo yes2\r\nyes2\r\nC:\\>if NOT exist THERE.TXT echo "
              "no2\r\n"
              "C:\\>if exist *.txt echo yes3\r\nyes3\r\nC:\\>if exist C:\\NOWHERE\\X echo no3\r\n"
              "C:\\>if exist q:\\x echo no4\r\nC:\\>if exist there.txt echo redirected>out.txt\r\n"
              "C:\\>if exist nul echo yes4\r\nyes4\r\n");
    EXPECT_EQ(file("c/out.txt"), "redirected\r\n");
}

// An unknown program must leave an error level of at least 1, so "failed" appears and "fine" does
// not. The == comparison respects case: abc==ABC is false.
TEST_F(InterpreterTest, IfErrorlevelAndStrings) {
    batch(
        "@echo off\r\nnosuchprogram\r\nif errorlevel 1 echo failed\r\nif not errorlevel 1 echo "
        "fine\r\n"
        "if abc==abc echo same\r\nif abc==ABC echo never\r\nif not a==b echo differ\r\nif "
        "exist\r\n");
    EXPECT_EQ(console, "Bad command or file name\r\nfailed\r\nsame\r\ndiffer\r\nSyntax error\r\n");
}

TEST_F(InterpreterTest, RemDoesNothing) {
    batch("@rem > made.txt\r\n@REM echo hidden\r\n");
    EXPECT_FALSE(has("c/made.txt"));
    EXPECT_EQ(console, "");
}

// CALL comes back to the line after it, a batch named without CALL does not, and EXIT in a called
// batch ends the calling one as well.
TEST_F(InterpreterTest, CallReturnsExitEndsChainingReplaces) {
    tmp.write("c/SUB.BAT", "@echo in sub\r\n");
    tmp.write("c/NEXT.BAT", "@echo in next\r\n");
    tmp.write("c/STOP.BAT", "@echo stopping\r\n@exit\r\n@echo never\r\n");
    batch("@echo off\r\ncall sub\r\necho after call\r\nnext\r\necho never after chain\r\n");
    EXPECT_EQ(console, "in sub\r\nafter call\r\nin next\r\n");
    console.clear();
    batch("@echo off\r\ncall stop.bat\r\necho never after exit\r\n");
    EXPECT_EQ(console, "stopping\r\n");
    console.clear();
    tmp.write("c/LOOP.BAT", "@call loop\r\n");  // runaway recursion is stopped, not a crash
    run("loop");
    EXPECT_NE(console.find("Batch files nested too deeply"), std::string::npos);
}

// A batch named without CALL takes the running batch's place: a chain of a
// hundred batches (like a wrapper restarting itself after every game) does
// not nest, so it never hits the nesting limit.
TEST_F(InterpreterTest, BatchChainingReplacesInsteadOfNesting) {
    // B1 to B99 each append one line to COUNT.TXT and then name the next batch. If a chained batch
    // ever returned, "never" would show up on the console beside "done".
    for (int i = 1; i < 100; ++i)
        tmp.write("c/B" + std::to_string(i) + ".BAT",
                  "@echo " + std::to_string(i) + ">>COUNT.TXT\r\n@B" + std::to_string(i + 1) +
                      "\r\n@echo never\r\n");
    tmp.write("c/B100.BAT", "@echo done\r\n");
    run("b1");
    EXPECT_EQ(console, "done\r\n");
    std::string counted = file("c/COUNT.TXT");
    // B100 prints to the console instead of the file, hence 99 lines and not 100.
    EXPECT_EQ(std::count(counted.begin(), counted.end(), '\n'), 99);
}

}  // namespace
}  // namespace zorpel::command
