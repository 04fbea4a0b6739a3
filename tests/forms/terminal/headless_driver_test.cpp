/*
 * Exercises a driver that keeps its screen in memory, so pictures and input can be checked without
 * a terminal. Grids go in through present() and are read back as text, attributes and counts of
 * changed cells. Scripted events go in through the push calls and come out of read() in the same
 * order, with the idle handler called when none is waiting. Suspending and resizing affect how
 * much the next present() counts.
 */
#include "zorpel/terminal/headless_driver.h"

#include <gtest/gtest.h>

namespace zorpel::terminal {
namespace {

using namespace std::chrono_literals;
using cells::CellGrid;

TEST(HeadlessDriver, KeepsThePictureAndCountsOnlyChangedCells) {
    HeadlessDriver driver;
    EXPECT_EQ(driver.size().rows, 50);
    EXPECT_EQ(driver.size().cols, 80);
    CellGrid grid;
    grid.put_text(0, 0, "\xC9\xCD\xBB", 0x1f);
    driver.present(grid);
    EXPECT_EQ(driver.cells_sent_last(), 4000u);
    // Nine bytes are three characters, as each box glyph takes three bytes in UTF-8.
    EXPECT_EQ(driver.text_lines()[0].substr(0, 9), "╔═╗");
    // Two hex digits per cell: three written cells, then an untouched one with 07.
    EXPECT_EQ(driver.attr_lines()[0].substr(0, 8), "1f1f1f07");

    grid.put(10, 20, {'A', 0x70});
    driver.present(grid);
    EXPECT_EQ(driver.cells_sent_last(), 1u);
    driver.present(grid);
    EXPECT_EQ(driver.cells_sent_last(), 0u);
    // 4000 for the first picture, 1 for the changed cell, 0 for the repeat.
    EXPECT_EQ(driver.cells_sent_total(), 4001u);
    EXPECT_EQ(driver.present_count(), 3u);
    EXPECT_EQ(driver.screen(), grid);
}

TEST(HeadlessDriver, SuspendHoldsPresentAndResumeRedrawsAll) {
    HeadlessDriver driver;
    CellGrid grid;
    driver.present(grid);
    driver.suspend();
    EXPECT_TRUE(driver.suspended());
    grid.put(0, 0, {'x', 0x07});
    driver.present(grid);
    EXPECT_EQ(driver.cells_sent_last(), 0u);
    EXPECT_EQ(driver.screen().at(0, 0).ch, ' ');
    driver.resume();
    driver.present(grid);
    // Only one cell differs from the screen, yet all 4000 count, because resuming makes the next
    // picture a full one.
    EXPECT_EQ(driver.cells_sent_last(), 4000u);
    EXPECT_EQ(driver.screen().at(0, 0).ch, 'x');
    EXPECT_EQ(driver.suspend_count(), 1);
    EXPECT_EQ(driver.resume_count(), 1);
}

TEST(HeadlessDriver, PlaysBackScriptedInputInOrder) {
    HeadlessDriver driver;
    driver.push_text("aé");
    driver.push_key(Key::Tab, /*shift=*/true);
    driver.push_alt('f');
    driver.push_click(3, 4);
    driver.push(ResizeEvent{60, 100});
    // The text gives two events, one per character and not per byte, and the click gives a press
    // and a release: 2 + 1 + 1 + 2 + 1 = 7.
    EXPECT_EQ(driver.pending_input(), 7u);

    KeyEvent back_tab{Key::Tab};
    back_tab.shift = true;
    const std::vector<InputEvent> expected = {
        chr('a'),
        chr(0x82),
        back_tab,
        alt('F'),
        MouseEvent{MouseAction::Press, MouseButton::Left, 3, 4},
        MouseEvent{MouseAction::Release, MouseButton::Left, 3, 4},
        ResizeEvent{60, 100},
    };
    for (const auto& e : expected) EXPECT_EQ(driver.read(0ms), e);
    EXPECT_EQ(driver.read(100ms), std::nullopt);
    EXPECT_EQ(driver.empty_reads(), 1u);
}

TEST(HeadlessDriver, IdleHandlerRunsWhenTheQueueIsEmpty) {
    HeadlessDriver driver;
    ManualClock clock;
    const auto start = clock.now();
    int calls = 0;
    driver.set_idle_handler([&](std::chrono::milliseconds timeout) {
        clock.advance(timeout);
        // The first call only moves the clock, so that read gives nothing. The second queues
        // Escape, and the read that called the handler returns it. Two waits of 55 ms make the 110
        // below.
        if (++calls == 2) driver.push_key(Key::Escape);
    });
    EXPECT_EQ(driver.read(55ms), std::nullopt);
    EXPECT_EQ(driver.read(55ms), InputEvent{key(Key::Escape)});
    EXPECT_EQ(clock.now() - start, 110ms);
    driver.push_key(Key::Enter);
    EXPECT_EQ(driver.read(55ms), InputEvent{key(Key::Enter)});
    EXPECT_EQ(calls, 2);  // not called while input was waiting
}

TEST(HeadlessDriver, ResizeChangesSizeAndQueuesTheEvent) {
    HeadlessDriver driver({25, 80});
    driver.present(CellGrid{});
    // The grid has 50 rows but the screen 25, and 25 * 80 = 2000.
    EXPECT_EQ(driver.cells_sent_last(), 2000u);  // only what fits
    driver.resize({50, 80});
    EXPECT_EQ(driver.size().rows, 50);
    EXPECT_EQ(driver.read(0ms), (InputEvent{ResizeEvent{50, 80}}));
    driver.present(CellGrid{});
    EXPECT_EQ(driver.cells_sent_last(), 4000u);
}

TEST(HeadlessDriver, RecordsCursorAndBell) {
    HeadlessDriver driver;
    EXPECT_EQ(driver.cursor(), std::nullopt);
    driver.set_cursor(std::pair{4, 7});
    EXPECT_EQ(driver.cursor(), (std::pair{4, 7}));
    driver.set_cursor(std::nullopt);
    EXPECT_EQ(driver.cursor(), std::nullopt);
    driver.bell();
    driver.bell();
    EXPECT_EQ(driver.bell_count(), 2);
}

}  // namespace
}  // namespace zorpel::terminal
