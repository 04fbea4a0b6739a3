/*
 * Maps text-mode attributes and characters to what a terminal can show, and builds two strings
 * about the terminal's size. ColourPairs::choose splits an attribute into text and background
 * colour, numbers both through ansi_colour and keeps the pair given to each combination in
 * pair_of_, so a repeated attribute gets the same pair again. The other functions keep no state.
 */
#include "zorpel/terminal/terminal_output.h"

#include "zorpel/cells/cell_grid.h"
#include "zorpel/terminal/viewport.h"

namespace zorpel::terminal {

// Bit 3, the bright bit, passes through and the low three bits are looked up: 1 (blue) gives 4,
// and 12 (bright red) gives 8 + 1 = 9.
short ansi_colour(std::uint8_t text_mode_colour) {
    // Text mode orders the three colour bits blue-green-red, ANSI red-green-blue.
    static constexpr short kAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
    const std::uint8_t c = text_mode_colour & 0x0f;
    return static_cast<short>((c & 8) + kAnsi[c & 7]);
}

ColourPairs::ColourPairs(int colours, int max_pairs) : colours_(colours), max_pairs_(max_pairs) {}

PairChoice ColourPairs::choose(std::uint8_t attr) {
    const std::uint8_t fore = cells::attr_fore(attr);
    const std::uint8_t back = cells::attr_back(attr);
    PairChoice choice;
    // Too few colours for pairs: bright text becomes bold, and a background other than black or
    // blue becomes reverse video. White (15) on blue is therefore bold and not reversed.
    if (colours_ < 8) {
        choice.reverse = back != cells::kBlack && back != cells::kBlue;
        choice.bold = fore >= 8;
        return choice;
    }
    std::uint8_t f = fore, b = back;
    // Without sixteen colours, bright text is shown as bold and a bright background loses its
    // brightness. Yellow (14) and brown (6) on blue then share the key 1 * 16 + 6 = 22 and differ
    // in bold alone.
    if (colours_ < 16) {
        choice.bold = fore >= 8;
        f &= 7;
        b &= 7;
    }
    choice.fore = ansi_colour(f);
    choice.back = ansi_colour(b);
    const std::size_t key = static_cast<std::size_t>(b) * 16 + f;
    // Zero can mean "no pair yet" because curses reserves pair 0 for the default colours.
    if (pair_of_[key] == 0) {
        if (next_pair_ < max_pairs_) {
            pair_of_[key] = next_pair_++;
            choice.is_new = true;
        } else {
            // Out of pairs: the same background with any text colour reads
            // better than the default colours.
            for (std::size_t other = 0; other < 16; ++other) {
                const short p = pair_of_[static_cast<std::size_t>(b) * 16 + other];
                if (p != 0) {
                    choice.pair = p;
                    break;
                }
            }
            // If no pair has this background either, choice.pair keeps the value PairChoice starts
            // with.
            return choice;
        }
    }
    choice.pair = pair_of_[key];
    return choice;
}

char ascii_fallback(std::uint8_t ch) {
    if (ch >= 0x20 && ch < 0x7f) return static_cast<char>(ch);
    switch (ch) {
        case 0xB3:
        case 0xBA: return '|';
        case 0xC4:
        case 0xCD: return '-';
        case 0xB0:
        case 0xB1:
        case 0xB2:
        case 0xDB:
        case 0xDC:
        case 0xDD:
        case 0xDE:
        case 0xDF:
        case 0xFE: return '#';
        case 0x10:
        case 0x1A: return '>';
        case 0x11:
        case 0x1B: return '<';
        case 0x18:
        case 0x1E: return '^';
        case 0x19:
        case 0x1F: return 'v';
        case 0x07:
        case 0xF9:
        case 0xFA: return '.';
        case 0x00:
        case 0xFF: return ' ';
        default: break;
    }
    // The rest of the box-drawing block: corners, tees, crossings.
    if (ch >= 0xB4 && ch <= 0xDA) return '+';
    return '?';
}

std::string too_small_message(Size size) {
    return "ZORPEL needs a terminal of at least " + std::to_string(kMinTerminalCols) + " x " +
           std::to_string(kMinTerminalRows) + "; this one is " + std::to_string(size.cols) + " x " +
           std::to_string(size.rows) + ". Please enlarge it.";
}

// Rows come before columns: 25 and 80 give ESC [8;25;80t. A terminal may ignore the request, so
// the size has to be read again afterwards.
std::string resize_request(int rows, int cols) {
    return "\x1b[8;" + std::to_string(rows) + ";" + std::to_string(cols) + "t";
}

}  // namespace zorpel::terminal
