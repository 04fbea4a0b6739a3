#pragma once
// The parts of driving a real terminal that need no terminal: how text-mode
// colours become terminal colours and colour pairs, what stands in for a
// glyph on a terminal without UTF-8, and the screen shown while the terminal
// is too small.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "zorpel/terminal/driver.h"

namespace zorpel::terminal {

// A terminal colour number (ANSI order: red 1, blue 4; 8-15 bright) for a
// text-mode colour (blue 1, red 4).
short ansi_colour(std::uint8_t text_mode_colour);

// How one attribute byte is shown with a colour pair.
struct PairChoice {
    short pair = 0;        // 0: the terminal's default colours
    bool bold = false;     // bright text on a terminal with only 8 colours
    bool reverse = false;  // light background on a terminal without colours
    bool is_new = false;   // the pair must be set up with `fore` and `back` first
    short fore = 0;
    short back = 0;
    friend bool operator==(const PairChoice&, const PairChoice&) = default;
};

// Colour pairs set up lazily, one per attribute in use. With 16 or more
// terminal colours every text-mode colour, bright backgrounds included, is
// shown as is; with 8, bright text becomes bold and bright backgrounds their
// dark form; with none, light backgrounds become reverse video. When the
// terminal runs out of pairs, an attribute reuses a pair with its background.
class ColourPairs {
  public:
    ColourPairs(int colours, int max_pairs);
    PairChoice choose(std::uint8_t attr);
    int colours() const { return colours_; }

  private:
    int colours_;
    int max_pairs_;
    short next_pair_ = 1;
    // Pair given to each (foreground, background) as the terminal sees them.
    std::array<short, 256> pair_of_{};
};

// A printable ASCII stand-in for a code page 437 character, for terminals
// that cannot show UTF-8.
char ascii_fallback(std::uint8_t cp437);
// A braille cell where the terminal has no UTF-8 (the pictures draw half
// blocks there, so this shows only what was drawn for another terminal).
inline constexpr char kBrailleFallback = '#';

// The text shown, centred, while the terminal has fewer than 40 columns or
// 12 rows (smaller than that, no useful part of the screen fits).
std::string too_small_message(Size size);

// Why a terminal type cannot run the program, in three steps of the start:
// no type at all (TERM unset or empty; else empty), a type terminfo does
// not know, and, asked of the entry curses has loaded for `term` (the
// current terminal), one that cannot place the cursor (else empty).
std::string missing_terminal_type(const char* term);
std::string unknown_terminal_type(const char* term);
std::string unaddressable_terminal(const char* term);

// Asks an xterm-like terminal to become `rows` x `cols`.
std::string resize_request(int rows, int cols);

// Mouse reporting: button presses and releases, motion while a button is
// held, in SGR form; and the sequence that turns all of it off again.
inline constexpr std::string_view kMouseOn = "\x1b[?1000h\x1b[?1002h\x1b[?1006h";
inline constexpr std::string_view kMouseOff = "\x1b[?1006l\x1b[?1002l\x1b[?1000l\x1b[?1003l";

}  // namespace zorpel::terminal
