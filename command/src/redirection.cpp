/*
 * Separates a command line, in one pass from left to right, into the text to run and the names
 * after '<' and '>'.
 */
#include "zorpel/command/redirection.h"

namespace zorpel::command {

namespace {

bool is_blank(char c) {
    return c == ' ' || c == '\t';
}

}  // namespace

Redirections parse_redirections(std::string_view line) {
    Redirections result;
    std::size_t i = 0;
    while (i < line.size()) {
        char c = line[i];
        if (c != '<' && c != '>') {
            result.command += c;
            ++i;
            continue;
        }
        bool append = false;
        ++i;
        if (c == '>' && i < line.size() && line[i] == '>') {
            append = true;
            ++i;
        }
        while (i < line.size() && is_blank(line[i])) ++i;
        // With nothing after the sign the target is empty but set, which execute_command reports
        // as a syntax error.
        std::size_t start = i;
        while (i < line.size() && !is_blank(line[i]) && line[i] != '<' && line[i] != '>') ++i;
        std::string target(line.substr(start, i - start));
        if (c == '<') {
            result.input = std::move(target);
        } else {
            // The last one wins: "a >x >>y" appends to y, and x is never opened.
            result.output = std::move(target);
            result.append = append;
        }
    }
    return result;
}

}  // namespace zorpel::command
