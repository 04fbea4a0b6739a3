/*
 * Runs a command line through an interpreter named by a DOS or host path. find_comspec turns the
 * name into a host program or a failure; run_through_comspec then builds the arguments and
 * environment, runs the program in the current DOS directory and updates the caller's state. The
 * state goes out in the environment and comes back through a StateFile, which is read after the
 * child ends.
 */
#include "zorpel/command/comspec.h"

#include <stdlib.h>
#include <unistd.h>

#include <fstream>
#include <vector>

#include "handover.h"
#include "zorpel/dos/exec.h"
#include "zorpel/dos/names.h"
#include "zorpel/dos/process.h"

namespace zorpel::command {

namespace fs = std::filesystem;
using dos::DosError;
using dos::Failure;

namespace {}  // namespace

dos::Result<fs::path> find_comspec(const dos::DosState& state, std::string_view comspec) {
    const std::string shown(comspec);
    fs::path host;
    if (comspec.find('/') != std::string_view::npos) {
        host = fs::path(shown);
        // A relative host path starts from the DOS state's current directory, not from that of
        // this process.
        if (host.is_relative()) {
            auto here = state.current_host_directory();
            if (!here) return here.failure();
            host = *here / host;
        }
        // With an error code these calls do not throw; a path that cannot be examined is reported
        // as not found.
        std::error_code error;
        if (!fs::exists(host, error)) return Failure{DosError::FileNotFound, shown};
        if (fs::is_directory(host, error)) return Failure{DosError::IsADirectory, shown};
    } else {
        auto resolved = state.resolve(comspec, dos::Lookup::Existing);
        if (!resolved) return resolved.failure();
        if (resolved->device != dos::Device::None)
            return Failure{DosError::NotExecutable, shown + " is a device"};
        if (resolved->is_directory) return Failure{DosError::IsADirectory, shown};
        host = resolved->host_path;
    }
    switch (dos::classify_program(host)) {
        case dos::ProgramKind::Native:
        case dos::ProgramKind::DosBinary: return host;
        case dos::ProgramKind::Batch:
            return Failure{DosError::NotExecutable,
                           shown + " is a batch file, not a command interpreter"};
        case dos::ProgramKind::Unusable: break;
    }
    return Failure{DosError::NotExecutable, shown + " is not executable"};
}

dos::Result<int> run_through_comspec(dos::DosState& state, std::string_view comspec,
                                     std::string_view line,
                                     const std::map<std::string, std::string>* environment) {
    auto program = find_comspec(state, comspec);
    if (!program) return program.failure();
    auto here = state.current_host_directory();
    if (!here) return here.failure();

    std::vector<std::string> arguments;
    // The line stays one argument after /C. A blank line passes no arguments at all, so the
    // interpreter starts without /C.
    if (!dos::trim_blanks(line).empty()) arguments = {"/C", std::string(line)};
    auto argv = dos::host_command_for(*program, dos::classify_program(*program), arguments);
    if (!argv) return argv.failure();

    // Our interpreter hands its state back through this file when it ends.
    const StateFile state_file;
    // Filled only when the caller gave no environment; a named variable, so the reference taken
    // below stays valid.
    const std::map<std::string, std::string> own =
        environment ? std::map<std::string, std::string>{} : process_environment();
    const std::vector<std::string> env =
        child_environment(environment ? *environment : own, state, state_file.path());
    dos::SpawnOptions options;
    options.working_dir = *here;
    options.environment = &env;
    auto code = dos::run_process(argv->front(), *argv, options);
    // The child may have changed files, so names cached earlier may be out of date. This and
    // take_back run before code is checked, even when the start failed.
    state.forget_cached_names();
    state_file.take_back(state);
    if (!code) return code.failure();
    return *code;
}

}  // namespace zorpel::command
