/*
 * Checks the conversions between code page 437 bytes, Unicode code points and UTF-8. Bytes below
 * 0x20 have two readings, a control code and a picture, and both must map back to the same byte.
 * The single-character functions are tested first, then the string functions, which also have to
 * cope with malformed UTF-8.
 */
#include <gtest/gtest.h>

#include <set>

#include "zorpel/cells/cell_grid.h"

namespace zorpel::cells {
namespace {

TEST(Cp437, ClassicGlyphsAndLandmarks) {
    struct Case {
        std::uint8_t code;
        char32_t cp;
    };
    // clang-format off
    const Case cases[] = {
        {0x00, U' '},      {0x01, U'☺'},      {0x0E, U'♫'},      {0x0D, U'♪'},
        {0x10, U'►'},      {0x11, U'◄'},      {0x18, U'↑'},      {0x19, U'↓'},
        {0x1A, U'→'},      {0x1B, U'←'},      {0x1E, U'▲'},      {0x1F, U'▼'},
        {'A', U'A'},       {'~', U'~'},       {0x7F, U'⌂'},      {0x80, U'Ç'},
        {0x9E, U'₧'},      {0xB0, U'░'},      {0xB3, U'│'},      {0xBA, U'║'},
        {0xC4, U'─'},      {0xC5, U'┼'},      {0xC9, U'╔'},      {0xCD, U'═'},
        {0xCE, U'╬'},      {0xD9, U'┘'},      {0xDA, U'┌'},      {0xDB, U'█'},
        {0xDF, U'▀'},      {0xE1, U'ß'},      {0xE6, U'µ'},      {0xF9, U'∙'},
        {0xFA, U'·'},      {0xFE, U'■'},      {0xFF, U'\u00A0'},
    };
    // clang-format on
    for (const auto& c : cases) EXPECT_EQ(cp437_to_unicode(c.code), c.cp) << int(c.code);
}

TEST(Cp437, EveryCodeHasItsOwnGlyphAndMapsBack) {
    std::set<char32_t> seen;
    // Starts at 1 because code 0 is shown as a blank, the same glyph as 0x20, and would count as a
    // duplicate.
    for (int code = 1; code < 256; ++code) {
        const char32_t cp = cp437_to_unicode(static_cast<std::uint8_t>(code));
        EXPECT_TRUE(seen.insert(cp).second) << "duplicate glyph for " << code;
        EXPECT_TRUE(cp >= 0x20 && cp != 0x7F) << "control code shown for " << code;
        // Control-code glyphs map back to their picture's code; ASCII to itself.
        EXPECT_EQ(unicode_to_cp437(cp), code) << code;
    }
}

TEST(Cp437, ControlCodesAndUnmappedCodePoints) {
    // The control character itself maps to its own code, just as the picture shown for that code
    // does.
    EXPECT_EQ(unicode_to_cp437(U'\n'), '\n');
    EXPECT_EQ(unicode_to_cp437(U'\r'), '\r');
    // Zero is the answer for a code point the code page lacks.
    EXPECT_EQ(unicode_to_cp437(U'€'), 0);
    EXPECT_EQ(unicode_to_cp437(U'\U0001F600'), 0);
    EXPECT_EQ(unicode_to_cp437(U'β'), 0xE1);  // a look-alike is accepted
}

TEST(Cp437, Utf8RoundTripOfAllCodes) {
    std::string all;
    for (int code = 1; code < 256; ++code) all.push_back(static_cast<char>(code));
    const std::string utf8 = cp437_to_utf8(all);
    // Control codes come back as their glyphs and are mapped to the same codes.
    EXPECT_EQ(utf8_to_cp437(utf8), all);
}

TEST(Cp437, Utf8ToCp437MarksWhatItCannotShow) {
    struct Case {
        std::string in;
        std::string out;
    };
    // A well-formed character that cannot be shown gives one '?', however many bytes it takes. In
    // malformed input each offending byte gives its own: two for the overlong form, three for the
    // surrogate. Some literals are split because a hex escape would otherwise swallow a following
    // letter such as 'e' or 'a', and the explicit length 3 keeps the embedded zero byte.
    const Case cases[] = {
        {"plain\r\nline", "plain\r\nline"},
        {"Grüße ½",
         "Gr\x81\xE1"
         "e \xAB"},
        {"€5", "?5"},
        {"\xC3", "?"},  // truncated sequence
        {"\xC0\xAF"
         "x",
         "??x"},                  // overlong encoding of '/'
        {"\xED\xA0\x80", "???"},  // surrogate
        {"\xFF"
         "a",
         "?a"},  // never valid lead byte
        {"\xE2\x94"
         "A",
         "??A"},  // continuation missing
        {std::string("a\0b", 3), std::string("a\0b", 3)},
        {"😀", "?"},
    };
    for (const auto& c : cases) EXPECT_EQ(utf8_to_cp437(c.in), c.out) << c.in;
}

TEST(Cp437, DecodeUtf8StepsOverSequences) {
    const std::string s =
        "a║\xC3"
        "b😀";
    // decode_utf8 moves pos forward itself, so the loop ends just because each call consumes at
    // least one byte. The stray 0xC3 costs one byte and leaves the 'b' after it intact.
    std::size_t pos = 0;
    std::vector<char32_t> got;
    while (pos < s.size()) got.push_back(decode_utf8(s, pos));
    EXPECT_EQ(got, (std::vector<char32_t>{U'a', U'║', U'\uFFFD', U'b', U'😀'}));
}

TEST(Cp437, AppendUtf8ReplacesInvalidCodePoints) {
    std::string out;
    // A surrogate, and below it the first value past the end of Unicode.
    append_utf8(out, 0xD800);
    append_utf8(out, 0x110000);
    append_utf8(out, U'😀');
    EXPECT_EQ(out, "\uFFFD\uFFFD😀");
}

}  // namespace
}  // namespace zorpel::cells
