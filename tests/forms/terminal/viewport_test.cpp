// The window between the 80 x 50 screen and terminals of other sizes: its
// extent, where the screen is drawn, how far it moves, the indicator, and
// the mapping of terminal cells to screen cells.
#include "zorpel/terminal/viewport.h"

#include <gtest/gtest.h>

namespace zorpel::terminal {
namespace {

using cells::CellGrid;

TEST(Viewport, ExtentOriginAndIndicatorPerTerminalSize) {
    struct Case {
        Size terminal;
        int rows, cols;              // screen cells in view
        int origin_row, origin_col;  // where the screen's window starts in the terminal
        int max_top, max_left;       // the furthest the window goes
        bool vbar, hbar;             // indicator in the last column / row
    };
    // clang-format off
    const Case cases[] = {
        {{50, 80}, 50, 80, 0, 0, 0, 0, false, false},
        {{24, 80}, 24, 80, 0, 0, 26, 0, true, false},    // the bar lies over column 79
        {{30, 100}, 30, 80, 0, 10, 20, 0, true, false},  // centred across, the bar beside it
        {{20, 60}, 19, 59, 0, 0, 31, 21, true, true},    // both bars: one row and column fewer
        {{60, 132}, 50, 80, 5, 26, 0, 0, false, false},  // centred both ways
        {{12, 40}, 11, 39, 0, 0, 39, 41, true, true},    // the smallest that is used
        {{55, 70}, 50, 70, 2, 0, 0, 10, false, true},    // taller: only the columns move
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.terminal.cols << " x " << c.terminal.rows);
        Viewport v(c.terminal);
        EXPECT_EQ(v.rows(), c.rows);
        EXPECT_EQ(v.cols(), c.cols);
        EXPECT_EQ(v.origin_row(), c.origin_row);
        EXPECT_EQ(v.origin_col(), c.origin_col);
        EXPECT_FALSE(v.too_small());
        v.scroll_to(1000, 1000);
        EXPECT_EQ(v.top(), c.max_top);
        EXPECT_EQ(v.left(), c.max_left);
        EXPECT_EQ(v.on_indicator(0, c.terminal.cols - 1), c.vbar);
        EXPECT_EQ(v.on_indicator(c.terminal.rows - 1, 0), c.hbar);
        v.scroll_to(-5, -5);
        EXPECT_EQ(v.top(), 0);
        EXPECT_EQ(v.left(), 0);
    }
    EXPECT_TRUE(Viewport({11, 80}).too_small());
    EXPECT_TRUE(Viewport({50, 39}).too_small());
    EXPECT_TRUE(Viewport({10, 30}).too_small());
    // Degenerate sizes a terminal can report while it is being resized.
    for (const Size tiny : {Size{1, 1}, Size{0, 0}, Size{1, 80}, Size{50, 1}}) {
        Viewport v(tiny);
        CellGrid out;
        v.compose(CellGrid{}, out, 0x78);
        EXPECT_EQ(out.rows(), tiny.rows);
        EXPECT_EQ(out.cols(), tiny.cols);
        EXPECT_TRUE(v.too_small());
    }
}

TEST(Viewport, MapsTerminalCellsToScreenCellsBothWays) {
    Viewport v({20, 60});
    v.scroll_to(10, 5);
    EXPECT_EQ(v.to_screen(0, 0), (std::pair{10, 5}));
    EXPECT_EQ(v.to_screen(18, 58), (std::pair{28, 63}));
    EXPECT_EQ(v.to_terminal(28, 63), (std::pair{18, 58}));
    EXPECT_EQ(v.to_terminal(9, 5), std::nullopt) << "above the window";
    EXPECT_EQ(v.to_terminal(29, 5), std::nullopt) << "under the indicator";

    Viewport centred({60, 132});
    EXPECT_EQ(centred.to_screen(5, 26), (std::pair{0, 0}));
    EXPECT_EQ(centred.to_screen(0, 0), (std::pair{-5, -26})) << "beside the screen: off it";
    EXPECT_EQ(centred.to_terminal(49, 79), (std::pair{54, 105}));
}

TEST(Viewport, FollowsWithTheLeastMovement) {
    struct Case {
        const char* what;
        Size terminal;
        int top, left;  // before
        Area whole;
        std::optional<Area> part;
        bool fresh;
        int want_top, want_left;
    };
    const Area screen{0, 0, 50, 80};
    // clang-format off
    const Case cases[] = {
        {"focus inside the window: no move", {24, 80}, 10, 0, screen, Area{20, 5, 3, 10}, false, 10, 0},
        {"focus one line past the bottom", {24, 80}, 0, 0, screen, Area{22, 5, 3, 10}, false, 1, 0},
        {"focus above the top", {24, 80}, 20, 0, screen, Area{4, 5, 1, 10}, false, 4, 0},
        {"a new form larger than the window: its top-left", {24, 80}, 20, 0, screen, Area{10, 5, 1, 10},
         true, 0, 0},
        {"a new form, focus further down than its top-left allows", {24, 80}, 0, 0, screen,
         Area{40, 5, 3, 10}, true, 19, 0},
        {"a dialog that fits comes whole", {24, 80}, 0, 0, Area{20, 10, 20, 40}, Area{22, 12, 1, 10}, true,
         16, 0},
        {"a box taller than the window: title, then its button", {20, 60}, 0, 0, Area{6, 20, 37, 40},
         Area{39, 36, 3, 8}, true, 23, 1},
        {"a menu near the right edge at 60 columns", {20, 60}, 0, 0, Area{0, 58, 8, 22}, Area{3, 58, 1, 22},
         true, 0, 21},
        {"a focused part larger than the window, out of view: its start", {20, 60}, 0, 0, screen,
         Area{20, 0, 30, 10}, false, 20, 0},
        {"a focused part larger than the window, partly in view: no move", {20, 60}, 0, 0, screen,
         Area{10, 0, 30, 10}, false, 0, 0},
        {"no focus, a form out of view: its start", {24, 80}, 26, 0, Area{0, 0, 25, 80}, std::nullopt, false, 0,
         0},
        {"no focus, a form partly in view: no move", {24, 80}, 20, 0, Area{0, 0, 25, 80}, std::nullopt, false,
         20, 0},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Viewport v(c.terminal);
        v.scroll_to(c.top, c.left);
        v.follow(c.whole, c.part, c.fresh);
        EXPECT_EQ(v.top(), c.want_top);
        EXPECT_EQ(v.left(), c.want_left);
    }
}

// A tall part shows its spot (a list's focused entry), with its start where
// both fit; something exactly as wide as the window fits it.
TEST(Viewport, FollowsTheSpotOfATallPartAndFitsWhatIsExactlyAsLarge) {
    struct Case {
        const char* what;
        Size terminal;
        int top, left;  // before
        Area whole, part, spot;
        bool fresh;
        int want_top, want_left;
    };
    const Area screen{0, 0, 50, 80};
    const Area list{4, 56, 29, 19};
    // clang-format off
    const Case cases[] = {
        {"a tall list entered: its start with the entry", {24, 80}, 18, 0, screen, list, Area{5, 57, 1, 1}, false, 4, 0},
        {"its last entry: the entry, least movement", {24, 80}, 4, 0, screen, list, Area{31, 57, 1, 1}, false, 8, 0},
        {"back to the first entry", {24, 80}, 8, 0, screen, list, Area{5, 57, 1, 1}, false, 4, 0},
        {"at 40 x 12 the entry alone", {12, 40}, 0, 0, screen, list, Area{20, 57, 1, 1}, false, 10, 36},
        {"a dialog exactly as wide as the window comes whole", {20, 60}, 25, 0, Area{3, 9, 44, 59}, Area{41, 53, 3, 10}, Area{42, 57, 1, 1}, false, 25, 9},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Viewport v(c.terminal);
        v.scroll_to(c.top, c.left);
        v.follow(c.whole, c.part, c.fresh, c.spot);
        EXPECT_EQ(v.top(), c.want_top);
        EXPECT_EQ(v.left(), c.want_left);
    }
}

// The kept part takes the rows above the bottom indicator, as many as its
// width needs at the picture's width, and the window is that much shorter.
TEST(Viewport, KeptPartTakesTheWindowsLastRows) {
    struct Case {
        Size terminal;
        int rows, cols, kept_row, kept_rows;
    };
    // clang-format off
    const Case cases[] = {
        {{24, 80},  23, 80, 23, 1},   // the indicator over column 79: 79 columns
        {{20, 60},  17, 59, 17, 2},   // 59 columns: two rows, the bottom indicator below
        {{12, 40},   9, 39,  9, 2},
        {{30, 100}, 29, 80, 29, 1},   // centred: 80 columns beside the indicator
        {{50, 60},  47, 59, 47, 2},   // rows were enough; the kept rows bring the right indicator
        {{50, 80},   0, 80,  0, 0},   // the whole screen shows: nothing kept apart
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.terminal.cols << " x " << c.terminal.rows);
        Viewport v(c.terminal);
        EXPECT_FALSE(v.set_kept(std::nullopt));
        v.set_kept(Area{47, 1, 1, 76});
        EXPECT_EQ(v.kept_rows(), c.kept_rows);
        if (c.kept_rows == 0) continue;
        EXPECT_EQ(v.rows(), c.rows);
        EXPECT_EQ(v.cols(), c.cols);
        EXPECT_EQ(v.kept_row(), c.kept_row);
        // Nothing of the screen is shown under the kept rows.
        v.scroll_to(50, 0);
        EXPECT_EQ(v.top() + v.rows(), 50);
        EXPECT_EQ(v.to_terminal(v.top() + v.rows() - 1, 0),
                  (std::pair{c.kept_row - 1, v.origin_col()}));
        EXPECT_TRUE(v.on_kept(c.kept_row, 0));
        EXPECT_FALSE(v.on_kept(c.kept_row - 1, 0));
        EXPECT_FALSE(v.set_kept(Area{47, 1, 1, 76})) << "the same part again changes nothing";
    }
}

