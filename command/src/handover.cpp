/*
 * Carries the DOS state to a child process and back: out through environment variables, back
 * through a temporary file that one of them names. The caller makes a StateFile, passes its path
 * to child_environment, and calls take_back once the child has ended. The destructor removes the
 * file, so the object has to outlive the child.
 */
#include "handover.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <fstream>
#include <string_view>
#include <system_error>

#include "zorpel/dos/temporary.h"

extern char** environ;

namespace zorpel::command {

namespace fs = std::filesystem;

std::map<std::string, std::string> process_environment() {
    std::map<std::string, std::string> env;
    for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
        const std::string_view text = *entry;
        const std::size_t eq = text.find('=');
        // Entries without '=' or with an empty name are skipped. For a repeated name emplace keeps
        // the first value.
        if (eq == std::string_view::npos || eq == 0) continue;
        env.emplace(std::string(text.substr(0, eq)), std::string(text.substr(eq + 1)));
    }
    return env;
}

std::vector<std::string> child_environment(const std::map<std::string, std::string>& environment,
                                           const dos::DosState& state, const fs::path& state_file) {
    std::vector<std::string> env;
    for (const auto& [key, value] : environment) {
        // Inherited values are dropped because fresh ones are added below. Without this, a child
        // given no state file would still see the one this process was given.
        if (key == dos::kStateVariable || key == dos::kStateFileVariable || key == "PWD") continue;
        env.push_back(key + "=" + value);
    }
    env.push_back(std::string(dos::kStateVariable) + "=" + state.serialise());
    if (!state_file.empty())
        env.push_back(std::string(dos::kStateFileVariable) + "=" + state_file.string());
    if (auto here = state.current_host_directory()) env.push_back("PWD=" + here->string());
    return env;
}

StateFile::StateFile() {
    std::error_code error;
    const fs::path directory = fs::temp_directory_path(error);
    if (error) return;
    // Those of interpreters that a signal ended before they could remove them.
    static const bool swept = (dos::sweep_stale_files(directory, kStateFilePrefix), true);
    (void)swept;
    std::string name = (directory / (dos::owned_name_stem(kStateFilePrefix) + "XXXXXX")).string();
    const int fd = ::mkostemp(name.data(), O_CLOEXEC);
    // path_ stays empty on failure, which turns take_back and the destructor into no-ops.
    if (fd < 0) return;
    ::close(fd);
    path_ = name;
    dos::remove_on_signal(path_);
}

StateFile::~StateFile() {
    if (path_.empty()) return;
    std::error_code ignored;
    fs::remove(path_, ignored);
    dos::forget_on_signal(path_);
}

void StateFile::take_back(dos::DosState& state) const {
    if (path_.empty()) return;
    std::ifstream in(path_);
    std::string text;
    std::getline(in, text);
    if (text.empty()) return;
    if (auto handed = dos::DosState::deserialise(text)) state = std::move(handed).value();
}

}  // namespace zorpel::command
