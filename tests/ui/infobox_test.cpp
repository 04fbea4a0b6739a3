/*
 * Checks the wait box from its layout through showing, hiding and reshowing to an exception that
 * unwinds past it. Each test starts with its own headless application, so the layout test
 * registers the form itself while the others let the show helper bring it into being. What the
 * player would see is read back from the driver's text and attribute rows, since form properties
 * alone would not prove that a caption was presented.
 */
#include "ui/infobox.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "zorpel/forms/form.h"
#include "zorpel/forms/headless.h"

namespace zorpel::dialogs {
namespace {

class InfoboxTest : public ::testing::Test {
  protected:
    forms::Headless headless_;

    // The row of the screen the terminal shows that holds `text`, or -1.
    int presented_row_of(const std::string& text) {
        const auto lines = headless_.driver.text_lines();
        for (std::size_t row = 0; row < lines.size(); ++row)
            if (lines[row].find(text) != std::string::npos) return static_cast<int>(row);
        return -1;
    }
    // The screen column at which `text` starts in a UTF-8 row.
    static std::size_t cell_column(const std::string& row, const std::string& text) {
        const std::size_t at = row.find(text);
        std::size_t cells = 0;
        // UTF-8 continuation bytes (10xxxxxx) add no cell, so a three-byte line-drawing character
        // before the text counts as one column, not three.
        for (std::size_t i = 0; i < at; ++i)
            if ((static_cast<unsigned char>(row[i]) & 0xC0) != 0x80) ++cells;
        return cells;
    }
};

TEST_F(InfoboxTest, LaidOutAsATitleLessRedBox) {
    forms::Form& box = headless_.app.register_form(infobox_layout());
    EXPECT_EQ(box.caption(), "");
    EXPECT_EQ(box.top(), 19);
    EXPECT_EQ(box.left(), 23);
    EXPECT_EQ(box.height(), 5);
    EXPECT_EQ(box.width(), 33);
    EXPECT_EQ(box.back_color(), 4);
    EXPECT_EQ(box.fore_color(), 7);
    forms::Label& message = box.label("lblMessage");
    EXPECT_EQ(message.caption(), "Hang on a sec...");
    EXPECT_EQ(message.top(), 1);
    EXPECT_EQ(message.left(), 4);
    EXPECT_EQ(message.height(), 1);
    EXPECT_EQ(message.width(), 24);
    EXPECT_EQ(message.back_color(), 4);
    EXPECT_EQ(message.fore_color(), 7);
    EXPECT_FALSE(box.visible());
}

TEST_F(InfoboxTest, ShownCaptionIsOnTheTerminalAtOnceAndGoesWithTheBox) {
    EXPECT_EQ(headless_.app.find_form("Infobox"), nullptr);
    show_wait_box(headless_.app, "Zipping: MYMAPS.ZIP");
    forms::Form& box = headless_.app.form("Infobox");
    EXPECT_TRUE(box.visible());
    EXPECT_EQ(box.label("lblMessage").caption(), "Zipping: MYMAPS.ZIP");
    // Presented without waiting for the event loop, in the label's place
    // (inside the border), white on red.
    const int row = presented_row_of("Zipping: MYMAPS.ZIP");
    // Box top 19, one row of border and label top 1 give row 21. The assertion must stop the test
    // here, because a result of -1 would be used as an index below.
    ASSERT_EQ(row, 19 + 1 + 1);
    const std::size_t col = cell_column(headless_.driver.text_lines()[row], "Zipping:");
    EXPECT_EQ(col, 23u + 1 + 4);
    // Attributes take two characters per cell, background first, so column 28 is read at offset
    // 56.
    EXPECT_EQ(headless_.driver.attr_lines()[row].substr(2 * col, 2), "47");

    const auto generation = box.load_generation();
    hide_wait_box(headless_.app);
    EXPECT_FALSE(box.visible());
    EXPECT_TRUE(box.loaded());
    // Unlike showing, hiding is checked on the screen only after the event loop has run.
    headless_.run_until_idle();
    EXPECT_EQ(presented_row_of("Zipping:"), -1);

    // Shown again with another caption; loaded once only.
    show_wait_box(headless_.app, "DOOMSAV0.DSG Saved");
    EXPECT_NE(presented_row_of("DOOMSAV0.DSG Saved"), -1);
    EXPECT_EQ(box.load_generation(), generation);
    hide_wait_box(headless_.app);
}

TEST_F(InfoboxTest, TheScopedBoxIsHiddenAlsoWhenTheWorkFails) {
    try {
        WaitBox wait(headless_.app, "Extracting: E1.WAD");
        EXPECT_TRUE(headless_.app.form("Infobox").visible());
        // Leaves the scope by unwinding, so only the destructor of the scoped box can hide it.
        throw std::runtime_error("disk full");
    } catch (const std::runtime_error&) {
    }
    EXPECT_FALSE(headless_.app.form("Infobox").visible());
    // Hiding a box that was never shown is harmless.
    forms::Headless other;
    hide_wait_box(other.app);
    EXPECT_EQ(other.app.find_form("Infobox"), nullptr);
}

}  // namespace
}  // namespace zorpel::dialogs
