/*
 * Decodes raw terminal bytes into key and mouse events. feed appends to buffer_, and next runs
 * decode_one until an event is queued or the front of the buffer is incomplete; decode_one sorts
 * plain keys, CSI and SS3 sequences, mouse reports and Alt combinations. Incomplete bytes stay
 * buffered until more arrive, or until flush forces a decision, which is how a lone Esc key gets
 * through. Call next again after flush to collect what it produced.
 */
#include "zorpel/terminal/input_decoder.h"

#include <cctype>
#include <charconv>

#include "zorpel/cells/cell_grid.h"

namespace zorpel::terminal {
namespace {

constexpr char kEsc = '\x1b';
// Longer escape sequences than this are noise; they are dropped.
constexpr std::size_t kMaxSequence = 32;

KeyEvent special(Key k) {
    return KeyEvent{k};
}

// xterm's modifier parameter: 1 + (1 shift, 2 alt, 4 ctrl, 8 meta).
KeyEvent with_modifier(KeyEvent event, int modifier) {
    // 0 (no parameter) and 1 both mean no modifiers. 6 gives bits 5, Shift and Ctrl; flags already
    // set on the event are kept.
    if (modifier > 1) {
        const int bits = modifier - 1;
        event.shift = event.shift || (bits & 1) != 0;
        event.alt = event.alt || (bits & 2) != 0 || (bits & 8) != 0;
        event.ctrl = event.ctrl || (bits & 4) != 0;
    }
    return event;
}

// Splits at semicolons, with an empty field counting as 0: "1;5" gives {1, 5} and ";5" gives {0,
// 5}. One field that is not a number, or overflows int, empties the whole result.
std::vector<int> parse_numbers(std::string_view params) {
    std::vector<int> numbers;
    std::size_t pos = 0;
    // `<=` lets an empty last field through, so "" yields {0} and not an empty list; `pos` then
    // becomes size + 1 and ends the loop.
    while (pos <= params.size()) {
        const std::size_t end = std::min(params.find(';', pos), params.size());
        int value = 0;
        const auto field = params.substr(pos, end - pos);
        if (!field.empty()) {
            const auto [ptr, ec] =
                std::from_chars(field.data(), field.data() + field.size(), value);
            if (ec != std::errc{} || ptr != field.data() + field.size()) return {};
        }
        numbers.push_back(value);
        pos = end + 1;
    }
    return numbers;
}

// Terminals disagree on Home and End, hence two codes for each. The numbering has gaps, such as 16
// and 22; those codes yield no key.
std::optional<Key> tilde_key(int code) {
    switch (code) {
        case 1:
        case 7: return Key::Home;
        case 2: return Key::Insert;
        case 3: return Key::Delete;
        case 4:
        case 8: return Key::End;
        case 5: return Key::PageUp;
        case 6: return Key::PageDown;
        case 11: return Key::F1;
        case 12: return Key::F2;
        case 13: return Key::F3;
        case 14: return Key::F4;
        case 15: return Key::F5;
        case 17: return Key::F6;
        case 18: return Key::F7;
        case 19: return Key::F8;
        case 20: return Key::F9;
        case 21: return Key::F10;
        case 23: return Key::F11;
        case 24: return Key::F12;
        default: return std::nullopt;
    }
}

// Final letters shared by CSI and SS3 sequences.
std::optional<KeyEvent> letter_key(char final) {
    switch (final) {
        case 'A': return special(Key::Up);
        case 'B': return special(Key::Down);
        case 'C': return special(Key::Right);
        case 'D': return special(Key::Left);
        case 'H': return special(Key::Home);
        case 'F': return special(Key::End);
        case 'P': return special(Key::F1);
        case 'Q': return special(Key::F2);
        case 'R': return special(Key::F3);
        case 'S': return special(Key::F4);
        default: return std::nullopt;
    }
}

// The numeric keypad in application mode (SS3 sequences).
std::optional<KeyEvent> keypad_key(char final) {
    if (final == 'M') return special(Key::Enter);
    // The letters run in step with the digits: 's' is three past 'p' and gives '3'.
    if (final >= 'p' && final <= 'y') return chr(static_cast<std::uint8_t>('0' + (final - 'p')));
    static constexpr std::string_view kSymbols = "*+,-./";
    // 'j' to 'o' index kSymbols in order, so 'k' gives '+' and 'm' gives '-'.
    if (final >= 'j' && final <= 'o')
        return chr(static_cast<std::uint8_t>(kSymbols[static_cast<std::size_t>(final - 'j')]));
    return std::nullopt;
}

// Judged by the lead byte alone. ASCII, stray continuation bytes and invalid leads all give 1, so
// plain_key does not wait for more after them.
std::size_t utf8_length(unsigned char lead) {
    if ((lead & 0xE0) == 0xC0) return 2;
    if ((lead & 0xF0) == 0xE0) return 3;
    if ((lead & 0xF8) == 0xF0) return 4;
    return 1;
}

// A key that is not an escape sequence, from the start of `bytes`: how many
// bytes it takes (0: more are needed) and the event, if the bytes mean one.
struct Plain {
    std::size_t length = 0;
    std::optional<KeyEvent> event;
};

// `bytes` must not be empty. With `at_end` set, a cut-off character is decoded as it stands
// instead of asking for more.
Plain plain_key(std::string_view bytes, bool at_end) {
    const auto b = static_cast<unsigned char>(bytes[0]);
    switch (b) {
        case '\r':
        case '\n': return {1, special(Key::Enter)};
        case '\t': return {1, special(Key::Tab)};
        case 0x7f:
        case 0x08: return {1, special(Key::Backspace)};
        case 0x00: return {1, std::nullopt};
        default: break;
    }
    if (b < 0x20) {
        KeyEvent event = chr(b);
        event.ctrl = true;
        return {1, event};
    }
    if (b < 0x80) return {1, chr(b)};
    const std::size_t length = utf8_length(b);
    if (bytes.size() < length && !at_end) {
        // Wait for the rest of the character unless a non-continuation byte
        // shows it is broken already.
        bool broken = false;
        // E2 82 is a good start of a three-byte character and waits; E2 41 cannot become one and
        // is decoded at once.
        for (std::size_t i = 1; i < bytes.size(); ++i)
            broken = broken || (static_cast<unsigned char>(bytes[i]) & 0xC0) != 0x80;
        if (!broken) return {0, std::nullopt};
    }
    std::size_t pos = 0;
    const char32_t cp = cells::decode_utf8(bytes, pos);
    // The replacement character is turned into 0 so that malformed input is dropped along with
    // characters that have no code.
    const std::uint8_t code = cp == U'\uFFFD' ? 0 : cells::unicode_to_cp437(cp);
    // Characters code page 437 cannot show are dropped.
    if (code == 0) return {pos, std::nullopt};
    return {pos, chr(code)};
}

}  // namespace

void InputDecoder::feed(std::string_view bytes) {
    buffer_.append(bytes);
}

std::optional<InputEvent> InputDecoder::next() {
    // A sequence may be consumed without giving an event, so decoding goes on until one is queued.
    // nullopt means that the buffer is used up or holds an unfinished sequence.
    while (events_.empty() && !buffer_.empty())
        if (decode_one(false) == Step::NeedMore) break;
    if (events_.empty()) return std::nullopt;
    InputEvent event = events_.front();
    events_.pop_front();
    return event;
}

void InputDecoder::flush() {
    while (!buffer_.empty()) decode_one(true);
}

void InputDecoder::emit_mouse(int code, int x, int y, bool release) {
    MouseEvent event;
    // Reports count from 1 and events from 0; the clamp keeps a coordinate of 0 from becoming -1.
    event.row = std::max(y - 1, 0);
    event.col = std::max(x - 1, 0);
    // The modifier bits of xterm's reports, in both forms: 4 Shift, 8 Alt (Meta), 16 Ctrl.
    event.shift = (code & 4) != 0;
    event.alt = (code & 8) != 0;
    event.ctrl = (code & 16) != 0;
    // The low two bits name the button once modifiers are set aside: code 20 is 16 + 4 + 0, the
    // left button with Ctrl and Shift. 3 means no button.
    const int button_bits = code & 3;
    static constexpr MouseButton kButtons[] = {MouseButton::Left, MouseButton::Middle,
                                               MouseButton::Right, MouseButton::None};
    if (code & 64) {
        // Wheel: 64 up, 65 down; sideways scrolling (66, 67) is not used.
        if (release || button_bits > 1) return;
        event.action = button_bits == 0 ? MouseAction::WheelUp : MouseAction::WheelDown;
        event.button = MouseButton::None;
    } else if (code & 32) {
        // Tested before release because motion with no button held, code 35, also has 3 in its low
        // bits.
        event.action = MouseAction::Move;
        event.button = kButtons[button_bits];
    } else if (release || button_bits == 3) {
        // SGR names the button released; X10 does not, so the held one is taken.
        event.action = MouseAction::Release;
        // After an X10 press with code 0, held_ is Left, so the later release with code 3 is
        // reported as Left.
        event.button = button_bits == 3 ? held_ : kButtons[button_bits];
        held_ = MouseButton::None;
    } else {
        event.action = MouseAction::Press;
        event.button = kButtons[button_bits];
        held_ = event.button;
    }
    emit(event);
}

// Handles one key or sequence at the front of buffer_, which must not be empty. NeedMore leaves
// the buffer untouched, so the same bytes are tried again after the next feed; Done means bytes
// were consumed, with or without an event.
InputDecoder::Step InputDecoder::decode_one(bool at_end) {
    // This is a view into buffer_, which consume erases from, so everything needed from `s` has to
    // be read before consume is called.
    const std::string_view s = buffer_;
    auto consume = [this](std::size_t n) {
        buffer_.erase(0, n);
        return Step::Done;
    };

    if (s[0] != kEsc) {
        const Plain plain = plain_key(s, at_end);
        if (plain.length == 0) return Step::NeedMore;
        if (plain.event) emit(*plain.event);
        return consume(plain.length);
    }

    if (s.size() == 1) {
        // A lone ESC may be the Esc key or the first byte of a sequence still arriving; it counts
        // as the key only at the end of input.
        if (!at_end) return Step::NeedMore;
        emit(special(Key::Escape));
        return consume(1);
    }

    const char introducer = s[1];
    if (introducer == '[' || introducer == 'O') {
        // Parameter bytes, then intermediates, then one final byte.
        std::size_t i = 2;
        // The Linux console's F1-F5: ESC [ [ A..E.
        if (introducer == '[' && s.size() > 2 && s[2] == '[') {
            if (s.size() < 4) {
                if (!at_end) return Step::NeedMore;
                return consume(s.size());
            }
            // 'C' gives F3, two past F1, which relies on F1 to F5 being consecutive in Key. Other
            // letters are consumed without an event.
            if (s[3] >= 'A' && s[3] <= 'E')
                emit(special(static_cast<Key>(static_cast<int>(Key::F1) + (s[3] - 'A'))));
            return consume(4);
        }
        // The range 0x20 to 0x3F takes in digits, ';', '<' and the intermediates, so `i` stops at
        // the final byte or at the end of the buffer.
        while (i < s.size() && static_cast<unsigned char>(s[i]) >= 0x20 &&
               static_cast<unsigned char>(s[i]) <= 0x3F)
            ++i;
        // Checked before asking for more, so an endless run of parameter bytes cannot keep the
        // decoder waiting. What follows is decoded afresh.
        if (i > kMaxSequence) return consume(i);
        if (i >= s.size()) {
            if (!at_end) return Step::NeedMore;
            // ESC [ or ESC O alone is Alt with that character; anything
            // longer is a sequence cut short and means nothing.
            if (s.size() == 2) emit(alt(static_cast<std::uint8_t>(introducer)));
            return consume(s.size());
        }
        const char final = s[i];
        const std::string_view params = s.substr(2, i - 2);
        // In ESC [ 1 ESC [ A the second ESC lands here: three bytes are dropped and the rest
        // decodes as Up.
        if (static_cast<unsigned char>(final) < 0x40 || static_cast<unsigned char>(final) > 0x7E) {
            // Not a sequence after all: drop its start, keep the odd byte.
            return consume(i);
        }

        if (introducer == 'O') {
            // SS3: arrows, Home/End, F1-F4, keypad; a digit may carry modifiers.
            int modifier = 0;
            // The last number is the modifier, so ESC O 5 P and ESC O 1;5 P both mean Ctrl+F1.
            // Keypad keys are emitted without it.
            if (!params.empty()) {
                const auto numbers = parse_numbers(params);
                modifier = numbers.empty() ? 0 : numbers.back();
            }
            if (auto k = letter_key(final))
                emit(with_modifier(*k, modifier));
            else if (auto k2 = keypad_key(final))
                emit(*k2);
            return consume(i + 1);
        }

        // X10 mouse report: ESC [ M and three bytes offset by 32.
        if (final == 'M' && params.empty()) {
            // The three bytes are not bound by the parameter range, so they are counted here
            // instead of by the scan above; the whole report is six bytes.
            if (s.size() < i + 4) {
                if (!at_end) return Step::NeedMore;
                return consume(s.size());
            }
            // Bytes 32, 33, 33 become code 0 at 1,1: a left press at row 0, column 0. `release` is
            // passed as false because this form signals a release through button bits 3.
            const int code = static_cast<unsigned char>(s[i + 1]) - 32;
            const int x = static_cast<unsigned char>(s[i + 2]) - 32;
            const int y = static_cast<unsigned char>(s[i + 3]) - 32;
            emit_mouse(code, x, y, false);
            return consume(i + 4);
        }

        // SGR mouse report: ESC [ < code ; x ; y M (press, motion) or m (release).
        if (!params.empty() && params[0] == '<') {
            // The '<' is cut off before parsing. ESC [ < 0;10;5 M is a left press at row 4, column
            // 9; a malformed report is consumed without an event.
            const auto numbers = parse_numbers(params.substr(1));
            if ((final == 'M' || final == 'm') && numbers.size() == 3)
                emit_mouse(numbers[0], numbers[1], numbers[2], final == 'm');
            return consume(i + 1);
        }

        const auto numbers = parse_numbers(params);
        // The modifier is the second number: ESC [ 1;2 A is Shift+Up and ESC [ 3;5 ~ is
        // Ctrl+Delete.
        const int modifier = numbers.size() >= 2 ? numbers[1] : 0;
        if (final == '~') {
            if (!numbers.empty())
                if (auto k = tilde_key(numbers[0])) emit(with_modifier(special(*k), modifier));
        } else if (final == 'Z') {
            // Back-tab has a final letter of its own, so Shift is set here and not read from a
            // parameter.
            KeyEvent back_tab = special(Key::Tab);
            back_tab.shift = true;
            emit(back_tab);
        } else if (auto k = letter_key(final)) {
            emit(with_modifier(*k, modifier));
        }
        // Anything else (focus reports, paste brackets, answers to queries)
        // is not input for the program.
        return consume(i + 1);
    }

    if (introducer == kEsc) {
        // ESC ESC: the first is the Esc key on its own.
        emit(special(Key::Escape));
        // One byte is taken because the second ESC may open a sequence: ESC ESC [ A gives Escape,
        // then Up.
        return consume(1);
    }

    // ESC and a key: Alt with that key; letters upper-cased.
    const Plain plain = plain_key(s.substr(1), at_end);
    // The ESC stays in the buffer too, so Alt is not lost while a multi-byte character is still
    // arriving.
    if (plain.length == 0) return Step::NeedMore;
    if (plain.event) {
        KeyEvent event = *plain.event;
        event.alt = true;
        // Codes from 0x80 up are code page 437 characters, which toupper would not treat as such;
        // they keep their value.
        if (event.key == Key::Char && event.ch < 0x80)
            event.ch = static_cast<std::uint8_t>(std::toupper(event.ch));
        emit(event);
    }
    return consume(1 + plain.length);
}

std::string describe_event(const InputEvent& event) {
    // These tables are indexed by enum value, so their order must follow Key, MouseAction and
    // MouseButton.
    static constexpr const char* kKeys[] = {
        "None", "Char",  "Enter", "Escape", "Tab",    "Backspace", "Delete", "Insert", "Up", "Down",
        "Left", "Right", "Home",  "End",    "PageUp", "PageDown",  "F1",     "F2",     "F3", "F4",
        "F5",   "F6",    "F7",    "F8",     "F9",     "F10",       "F11",    "F12"};
    static constexpr const char* kActions[] = {"Press", "Release", "Move", "WheelUp", "WheelDown"};
    static constexpr const char* kButtons[] = {"None", "Left", "Middle", "Right"};
    if (const auto* k = std::get_if<KeyEvent>(&event)) {
        std::string text;
        if (k->ctrl) text += "Ctrl+";
        if (k->alt) text += "Alt+";
        if (k->shift) text += "Shift+";
        if (k->key != Key::Char) {
            const auto index = static_cast<std::size_t>(k->key);
            return text + (index < std::size(kKeys) ? kKeys[index] : "?");
        }
        // Alt+X prints just like that; other characters show the glyph and its code, so a plain a
        // prints as Char 'a' 97.
        if (k->alt && k->ch >= 0x20 && k->ch < 0x7f) return text + static_cast<char>(k->ch);
        std::string glyph;
        cells::append_utf8(glyph, cells::cp437_to_unicode(k->ch));
        return text + "Char '" + glyph + "' " + std::to_string(k->ch);
    }
    if (const auto* m = std::get_if<MouseEvent>(&event)) {
        return std::string(m->ctrl ? "Ctrl+" : "") + (m->alt ? "Alt+" : "") +
               (m->shift ? "Shift+" : "") + kActions[static_cast<std::size_t>(m->action)] + " " +
               kButtons[static_cast<std::size_t>(m->button)] + " " + std::to_string(m->row) + "," +
               std::to_string(m->col);
    }
    const auto& r = std::get<ResizeEvent>(event);
    return "Resize " + std::to_string(r.rows) + "x" + std::to_string(r.cols);
}

std::vector<InputEvent> decode_input(std::string_view bytes) {
    InputDecoder decoder;
    decoder.feed(bytes);
    std::vector<InputEvent> events;
    while (auto e = decoder.next()) events.push_back(*e);
    // `bytes` is taken as the complete input. A single trailing ESC gives nothing in the first
    // loop and Escape after the flush.
    decoder.flush();
    while (auto e = decoder.next()) events.push_back(*e);
    return events;
}

}  // namespace zorpel::terminal
