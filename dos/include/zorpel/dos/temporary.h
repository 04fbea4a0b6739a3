#pragma once
// Temporary files that carry the process that makes them, their removal when
// a signal ends that process, and the sweep of those a process left behind
// when it could not remove them (SIGKILL, a power cut).
//
// A name is `PREFIX PID-START-REST`: the maker's process ID and its start
// time in clock ticks after boot (0 where /proc does not tell), so a file
// whose PID now belongs to another process is still known as stale.

#include <filesystem>
#include <string>
#include <string_view>

namespace zorpel::dos {

// `prefix` followed by this process's "PID-START-": the start of the name of
// every temporary file it makes.
std::string owned_name_stem(std::string_view prefix);

// Removes the regular files in `directory` named `prefix PID-START-...` of
// processes that no longer run: no process has the PID, or the process that
// has it started at another time. Files of this user only; files of running
// processes and every other name stay. Failures are ignored: a file that
// cannot be removed now is tried again next time.
void sweep_stale_files(const std::filesystem::path& directory, std::string_view prefix);

// Arms, once per process, a handler for every signal whose default action
// ends the process (the set the terminal driver catches, SIGPIPE and SIGXFSZ
// included): it removes the files registered below, puts back the action the
// signal had before and raises it again, so that a handler installed earlier
// still runs and the process ends by the signal. Signals the parent set to be
// ignored stay ignored. Call it before other handlers are installed (the
// terminal driver's), so that they keep this one as the action to put back.
void remove_files_on_ending_signals();

// Registers a file for removal by that handler (before it is created, so
// that no signal finds it there unknown), and forgets it once it is gone or
// has its final name. A few files at a time: registering more than that
// many leaves the rest unregistered.
void remove_on_signal(const std::filesystem::path& path);
void forget_on_signal(const std::filesystem::path& path);

}  // namespace zorpel::dos
