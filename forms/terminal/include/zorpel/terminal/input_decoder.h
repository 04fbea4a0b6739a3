#pragma once
// Turns the bytes a terminal sends into key and mouse events: UTF-8 text
// (mapped to code page 437), control keys, the escape sequences of xterm,
// VT220, rxvt and the Linux console, Alt as an ESC prefix, and xterm mouse
// reports (SGR 1006 and the older X10 form). No terminal is touched here.

#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "zorpel/terminal/input.h"

namespace zorpel::terminal {

class InputDecoder {
  public:
    // Adds bytes read from the terminal. Complete events become available
    // through next(); a sequence cut off at the end waits for more bytes.
    void feed(std::string_view bytes);
    std::optional<InputEvent> next();
    // True when bytes wait that may still grow into a longer sequence (a lone
    // ESC, half an escape sequence, part of a UTF-8 character).
    bool incomplete() const { return !buffer_.empty(); }
    // No more bytes came within the escape delay: what waits is taken as
    // it is (a lone ESC is the Esc key, ESC plus one character is Alt with it).
    void flush();

  private:
    enum class Step { Done, NeedMore };
    Step decode_one(bool at_end);
    void emit(InputEvent event) { events_.push_back(event); }
    void emit_mouse(int code, int x, int y, bool release);

    std::string buffer_;
    std::deque<InputEvent> events_;
    MouseButton held_ = MouseButton::None;  // for X10 releases, which carry no button
};

// A short readable form of an event ("Alt+F", "F10", "Char 'a'",
// "Press Left 3,4"), for logs and test messages.
std::string describe_event(const InputEvent& event);

// Decodes a whole byte string as if a pause followed it.
std::vector<InputEvent> decode_input(std::string_view bytes);

}  // namespace zorpel::terminal
