/*
 * Checks how screen attributes become terminal colours, pairs and text styles, what replaces
 * glyphs in plain ASCII, and the texts about the terminal's size. A ColourPairs object gives out
 * pair numbers from 1 as attributes are first asked for and remembers them, so the order of the
 * choose calls in a test fixes the numbers it expects.
 */
#include "zorpel/terminal/terminal_output.h"

#include <gtest/gtest.h>

#include <set>

#include "zorpel/cells/cell_grid.h"

namespace zorpel::terminal {
namespace {

using cells::make_attr;

TEST(AnsiColour, SwapsRedAndBlueAndKeepsBrightness) {
    // Bits 0 and 2 change places and bit 3 stays: 1 becomes 4, 3 becomes 6, 9 becomes 12.
    const short expected[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
    for (int c = 0; c < 16; ++c)
        EXPECT_EQ(ansi_colour(static_cast<std::uint8_t>(c)), expected[c]) << c;
}

TEST(ColourPairs, SixteenColoursGiveOnePairPerAttributeOnFirstUse) {
    ColourPairs pairs(256, 32767);
    const PairChoice first = pairs.choose(make_attr(cells::kLightBlue, cells::kYellow));
    EXPECT_TRUE(first.is_new);
    EXPECT_EQ(first.pair, 1);
    EXPECT_EQ(first.fore, 11);  // bright yellow
    EXPECT_EQ(first.back, 12);  // bright blue background, not bold or blink
    EXPECT_FALSE(first.bold);
    const PairChoice again = pairs.choose(make_attr(cells::kLightBlue, cells::kYellow));
    EXPECT_FALSE(again.is_new);
    EXPECT_EQ(again.pair, 1);
    // The attribute chosen above keeps its pair, so 256 attributes still give 256 different pairs,
    // and 0 is not among them.
    std::set<short> seen;
    for (int attr = 0; attr < 256; ++attr)
        seen.insert(pairs.choose(static_cast<std::uint8_t>(attr)).pair);
    EXPECT_EQ(seen.size(), 256u);
    EXPECT_EQ(*seen.begin(), 1);
}

TEST(ColourPairs, EightColoursMakeBrightTextBoldAndBackgroundsDark) {
    ColourPairs pairs(8, 64);
    const PairChoice c = pairs.choose(make_attr(cells::kLightRed, cells::kYellow));
    EXPECT_TRUE(c.bold);
    EXPECT_EQ(c.fore, 3);  // yellow is bold brown
    EXPECT_EQ(c.back, 1);  // light red background shown as red
    // Same pair as dark red with brown text.
    EXPECT_EQ(pairs.choose(make_attr(cells::kRed, cells::kBrown)).pair, c.pair);
    // Bold is not part of the pair, so two attributes can share one pair and differ only here.
    EXPECT_FALSE(pairs.choose(make_attr(cells::kRed, cells::kBrown)).bold);
}

TEST(ColourPairs, RunningOutOfPairsKeepsTheBackground) {
    ColourPairs pairs(16, 3);  // pairs 1 and 2 only
    EXPECT_EQ(pairs.choose(make_attr(cells::kBlue, cells::kWhite)).pair, 1);
    EXPECT_EQ(pairs.choose(make_attr(cells::kWhite, cells::kBlack)).pair, 2);
    // No pair is left for yellow on blue, so it borrows pair 1, white on blue. Red has no pair to
    // borrow and falls back to 0 below.
    const PairChoice full = pairs.choose(make_attr(cells::kBlue, cells::kYellow));
    EXPECT_FALSE(full.is_new);
    EXPECT_EQ(full.pair, 1);
    EXPECT_EQ(pairs.choose(make_attr(cells::kRed, cells::kWhite)).pair, 0);
}

TEST(ColourPairs, NoColoursUseReverseForLightBackgrounds) {
    ColourPairs pairs(0, 0);
    const PairChoice dialog = pairs.choose(make_attr(cells::kWhite, cells::kBlack));
    EXPECT_TRUE(dialog.reverse);
    EXPECT_EQ(dialog.pair, 0);
    EXPECT_FALSE(pairs.choose(make_attr(cells::kBlack, cells::kWhite)).reverse);
    EXPECT_TRUE(pairs.choose(make_attr(cells::kBlack, cells::kBrightWhite)).bold);
}

TEST(AsciiFallback, BoxesAndArrowsStayRecognisable) {
    const std::string drawn = [] {
        std::string s;
        for (int c : {0xC9, 0xCD, 0xBB, 0xBA, 0xC5, 0x10, 0x11, 0x1E, 0x1F, 0xDB, 0x41, 0x82})
            s.push_back(ascii_fallback(static_cast<std::uint8_t>(c)));
        return s;
    }();
    EXPECT_EQ(drawn, "+-+|+><^v#A?");
    // Every code must give a printable character; a control character would disturb the terminal.
    for (int c = 0; c < 256; ++c) {
        const char f = ascii_fallback(static_cast<std::uint8_t>(c));
        EXPECT_TRUE(f >= 0x20 && f < 0x7f) << c;
    }
}

TEST(TooSmallMessage, NamesBothSizes) {
    // The size is given as rows, then columns, but the message names columns first.
    EXPECT_EQ(
        too_small_message({10, 30}),
        "ZORPEL needs a terminal of at least 40 x 12; this one is 30 x 10. Please enlarge it.");
    EXPECT_EQ(resize_request(50, 80), "\x1b[8;50;80t");
}

}  // namespace
}  // namespace zorpel::terminal
