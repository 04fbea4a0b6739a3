#pragma once
// An interpreter over a drive table of temporary directories, with its
// console, screen-line and clear-screen effects captured.
#include <gtest/gtest.h>

#include "support/temp_dir.h"
#include "zorpel/command/interpreter.h"

namespace zorpel::command {

class InterpreterTest : public ::testing::Test {
  protected:
    InterpreterTest() {
        tmp.dir("c");
        tmp.dir("d/games");
        dos::DriveTable table;
        table.mount('C', tmp / "c");
        table.mount('D', tmp / "d");
        state = dos::DosState(table);
        make_interpreter({});
    }

    void make_interpreter(std::vector<std::filesystem::path> program_dirs) {
        InterpreterOptions options;
        options.console = [this](std::string_view text) { console += text; };
        options.set_screen_lines = [this](int lines) { screen_lines.push_back(lines); };
        options.clear_screen = [this] { ++clears; };
        options.program_dirs = std::move(program_dirs);
        options.environment = std::map<std::string, std::string>{{"PATH", "/usr/bin:/bin"}};
        interpreter = std::make_unique<Interpreter>(state, std::move(options));
    }

    std::string file(const std::string& rel) const {
        return zorpel::testing::read_bytes(tmp / rel);
    }
    bool has(const std::string& rel) const { return std::filesystem::exists(tmp / rel); }
    int run(std::string_view line) { return interpreter->run_line(line); }
    // Runs lines as a batch file C:\T.BAT.
    int batch(const std::string& text) {
        tmp.write("c/T.BAT", text);
        return interpreter->run_batch("C:\\T.BAT");
    }

    zorpel::testing::TempDir tmp;
    dos::DosState state;
    std::unique_ptr<Interpreter> interpreter;
    std::string console;
    std::vector<int> screen_lines;
    int clears = 0;
};

// A stand-in program: writes its name, arguments (one per line) and working
// directory to LOG in the directory holding the log's path, appending.
inline std::string recorder_script(const std::filesystem::path& log, const std::string& tag) {
    return "#!/bin/sh\n{ echo '" + tag +
           "'; for a in \"$@\"; do printf '[%s]\\n' \"$a\"; done; pwd; } >> '" + log.string() +
           "'\n";
}

}  // namespace zorpel::command
