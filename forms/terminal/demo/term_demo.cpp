// zorpel-term-demo: a small check of the terminal layer in a real terminal.
// It draws code page 437 characters in all 16 colours, echoes every decoded
// key and mouse event, and offers the ways out of the terminal:
//   q  quit normally          s  run an outside command (suspend/resume)
//   x  exec another program   k  crash (SIGSEGV)      b  bell
//   c  toggle the text cursor
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <deque>
#include <string>

#include "zorpel/cells/cell_grid.h"
#include "zorpel/terminal/curses_driver.h"
#include "zorpel/terminal/input_decoder.h"

namespace {

using namespace zorpel;
using cells::make_attr;

// Builds the whole picture anew each time, so nothing of an older log line remains. That costs
// little output, since the driver sends only the cells that differ.
void draw(cells::CellGrid& grid, const std::deque<std::string>& log, int presents) {
    grid.clear(cells::Cell{' ', make_attr(cells::kBlue, cells::kWhite)});
    grid.fill(0, 0, 1, 80, {' ', make_attr(cells::kWhite, cells::kBlack)});
    grid.put_text(0, 1, "ZORPEL terminal check", make_attr(cells::kWhite, cells::kBlack));
    // A double frame with glyphs from the whole code page.
    const std::uint8_t frame = make_attr(cells::kBlue, cells::kYellow);
    grid.put(2, 2, {cells::box::kDoubleTL, frame});
    // 40 cells from column 3 end at 42, leaving 43 for the corner.
    grid.fill(2, 3, 1, 40, {cells::box::kDoubleH, frame});
    grid.put(2, 43, {cells::box::kDoubleTR, frame});
    grid.put(3, 2, {cells::box::kDoubleV, frame});
    // The literal is UTF-8 while the grid holds one code page 437 byte per cell, so it is
    // converted first.
    grid.put_text(3, 4, cells::utf8_to_cp437("Glyphs: ♫ ►◄ ↑↓ ▲▼ ░▒▓█ ┌─┐ é ½"),
                  make_attr(cells::kBlue, cells::kBrightWhite));
    grid.put(3, 43, {cells::box::kDoubleV, frame});
    grid.put(4, 2, {cells::box::kDoubleBL, frame});
    grid.fill(4, 3, 1, 40, {cells::box::kDoubleH, frame});
    grid.put(4, 43, {cells::box::kDoubleBR, frame});
    // Every background with a contrasting text colour.
    for (int c = 0; c < 16; ++c) {
        // Padding makes each label 3 wide; with a step of 4 they start at columns 2, 6 and so on
        // up to 62, one blank apart.
        const std::string label = (c < 10 ? " " : "") + std::to_string(c) + " ";
        // c and 15 - c add up to an odd number, so text and background never share a colour
        // number.
        grid.put_text(6, 2 + c * 4, label,
                      make_attr(static_cast<std::uint8_t>(c), static_cast<std::uint8_t>(15 - c)));
    }
    grid.put_text(8, 2, "Last event: " + (log.empty() ? std::string("none") : log.back()),
                  make_attr(cells::kBlue, cells::kBrightWhite));
    int row = 10;
    // main() keeps at most 30 entries, which fill rows 10 to 39 and stay clear of the status line
    // on row 48.
    for (const auto& line : log)
        grid.put_text(row++, 4, line, make_attr(cells::kBlue, cells::kLightCyan));
    grid.put_text(
        48, 2,
        "Presents: " + std::to_string(presents) + "  Process " + std::to_string(::getpid()) + " ",
        make_attr(cells::kBlue, cells::kWhite));
    grid.fill(49, 0, 1, 80, {' ', make_attr(cells::kCyan, cells::kBlack)});
    grid.put_text(49, 1, "q Quit  s Shell command  x Exec  k Crash  b Bell  c Cursor",
                  make_attr(cells::kCyan, cells::kBlack));
    grid.put(49, 79, {cells::box::kMusicNote, make_attr(cells::kCyan, cells::kRed)});
}

void run_outside_command(terminal::Driver& driver) {
    // The terminal must be back in normal mode before the child starts writing to it, and is taken
    // again only after the child has ended.
    driver.suspend();
    const pid_t child = ::fork();
    // execl() returns only on failure. _exit() then ends the child without running the exit
    // handlers or flushing the stdio buffers it copied from the parent.
    if (child == 0) {
        ::execl("/bin/sh", "sh", "-c", "echo OUTSIDE-COMMAND-RAN; sleep 1",
                static_cast<char*>(nullptr));
        ::_exit(127);
    }
    int status = 0;
    // If fork() failed there is nothing to wait for, but the terminal still has to be resumed.
    if (child > 0) ::waitpid(child, &status, 0);
    driver.resume();
}

}  // namespace

int main() {
    // Optional so that it can be built inside the try block yet live until main() returns, when
    // its destructor restores the terminal.
    std::optional<terminal::CursesDriver> driver;
    try {
        driver.emplace();
    } catch (const terminal::TerminalError& e) {
        std::fprintf(stderr, "zorpel-term-demo: %s\n", e.what());
        return 1;
    }
    cells::CellGrid grid;
    std::deque<std::string> log;
    int presents = 0;
    bool cursor = false;
    draw(grid, log, ++presents);
    driver->present(grid);
    while (true) {
        const auto event = driver->read(std::chrono::milliseconds{1000});
        // A timeout draws nothing, so the count of presents grows only with events.
        if (!event) continue;
        log.push_back(terminal::describe_event(*event));
        if (log.size() > 30) log.pop_front();
        // Characters with Alt or Ctrl are logged and drawn but trigger no command.
        if (const auto* k = std::get_if<terminal::KeyEvent>(&*event);
            k != nullptr && k->key == terminal::Key::Char && !k->alt && !k->ctrl) {
            switch (k->ch) {
                case 'q': return 0;
                case 's': run_outside_command(*driver); break;
                case 'x':
                    // A successful exec replaces the process without running destructors, so the
                    // terminal is given back by hand. The return below is reached only if execl()
                    // failed.
                    driver->restore_terminal();
                    ::execl("/bin/sh", "sh", "-c", "echo EXEC-RAN", static_cast<char*>(nullptr));
                    return 127;
                // The driver was built with default options, which have it restore the terminal on
                // this signal.
                case 'k': std::raise(SIGSEGV); break;
                case 'b': driver->bell(); break;
                case 'c':
                    cursor = !cursor;
                    // Row 8, column 2 is the first letter of the "Last event" line.
                    driver->set_cursor(cursor ? std::optional(std::pair{8, 2}) : std::nullopt);
                    break;
                default: break;
            }
        }
        draw(grid, log, ++presents);
        driver->present(grid);
    }
}
