/*
 * Makes control characters visible in text before it is shown. One pass over the bytes writes
 * ASCII controls other than tab in caret form, gives the controls from 0x80 to 0x9f an M- prefix
 * as well, and copies the rest unchanged. High bytes are first tested as UTF-8, so that a
 * continuation byte inside a valid character is not mistaken for a control.
 */
#include "zorpel/dos/display.h"

namespace zorpel::dos {

namespace {

bool is_continuation(unsigned char c) {
    return c >= 0x80 && c <= 0xbf;
}

// The length of the well-formed UTF-8 character at `at`, or 0 when the byte
// there starts none (it is then a byte of some 8-bit text).
std::size_t utf8_length(std::string_view text, std::size_t at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    std::size_t length = 0;
    if (lead >= 0xc2 && lead <= 0xdf)
        length = 2;
    else if (lead >= 0xe0 && lead <= 0xef)
        length = 3;
    else if (lead >= 0xf0 && lead <= 0xf4)
        length = 4;
    if (length == 0 || at + length > text.size()) return 0;
    for (std::size_t i = 1; i < length; ++i)
        if (!is_continuation(static_cast<unsigned char>(text[at + i]))) return 0;
    const auto second = static_cast<unsigned char>(text[at + 1]);
    // Overlong forms, surrogates and code points past U+10FFFF.
    if ((lead == 0xe0 && second < 0xa0) || (lead == 0xed && second > 0x9f) ||
        (lead == 0xf0 && second < 0x90) || (lead == 0xf4 && second > 0x8f))
        return 0;
    return length;
}

// Adding 0x40 turns a control into its caret letter: ESC, 0x1b, becomes 0x5b, shown as ^[. DEL
// would leave ASCII that way, so it gets ^?.
void append_caret(std::string& shown, unsigned char low) {
    shown += '^';
    shown += low == 0x7f ? '?' : static_cast<char>(low + 0x40);
}

}  // namespace

std::string shown_safely(std::string_view text) {
    std::string shown;
    shown.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if ((c < 0x20 && c != '\t') || c == 0x7f) {
            append_caret(shown, c);
            continue;
        }
        if (c < 0x80) {
            shown += static_cast<char>(c);
            continue;
        }
        const std::size_t length = utf8_length(text, i);
        if (length == 2 && c == 0xc2 && static_cast<unsigned char>(text[i + 1]) <= 0x9f) {
            shown += "M-";  // U+0080 to U+009F
            // For the bytes C2 9B, ++i steps to 9B, and 0x9b - 0x80 = 0x1b gives M-^[.
            append_caret(shown, static_cast<unsigned char>(text[++i]) - 0x80);
        } else if (length > 0) {
            shown.append(text.substr(i, length));
            // The loop's own ++i moves past the last byte.
            i += length - 1;
        } else if (c <= 0x9f) {
            shown += "M-";
            append_caret(shown, c - 0x80);
        } else {
            shown += static_cast<char>(c);
        }
    }
    return shown;
}

}  // namespace zorpel::dos
