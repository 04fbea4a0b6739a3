#pragma once
// Starting host programs directly (fork and execve, never a host shell).
#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

#include "zorpel/dos/result.h"

namespace zorpel::dos {

struct SpawnOptions {
    std::filesystem::path working_dir;  // empty: the caller's
    int stdin_fd = -1;                  // -1: inherited
    int stdout_fd = -1;
    int stderr_fd = -1;
    // "NAME=value" entries; nullptr: the caller's environment.
    const std::vector<std::string>* environment = nullptr;
};

// Starts program with argv (argv[0] included). Fails with the reason when the
// program could not be started at all (missing, not executable, bad working
// directory).
Result<pid_t> spawn_process(const std::filesystem::path& program,
                            const std::vector<std::string>& argv, const SpawnOptions& options = {});

// Waits for the child: its exit code, or 128 + the signal that ended it.
int wait_process(pid_t pid);

// spawn_process and wait_process; SIGINT and SIGQUIT are ignored by the
// caller meanwhile, so Ctrl-C reaches only the child, as with system().
Result<int> run_process(const std::filesystem::path& program, const std::vector<std::string>& argv,
                        const SpawnOptions& options = {});

}  // namespace zorpel::dos
