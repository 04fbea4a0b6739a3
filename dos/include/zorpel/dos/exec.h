#pragma once
// Starting a program in the calling program's place, and what kind of file a
// program is (shared with the command interpreter).
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "zorpel/dos/result.h"
#include "zorpel/dos/state.h"

namespace zorpel::dos {

enum class ProgramKind {
    Native,     // ELF, a script starting with "#!", or anything else marked executable
    DosBinary,  // starts with "MZ": only a DOS emulator can run it
    Batch,      // .BAT: run by the command interpreter
    Unusable,   // not executable and none of the above
};

ProgramKind classify_program(const std::filesystem::path& host_path);

// The host argv that runs a program of that kind with its arguments: the
// program itself for Native; dosbox with the program's directory mounted as
// C: for DosBinary (NotExecutable with "... needs dosbox, which is not
// installed" when dosbox is missing from the host PATH).
Result<std::vector<std::string>> host_command_for(const std::filesystem::path& host_path,
                                                  ProgramKind kind,
                                                  const std::vector<std::string>& arguments);

// Finds an executable on the host PATH ("lpr", "dosbox"); empty when none.
std::filesystem::path find_on_host_path(std::string_view name);

// The longest argument text a DOS program receives.
inline constexpr std::size_t kMaxArgumentText = 127;

struct PreparedExec {
    std::filesystem::path program;      // host path of the file found
    std::vector<std::string> argv;      // host argv, argv[0] included
    std::filesystem::path working_dir;  // host directory of the DOS current directory
};

// Checks and prepares "doom -file A.WAD -skill 3" for exec_in_place, before
// the caller writes anything: the first word (up to the first blank) is taken
// from the current directory only; without an extension ".EXE" is added and
// looked up ignoring case (then the bare name, for a native program); the
// rest is cut to 127 characters and split on blanks. NotExecutable or
// FileNotFound with a readable detail when it cannot run.
Result<PreparedExec> prepare_exec(const DosState& state, std::string_view command_line);

// Replaces this process with the prepared program: hands the DOS state back
// (DosState::hand_back), calls restore_terminal (may be empty), changes to
// the working directory and execv's. Returns only when the exec failed; the
// terminal has then already been restored.
Status exec_in_place(const DosState& state, const PreparedExec& prepared,
                     const std::function<void()>& restore_terminal);

}  // namespace zorpel::dos
