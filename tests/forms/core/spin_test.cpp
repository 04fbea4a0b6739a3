// The spin control: creation defaults, stepping with wrap-around by keys and
// mouse, auto-repeat on the control's timer while an arrow is held, clamped
// program assignments with their SpinEvent, refused properties, failing
// handlers and the arrows drawn.

#include "zorpel/forms/spin.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "zorpel/forms/form.h"
#include "zorpel/forms/headless.h"

namespace zorpel::forms {
namespace {

using namespace std::chrono_literals;

ControlSpec spin_row(std::string_view name, int row, int min, int max, int value, int interval_ms,
                     std::uint32_t flags = 0) {
    ControlSpec s{name, ControlKind::Spin, "", row, 2, 2, 1};
    s.min = min;
    s.max = max;
    s.value = value;
    s.interval_ms = interval_ms;
    s.flags = flags;
    s.tab = row;
    return s;
}

class SpinTest : public ::testing::Test {
  protected:
    // spnA: 0-10 at 10, 50 ms; spnB: design Max 0 and interval 0, value -5
    // below its Min 0; spnC: horizontal 3-3; spnD: 0-10, 100 ms.
    void SetUp() override {
        static const std::array rows{
            spin_row("spnA", 1, 0, 10, 10, 50),
            spin_row("spnB", 4, 0, 0, -5, 0),
            spin_row("spnC", 7, 3, 3, 3, 50, style::kHorizontal),
            spin_row("spnD", 10, 0, 10, 5, 100),
        };
        register_spin_control(h.app);
        h.app.register_form(Layout{FormSpec{"S", FormKind::Dialog, "S", 0, 0, 14, 20, 3, 0}, rows},
                            [this](Form& f) {
                                for (const char* name : {"spnA", "spnB", "spnC", "spnD"}) {
                                    f.spin(name).on_spin_event = [this, name, &f](int direction) {
                                        events.push_back(std::string(name) + " " +
                                                         std::to_string(direction) + " " +
                                                         std::to_string(f.spin(name).value()));
                                    };
                                }
                            });
        form = &h.app.form("S");
        form->show();
        h.run_until_idle();
        created = events;
        events.clear();
    }
    Spin& spin(std::string_view name) { return form->spin(name); }
    using Events = std::vector<std::string>;

