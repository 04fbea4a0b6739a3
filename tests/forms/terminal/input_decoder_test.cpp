/*
 * Checks how terminal bytes become key, mouse and character events. The tables pass complete
 * inputs to decode_input() through one parameterised test, which compares the whole event list, so
 * an extra or missing event fails too. The tests at the end feed an InputDecoder piece by piece
 * and watch next() and incomplete() to see when bytes are held back, dropped or, after flush(),
 * decided.
 */
#include "zorpel/terminal/input_decoder.h"

#include <gtest/gtest.h>

#include <cctype>
#include <ostream>

namespace zorpel::terminal {

// Readable failure messages for event lists.
void PrintTo(const KeyEvent& e, std::ostream* os) {
    *os << "Key{" << static_cast<int>(e.key) << ", ch=" << int(e.ch) << (e.alt ? ", alt" : "")
        << (e.shift ? ", shift" : "") << (e.ctrl ? ", ctrl" : "") << "}";
}
// googletest finds PrintTo by argument-dependent lookup, so the overload belongs in a namespace
// associated with its argument, not in the unnamed one below.
void PrintTo(const MouseEvent& e, std::ostream* os) {
    *os << "Mouse{action=" << int(e.action) << ", button=" << int(e.button) << ", " << e.row << ","
        << e.col << (e.alt ? ", alt" : "") << (e.shift ? ", shift" : "") << (e.ctrl ? ", ctrl" : "")
        << "}";
}

namespace {

KeyEvent mods(KeyEvent e, bool shift, bool alt_key, bool ctrl) {
    e.shift = shift;
    e.alt = alt_key;
    e.ctrl = ctrl;
    return e;
}
// The control code itself stays as the character, with ctrl set: byte 1 is Ctrl+A, byte 26 Ctrl+Z.
KeyEvent ctrl_chr(std::uint8_t code) {
    return mods(chr(code), false, false, true);
}
// Row first and counted from 0, while the terminal reports send the column first and count from 1.
MouseEvent mouse(MouseAction action, MouseButton button, int row, int col) {
    return MouseEvent{action, button, row, col};
}
MouseEvent mods(MouseEvent e, bool shift, bool alt_key, bool ctrl) {
    e.shift = shift;
    e.alt = alt_key;
    e.ctrl = ctrl;
    return e;
}

struct Case {
    const char* name;
    std::string bytes;
    std::vector<InputEvent> events;
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

// Test names may hold only letters, digits and underscores, so "f1-f4 ss3" becomes f1_f4_ss3.
// Names within one table must still differ after this change.
std::string case_name(const testing::TestParamInfo<Case>& info) {
    std::string name;
    for (const char* p = info.param.name; *p != '\0'; ++p)
        name.push_back(std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_');
    return name;
}

class DecodeInput : public testing::TestWithParam<Case> {};

TEST_P(DecodeInput, Table) {
    EXPECT_EQ(decode_input(GetParam().bytes), GetParam().events) << GetParam().name;
}

using MA = MouseAction;
using MB = MouseButton;

// The end of the bytes is final here: a lone escape is the Escape key and an escape with a bracket
// is Alt+[, while a sequence cut off later gives nothing. The modifier parameter is 1 plus shift
// 1, alt 2 and ctrl 4, so 2 is shift, 3 alt and 5 ctrl. The bytes come from plain literals, so an
// entry cannot contain a zero byte.
const Case kKeys[] = {
    {"printable", "aZ 1~", {chr('a'), chr('Z'), chr(' '), chr('1'), chr('~')}},
    {"utf8 to cp437", "é║½", {chr(0x82), chr(0xBA), chr(0xAB)}},
    {"glyph of a low code", "♫", {chr(0x0E)}},
    {"unmappable dropped", "€x😀", {chr('x')}},
    {"broken utf8 dropped",
     "\xC3"
     "a\xFF"
     "b",
     {chr('a'), chr('b')}},
    {"enter", "\r\n", {key(Key::Enter), key(Key::Enter)}},
    {"tab and back tab", "\t\x1b[Z", {key(Key::Tab), mods(key(Key::Tab), true, false, false)}},
    {"backspace both forms", "\x7f\x08", {key(Key::Backspace), key(Key::Backspace)}},
    {"ctrl letters", "\x01\x1a", {ctrl_chr(1), ctrl_chr(26)}},
    {"lone esc", "\x1b", {key(Key::Escape)}},
    {"esc esc", "\x1b\x1b", {key(Key::Escape), key(Key::Escape)}},
    {"alt letters upper-cased",
     "\x1b"
     "f\x1b"
     "X\x1b"
     "3",
     {alt('F'), alt('X'), alt('3')}},
    {"alt enter", "\x1b\r", {mods(key(Key::Enter), false, true, false)}},
    {"alt bracket alone", "\x1b[", {alt('[')}},
    {"arrows csi",
     "\x1b[A\x1b[B\x1b[C\x1b[D",
     {key(Key::Up), key(Key::Down), key(Key::Right), key(Key::Left)}},
    {"arrows ss3", "\x1bOA\x1bOD", {key(Key::Up), key(Key::Left)}},
    {"modified arrows",
     "\x1b[1;2A\x1b[1;5C\x1b[1;3D",
     {mods(key(Key::Up), true, false, false), mods(key(Key::Right), false, false, true),
      mods(key(Key::Left), false, true, false)}},
    {"home end all forms",
     "\x1b[H\x1b[F\x1bOH\x1bOF\x1b[1~\x1b[4~\x1b[7~\x1b[8~",
     {key(Key::Home), key(Key::End), key(Key::Home), key(Key::End), key(Key::Home), key(Key::End),
      key(Key::Home), key(Key::End)}},
    {"editing keys",
     "\x1b[2~\x1b[3~\x1b[5~\x1b[6~\x1b[3;5~",
     {key(Key::Insert), key(Key::Delete), key(Key::PageUp), key(Key::PageDown),
      mods(key(Key::Delete), false, false, true)}},
    {"f1-f4 ss3",
     "\x1bOP\x1bOQ\x1bOR\x1bOS",
     {key(Key::F1), key(Key::F2), key(Key::F3), key(Key::F4)}},
    {"f1-f4 vt220 and modified",
     "\x1b[11~\x1b[14~\x1b[1;2P",
     {key(Key::F1), key(Key::F4), mods(key(Key::F1), true, false, false)}},
    {"f5-f12",
     "\x1b[15~\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~\x1b[23~\x1b[24~",
     {key(Key::F5), key(Key::F6), key(Key::F7), key(Key::F8), key(Key::F9), key(Key::F10),
      key(Key::F11), key(Key::F12)}},
    {"linux console f1-f5", "\x1b[[A\x1b[[E", {key(Key::F1), key(Key::F5)}},
    {"keypad application mode",
     "\x1bOM\x1bOp\x1bOy\x1bOk",
     {key(Key::Enter), chr('0'), chr('9'), chr('+')}},
    {"unknown sequences dropped", "\x1b[I\x1b[200~x\x1b[201~\x1b[?1;2c\x1b[99~", {chr('x')}},
    {"cut-off sequence dropped", "\x1b[1;5", {}},
};
INSTANTIATE_TEST_SUITE_P(Keys, DecodeInput, testing::ValuesIn(kKeys), case_name);

// In SGR reports the low two bits give the button (0 left, 1 middle, 2 right, 3 none); 4 adds
// shift, 8 alt, 16 ctrl, 32 motion and 64 the wheel. So 30 = 2 + 4 + 8 + 16 is the right button
// with all three modifiers, and 69 = 64 + 4 + 1 is wheel down with shift. A final M is a press and
// m a release. Code 66 is a wheel code with no event of its own and is dropped.
const Case kMouse[] = {
    {"sgr press release 0-based",
     "\x1b[<0;1;1M\x1b[<0;80;50m",
     {mouse(MA::Press, MB::Left, 0, 0), mouse(MA::Release, MB::Left, 49, 79)}},
    {"sgr buttons",
     "\x1b[<1;5;6M\x1b[<2;7;8M\x1b[<2;7;8m",
     {mouse(MA::Press, MB::Middle, 5, 4), mouse(MA::Press, MB::Right, 7, 6),
      mouse(MA::Release, MB::Right, 7, 6)}},
    {"sgr drag",
     "\x1b[<0;10;3M\x1b[<32;11;3M\x1b[<32;12;4M\x1b[<0;12;4m",
     {mouse(MA::Press, MB::Left, 2, 9), mouse(MA::Move, MB::Left, 2, 10),
      mouse(MA::Move, MB::Left, 3, 11), mouse(MA::Release, MB::Left, 3, 11)}},
    {"sgr motion no button", "\x1b[<35;2;2M", {mouse(MA::Move, MB::None, 1, 1)}},
    {"sgr wheel",
     "\x1b[<64;3;4M\x1b[<65;3;4M\x1b[<66;3;4M",
     {mouse(MA::WheelUp, MB::None, 3, 2), mouse(MA::WheelDown, MB::None, 3, 2)}},
    {"sgr modifiers",
     "\x1b[<16;3;3M\x1b[<4;3;3m\x1b[<8;3;3M\x1b[<30;3;3M",
     {mods(mouse(MA::Press, MB::Left, 2, 2), false, false, true),
      mods(mouse(MA::Release, MB::Left, 2, 2), true, false, false),
      mods(mouse(MA::Press, MB::Left, 2, 2), false, true, false),
      mods(mouse(MA::Press, MB::Right, 2, 2), true, true, true)}},
    {"sgr shift on motion and wheel",
     "\x1b[<36;4;3M\x1b[<69;4;3M",
     {mods(mouse(MA::Move, MB::Left, 2, 3), true, false, false),
      mods(mouse(MA::WheelDown, MB::None, 2, 3), true, false, false)}},
    {"sgr malformed dropped", "\x1b[<0;3M\x1b[<0;1;1;1M", {}},
    {"x10 press drag release",
     "\x1b[M !!\x1b[M@\"!\x1b[M#\"!",
     {mouse(MA::Press, MB::Left, 0, 0), mouse(MA::Move, MB::Left, 0, 1),
      mouse(MA::Release, MB::Left, 0, 1)}},
    {"x10 wheel", "\x1b[M`++", {mouse(MA::WheelUp, MB::None, 10, 10)}},
    {"x10 shift press, ctrl release",
     "\x1b[M$!!\x1b[M3!!",
     {mods(mouse(MA::Press, MB::Left, 0, 0), true, false, false),
      mods(mouse(MA::Release, MB::Left, 0, 0), false, false, true)}},
};
// The x10 entries above carry three bytes, each 32 more than its value: '@' is 64 - 32 = 32,
// motion with the left button, and '"' is 34 - 32 = 2, column 1 from 0. Release has code 3 and
// names no button, so the expected Left has to come from the press before it. '3' is 51 - 32 = 19,
// a release with ctrl.
INSTANTIATE_TEST_SUITE_P(Mouse, DecodeInput, testing::ValuesIn(kMouse), case_name);

TEST(InputDecoder, WaitsForTheRestOfASplitSequence) {
    InputDecoder decoder;
    decoder.feed("\x1b[");
    EXPECT_EQ(decoder.next(), std::nullopt);
    // decode_input() turns the same two bytes into Alt+[; without a flush they wait for more.
    EXPECT_TRUE(decoder.incomplete());
    decoder.feed("<0;5");
    EXPECT_EQ(decoder.next(), std::nullopt);
    decoder.feed(";9M\xE2\x95");
    // The three pieces join to 0;5;9, so column 4 and row 8. The two bytes after the M stay in the
    // decoder.
    EXPECT_EQ(decoder.next(), (InputEvent{mouse(MA::Press, MB::Left, 8, 4)}));
    EXPECT_EQ(decoder.next(), std::nullopt);  // half a UTF-8 character waits
    decoder.feed("\x90q");
    // The third byte completes E2 95 90, the double horizontal line, which is 0xCD in CP437.
    EXPECT_EQ(decoder.next(), InputEvent{chr(0xCD)});
    EXPECT_EQ(decoder.next(), InputEvent{chr('q')});
    EXPECT_FALSE(decoder.incomplete());
}

TEST(InputDecoder, EndlessSequenceIsDroppedWithoutWaiting) {
    InputDecoder decoder;
    decoder.feed("\x1b[" + std::string(40, '1'));
    EXPECT_EQ(decoder.next(), std::nullopt);
    // Forty digits without a final byte exceed what the decoder will hold. Nothing is left
    // pending, so the x below is a key of its own and not the end of the sequence.
    EXPECT_FALSE(decoder.incomplete());
    decoder.feed("x");
    EXPECT_EQ(decoder.next(), InputEvent{chr('x')});
}

TEST(InputDecoder, EscapeIsDecidedOnlyByTheDelay) {
    InputDecoder decoder;
    decoder.feed("\x1b");
    EXPECT_EQ(decoder.next(), std::nullopt);
    // Stands for the delay running out with nothing after the escape byte. Below there is no flush
    // between the two feeds, so escape and x join to Alt+X.
    decoder.flush();
    EXPECT_EQ(decoder.next(), InputEvent{key(Key::Escape)});
    decoder.feed("\x1b");
    decoder.feed("x");
    EXPECT_EQ(decoder.next(), InputEvent{alt('X')});
    EXPECT_EQ(decoder.next(), std::nullopt);
}

}  // namespace
}  // namespace zorpel::terminal
