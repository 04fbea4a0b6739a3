// Alone in its file: <term.h> defines short macros (lines, columns, ...).
#include <string>

#include "zorpel/terminal/terminal_output.h"

#define NCURSES_WIDECHAR 1
#define NCURSES_NOMACROS 1
#include <curses.h>
#include <term.h>

namespace zorpel::terminal {

std::string unusable_terminal(const char* term, int fd) {
    const std::string hint = "ZORPEL needs a full-screen terminal (TERM=xterm, for one)";
    if (term == nullptr || *term == '\0') return "TERM is not set; " + hint;
    int error = 0;
    // With an error pointer setupterm returns on failure; with a null one it would print a message
    // and end the process.
    if (setupterm(term, fd, &error) != OK)
        return "the terminal type \"" + std::string(term) + "\" is unknown (TERM)";
    const char* cup = tigetstr("cup");
    // tigetstr answers null for a missing capability and -1 for a name that is not a string
    // capability.
    const bool addressing =
        cup != nullptr && cup != reinterpret_cast<const char*>(-1) && *cup != '\0';
    // Freed before either return, and after the test above, because cup points into this entry.
    del_curterm(cur_term);
    if (!addressing)
        return "the terminal type \"" + std::string(term) + "\" cannot place the cursor; " + hint;
    return {};
}

}  // namespace zorpel::terminal
