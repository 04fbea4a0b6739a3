#pragma once
// The slim interface between the forms toolkit and a screen. The terminal
// backend implements it on ncursesw; the headless backend in memory.

#include <chrono>
#include <optional>

#include "zorpel/cells/cell_grid.h"
#include "zorpel/terminal/input.h"

namespace zorpel::terminal {

// A read timeout that never ends: read() waits until an event comes.
inline constexpr std::chrono::milliseconds kWaitForever = std::chrono::milliseconds::max();

struct Size {
    int rows = 0;
    int cols = 0;
};

class Driver {
  public:
    virtual ~Driver() = default;

    virtual Size size() const = 0;
    // Brings the screen to show `grid`; sends only the cells that differ from
    // what the screen shows already.
    virtual void present(const cells::CellGrid& grid) = 0;
    // Text cursor at a screen cell, or hidden; it goes out with the next
    // present(), in the same update as the cells.
    virtual void set_cursor(std::optional<std::pair<int, int>> row_col) = 0;
    // Next input event, waiting at most `timeout` (zero: do not wait;
    // kWaitForever: until one comes).
    virtual std::optional<InputEvent> read(std::chrono::milliseconds timeout) = 0;
    // An event that has arrived already, if any; never waits.
    virtual std::optional<InputEvent> read_waiting() { return read(std::chrono::milliseconds(0)); }
    virtual void bell() = 0;
    // Hands the terminal to a child process (normal mode, cursor shown) and
    // takes it back; after resume() every cell is drawn anew (by resume()
    // itself from the last picture presented, or by the next present()).
    virtual void suspend() = 0;
    virtual void resume() = 0;
    // Whether the screen shows characters beyond code page 437 (braille
    // cells): a terminal written in UTF-8.
    virtual bool utf8() const { return true; }
};

// A source of time for timers; tests advance it by hand.
class Clock {
  public:
    virtual ~Clock() = default;
    virtual std::chrono::steady_clock::time_point now() const = 0;
};

class SteadyClock final : public Clock {
  public:
    std::chrono::steady_clock::time_point now() const override {
        return std::chrono::steady_clock::now();
    }
};

}  // namespace zorpel::terminal
