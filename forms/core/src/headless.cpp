/*
 * Drives the forms application with scripted input and virtual time in place of a player at a
 * terminal. Each input call queues events on the driver and then runs the application until
 * nothing is pending, so a test can look at the screen straight afterwards. The idle handler ties
 * the two together: it runs queued actions one by one, or moves the clock on while a loop waits.
 * Message boxes take their answers from a queue filled beforehand. Snapshot comparison works apart
 * from all this, on plain lines of text and attributes.
 */
#include "zorpel/forms/headless.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "internal.h"

namespace zorpel::forms {

namespace {

// Captions are compared exactly; an empty button list or a caption not named here gives kOk.
int first_answer(const MessageBoxRecord& record) {
    if (record.buttons.empty()) return msgbox::kOk;
    const std::string& b = record.buttons.front();
    if (b == "Yes") return msgbox::kYes;
    if (b == "Abort") return 3;
    if (b == "Retry") return 4;
    return msgbox::kOk;
}

std::string rstrip(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

}  // namespace

// The lambdas capture `this`, so the object has to stay at its address. Queued answers win even in
// interactive mode; only with the queue empty does interactive_ decide between no answer and
// first_answer.
Headless::Headless() : app(driver, clock) {
    driver.set_idle_handler([this](std::chrono::milliseconds timeout) { idle(timeout); });
    app.msg_box_answerer = [this](const MessageBoxRecord& record) -> std::optional<int> {
        if (!answers_.empty()) {
            const int answer = answers_.front();
            answers_.pop_front();
            return answer;
        }
        if (interactive_) return std::nullopt;
        return first_answer(record);
    };
    app.on_msg_box = [this](const MessageBoxRecord& record) { log_.push_back(record); };
}

Headless::~Headless() {
    // The handler uses members of this object, so it goes before they are destroyed.
    driver.set_idle_handler({});
}

void Headless::idle(std::chrono::milliseconds timeout) {
    if (!idle_actions_.empty()) {
        auto action = std::move(idle_actions_.front());
        // Taken off the queue before it runs, so the action can queue others and is not repeated
        // if it throws.
        idle_actions_.pop_front();
        // While the flag is set, run_until_idle returns at once, so input sent by an action is
        // only queued. The destructor clears it even when the action throws.
        struct Flag {
            bool& flag;
            explicit Flag(bool& f) : flag(f) { flag = true; }
            ~Flag() { flag = false; }
        } in_idle(in_idle_);
        action();
        waited_ = std::chrono::milliseconds(0);
        return;
    }
    // Outside a loop no time passes, so run_until_idle does not move the clock by merely finding
    // nothing to do.
    if (app.loop_depth() == 0) return;
    // A loop waits for input: virtual time passes, a second at a time when
    // nothing is due.
    const auto step =
        std::clamp(timeout, std::chrono::milliseconds(1), std::chrono::milliseconds(1000));
    // A timeout of 0 still advances 1 ms, so a loop that polls without waiting reaches stall_limit
    // too; 5000 ms advances 1000.
    clock.advance(step);
    waited_ += step;
    if (waited_ > stall_limit)
        throw HeadlessStall("a loop of the forms waited for input that the test never sent");
}

Headless& Headless::run_until_idle() {
    if (in_idle_) return *this;  // inside an idle action: only queue
    // Each call gets the full stall limit again.
    waited_ = std::chrono::milliseconds(0);
    while (true) {
        app.do_events();
        if (idle_actions_.empty()) break;
    }
    app.repaint_if_dirty();
    return *this;
}

// Goes from timer to timer so that each fires at its own time: with timers due after 100 and 200
// ms, advance(250) steps 100, 100 and 50. The target is fixed at the start, so time that passes in
// nested loops counts towards it.
Headless& Headless::advance(std::chrono::milliseconds by) {
    const auto target = clock.now() + by;
    while (clock.now() < target) {
        // Rounded up, since a remainder below 1 ms would otherwise give a step of zero.
        auto step = std::chrono::ceil<std::chrono::milliseconds>(target - clock.now());
        if (auto due = app.next_timer_due(); due && *due > clock.now())
            step = std::min(step, std::chrono::ceil<std::chrono::milliseconds>(*due - clock.now()));
        clock.advance(std::max(step, std::chrono::milliseconds(1)));
        run_until_idle();
    }
    return run_until_idle();
}

Headless& Headless::on_idle(std::function<void()> action) {
    idle_actions_.push_back(std::move(action));
    return *this;
}

Headless& Headless::key(terminal::Key k, bool shift, bool ctrl) {
    driver.push_key(k, shift, ctrl);
    return run_until_idle();
}

Headless& Headless::alt(char letter) {
    driver.push_alt(letter);
    return run_until_idle();
}

Headless& Headless::type(std::string_view utf8) {
    driver.push_text(utf8);
    return run_until_idle();
}

Headless& Headless::ch(std::uint8_t cp437) {
    driver.push(terminal::chr(cp437));
    return run_until_idle();
}

Headless& Headless::click(int row, int col) {
    driver.push_click(row, col);
    return run_until_idle();
}

// Both clicks are queued before the loop runs; the dispatch pairs presses on the same control by
// the clock time between them.
Headless& Headless::dbl_click(int row, int col) {
    driver.push_click(row, col);
    driver.push_click(row, col);
    return run_until_idle();
}

// Sends no release: the pressed control keeps the mouse captured through move() until release().
Headless& Headless::press(int row, int col, bool shift) {
    driver.push(terminal::MouseEvent{terminal::MouseAction::Press, terminal::MouseButton::Left, row,
                                     col, shift});
    return run_until_idle();
}

Headless& Headless::move(int row, int col, bool shift) {
    driver.push(terminal::MouseEvent{terminal::MouseAction::Move, terminal::MouseButton::Left, row,
                                     col, shift});
    return run_until_idle();
}

Headless& Headless::release(int row, int col, bool shift) {
    driver.push(terminal::MouseEvent{terminal::MouseAction::Release, terminal::MouseButton::Left,
                                     row, col, shift});
    return run_until_idle();
}

// Offsets count from the control's top left corner: at row 4, column 10, dy 1 and dx 2 give (5,
// 12). The cell is not clipped, so a click there can land on whatever covers the control.
std::pair<int, int> Headless::cell_of(const Control& control, int dy, int dx) const {
    const auto r = detail::control_rect(control);
    return {r.row + dy, r.col + dx};
}

Headless& Headless::click(const Control& control, int dy, int dx) {
    const auto [row, col] = cell_of(control, dy, dx);
    return click(row, col);
}

Headless& Headless::dbl_click(const Control& control, int dy, int dx) {
    const auto [row, col] = cell_of(control, dy, dx);
    return dbl_click(row, col);
}

std::vector<std::string> Headless::text_lines() {
    app.repaint_if_dirty();
    return driver.text_lines();
}

std::vector<std::string> Headless::attr_lines() {
    app.repaint_if_dirty();
    return driver.attr_lines();
}

// `first` must not be negative. Rows past the end are left out: of 25 lines, first 23 and count 5
// give rows 23 and 24.
std::string Headless::screen_text(int first, int count) {
    const auto lines = text_lines();
    std::string out;
    for (int i = first; i < first + count && i < static_cast<int>(lines.size()); ++i) {
        if (i > first) out += '\n';
        out += rstrip(lines[static_cast<std::size_t>(i)]);
    }
    return out;
}

// Searches row by row, so text that wraps onto the next row is not found.
bool Headless::screen_contains(std::string_view utf8) {
    for (const auto& line : text_lines())
        if (line.find(utf8) != std::string::npos) return true;
    return false;
}

// Call this before the input that opens the box, because that input is processed at once.
Headless& Headless::answer(int answer) {
    answers_.push_back(answer);
    return *this;
}

// --- snapshots

SnapshotResult compare_snapshot(const std::filesystem::path& file,
                                const std::vector<std::string>& text_lines,
                                const std::vector<std::string>& attr_lines) {
    std::vector<std::string> actual;
    for (const auto& line : text_lines) actual.push_back(rstrip(line));
    if (!attr_lines.empty()) {
        actual.emplace_back("--- attributes");
        for (const auto& line : attr_lines) actual.push_back(line);
    }
    SnapshotResult result;
    // Being set is enough, whatever the value.
    if (std::getenv("ZORPEL_UPDATE_SNAPSHOTS")) {
        std::error_code ec;
        // The error code is not looked at: without the directory the file fails to open, which the
        // stream check reports.
        std::filesystem::create_directories(file.parent_path(), ec);
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        for (const auto& line : actual) out << line << '\n';
        result.ok = static_cast<bool>(out);
        if (!result.ok) result.diff = "could not write " + file.string();
        return result;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        result.diff =
            "no snapshot " + file.string() + " (run with ZORPEL_UPDATE_SNAPSHOTS=1 to write it)";
        return result;
    }
    std::vector<std::string> expected;
    for (std::string line; std::getline(in, line);) {
        // Binary mode keeps the carriage return of files with CRLF line ends.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        expected.push_back(rstrip(line));
    }
    std::ostringstream diff;
    const std::size_t n = std::max(expected.size(), actual.size());
    int shown = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const std::string e = i < expected.size() ? expected[i] : "<missing>";
        const std::string a = i < actual.size() ? actual[i] : "<missing>";
        if (e == a) continue;
        // The 21st difference prints only the dots, but still counts in `shown`.
        if (++shown > 20) {
            diff << "...\n";
            break;
        }
        diff << "line " << (i + 1) << ":\n  expected: |" << e << "|\n  actual:   |" << a << "|\n";
    }
    result.ok = shown == 0;
    result.diff = diff.str();
    return result;
}

}  // namespace zorpel::forms
