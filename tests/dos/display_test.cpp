/*
 * Feeds shown_safely a table of raw byte strings and compares each result with the text expected
 * for it. The rows cover plain controls, C1 controls in both encodings, ordinary UTF-8, and bytes
 * that form no valid character.
 */
#include "zorpel/dos/display.h"

#include <gtest/gtest.h>

#include <string>

namespace zorpel::dos {
namespace {

// A control is shown as ^ and the character 0x40 above it, so 0x1b gives ^[. For 0x9b, M- stands
// for the high bit and the rest is again 0x1b.
TEST(ShownSafely, ControlsInCaretFormTextAsItIs) {
    struct Case {
        std::string text, shown;
    };
    // clang-format off
    const Case cases[] = {
        {"plain \tTAB",               "plain \tTAB"},
        {"\x1b]0;title\x07",          "^[]0;title^G"},
        {"\x1b[2J\x7f\r\n",           "^[[2J^?^M^J"},
        {std::string("a\0b", 3),      "a^@b"},
        {"\xc2\x9b" "2J \xc2\x85",    "M-^[2J M-^E"},             // C1 as UTF-8
        {"\x9b" "2J \x80\x9f",        "M-^[2J M-^@M-^_"},         // C1 as bytes
        {"\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80", "\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80"},
        {"\xab\xdb\xb0 \xe1\xa0",     "\xab\xdb\xb0 \xe1\xa0"},    // code page 437 signs
        {"\xe2\x9b",                  "\xe2M-^["},                // a cut UTF-8 character
        {"\xe0\x9b\x80 \xed\xa0\x80", "\xe0M-^[M-^@ \xed\xa0M-^@"},  // overlong, surrogate
        {"\xc2",                      "\xc2"},
    };
    // clang-format on
    for (const Case& c : cases) {
        EXPECT_EQ(shown_safely(c.text), c.shown) << ::testing::PrintToString(c.text);
        // Results hold nothing left to convert, so a second pass must change nothing.
        EXPECT_EQ(shown_safely(c.shown), c.shown) << "shown twice: " << c.shown;
    }
}

}  // namespace
}  // namespace zorpel::dos
