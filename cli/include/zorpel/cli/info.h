#pragma once
// --help and --version, as Unix users expect them: the text goes to standard
// output and the exit status is 0. Programs with DOS-style command lines
// take "/?" for help as well.
#include <unistd.h>

#include <optional>
#include <string>
#include <string_view>

#ifndef ZORPEL_VERSION
#define ZORPEL_VERSION "unknown"
#endif

namespace zorpel::cli {

inline constexpr std::string_view kVersion = ZORPEL_VERSION;

struct ProgramInfo {
    std::string_view name;   // "pkzip"
    std::string_view help;   // the usage text, ending in a newline
    bool dos_style = false;  // "/?" asks for help too
};

// Standard output written directly: a program that includes this need not
// set up the C++ streams (the start of every run pays for that).
inline void write_standard_output(std::string_view text) {
    while (!text.empty()) {
        const ssize_t n = ::write(STDOUT_FILENO, text.data(), text.size());
        if (n <= 0) return;
        text.remove_prefix(static_cast<std::size_t>(n));
    }
}

// When the first argument asks for help or the version, prints the answer
// and returns the exit status; otherwise nullopt and the program goes on.
inline std::optional<int> answer_information_request(int argc, char** argv,
                                                     const ProgramInfo& info) {
    if (argc < 2 || argv[1] == nullptr) return std::nullopt;
    const std::string_view first = argv[1];
    if (first == "--version") {
        write_standard_output(std::string(info.name) + " (ZORPEL) " + std::string(kVersion) + "\n");
        return 0;
    }
    if (first == "--help" || (info.dos_style && first == "/?")) {
        write_standard_output(info.help);
        return 0;
    }
    return std::nullopt;
}

}  // namespace zorpel::cli
