#pragma once
// The DOS state handed to a child process in its environment, and taken
// back from the state file our own programs write when they end.

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "zorpel/dos/state.h"

namespace zorpel::command {

// This process's environment as a map.
std::map<std::string, std::string> process_environment();

// `environment` with the DOS state, the state file (when there is one) and
// PWD set for the child.
std::vector<std::string> child_environment(const std::map<std::string, std::string>& environment,
                                           const dos::DosState& state,
                                           const std::filesystem::path& state_file);

// The names of the state files in the system's temporary directory:
// "zorpel-state-PID-START-XXXXXX" (zorpel/dos/temporary.h).
inline constexpr std::string_view kStateFilePrefix = "zorpel-state-";

// A fresh, empty state file for a child to hand its state back through;
// removed when this goes, or when a signal ends the process (where the
// program armed dos::remove_files_on_ending_signals). The first one a
// process makes sweeps away those of interpreters that no longer run.
// Another program leaves it empty, and the state stays as it was.
class StateFile {
  public:
    StateFile();
    ~StateFile();
    StateFile(const StateFile&) = delete;
    StateFile& operator=(const StateFile&) = delete;

    // Empty when no file could be made: the child's state is then not taken back.
    const std::filesystem::path& path() const { return path_; }
    // Takes over the state the child left, if it left one.
    void take_back(dos::DosState& state) const;

  private:
    std::filesystem::path path_;
};

}  // namespace zorpel::command
