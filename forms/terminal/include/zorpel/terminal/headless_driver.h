#pragma once
// A screen in memory for tests: it keeps what was presented, counts the cells
// a real terminal would have been sent, and plays back scripted input.

#include <cstddef>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "zorpel/terminal/driver.h"
#include "zorpel/terminal/screen_diff.h"

namespace zorpel::terminal {

class HeadlessDriver final : public Driver {
  public:
    explicit HeadlessDriver(Size size = {cells::kScreenRows, cells::kScreenCols});

    // Driver
    Size size() const override { return size_; }
    void present(const cells::CellGrid& grid) override;
    void set_cursor(std::optional<std::pair<int, int>> row_col) override { cursor_ = row_col; }
    // Pops the next scripted event; never waits. With the queue empty the
    // idle handler (if any) runs first, once, with the timeout asked for, so a
    // test can advance a clock or script more input; then the queue is
    // looked at again.
    std::optional<InputEvent> read(std::chrono::milliseconds timeout) override;
    // The next scripted event; the idle handler does not run.
    std::optional<InputEvent> read_waiting() override;
    void bell() override { ++bell_count_; }
    void suspend() override;
    void resume() override;
    bool utf8() const override { return utf8_; }
    // A screen without UTF-8, as a terminal in a locale that has none.
    void set_utf8(bool utf8) { utf8_ = utf8; }

    // Scripting input.
    void push(InputEvent event) { input_.push_back(event); }
    void push_key(Key k, bool shift = false, bool ctrl = false);
    // One Key::Char event per character; the text is UTF-8, mapped to code page 437.
    void push_text(std::string_view utf8);
    void push_alt(char letter);
    // Press and release of the left button on one cell.
    void push_click(int row, int col, MouseButton button = MouseButton::Left);
    // Changes the size and queues the ResizeEvent a terminal would send.
    void resize(Size size);
    std::size_t pending_input() const { return input_.size(); }
    void clear_input() { input_.clear(); }
    void set_idle_handler(std::function<void(std::chrono::milliseconds)> handler) {
        idle_ = std::move(handler);
    }

    // What the screen shows now (the last picture presented while not suspended).
    const cells::CellGrid& screen() const { return shadow_.shown(); }
    std::vector<std::string> text_lines() const { return screen().text_lines(); }
    std::vector<std::string> attr_lines() const { return screen().attr_lines(); }
    std::optional<std::pair<int, int>> cursor() const { return cursor_; }

    // Counters.
    std::size_t present_count() const { return present_count_; }
    // Cells that differed and would have gone to the terminal in the last
    // present() and in all of them together.
    std::size_t cells_sent_last() const { return cells_sent_last_; }
    std::size_t cells_sent_total() const { return cells_sent_total_; }
    int bell_count() const { return bell_count_; }
    int suspend_count() const { return suspend_count_; }
    int resume_count() const { return resume_count_; }
    bool suspended() const { return suspended_; }
    // Reads that found no input (after the idle handler had its turn).
    std::size_t empty_reads() const { return empty_reads_; }

  private:
    Size size_;
    ShadowScreen shadow_;
    std::deque<InputEvent> input_;
    std::function<void(std::chrono::milliseconds)> idle_;
    std::optional<std::pair<int, int>> cursor_;
    std::size_t present_count_ = 0;
    std::size_t cells_sent_last_ = 0;
    std::size_t cells_sent_total_ = 0;
    std::size_t empty_reads_ = 0;
    int bell_count_ = 0;
    bool utf8_ = true;
    int suspend_count_ = 0;
    int resume_count_ = 0;
    bool suspended_ = false;
};

// A clock that moves only when told to; pairs with the idle handler above.
class ManualClock final : public Clock {
  public:
    std::chrono::steady_clock::time_point now() const override { return now_; }
    void advance(std::chrono::milliseconds by) { now_ += by; }

  private:
    std::chrono::steady_clock::time_point now_{};
};

}  // namespace zorpel::terminal
