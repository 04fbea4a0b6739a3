// The About box and its hidden form as a player meets them: File, About and
// OK; the hidden sequence typed on the About box; the animation of the
// hidden form as virtual time passes; its tune and its closing. A whole
// program runs headless; the speaker is replaced so that nothing plays.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "ui/program_fixture.h"
#include "zorpel/dos/devices.h"
#include "zorpel/forms/application.h"

namespace zorpel::testing {
namespace {

using namespace std::chrono_literals;
namespace display = forms::display;

constexpr auto kTick = 55ms;  // Timer1's one clock tick

// The blocks with the range of the label's left edge in which they grow and
// the K of their width (left edge - K), by the row the label sweeps.
struct BlockRule {
    const char* name;
    int top, a, b, k, final_width;
};
const std::vector<BlockRule> kBlocks = {
    {"Label1", 3, 17, 38, 17, 20},  {"Label2", 6, 17, 21, 17, 3},   {"Label3", 6, 25, 30, 25, 4},
    {"Label5", 6, 25, 30, 25, 4},   {"Label4", 6, 35, 39, 35, 3},   {"Label6", 9, 20, 35, 20, 14},
    {"Label7", 12, 21, 25, 21, 3},  {"Label9", 12, 25, 30, 25, 4},  {"Label8", 12, 32, 36, 32, 3},
    {"Label10", 15, 25, 30, 25, 4}, {"Label12", 18, 23, 32, 23, 8},
};

class AboutTest : public ProgramFixture {
  protected:
    AboutTest() {
        program_.play_music = [this](std::string_view macro) {
            tunes_.emplace_back(macro);
            return dos::Status{};
        };
        program_.stop_music = [this] { ++stops_; };
    }
    void start() {
        form("Dm_mdi").show();
        headless_.run_until_idle();
        headless_.clear_message_boxes();
    }
    // File, About by its access keys.
    void open_about() { headless_.alt('f').ch('a'); }
    forms::Form& about() { return form("Wadabout"); }
    forms::Form* secret() { return headless_.app.find_form("Secret"); }
    bool secret_open() { return secret() && secret()->loaded() && secret()->visible(); }
    forms::Label& label(const char* name) { return secret()->label(name); }

    // Opens the About box and types the whole sequence on it.
    void open_secret() {
        open_about();
        headless_.type("zorpel");
        ASSERT_TRUE(secret_open());
    }
    // Lets the animation run to its end.
    void finish_animation() { headless_.advance(20s); }

