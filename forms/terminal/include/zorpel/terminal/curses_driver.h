#pragma once
// The real screen: a terminal driven through ncursesw. One driver may be
// open at a time; it owns the terminal from construction until
// restore_terminal() or destruction, and puts it back on every way out,
// fatal signals included.

#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>

#include "zorpel/terminal/driver.h"

namespace zorpel::terminal {

class TerminalError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

struct CursesOptions {
    int input_fd = 0;
    int output_fd = 1;
    // Terminal type; empty: $TERM.
    std::string term_type;
    // After an ESC, how long the next byte may take to still belong to it
    // (Alt+key, an escape sequence); after that it is the Esc key.
    std::chrono::milliseconds escape_delay{40};
    bool mouse = true;
    // Restore the terminal on SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL,
    // SIGTERM, SIGINT, SIGHUP, SIGQUIT and around SIGTSTP.
    bool handle_signals = true;
};

class CursesDriver final : public Driver {
  public:
    // Throws TerminalError when the descriptors are not a terminal, another
    // driver is open, or the terminal type is unset, unknown or cannot place
    // the cursor (nothing has been sent to the terminal then).
    explicit CursesDriver(CursesOptions options = {});
    ~CursesDriver() override;
    CursesDriver(const CursesDriver&) = delete;
    CursesDriver& operator=(const CursesDriver&) = delete;

    // The terminal's size; the grid presented is drawn at its top left
    // (the toolkit composes it to this size).
    Size size() const override;
    // While the terminal is too small (below 40 x 12), suspended or
    // restored, the picture is kept and shown once the screen is usable again.
    void present(const cells::CellGrid& grid) override;
    void set_cursor(std::optional<std::pair<int, int>> row_col) override;
    // A ResizeEvent after the terminal changed size (or came back from a
    // stop); while the terminal is too small only F10 and Esc get through,
    // so that nothing is done blind but the player can still leave.
    std::optional<InputEvent> read(std::chrono::milliseconds timeout) override;
    void bell() override;
    void suspend() override;
    void resume() override;

    // Gives the terminal back for good (normal mode, main screen, cursor
    // shown, mouse reporting off): before exec of another program. Later
    // calls of present() and friends do nothing.
    void restore_terminal();

    bool too_small() const;
    bool utf8() const override;
    int colours() const;
    // Cells sent to the terminal by the last present().
    std::size_t cells_sent_last() const;

    struct State;

  private:
    std::unique_ptr<State> state_;
};

// Restores the terminal of the open CursesDriver, if any; for code far from
// the driver that is about to exec or end the process.
void restore_active_terminal();

}  // namespace zorpel::terminal
