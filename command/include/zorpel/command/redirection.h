#pragma once
// Splitting a DOS command line into the command and its redirections.
#include <optional>
#include <string>
#include <string_view>

namespace zorpel::command {

struct Redirections {
    std::string command;                // the line without its redirections, blanks kept
    std::optional<std::string> input;   // "<f": a DOS path or device name
    std::optional<std::string> output;  // ">f" or ">>f"
    bool append = false;                // ">>"
};

// ">f", "> f", ">>f", "<f" anywhere in the line, any number of blanks after
// the operator; the file name runs to the next blank, '<' or '>'. The last
// redirection of each direction wins, as in DOS. An operator without a file
// name gives an empty file name (the interpreter reports it).
Redirections parse_redirections(std::string_view line);

}  // namespace zorpel::command