    std::vector<std::string> tunes_;
    int stops_ = 0;
};

// --- the About box

TEST_F(AboutTest, FileAboutShowsTheBoxWithoutShadowAndOkHidesIt) {
    start();
    ASSERT_EQ(headless_.app.display_setting(display::kShadow), 1);
    open_about();
    ASSERT_TRUE(about().visible());
    EXPECT_EQ(headless_.app.active_form(), &about());
    EXPECT_EQ(about().focused(), &about().button("cmdOK"))
        << "OK is the only control taking the focus";
    EXPECT_EQ(headless_.app.display_setting(display::kShadow), 0);
    EXPECT_TRUE(headless_.screen_contains("About ZORPEL"));
    EXPECT_TRUE(headless_.screen_contains("Version 3.0"));

    headless_.enter();
    EXPECT_FALSE(about().visible());
    EXPECT_TRUE(about().loaded()) << "OK hides the box; it stays loaded";

    // Shown again, it does not load again: the shadow switched on meanwhile stays.
    headless_.app.set_display_setting(display::kShadow, 1);
    open_about();
    EXPECT_TRUE(about().visible());
    EXPECT_EQ(headless_.app.display_setting(display::kShadow), 1);
    headless_.click(about().button("cmdOK"), 1, 4);
    EXPECT_FALSE(about().visible());
    EXPECT_TRUE(headless_.message_boxes().empty());
}

// --- the hidden sequence

TEST_F(AboutTest, SequencePositionsForTypedCharacters) {
    struct Case {
        const char* typed;
        int position;
        bool opens;
    };
    const Case cases[] = {
        {"z", 1, false},        {"ZoRpE", 5, false},    {"ZoRpEl", 5, true},  // mixed case
        {"zoz", 0, false},  // the wrong letter is not taken as a new first letter
        {"zozorpel", 0, false}, {"zozzorpel", 5, true},  // the next first letter starts again
        {"zorpx", 0, false},    {"zor-pel", 0, false},   // so is any other character
        {"lzorpel", 5, true},
    };
    start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        program_.SequencePos = 0;
        if (secret() && secret()->loaded()) secret()->unload();
        about().hide();
        open_about();
        headless_.type(c.typed);
        EXPECT_EQ(program_.SequencePos, c.position);
        EXPECT_EQ(secret_open(), c.opens);
        EXPECT_TRUE(about().visible()) << "typing never closes the About box";
    }
}

TEST_F(AboutTest, TheSequenceCarriesOverClosingAndReopeningTheAboutBox) {
    start();
    open_about();
    headless_.type("ZORPE");
    headless_.click(about().button("cmdOK"), 1, 4);
    ASSERT_FALSE(about().visible());
    EXPECT_EQ(program_.SequencePos, 5);

    open_about();
    headless_.type("L");
    EXPECT_TRUE(secret_open());
    EXPECT_EQ(headless_.app.active_form(), secret());
    EXPECT_EQ(tunes_.size(), 1u);
}

TEST_F(AboutTest, TheSixthLetterAgainBringsTheOpenFormToTheFrontWithoutRestarting) {
    start();
    open_secret();
    headless_.advance(10 * kTick);
    const int left = label("lbltest").left();
    const int top = label("lbltest").top();

    // The hidden form covers the About box whole and the menus are out of
    // reach under a dialog, so the box is brought up by the toolkit here.
    headless_.app.bring_to_front(about());
    ASSERT_EQ(headless_.app.active_form(), &about());
    headless_.type("l");
    EXPECT_EQ(headless_.app.active_form(), secret());
    EXPECT_EQ(label("lbltest").left(), left) << "the animation goes on where it was";
    EXPECT_EQ(label("lbltest").top(), top);
    EXPECT_EQ(tunes_.size(), 1u) << "no second load, no second tune";
}

TEST_F(AboutTest, AfterClosingTheSixthLetterAloneOpensItAgainWithTheFullAnimation) {
    start();
    open_secret();
    finish_animation();
    headless_.click(secret()->button("Command1"), 1, 4);
    ASSERT_FALSE(secret()->loaded());

    // The About box is still open under it; the position stayed at 5.
    ASSERT_EQ(headless_.app.active_form(), &about());
    headless_.type("L");
    ASSERT_TRUE(secret_open());
    EXPECT_EQ(tunes_.size(), 2u);
    EXPECT_FALSE(label("Label12").visible()) << "the blocks start hidden again";
    EXPECT_FALSE(secret()->text_box("Text1").visible());
    EXPECT_EQ(label("lbltest").top(), 3) << "the first pass runs again";

    // A wrong character after the sixth letter starts the sequence again.
    secret()->button("Command1").set_focus();
    headless_.enter();
    ASSERT_EQ(headless_.app.active_form(), &about());
    headless_.type("x");
    EXPECT_EQ(program_.SequencePos, 0);
    headless_.type("l");
    EXPECT_FALSE(secret()->loaded());
}

// --- the hidden form

TEST_F(AboutTest, LoadSetsColoursAndShadowAndHandsTheTuneToTheSpeaker) {
    start();
    headless_.app.set_display_setting(display::kActiveBack, 3);
    headless_.app.set_display_setting(display::kActiveText, 14);
    open_secret();
    EXPECT_FALSE(program_.StopCycle);
    EXPECT_EQ(headless_.app.display_setting(display::kActiveText), 7);
    EXPECT_EQ(headless_.app.display_setting(display::kActiveBack), 8);
    EXPECT_EQ(headless_.app.display_setting(display::kShadow), 1);

    ASSERT_EQ(tunes_.size(), 1u);
    const std::string& tune = tunes_[0];
    EXPECT_EQ(tune.size(), 83u);
    const auto music = dos::parse_music_macro(tune);
    ASSERT_TRUE(music.ok()) << music.message();
    EXPECT_TRUE(music.value().background) << "the tune must not hold up the animation";
    EXPECT_GT(music.value().tones.size(), 20u);
    EXPECT_EQ(stops_, 0);
}

TEST_F(AboutTest, SweepGrowsEachBlockBehindTheMovingLabel) {
    start();
    open_secret();
    int previous_top = 0;
    std::map<int, int> last_left;  // by the row of the pass
    for (int tick = 0; tick < 200 && label("lbltest").top() != 22; ++tick) {
        const int left = label("lbltest").left();
        const int top = label("lbltest").top();
        last_left[top] = std::max(last_left[top], left);
        ASSERT_GE(top, previous_top) << "the passes run top to bottom";
        previous_top = top;
        for (const BlockRule& rule : kBlocks) {
            SCOPED_TRACE(std::string(rule.name) + " at left " + std::to_string(left));
            forms::Label& block = label(rule.name);
            if (rule.top > top) {
                EXPECT_FALSE(block.visible()) << "not reached yet";
            } else if (rule.top < top) {
                EXPECT_TRUE(block.visible());
                EXPECT_EQ(block.width(), rule.final_width) << "done in an earlier pass";
            } else if (rule.top == top && left > rule.a && left < rule.b) {
                ASSERT_TRUE(block.visible());
                EXPECT_EQ(block.width(), left - rule.k);
                const int last_column = block.left() + block.width() - 1;
                const bool one_short = rule.k == block.left();  // Label4, Label7, Label8
                EXPECT_EQ(last_column, one_short ? left - 1 : left);
            }
        }
        // The label stands in front of the blocks: its frame's corner shows.
        headless_.app.repaint_if_dirty();
        const auto [row, col] = headless_.cell_of(label("lbltest"));
        EXPECT_EQ(headless_.app.screen().at(row, col).ch, 0xDA)
            << "at left " << left << ", row " << top;
        headless_.advance(kTick);
    }
    // Every pass went across the picture to its last left.
    EXPECT_EQ(last_left.size(), 6u);
    for (int top : {3, 6, 9, 12, 15, 18}) EXPECT_GE(last_left[top], 51) << "pass at row " << top;
    EXPECT_EQ(label("lbltest").left(), 22);
    EXPECT_EQ(label("lbltest").top(), 22);
    for (const BlockRule& rule : kBlocks) {
        forms::Label& block = label(rule.name);
        EXPECT_TRUE(block.visible()) << rule.name;
        EXPECT_EQ(block.width(), rule.final_width) << rule.name;
    }
    EXPECT_EQ(label("Label1").top(), 3) << "tops, lefts and heights keep their design";
    EXPECT_EQ(label("Label1").left(), 18);
    EXPECT_EQ(label("Label5").height(), 2);
}

TEST_F(AboutTest, TheFinishedPictureIsDrawnInRedAndSymmetric) {
    start();
    open_secret();
    finish_animation();
    const auto [origin_row, origin_col] = headless_.cell_of(secret()->picture_box("Picture1"));
    const auto attrs = headless_.attr_lines();
    auto red = [&](int row, int col) {
        const std::string& line = attrs[static_cast<std::size_t>(origin_row + row)];
        return line[static_cast<std::size_t>(2 * (origin_col + col))] == '4';
    };
    auto expected_red = [](int row, int col) {
        auto in = [&](int r0, int r1, int c0, int c1) {
            return row >= r0 && row <= r1 && col >= c0 && col <= c1;
        };
        return in(3, 5, 18, 37) || in(6, 6, 18, 20) || in(6, 6, 35, 37) || in(6, 17, 26, 29) ||
               in(9, 11, 21, 34) || in(12, 12, 21, 23) || in(12, 12, 32, 34) || in(18, 20, 24, 31);
    };
    for (int row = 0; row <= 20; ++row) {
        for (int col = 0; col < 55; ++col) {
            EXPECT_EQ(red(row, col), expected_red(row, col))
                << "picture row " << row << " column " << col;
            EXPECT_EQ(red(row, col), red(row, 55 - col))
                << "symmetric about 27|28, row " << row << " column " << col;
        }
    }
}

TEST_F(AboutTest, ColourCyclingShowsTheTextBoxesAndEndsInRed) {
    start();
    open_secret();
    while (label("lbltest").top() != 22) headless_.advance(kTick);
    forms::TextBox& text1 = secret()->text_box("Text1");
    forms::TextBox& text2 = secret()->text_box("Text2");
    std::vector<int> colours;
    for (int tick = 0; tick < 45; ++tick) {
        headless_.advance(kTick);
        colours.push_back(label("lbltest").back_color());
        const int cycle = tick / 15 + 1;
        EXPECT_EQ(text1.visible(), cycle >= 2) << "tick " << tick;
        EXPECT_EQ(text2.visible(), cycle >= 3) << "tick " << tick;
    }
    for (int tick = 0; tick < 45; ++tick)
        EXPECT_EQ(colours[static_cast<std::size_t>(tick)], tick % 15 + 1);
    headless_.advance(kTick);
    EXPECT_EQ(label("lbltest").back_color(), 4);
    EXPECT_FALSE(secret()->timer("Timer1").enabled()) << "nothing more to animate";
    headless_.advance(2s);
    EXPECT_EQ(label("lbltest").back_color(), 4);
    EXPECT_TRUE(secret_open()) << "the form stays until OK";
}

TEST_F(AboutTest, AClickOnTheSloganShortensEveryCycleToOneColour) {
    start();
    open_secret();
    headless_.advance(5 * kTick);
    headless_.click(label("lbltest"), 1, 2);  // the animation takes clicks while it runs
    EXPECT_TRUE(program_.StopCycle);
    while (label("lbltest").top() != 22) headless_.advance(kTick);

    std::vector<int> colours;
    for (int tick = 0; tick < 3; ++tick) {
        headless_.advance(kTick);
        colours.push_back(label("lbltest").back_color());
    }
    EXPECT_EQ(colours, (std::vector<int>{1, 1, 1}));
    EXPECT_TRUE(secret()->text_box("Text1").visible());
    EXPECT_TRUE(secret()->text_box("Text2").visible());
    headless_.advance(kTick);
    EXPECT_EQ(label("lbltest").back_color(), 4);

    // The next load clears it.
    headless_.click(secret()->button("Command1"), 1, 4);
    headless_.type("l");
    EXPECT_FALSE(program_.StopCycle);
}

TEST_F(AboutTest, OkClosesTheFormAtAnyTimeStopsTheTuneAndSetsBlackOnWhite) {
    for (std::chrono::milliseconds after : {0ms, 20 * kTick, std::chrono::milliseconds(20s)}) {
        SCOPED_TRACE(after.count());
        if (secret() && secret()->loaded()) secret()->unload();
        stops_ = 0;
        start();
        program_.SequencePos = 0;
        open_secret();
        headless_.advance(after);
        EXPECT_EQ(secret()->focused(), &secret()->button("Command1"));
        headless_.enter();  // OK has the focus
        EXPECT_FALSE(secret()->loaded()) << "OK unloads the hidden form";
        EXPECT_EQ(stops_, 1);
        EXPECT_EQ(headless_.app.display_setting(display::kActiveText), 0);
        EXPECT_EQ(headless_.app.display_setting(display::kActiveBack), 7);
        EXPECT_EQ(headless_.app.display_setting(display::kShadow), 1)
            << "the unload leaves the shadow on";
        headless_.advance(1s);  // no timer of the unloaded form is left running
        EXPECT_FALSE(secret()->loaded());
        EXPECT_TRUE(about().visible());
        headless_.enter();
        EXPECT_FALSE(about().visible()) << "the About box closes as before";
    }
}

}  // namespace
}  // namespace zorpel::testing
