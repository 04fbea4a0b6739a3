#pragma once
// The DOS state handed to a child process in its environment, and taken
// back from the state file our own programs write when they end.

#include <filesystem>
#include <map>
#include <string>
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

// A fresh, empty state file for a child to hand its state back through;
// removed when this goes. Another program leaves it empty, and the state
// stays as it was.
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
