#pragma once
// The command interpreter named by COMSPEC. A program that runs a command
// line does it as DOS does: "COMSPEC /C line", or COMSPEC with no arguments
// for an interactive prompt. COMSPEC unset or empty leaves the choice to the
// caller (the program then uses the built-in interpreter in-process).
#include <filesystem>
#include <map>
#include <string>
#include <string_view>

#include "zorpel/dos/result.h"
#include "zorpel/dos/state.h"

namespace zorpel::command {

// The program COMSPEC names: a host path when the value holds '/' (relative
// ones from the current directory), otherwise a DOS path resolved through the
// drive table from the current drive and directory, the name taken as given
// (no extension is added). Fails with the reason when that is no program: not
// there, a directory or device, a batch file, or not executable.
dos::Result<std::filesystem::path> find_comspec(const dos::DosState& state,
                                                std::string_view comspec);

// Runs one command line through the interpreter COMSPEC names and waits:
// "/C" and the line as its two arguments, or no arguments when the line is
// empty or blank. The child runs in the current directory with the DOS state
// handed over, and the state it hands back is taken over, as the built-in
// interpreter does for its own children. `environment` is what the child
// gets (default: this process's). The exit code, or the reason the
// interpreter could not be started.
dos::Result<int> run_through_comspec(
    dos::DosState& state, std::string_view comspec, std::string_view line,
    const std::map<std::string, std::string>* environment = nullptr);

}  // namespace zorpel::command
