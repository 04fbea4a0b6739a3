// The bytes of a frame, with stand-in sequences so that a test reads them:
// <r,c> a cursor move, N normal, D default colours, F/B text and background
// colours, b bold, r reverse, C clear.
#include "zorpel/terminal/frame_writer.h"

#include <gtest/gtest.h>

#include "zorpel/terminal/viewport.h"

namespace zorpel::terminal {
namespace {

using cells::make_attr;

TerminalCodes codes(int colours = 256) {
    TerminalCodes c;
    c.move = [](int r, int col) {
        return "<" + std::to_string(r) + "," + std::to_string(col) + ">";
    };
    c.fore = [](int n) { return "F" + std::to_string(n); };
    c.back = [](int n) { return "B" + std::to_string(n); };
    c.normal = "N";
    c.default_colours = "D";
    c.bold = "b";
    c.reverse = "r";
    c.clear = "C";
    c.colours = colours;
    return c;
}

TEST(FrameWriter, ClearsFirstThenSendsRunsWithAMoveAndEachColourChangeOnce) {
    FrameWriter writer(codes(), true);
    cells::CellGrid grid;
    const auto white_on_blue = make_attr(cells::kBlue, cells::kWhite);
    grid.put_text(2, 3, "AB", white_on_blue);
    grid.put(2, 5, cells::Cell{cells::box::kSingleH, make_attr(cells::kBlue, cells::kYellow)});
    grid.put(3, 0, cells::Cell{'x', white_on_blue});
    // Blue is 4 and white 7 in the terminal's order; yellow is bright 11.
    // Only what differs from the cell before is sent.
    EXPECT_EQ(writer.frame({{2, 3, 3}, {3, 0, 1}}, grid, std::pair{3, 1}),
              "NDC<2,3>F7B4ABF11\xE2\x94\x80<3,0>F7x");
    // The cursor is where the last run ended: no move; the attributes are
    // still those of the last cell.
    grid.put(3, 1, cells::Cell{'y', white_on_blue});
    EXPECT_EQ(writer.frame({{3, 1, 1}}, grid, std::pair{0, 0}), "y<0,0>");
    EXPECT_EQ(writer.frame({}, grid, std::pair{0, 0}), "") << "nothing changed, nothing sent";

    writer.forget();
    EXPECT_EQ(writer.frame({{3, 1, 1}}, grid, std::nullopt), "<3,1>NDF7B4y")
        << "attributes unknown: reset first";
    writer.clear_first();
    EXPECT_EQ(writer.frame({}, grid, std::nullopt), "NDC");
}

TEST(FrameWriter, DefaultColoursFewColoursNoUtf8AndTheLastCell) {
    cells::CellGrid grid;
    grid.put(0, 0, kDefaultColoursCell);
    grid.put(0, 1, cells::Cell{cells::box::kSingleH, make_attr(cells::kWhite, cells::kYellow)});
    FrameWriter eight(codes(8), false);
    eight.frame({}, grid, std::nullopt);
    // The clear left the cursor home in the default colours. Bright text
    // becomes bold; the box line an ASCII stand-in.
    EXPECT_EQ(eight.frame({{0, 0, 2}}, grid, std::nullopt), " bF3B7-");

    FrameWriter none(codes(0), true);
    none.frame({}, grid, std::nullopt);
    EXPECT_EQ(none.frame({{0, 1, 1}}, grid, std::nullopt), "<0,1>br\xE2\x94\x80")
        << "no colours: light backgrounds in reverse video";

    TerminalCodes scrolls = codes();
    scrolls.last_cell_scrolls = true;
    FrameWriter writer(scrolls, true);
    writer.rows_limit = 2;
    writer.cols_limit = 3;
    cells::CellGrid small(2, 3);
    small.put_text(1, 0, "abc", make_attr(cells::kBlack, cells::kWhite));
    EXPECT_EQ(writer.frame({{1, 0, 3}}, small, std::nullopt), "NDC<1,0>F7B0ab")
        << "writing the bottom right cell would scroll this terminal";
}

// A braille cell carries its dots beside a code page 437 character of the
// same byte: UTF-8 gets U+2800 + dots, a terminal without it a stand-in.
TEST(FrameWriter, BrailleCellsAreTheirPatternInUtf8) {
    cells::CellGrid grid;
    const auto grey = make_attr(cells::kBlack, cells::kWhite);
    grid.put(0, 0, cells::Cell{0x00, grey, true});
    grid.put(0, 1, cells::Cell{0x47, grey, true});  // dots 1, 2, 3 and 7
    grid.put(0, 2, cells::Cell{0xFF, grey, true});
    grid.put(0, 3, cells::Cell{0x47, grey});  // the letter G
    FrameWriter utf8(codes(), true);
    utf8.frame({}, grid, std::nullopt);
    EXPECT_EQ(utf8.frame({{0, 0, 4}}, grid, std::nullopt),
              "F7B0\xE2\xA0\x80\xE2\xA1\x87\xE2\xA3\xBFG");
    EXPECT_EQ(grid.text(0, 0, 4), "\u2800\u2847\u28FFG");
    FrameWriter ascii(codes(), false);
    ascii.frame({}, grid, std::nullopt);
    EXPECT_EQ(ascii.frame({{0, 0, 4}}, grid, std::nullopt), "F7B0###G");
}

// A mode goes off only with a reset, and the reset takes the colours with
// it; the terminal's own colours come back with their one sequence.
TEST(FrameWriter, ModesGoOffWithAResetColoursComeBackWithTheirDefault) {
    cells::CellGrid grid;
    grid.put(0, 0, cells::Cell{'a', make_attr(cells::kWhite, cells::kYellow)});  // bold on 8
    grid.put(0, 1, cells::Cell{'b', make_attr(cells::kWhite, cells::kBlue)});
    grid.put(0, 2, cells::Cell{'c', make_attr(cells::kWhite, cells::kBlue)});
    grid.put(0, 3, kDefaultColoursCell);
    grid.put(0, 4, cells::Cell{'d', make_attr(cells::kBlue, cells::kBlue)});
    FrameWriter eight(codes(8), true);
    eight.frame({}, grid, std::nullopt);
    EXPECT_EQ(eight.frame({{0, 0, 5}}, grid, std::nullopt), "bF3B7aNDF4B7bcD F4B4d");
}

}  // namespace
}  // namespace zorpel::terminal
