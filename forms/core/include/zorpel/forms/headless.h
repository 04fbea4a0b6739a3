#pragma once
// Driving an Application without a terminal: scripted keys and mouse
// events, a manual clock, the screen as text lines, and a log of every
// message box with scripted answers.
//
//   forms::Headless h;
//   h.app.register_form(kConfigLayout, install_config);
//   h.app.form("Config").show();
//   h.tab().type("C:\\DOOM").enter();   // queued and handled at once
//   EXPECT_EQ(h.app.form("Config").text_box("txtDoomPath").text(), "C:\\DOOM");
//
// Every scripting call queues its events and then handles everything queued
// (run_until_idle). A modal loop that runs out of input first runs the
// next idle action (on_idle), then lets virtual time pass; after
// `stall_limit` of virtual time with no input it throws HeadlessStall so a
// test that forgot to close a dialog fails instead of hanging.

#include <chrono>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "zorpel/forms/application.h"
#include "zorpel/terminal/headless_driver.h"

namespace zorpel::forms {

struct HeadlessStall : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class Headless {
  public:
    Headless();
    ~Headless();
    Headless(const Headless&) = delete;
    Headless& operator=(const Headless&) = delete;

    terminal::HeadlessDriver driver;
    terminal::ManualClock clock;
    Application app;

    // --- keys (each queues and then runs until idle)
    Headless& key(terminal::Key k, bool shift = false, bool ctrl = false);
    Headless& tab() { return key(terminal::Key::Tab); }
    Headless& shift_tab() { return key(terminal::Key::Tab, true); }
    Headless& enter() { return key(terminal::Key::Enter); }
    Headless& esc() { return key(terminal::Key::Escape); }
    Headless& f10() { return key(terminal::Key::F10); }
    Headless& up() { return key(terminal::Key::Up); }
    Headless& down() { return key(terminal::Key::Down); }
    Headless& left() { return key(terminal::Key::Left); }
    Headless& right() { return key(terminal::Key::Right); }
    Headless& alt(char letter);
    // One character event per character (UTF-8 in, code page 437 to the forms).
    Headless& type(std::string_view utf8);
    Headless& ch(std::uint8_t cp437);

    // --- mouse, screen cells
    Headless& click(int row, int col);
    Headless& dbl_click(int row, int col);
    // The left button; `shift`: reported with Shift held.
    Headless& press(int row, int col, bool shift = false);
    Headless& move(int row, int col, bool shift = false);
    Headless& release(int row, int col, bool shift = false);
    // The control's top-left cell (+ offset) on the screen, as last laid out.
    std::pair<int, int> cell_of(const Control& control, int dy = 0, int dx = 0) const;
    Headless& click(const Control& control, int dy = 0, int dx = 0);
    Headless& dbl_click(const Control& control, int dy = 0, int dx = 0);

    // --- running
    // Handles everything queued (and timers due now) and redraws.
    Headless& run_until_idle();
    // Lets virtual time pass in steps of at most one clock tick, firing timers.
    Headless& advance(std::chrono::milliseconds by);
    // Runs when a loop waits for input with none queued (a modal loop, or
    // run_until_idle with actions left); one action per wait, in order.
    Headless& on_idle(std::function<void()> action);
    std::chrono::milliseconds stall_limit{std::chrono::minutes(10)};

    // --- screen
    std::vector<std::string> text_lines();  // UTF-8, one per row
    std::vector<std::string> attr_lines();  // two hex digits per cell
    // Rows [first, first + count) of text, trailing blanks removed, joined by '\n'.
    std::string screen_text(int first = 0, int count = cells::kScreenRows);
    // True when some row of the screen contains `utf8`.
    bool screen_contains(std::string_view utf8);

    // --- message boxes
    const std::vector<MessageBoxRecord>& message_boxes() const { return log_; }
    void clear_message_boxes() { log_.clear(); }
    // Answers for the next boxes, in order; without one a box is answered
    // with its first button (OK or Yes) unless interactive.
    Headless& answer(int answer);
    // Interactive: boxes stay open and take keys and clicks like any modal form.
    void set_interactive_message_boxes(bool interactive) { interactive_ = interactive; }

  private:
    void idle(std::chrono::milliseconds timeout);
    std::deque<std::function<void()>> idle_actions_;
    std::deque<int> answers_;
    std::vector<MessageBoxRecord> log_;
    bool interactive_ = false;
    bool in_idle_ = false;
    std::chrono::milliseconds waited_{0};
};

// Snapshot files: the text lines (and optionally the attribute lines after
// a line "--- attributes") of a screen, stored readable under `dir`.
// With ZORPEL_UPDATE_SNAPSHOTS set in the environment the file is
// (re)written and the comparison passes.
struct SnapshotResult {
    bool ok = false;
    std::string diff;  // line-by-line differences when not ok
};
SnapshotResult compare_snapshot(const std::filesystem::path& file,
                                const std::vector<std::string>& text_lines,
                                const std::vector<std::string>& attr_lines = {});

}  // namespace zorpel::forms
