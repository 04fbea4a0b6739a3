#pragma once
// Input events as the toolkit sees them, independent of any terminal.

#include <cstdint>
#include <variant>

namespace zorpel::terminal {

enum class Key : std::uint16_t {
    None,
    Char,  // a printable or control character: see KeyEvent::ch (code page 437)
    Enter,
    Escape,
    Tab,
    Backspace,
    Delete,
    Insert,
    Up,
    Down,
    Left,
    Right,
    Home,
    End,
    PageUp,
    PageDown,
    F1,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
};

struct KeyEvent {
    Key key = Key::None;
    std::uint8_t ch = 0;  // for Key::Char; for Alt+letter the letter, upper-cased
    bool alt = false;
    bool shift = false;
    bool ctrl = false;
    friend bool operator==(const KeyEvent&, const KeyEvent&) = default;
};

enum class MouseAction : std::uint8_t { Press, Release, Move, WheelUp, WheelDown };
enum class MouseButton : std::uint8_t { None, Left, Middle, Right };

// Positions are screen cells (row 0..49, column 0..79). The modifier keys
// held, where the terminal reports them with the event.
struct MouseEvent {
    MouseAction action = MouseAction::Press;
    MouseButton button = MouseButton::Left;
    int row = 0;
    int col = 0;
    bool shift = false;
    bool alt = false;
    bool ctrl = false;
    friend bool operator==(const MouseEvent&, const MouseEvent&) = default;
};

struct ResizeEvent {
    int rows = 0;
    int cols = 0;
    friend bool operator==(const ResizeEvent&, const ResizeEvent&) = default;
};

using InputEvent = std::variant<KeyEvent, MouseEvent, ResizeEvent>;

inline KeyEvent key(Key k) {
    return KeyEvent{k};
}
inline KeyEvent chr(std::uint8_t c) {
    return KeyEvent{Key::Char, c};
}
inline KeyEvent alt(std::uint8_t letter) {
    return KeyEvent{Key::Char, letter, true};
}

}  // namespace zorpel::terminal