    Headless h;
    Form* form = nullptr;
    Events events;
    Events created;  // raised while the form loaded
};

TEST_F(SpinTest, CreationFillsDefaultsAndClampsTheDesignValue) {
    auto& b = spin("spnB");
    EXPECT_EQ(b.max(), 32767);
    EXPECT_EQ(b.repeat_interval_ms(), 100);
    EXPECT_EQ(b.value(), 0);
    EXPECT_EQ(b.width(), 1);
    EXPECT_EQ(b.height(), 2);
    EXPECT_EQ(b.border(), Border::None);
    EXPECT_EQ(spin("spnC").width(), 2);
    EXPECT_EQ(spin("spnC").height(), 1);
    EXPECT_EQ(created, Events{"spnB 1 0"}) << "only the clamped design value raises SpinEvent";
}

TEST_F(SpinTest, ArrowKeysStepAndWrapAtBothEnds) {
    spin("spnA").set_focus();
    h.up();    // 10 -> past Max wraps to Min
    h.down();  // 0 -> past Min wraps to Max
    h.down();
    h.right();
    h.left();
    h.key(terminal::Key::Home);  // not an arrow: ignored
    EXPECT_EQ(events, (Events{"spnA 1 0", "spnA 2 10", "spnA 2 9", "spnA 1 10", "spnA 2 9"}));
    EXPECT_EQ(spin("spnA").value(), 9);
}

TEST_F(SpinTest, EqualMinAndMaxStillRaiseEveryStep) {
    spin("spnC").set_focus();
    h.right().left();
    EXPECT_EQ(events, (Events{"spnC 1 3", "spnC 2 3"}));
}

TEST_F(SpinTest, HeldArrowRepeatsEveryTickFollowsThePointerAndPausesOutside) {
    auto& a = spin("spnA");
    a.set_value(5);
    events.clear();
    const auto [row, col] = h.cell_of(a);
    h.press(row, col);  // top arrow: up at once
    EXPECT_EQ(events, Events{"spnA 1 6"});
    h.advance(55ms);  // 50 ms is one tick of 54.9 ms
    EXPECT_EQ(a.value(), 7);
    h.move(row + 1, col);  // onto the bottom arrow: the repeats go down
    h.advance(55ms);
    EXPECT_EQ(a.value(), 6);
    h.move(row + 1, col + 3);  // off the control: paused
    h.advance(200ms);
    EXPECT_EQ(a.value(), 6);
    h.move(row, col);  // back on the top arrow: resumes upwards
    h.advance(55ms);
    EXPECT_EQ(a.value(), 7);
    h.release(row, col);
    h.advance(500ms);
    EXPECT_EQ(a.value(), 7) << "the release ends the repeat";
}

TEST_F(SpinTest, KeyHeldRepeatsOnTheTimerUntilKeyUp) {
    // Key-down steps, key-up stops; the toolkit sends both for one key, so
    // no timer repeats follow a single key.
    auto& d = spin("spnD");
    d.set_focus();
    h.up();
    h.advance(500ms);
    EXPECT_EQ(d.value(), 6);
}

TEST_F(SpinTest, OnlyTheSpinLastPressedRepeats) {
    auto& a = spin("spnA");
    auto& d = spin("spnD");
    a.set_value(5);
    const auto [arow, acol] = h.cell_of(a);
    h.press(arow, acol);  // spnA repeats...
    d.set_focus();
    h.up();  // ...until an arrow key makes spnD the active one; its key-up ends it
    events.clear();
    h.advance(300ms);
    EXPECT_TRUE(events.empty()) << "no spin repeats after the key-up";
    EXPECT_EQ(d.value(), 6);
    h.release(arow, acol);
}

// A spin's timer runs all the time, but while no arrow is held its ticks do
// nothing: they do not wake the loop, and a press meets the timer's pace as
// it would have been.
TEST_F(SpinTest, AnIdleSpinDoesNotWakeTheLoopAndKeepsItsPace) {
    EXPECT_EQ(h.app.next_timer_due(), std::nullopt) << "no spin is held";
    auto& a = spin("spnA");  // 50 ms: one tick of 54.945 ms since the form loaded
    a.set_value(5);
    h.clock.advance(1020ms);  // 18 ticks and 31 ms: the 19th comes in 24 ms
    const auto [row, col] = h.cell_of(a);
    h.press(row, col);
    EXPECT_EQ(a.value(), 6);
    ASSERT_NE(h.app.next_timer_due(), std::nullopt) << "the held spin repeats";
    h.advance(23ms);
    EXPECT_EQ(a.value(), 6);
    h.advance(2ms);
    EXPECT_EQ(a.value(), 7) << "the repeat at the timer's next tick";
    h.release(row, col);
    EXPECT_EQ(h.app.next_timer_due(), std::nullopt);
}

TEST_F(SpinTest, AssignmentsClampAndRaiseOnlyOnChange) {
    auto& a = spin("spnA");
    struct Case {
        const char* what;
        int value;
        int expect;
        Events raised;
    };
    a.set_value(3);
    events.clear();
    const std::vector<Case> cases{
        {"above Max", 999, 10, {"spnA 1 10"}},
        {"above Max again", 999, 10, {}},
        {"same value", 10, 10, {}},
        {"below Min", -4, 0, {"spnA 2 0"}},
        {"inside", 7, 7, {"spnA 1 7"}},
    };
    for (const auto& c : cases) {
        events.clear();
        a.set_value(c.value);
        EXPECT_EQ(a.value(), c.expect) << c.what;
        EXPECT_EQ(events, c.raised) << c.what;
    }
}

TEST_F(SpinTest, MinAndMaxAssignmentsPullTheValueAlong) {
    auto& a = spin("spnA");
    a.set_value(5);
    events.clear();
    a.set_min(20);  // above Max 10: the value goes to Max
    EXPECT_EQ(a.min(), 20);
    EXPECT_EQ(a.value(), 10);
    EXPECT_EQ(events, Events{"spnA 1 10"});

    auto& d = spin("spnD");
    events.clear();
    d.set_max(3);  // value 5 above the new Max
    EXPECT_EQ(d.max(), 3);
    EXPECT_EQ(d.value(), 3);
    d.set_min(2);  // value 3 not below the new Min
    EXPECT_EQ(d.value(), 3);
    d.set_max(1);  // below Min 2: the value goes to Min
    EXPECT_EQ(d.value(), 2);
    EXPECT_EQ(d.max(), 1);
    EXPECT_EQ(events, (Events{"spnD 2 3", "spnD 2 2"}));
}

TEST_F(SpinTest, RefusedPropertiesLeaveTheControlAsItWas) {
    auto& a = spin("spnA");
    auto expect_error = [&](auto&& assign, int number, const std::string& text) {
        try {
            assign();
            ADD_FAILURE() << "no error for " << text;
        } catch (const PropertyError& e) {
            EXPECT_EQ(e.number(), number);
            EXPECT_EQ(std::string(e.what()), text);
        }
    };
    expect_error([&] { a.set_orientation(2); }, 380, "Invalid property value");
    expect_error([&] { a.set_value(40000); }, 380, "Invalid property value");
    expect_error([&] { a.set_width(3); }, 383, "Property is read-only");
    expect_error([&] { a.move(0, 0, 2, 2); }, 383, "Property is read-only");
    EXPECT_EQ(a.orientation(), 0);
    EXPECT_EQ(a.value(), 10);
    EXPECT_EQ(a.width(), 1);
    EXPECT_TRUE(events.empty());
    a.move(5, 3);  // a new position is fine
    EXPECT_EQ(a.left(), 5);
    EXPECT_EQ(a.top(), 3);
    a.set_orientation(1);
    EXPECT_EQ(a.width(), 2);
    EXPECT_EQ(a.height(), 1);
}

TEST_F(SpinTest, AFailingHandlerIsReportedAndTheStepStays) {
    auto& a = spin("spnA");
    a.on_spin_event = [](int) { throw std::runtime_error("Overflow"); };
    const auto [row, col] = h.cell_of(a);
    h.press(row + 1, col).release(row + 1, col);
    EXPECT_EQ(a.value(), 9);
    a.set_value(2);
    EXPECT_EQ(a.value(), 2);
    ASSERT_EQ(h.message_boxes().size(), 2u);
    EXPECT_EQ(h.message_boxes()[0].title, "Spin Custom Control Assertion");
    EXPECT_EQ(h.message_boxes()[0].text, "MOUSEDOWN: Overflow");
    EXPECT_EQ(h.message_boxes()[1].text, "Load: Overflow");
}

TEST_F(SpinTest, ArrowsAreDrawnInTheControlsColours) {
    const auto lines = h.text_lines();
    const auto [row, col] = h.cell_of(spin("spnA"));
    auto cell = [&](int r, int c) {
        // Box-drawing and arrow glyphs are three UTF-8 bytes; count glyphs.
        const auto& line = lines[static_cast<std::size_t>(r)];
        std::size_t at = 0;
        for (int i = 0; i < c; ++i)
            at += (static_cast<unsigned char>(line[at]) >= 0xE0)
                      ? 3
                      : (static_cast<unsigned char>(line[at]) >= 0xC0 ? 2 : 1);
        const std::size_t len = static_cast<unsigned char>(line[at]) >= 0xE0 ? 3 : 1;
        return line.substr(at, len);
    };
    EXPECT_EQ(cell(row, col), "▲");
    EXPECT_EQ(cell(row + 1, col), "▼");
    const auto [hrow, hcol] = h.cell_of(spin("spnC"));
    EXPECT_EQ(cell(hrow, hcol), "◄");
    EXPECT_EQ(cell(hrow, hcol + 1), "►");
    EXPECT_EQ(
        h.attr_lines()[static_cast<std::size_t>(row)].substr(static_cast<std::size_t>(col) * 2, 2),
        "30")
        << "black arrows on cyan";
}

}  // namespace
}  // namespace zorpel::forms