TEST(Viewport, ComposesTheWindowTheIndicatorAndBlankSurroundings) {
    CellGrid screen;
    for (int r = 0; r < 50; ++r) screen.put_text(r, 0, "row " + std::to_string(r), 0x1f);
    screen.put_text(0, 75, "EDGE", 0x1f);

    Viewport v({20, 60});
    v.scroll_to(31, 0);  // as far down as it goes
    CellGrid out;
    v.compose(screen, out, 0x78);
    ASSERT_EQ(out.rows(), 20);
    ASSERT_EQ(out.cols(), 60);
    EXPECT_EQ(out.text(0, 0, 6), "row 31");
    EXPECT_EQ(out.text(18, 0, 6), "row 49");
    // The vertical thumb at the bottom of its track, the horizontal at the left.
    EXPECT_EQ(out.at(18, 59), (cells::Cell{cells::box::kBlock, 0x78}));
    EXPECT_EQ(out.at(0, 59), (cells::Cell{cells::box::kShadeLight, 0x78}));
    EXPECT_EQ(out.at(19, 0), (cells::Cell{cells::box::kBlock, 0x78}));
    EXPECT_EQ(out.at(19, 58), (cells::Cell{cells::box::kShadeLight, 0x78}));
    EXPECT_EQ(out.at(19, 59), kDefaultColoursCell) << "the corner";
    // A press on the track pages towards it; on the thumb nothing.
    EXPECT_EQ(v.indicator_page(0, 59), (std::pair{-18, 0}));
    EXPECT_EQ(v.indicator_page(18, 59), (std::pair{0, 0}));
    EXPECT_EQ(v.indicator_page(19, 58), (std::pair{0, 58}));

    v.scroll_to(0, 21);
    v.compose(screen, out, 0x78);
    EXPECT_EQ(out.text(0, 54, 4), "EDGE") << "column 79 shows beside the bar";

    Viewport large({60, 132});
    large.compose(screen, out, 0x78);
    EXPECT_EQ(out.at(4, 26), kDefaultColoursCell);
    EXPECT_EQ(out.at(5, 25), kDefaultColoursCell);
    EXPECT_EQ(out.text(5, 26, 5), "row 0");
    EXPECT_EQ(out.text(54, 26, 6), "row 49");
    EXPECT_EQ(out.at(55, 26), kDefaultColoursCell);
}

}  // namespace
}  // namespace zorpel::terminal
