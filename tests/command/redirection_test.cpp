/*
 * Feeds a table of command lines to parse_redirections and compares four parts of each result with
 * its row: the command that remains, the input name, the output name and the append flag.
 */
#include "zorpel/command/redirection.h"

#include <gtest/gtest.h>

namespace zorpel::command {
namespace {

// The command lines the program builds, exactly as it builds them.
TEST(Redirection, EveryFormAnywhereInTheLine) {
    struct Case {
        const char* line;
        // Compared exactly, spaces included: in the README.TXT row the space before each of the
        // two redirections stays, so the command ends in two spaces.
        const char* command;
        std::optional<std::string> input;
        // No value means the line has no such redirection, which differs from an empty name: "echo
        // >" expects an output of "", not an absent one.
        std::optional<std::string> output;
        bool append;
    } cases[] = {
        {"pkunzip -v C:\\WADS\\LEVELS.ZIP >temp.txt",
         "pkunzip -v C:\\WADS\\LEVELS.ZIP ",
         {},
         "temp.txt",
         false},
        {"pkunzip -e -o C:\\WADS\\LEVELS.ZIP MYLEVEL.WAD>NUL",
         "pkunzip -e -o C:\\WADS\\LEVELS.ZIP MYLEVEL.WAD",
         {},
         "NUL",
         false},
        {"pkzip  -z  -m C:\\DOOM\\WADS\\MYMAPS A.WAD README.TXT >NUL <COMMENT.TXT",
         "pkzip  -z  -m C:\\DOOM\\WADS\\MYMAPS A.WAD README.TXT  ", "COMMENT.TXT", "NUL", false},
        {"pkzip -z LEVELS.ZIP > NUL <comment.txt", "pkzip -z LEVELS.ZIP  ", "comment.txt", "NUL",
         false},
        {"echo done>>log.txt", "echo done", {}, "log.txt", true},
        {"echo done >> log.txt", "echo done ", {}, "log.txt", true},
        {"sort<in.txt>out.txt /R", "sort /R", "in.txt", "out.txt", false},
        {">first prog arg", " prog arg", {}, "first", false},
        {"prog >one >>two", "prog  ", {}, "two", true},  // the last one wins
        {"prog", "prog", {}, {}, false},
        {"echo >", "echo ", {}, "", false},
    };
    for (const Case& c : cases) {
        Redirections r = parse_redirections(c.line);
        EXPECT_EQ(r.command, c.command) << c.line;
        EXPECT_EQ(r.input, c.input) << c.line;
        EXPECT_EQ(r.output, c.output) << c.line;
        EXPECT_EQ(r.append, c.append) << c.line;
    }
}

}  // namespace
}  // namespace zorpel::command
