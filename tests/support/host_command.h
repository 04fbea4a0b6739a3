#pragma once
// Running host commands from tests that drive real programs (tmux sessions,
// Info-ZIP): the exit status and everything the command printed.
#include <stdio.h>

#include <array>
#include <string>

namespace zorpel::testing {

struct CommandOutcome {
    int status = -1;     // as pclose gives it; -1 when the command could not start
    std::string output;  // standard output and standard error together
};

inline CommandOutcome run_host_command(const std::string& command) {
    CommandOutcome result;
    FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
    if (pipe == nullptr) return result;
    std::array<char, 4096> buffer;
    std::size_t n;
    while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
        result.output.append(buffer.data(), n);
    result.status = ::pclose(pipe);
    return result;
}

// One word for /bin/sh, whatever it holds.
inline std::string shell_quote(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

inline bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

}  // namespace zorpel::testing
