// Alone in its file: <term.h> defines short macros (lines, columns, ...).
#include <string>

#include "zorpel/terminal/terminal_output.h"

// Both must be defined before curses.h is read; the second keeps it from defining macros over
// common names such as move and clear.
#define NCURSES_WIDECHAR 1
#define NCURSES_NOMACROS 1
#include <curses.h>
#include <term.h>

namespace zorpel::terminal {

namespace {
const std::string kFullScreenHint = "ZORPEL needs a full-screen terminal (TERM=xterm, for one)";
}  // namespace

std::string missing_terminal_type(const char* term) {
    if (term == nullptr || *term == '\0') return "TERM is not set; " + kFullScreenHint;
    return {};
}

std::string unknown_terminal_type(const char* term) {
    return "the terminal type \"" + std::string(term) + "\" is unknown (TERM)";
}

// tigetstr reads the terminal description already loaded, so setupterm or its like must have
// succeeded first. It returns -1 for a name that is no string capability and null for an absent
// one.
std::string unaddressable_terminal(const char* term) {
    const char* cup = tigetstr("cup");
    const bool addressing =
        cup != nullptr && cup != reinterpret_cast<const char*>(-1) && *cup != '\0';
    if (addressing) return {};
    return "the terminal type \"" + std::string(term) + "\" cannot place the cursor; " +
           kFullScreenHint;
}

}  // namespace zorpel::terminal
