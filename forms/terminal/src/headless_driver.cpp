/*
 * Plays the part of a terminal in memory: present counts the cells a screen would be sent by
 * diffing each grid against a shadow copy, while read and read_waiting hand out events from a
 * queue that the push methods fill. Resuming or resizing invalidates the shadow, so the next
 * present counts the whole screen again.
 */
#include "zorpel/terminal/headless_driver.h"

#include <cctype>

namespace zorpel::terminal {

HeadlessDriver::HeadlessDriver(Size size) : size_(size), shadow_(size.rows, size.cols) {}

void HeadlessDriver::present(const cells::CellGrid& grid) {
    ++present_count_;
    // Zeroed before the suspended check, so a frame presented while suspended reports 0 and not
    // the previous count.
    cells_sent_last_ = 0;
    // A program that has the terminal would have its output overwritten.
    if (suspended_) return;
    cells_sent_last_ = cell_count(shadow_.update(grid));
    cells_sent_total_ += cells_sent_last_;
}

std::optional<InputEvent> HeadlessDriver::read(std::chrono::milliseconds timeout) {
    // The idle callback may push events, so the queue is tested again before the read counts as
    // empty.
    if (input_.empty() && idle_) idle_(timeout);
    if (input_.empty()) {
        ++empty_reads_;
        return std::nullopt;
    }
    InputEvent event = input_.front();
    input_.pop_front();
    return event;
}

std::optional<InputEvent> HeadlessDriver::read_waiting() {
    if (input_.empty()) return std::nullopt;
    InputEvent event = input_.front();
    input_.pop_front();
    return event;
}

void HeadlessDriver::suspend() {
    ++suspend_count_;
    suspended_ = true;
}

void HeadlessDriver::resume() {
    ++resume_count_;
    suspended_ = false;
    shadow_.invalidate();
}

void HeadlessDriver::push_key(Key k, bool shift, bool ctrl) {
    KeyEvent event{k};
    event.shift = shift;
    event.ctrl = ctrl;
    push(event);
}

void HeadlessDriver::push_text(std::string_view utf8) {
    for (char c : cells::utf8_to_cp437(utf8)) push(chr(static_cast<std::uint8_t>(c)));
}

void HeadlessDriver::push_alt(char letter) {
    // Upper-cased to match what InputDecoder gives for Alt and a letter; the cast keeps negative
    // chars out of toupper.
    push(alt(static_cast<std::uint8_t>(std::toupper(static_cast<unsigned char>(letter)))));
}

void HeadlessDriver::push_click(int row, int col, MouseButton button) {
    push(MouseEvent{MouseAction::Press, button, row, col});
    push(MouseEvent{MouseAction::Release, button, row, col});
}

void HeadlessDriver::resize(Size size) {
    size_ = size;
    shadow_.resize(size.rows, size.cols);
    push(ResizeEvent{size.rows, size.cols});
}

}  // namespace zorpel::terminal
