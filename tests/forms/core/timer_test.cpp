// Timers: intervals in clock ticks of 1/18.2 s, firing on virtual time,
// Enabled and Interval changes, forms that unload, handlers that wait.

#include <gtest/gtest.h>

#include "test_layouts.h"

namespace zorpel::forms {
namespace {

using namespace testing;
using namespace std::chrono_literals;

TEST(TimerTicks, IntervalsRoundToTicksOfOneEighteenPointTwoSecond) {
    struct Case {
        int ms;
        int ticks;
    };
    const std::vector<Case> cases{
        {0, 0},   {-5, 0},  {1, 1},   {27, 1},  {55, 1},  {82, 1},    {83, 2},
        {100, 2}, {110, 2}, {137, 2}, {138, 3}, {500, 9}, {1000, 18}, {5000, 91},
    };
    for (const auto& c : cases) EXPECT_EQ(Timer::ticks_for(c.ms), c.ticks) << c.ms << " ms";
}

ControlSpec timer_row(std::string_view name, int interval_ms, std::uint32_t flags = 0) {
    ControlSpec s{name, ControlKind::Timer, ""};
    s.interval_ms = interval_ms;
    s.flags = flags;
    return s;
}

class Timers : public ::testing::Test {
  protected:
    void SetUp() override {
        static const std::array rows{timer_row("Timer1", 100),
                                     timer_row("Timer2", 1000, kDisabled)};
        h.app.register_form(Layout{FormSpec{"T", FormKind::Dialog, "T", 0, 0, 10, 30}, rows},
                            [this](Form& f) {
                                f.timer("Timer1").on_timer = [this] { fired.push_back(ms_now()); };
                                f.timer("Timer2").on_timer = [this] { slow.push_back(ms_now()); };
                            });
        start = h.clock.now();
        form = &h.app.form("T");  // loaded, not shown: timers run while the form is loaded
    }
    long ms_now() const {
        return static_cast<long>(
            std::chrono::duration_cast<std::chrono::milliseconds>(h.clock.now() - start).count());
    }
    Headless h;
    Form* form = nullptr;
    std::chrono::steady_clock::time_point start;
    std::vector<long> fired, slow;
};

TEST_F(Timers, HundredMillisecondsIsTwoTicks) {
    // Two ticks are 2 / 18.2 s = 109.9 ms.
    h.advance(109ms);
    EXPECT_TRUE(fired.empty());
    h.advance(1ms);
    EXPECT_EQ(fired, std::vector<long>{110});
    h.advance(1000ms - 110ms);
    EXPECT_EQ(fired.size(), 9u) << "1 s holds 9 periods of 109.9 ms";
    EXPECT_TRUE(slow.empty()) << "a disabled timer never fires";
}

TEST_F(Timers, EnabledAndIntervalStartAndStopTheTimer) {
    Timer& t = form->timer("Timer1");
    t.set_enabled(false);
    h.advance(500ms);
    EXPECT_TRUE(fired.empty());
    t.set_enabled(true);  // counts from now
    h.advance(109ms);
    EXPECT_TRUE(fired.empty());
    h.advance(1ms);
    EXPECT_EQ(fired.size(), 1u);
    t.set_interval_ms(0);
    h.advance(1s);
    EXPECT_EQ(fired.size(), 1u) << "interval 0 stops it";
    t.set_interval_ms(1);  // rounds to no ticks: at least one, 55 ms
    h.advance(55ms);
    EXPECT_EQ(fired.size(), 2u);
    form->timer("Timer2").set_enabled(true);
    h.advance(989ms);
    EXPECT_TRUE(slow.empty());
    h.advance(1ms);
    EXPECT_EQ(slow.size(), 1u) << "1000 ms is 18 ticks, 989.0 ms";
}

TEST_F(Timers, AnUnloadedFormsTimerStopsAndStartsAgainOnReload) {
    h.advance(110ms);
    ASSERT_EQ(fired.size(), 1u);
    form->unload();
    h.advance(1s);
    EXPECT_EQ(fired.size(), 1u);
    EXPECT_FALSE(h.app.next_timer_due().has_value());
    h.app.form("T");  // loads anew: the layout's timer runs again
    h.advance(110ms);
    EXPECT_EQ(fired.size(), 2u);
}

TEST_F(Timers, AHandlerThatWaitsIsNotReentered) {
    // A handler that runs a modal loop (a message box the player answers
    // late) while its timer comes due again: no second call inside the first.
    int depth = 0, deepest = 0, calls = 0;
    h.set_interactive_message_boxes(true);
    form->timer("Timer1").on_timer = [&] {
        ++calls;
        deepest = std::max(deepest, ++depth);
        if (calls == 1) h.app.msg_box("waiting");
        --depth;
    };
    h.on_idle([this] { h.clock.advance(1s); });
    h.on_idle([this] { h.driver.push_key(terminal::Key::Enter); });
    h.advance(110ms);
    EXPECT_EQ(deepest, 1);
    EXPECT_GE(calls, 1);
    EXPECT_EQ(h.message_boxes().size(), 1u);
    h.advance(200ms);
    EXPECT_GE(calls, 2) << "it fires again once the handler is done";
}

TEST_F(Timers, DoEventsAndModalLoopsFireDueTimers) {
    static const std::array rows{
        ctl("cmdClose", ControlKind::Button, 0, 0, 3, 10, "Close", 0, kCancel)};
    h.app.register_form(Layout{FormSpec{"Modal", FormKind::Dialog, "M", 5, 5, 10, 30}, rows},
                        [](Form& f) { f.button("cmdClose").on_click = [&f] { f.hide(); }; });
    h.clock.advance(110ms);
    h.app.do_events();
    EXPECT_EQ(fired.size(), 1u) << "do_events fires what is due";
    // Inside a modal loop virtual time passes while it waits: the timer keeps firing.
    h.on_idle([this] { h.clock.advance(300ms); });
    h.on_idle([this] { h.driver.push_key(terminal::Key::Escape); });
    h.app.form("Modal").show(ShowMode::Modal);
    EXPECT_EQ(fired.size(), 2u)
        << "it fired inside the modal loop, once: missed periods are not made up";
}

// The main loop's wait for input: until something comes while no timer
// runs, until the next tick while one does.
TEST(MainLoop, WaitsForInputWithoutEndUnlessATimerIsDue) {
    terminal::HeadlessDriver driver;
    terminal::ManualClock clock;
    Application app(driver, clock);
    static const std::array rows{timer_row("Timer1", 100, kDisabled)};
    app.register_form(Layout{FormSpec{"T", FormKind::Main, "T", 0, 0, 10, 30}, rows});
    Form& form = app.form("T");
    form.show();
    std::vector<std::chrono::milliseconds> waits;
    driver.set_idle_handler([&](std::chrono::milliseconds timeout) { waits.push_back(timeout); });
    app.run_until([&] { return !waits.empty(); });
    ASSERT_EQ(waits.size(), 1u);
    EXPECT_EQ(waits[0], terminal::kWaitForever);

    form.timer("Timer1").set_enabled(true);
    waits.clear();
    app.run_until([&] { return !waits.empty(); });
    ASSERT_EQ(waits.size(), 1u);
    EXPECT_LE(waits[0], 110ms) << "until Timer1's next tick";
}

// The hook before drawing follows what a round did: once after a round that
// handled an event, never in one that found nothing to do.
TEST(MainLoop, TheHookBeforeDrawingRunsOnceARoundThatHandledSomething) {
    terminal::HeadlessDriver driver;
    terminal::ManualClock clock;
    Application app(driver, clock);
    static const std::array rows{
        ctl("txtName", ControlKind::TextBox, 1, 1, 1, 10, "", 0),
    };
    app.register_form(Layout{FormSpec{"T", FormKind::Main, "T", 0, 0, 10, 30}, rows});
    app.form("T").show();
    int calls = 0;
    app.before_repaint = [&] { ++calls; };
    app.process_one(0ms);  // draws the form shown
    calls = 0;
    EXPECT_FALSE(app.process_one(0ms));
    EXPECT_EQ(calls, 0) << "nothing happened";
    driver.push_text("ab");
    EXPECT_TRUE(app.process_one(0ms));
    EXPECT_EQ(calls, 1) << "two keys in one round, one call";
    EXPECT_EQ(app.form("T").text_box("txtName").text(), "ab");
}

}  // namespace
}  // namespace zorpel::forms
