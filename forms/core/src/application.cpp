/*
 * Drives the forms on a character screen: it keeps the stacking order, the timers, the redraw
 * state and the message boxes. run and run_until repeat process_one, which fires due timers,
 * brings the screen up to date, waits for input no longer than the next timer allows, dispatches
 * what arrives, then fires timers and draws again. Changes to controls only record dirty regions
 * or a whole-screen flag, and draw() uses them up. A handler may start a nested loop, so message
 * box forms are retired to a graveyard and freed once no dispatch is running.
 */
#include "zorpel/forms/application.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <deque>
#include <set>
#include <stdexcept>

#include "internal.h"

namespace zorpel::forms {

using detail::Rect;

namespace {

// The longest the screen waits for input that is already there to be
// handled: one frame of a 60 Hz display.
constexpr std::chrono::milliseconds kBurstFrame{16};

// Stacking layer of a form; bring_to_front keeps lower ranks beneath higher ones, so a main form
// cannot cover a child or a dialog.
int rank(const Form& form) {
    switch (form.kind()) {
        case FormKind::Main: return 0;
        case FormKind::Child: return 1;
        case FormKind::Dialog: return 2;
    }
    return 2;
}

// The view of an application that was given none: no drives, nothing listed.
class NoDrives final : public FileSystemView {
  public:
    std::vector<char> drives() const override { return {}; }
    // The interface demands some letter even though drives() lists none; the directory calls still
    // answer nullopt.
    char current_drive() const override { return 'C'; }
    std::optional<std::string> current_dir(char) const override { return std::nullopt; }
    std::optional<std::string> resolve_dir(std::string_view) const override { return std::nullopt; }
    std::vector<std::string> list_dirs(std::string_view) const override { return {}; }
    std::vector<std::string> list_files(std::string_view, std::string_view) const override {
        return {};
    }
};

// Rounds once for the whole period, not once per tick, so the error does not grow with the count:
// 18 ticks give 989,010,989 ns.
std::chrono::nanoseconds tick_period(int ticks) {
    return std::chrono::nanoseconds(std::llround(ticks * 1e9 / 18.2));
}

}  // namespace

// Call this only when no handler of a retired object can still be on the stack. The layouts go
// last because retired forms hold views into their strings.
void Application::Impl::free_graveyard() {
    graveyard.clear();
    form_graveyard.clear();
    layouts.clear();
}

// --- message text

std::vector<std::string> message_lines(std::string_view text, int width) {
    // The first pass splits at line ends, the second wraps to the width. Empty text gives one
    // empty line, and a line end at the very end of the text gives an empty last line.
    std::vector<std::string> raw;
    std::string line;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r') {
            raw.push_back(std::move(line));
            line.clear();
            // CR LF counts as one line end; a lone CR or LF counts as well.
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else if (c == '\n') {
            raw.push_back(std::move(line));
            line.clear();
        } else {
            line += c;
        }
    }
    raw.push_back(std::move(line));
    std::vector<std::string> out;
    // A width of 0 would remove nothing in the hard cut below and the loop would not end.
    width = std::max(1, width);
    for (auto& one : raw) {
        std::string_view rest = one;
        while (static_cast<int>(rest.size()) > width) {
            // The search looks one character past the width, so a blank right after a full line
            // still counts: at width 5, "hello world" breaks at offset 5 into "hello" and "world".
            const auto blank =
                rest.substr(0, static_cast<std::size_t>(width) + 1).find_last_of(' ');
            // A blank at offset 0 would give an empty line, so such text is cut hard at the width,
            // as is a word longer than the line.
            if (blank != std::string_view::npos && blank > 0) {
                out.emplace_back(rest.substr(0, blank));
                // The blank at the break belongs to neither line.
                rest.remove_prefix(blank + 1);
            } else {
                out.emplace_back(rest.substr(0, static_cast<std::size_t>(width)));
                rest.remove_prefix(static_cast<std::size_t>(width));
            }
        }
        out.emplace_back(rest);
    }
    return out;
}

// --- construction

Application::Application(terminal::Driver& driver, const terminal::Clock& clock)
    : driver_(driver),
      clock_(clock),
      impl_(std::make_unique<Impl>()),
      settings_(default_display_settings()),
      grid_(cells::kScreenRows, cells::kScreenCols) {}

Application::~Application() {
    // Forms first: their controls may still be referred to by the impl's tables.
    forms_.clear();
    impl_->free_graveyard();
}

// The position of a value is the index that display_setting takes, so the order must not change.
std::array<int, display::kCount> Application::default_display_settings() {
    return {15, 7, 0, 1, 0, 7, 8, 0xB0, 7, 0, 0, 7, 8, 1, 15, 1, 8, 8};
}

// Names must be unique because find_form stops at the first match. The first form of kind Main
// becomes main_, whose unloading ends run(); a later one does not replace it. The reference stays
// good as more forms are added, since the list holds pointers.
Form& Application::register_form(const Layout& layout, std::function<void(Form&)> installer) {
    if (find_form(layout.form.name))
        throw std::logic_error("form " + std::string(layout.form.name) + " is registered twice");
    forms_.push_back(std::make_unique<Form>(*this, layout, std::move(installer)));
    Form& form = *forms_.back();
    if (layout.form.kind == FormKind::Main && !main_) main_ = &form;
    return form;
}

// Looks only at registered forms and loads nothing; the form of an open message box is not found
// here. Null when no name matches exactly.
Form* Application::find_form(std::string_view name) {
    for (auto& f : forms_)
        if (f->name() == name) return f.get();
    return nullptr;
}

// Loads the form as a side effect; use find_form to look without loading.
Form& Application::form(std::string_view name) {
    Form* f = find_form(name);
    if (!f) throw std::out_of_range("no form named " + std::string(name));
    f->ensure_loaded();
    return *f;
}

// The innermost visible modal form wins, wherever it lies in the stacking order. Without one it is
// the topmost visible form, or null when nothing is shown.
Form* Application::active_form() {
    auto& stack = impl_->modal_stack;
    for (auto it = stack.rbegin(); it != stack.rend(); ++it)
        if ((*it)->state().visible) return *it;
    if (impl_->zorder.empty()) return nullptr;
    return impl_->zorder.back();
}

// A copy, bottom form first, so a caller can show or hide forms while walking it.
std::vector<Form*> Application::visible_forms() {
    return impl_->zorder;
}

void Application::bring_to_front(Form& form) {
    auto& z = impl_->zorder;
    // Taking the form out first keeps it from being listed twice. A hidden form stays out.
    z.erase(std::remove(z.begin(), z.end(), &form), z.end());
    if (!form.state().visible) return;
    auto pos = z.begin();
    // The place is just after the last form of the same or a lower rank: raising child B over
    // main, child A, dialog gives main, child A, child B, dialog.
    for (auto it = z.begin(); it != z.end(); ++it)
        if (rank(**it) <= rank(form)) pos = it + 1;
    z.insert(pos, &form);
    mark_dirty();
}

// The form's visible state must be set before this call, or bring_to_front takes it out of the
// order instead.
void Application::form_shown(Form& form) {
    impl_->open_menu = nullptr;
    bring_to_front(form);
}

void Application::form_hidden(Form& form) {
    auto& z = impl_->zorder;
    z.erase(std::remove(z.begin(), z.end(), &form), z.end());
    if (&form == main_) impl_->open_menu = nullptr;
    // Only a capture held by this form's own control is dropped; one on another form goes on.
    if (impl_->captured && &impl_->captured->form() == &form) impl_->captured = nullptr;
    mark_dirty();
}

void Application::form_unloaded(Form& form) {
    form_hidden(form);
}

// These tables hold plain pointers, so a control must pass through here before its memory goes.
// Erasing the timer entry also makes fire_due_timers skip the control when an earlier handler of
// the same batch destroyed it.
void Application::control_destroyed(Control& control) {
    impl_->timers.erase(&control);
    if (impl_->captured == &control) impl_->captured = nullptr;
    if (impl_->last_press == &control) impl_->last_press = nullptr;
    if (impl_->open_menu == &control) impl_->open_menu = nullptr;
}

// --- display settings

int Application::display_setting(int index) const {
    // An index out of range reads as 0, and writing to it does nothing.
    if (index < 0 || index >= display::kCount) return 0;
    return settings_[static_cast<std::size_t>(index)];
}

void Application::set_display_setting(int index, int value) {
    if (index < 0 || index >= display::kCount) return;
    auto& slot = settings_[static_cast<std::size_t>(index)];
    if (slot == value) return;
    slot = value;
    mark_dirty();
}

// --- behaviours, file system

void Application::register_behaviour(ControlKind kind,
                                     std::function<std::unique_ptr<ControlBehaviour>()> factory) {
    // A second factory for the same kind replaces the first; an empty one counts as none.
    impl_->behaviours[kind] = std::move(factory);
}

// Null when the kind has no factory, so callers must cope with a control that has no behaviour.
std::unique_ptr<ControlBehaviour> Application::make_behaviour(ControlKind kind) const {
    auto it = impl_->behaviours.find(kind);
    if (it == impl_->behaviours.end() || !it->second) return nullptr;
    return it->second();
}

void Application::set_file_system(std::shared_ptr<FileSystemView> view) {
    file_system_ = std::move(view);
}

// Creates the empty view on first use, so there is always something to refer to. Ask again rather
// than keep the reference, since set_file_system replaces the view behind it.
FileSystemView& Application::file_system() {
    if (!file_system_) file_system_ = std::make_shared<NoDrives>();
    return *file_system_;
}

// --- timers

void Application::timer_changed(Control& control) {
    auto& timers = impl_->timers;
    // Stays 0 for a timer that is disabled or whose form is not loaded, and for kinds without a
    // timer; 0 takes the entry out below. A spin's timer does not depend on either condition.
    int ticks = 0;
    if (control.kind() == ControlKind::Timer) {
        const auto& timer = static_cast<Timer&>(control);
        if (timer.enabled() && control.form().loaded()) ticks = timer.ticks();
    } else if (control.kind() == ControlKind::Spin) {
        ticks = Timer::ticks_for(static_cast<Spin&>(control).repeat_interval_ms());
    }
    if (ticks <= 0) {
        timers.erase(&control);
        return;
    }
    // Counts from now, so each change starts a full period again: 1000 ms is 18 ticks, due about
    // 989 ms from here.
    timers[&control] = clock_.now() + tick_period(ticks);
}

namespace {

// An idle timer keeps its entry but neither wakes the loop nor fires. A control without a
// behaviour is never idle.
bool timer_idle(const Control& control) {
    return control.behaviour() != nullptr && control.behaviour()->timer_idle(control);
}

// timer_changed enters only timers and spins, which is why anything that is not a Timer can be
// cast to Spin.
int timer_ticks(Control& control) {
    return control.kind() == ControlKind::Timer
               ? static_cast<Timer&>(control).ticks()
               : Timer::ticks_for(static_cast<Spin&>(control).repeat_interval_ms());
}

}  // namespace

// The earliest time among the timers that are not idle; it may already lie in the past. Empty when
// no timer needs the loop to wake.
std::optional<std::chrono::steady_clock::time_point> Application::next_timer_due() const {
    std::optional<std::chrono::steady_clock::time_point> best;
    for (const auto& [control, due] : impl_->timers)
        if ((!best || due < *best) && !timer_idle(*control)) best = due;
    return best;
}

// The ticks an idle timer slept through are passed over on its pace, as if
// the loop had woken for each and the tick had done nothing: an event that
// makes it count (a press on a spin) meets it where it would have been.
void Application::pass_idle_ticks() {
    const auto now = clock_.now();
    for (auto& [control, due] : impl_->timers) {
        if (due > now || !timer_idle(*control)) continue;
        const int ticks = timer_ticks(*control);
        if (ticks <= 0) continue;
        const auto period = tick_period(ticks);
        // The division counts the whole periods slept through and the 1 moves past now, keeping
        // the phase: due 100, period 55, now 250 gives 100 + 55 * 3 = 265.
        due += period * ((now - due) / period + 1);
    }
}

namespace {

// Counts dispatches in progress, and the destructor lowers the count even when a handler throws.
// process_one frees the graveyards only at 0.
struct DispatchScope {
    int& depth;
    explicit DispatchScope(int& d) : depth(d) { ++depth; }
    ~DispatchScope() { --depth; }
};

}  // namespace

bool Application::fire_due_timers() {
    auto& impl = *impl_;
    const auto now = clock_.now();
    // A list of its own, because handlers may add, change or erase entries of the table while it
    // is worked through.
    std::vector<std::pair<Control*, std::chrono::steady_clock::time_point>> due;
    // A timer whose handler is still running is left out: the handler may have opened a message
    // box or called do_events, and would otherwise be entered again from inside itself.
    for (const auto& [control, when] : impl.timers)
        if (when <= now && !impl.running_timers.count(control) && !timer_idle(*control))
            due.emplace_back(control, when);
    if (due.empty()) return false;
    std::sort(due.begin(), due.end(),
              [](const auto& a, const auto& b) { return a.second < b.second; });
    for (const auto& [control, when] : due) {
        auto it = impl.timers.find(control);
        if (it == impl.timers.end() || it->second != when)
            continue;  // changed by an earlier handler
        const int ticks = timer_ticks(*control);
        if (ticks <= 0) {
            impl.timers.erase(it);
            continue;
        }
        // The next time follows from the planned one, so small delays do not add up: planned 100,
        // period 55, now 120 gives 155. When that is past too, the missed ticks are dropped: now
        // 300 gives 355.
        auto next = when + tick_period(ticks);
        if (next <= now) next = now + tick_period(ticks);
        // Set before the handler runs, so a handler that changes the interval or disables the
        // timer has the last word.
        it->second = next;
        impl.running_timers.insert(control);
        struct Done {
            Impl& impl;
            Control* c;
            ~Done() { impl.running_timers.erase(c); }
        } done{impl, control};
        DispatchScope scope(impl.dispatch_depth);
        // A timer raises its event for the program; a spin's tick goes to its behaviour and has no
        // effect without one.
        if (control->kind() == ControlKind::Timer)
            static_cast<Timer*>(control)->raise_timer();
        else if (control->behaviour())
            control->behaviour()->timer_tick(*control);
    }
    return true;
}

bool Application::process_one(std::chrono::milliseconds timeout,
                              const std::function<bool()>* done) {
    // In a nested loop an outer handler may still be using a retired object, so freeing waits for
    // the outermost round.
    if (impl_->dispatch_depth == 0) impl_->free_graveyard();
    // Brings the screen up to date before the wait below, which may be long.
    finish_round(fire_due_timers());
    auto wait = timeout;
    if (auto due = next_timer_due()) {
        // Rounded up, since a wait cut to whole milliseconds would end just before the timer is
        // due and the loop would turn without work: 10.2 ms waits 11. An overdue timer gives 0.
        const auto until = std::chrono::ceil<std::chrono::milliseconds>(*due - clock_.now());
        wait = std::clamp(until, std::chrono::milliseconds(0), wait);
    }
    auto event = driver_.read(wait);
    if (event) {
        // Must come before the dispatch: the event may end a timer's idleness, and a due time left
        // in the past would then fire at once.
        pass_idle_ticks();
        impl_->looked_before_input = false;
        dispatch(*event);
        // Input that is waiting already (keys held down or sent in a burst)
        // is handled before the screen is drawn again: a frame per key would
        // let the screen fall behind. Bounded by a frame's time, so the screen
        // still follows a burst that does not end. A key that ended the
        // calling loop (a dialog's answer) leaves the keys typed after it to
        // what comes next.
        const auto frame_end = clock_.now() + kBurstFrame;
        while (!quit_ && !(done && (*done)()) && clock_.now() < frame_end) {
            auto waiting = driver_.read_waiting();
            if (!waiting) break;
            dispatch(*waiting);
        }
        impl_->looked_before_input = false;
    }
    // Timers may have come due during the wait or while the input was handled.
    const bool fired = fire_due_timers();
    finish_round(event.has_value() || fired);
    // Tells only whether input was read, not whether a timer fired; do_events ends on that.
    return event.has_value();
}

void Application::do_events() {
    // A timeout of 0 never waits for input, but each round still fires timers and redraws.
    while (process_one(std::chrono::milliseconds(0))) {
    }
}

namespace {
// Counts the loops running inside one another; the count is right again even when a handler throws
// out of one.
struct LoopScope {
    int& depth;
    explicit LoopScope(int& d) : depth(d) { ++depth; }
    ~LoopScope() { --depth; }
};
}  // namespace

void Application::run() {
    LoopScope scope(loop_depth_);
    while (!quit_) {
        // Hiding the main form does not end the program, unloading it does. Without a main form
        // the loop lasts as long as some form is visible.
        if (main_ ? !main_->loaded() : impl_->zorder.empty()) break;
        process_one(terminal::kWaitForever);
    }
}

// quit() ends this loop as well, so done() need not be true on return. Passing done on lets
// process_one stop in the middle of a burst.
void Application::run_until(const std::function<bool()>& done) {
    LoopScope scope(loop_depth_);
    while (!quit_ && !done()) process_one(terminal::kWaitForever, &done);
}

// Only sets the flag: the handler that called it runs to its end, and the loops stop at their next
// check.
void Application::quit() {
    quit_ = true;
}

// --- drawing

void Application::repaint() {
    // The hook runs first, so what it changes is part of this drawing. Unlike finish_round, this
    // draws even when nothing is marked.
    if (before_repaint) before_repaint();
    draw();
}

void Application::draw() {
    // A whole redraw covers the regions too, so the list is emptied either way.
    if (whole_dirty_) {
        render(grid_);
    } else {
        for (const detail::Rect& region : impl_->dirty_regions) render_region(grid_, region);
    }
    impl_->dirty_regions.clear();
    present_screen();
    dirty_ = whole_dirty_ = false;
}

// A property of a control shows within its rectangle, except a combo box's
// open list, which lies below it: a combo box redraws the whole screen.
void Application::control_changed(const Control& control) {
    dirty_ = true;
    if (whole_dirty_) return;
    const ControlKind kind = control.kind();
    if (kind == ControlKind::ComboBox || kind == ControlKind::DriveList) {
        whole_dirty_ = true;
        return;
    }
    auto& regions = impl_->dirty_regions;
    const detail::Rect r =
        detail::control_rect(control).intersect(detail::Rect{0, 0, grid_.rows(), grid_.cols()});
    if (r.empty()) return;
    // If the overlap is as large as the new rectangle, that one lies wholly inside a region
    // already listed and adds nothing.
    for (const detail::Rect& seen : regions)
        if (seen.intersect(r).height == r.height && seen.intersect(r).width == r.width) return;
    // Past the limit one whole redraw replaces the list, which bounds both the list and the search
    // above.
    if (regions.size() == Impl::kMaxDirtyRegions) {
        whole_dirty_ = true;
        return;
    }
    regions.push_back(r);
}

void Application::repaint_if_dirty() {
    // Passing true runs the before_repaint hook even when nothing is marked; drawing still depends
    // on dirty_.
    finish_round(true);
}

void Application::finish_round(bool handled) {
    if (!handled && !dirty_) return;
    if (before_repaint) before_repaint();
    // Tested again after the hook, which may itself have changed a control.
    if (dirty_) draw();
}

// --- outside commands

void Application::run_outside(const std::function<void()>& command, OutsideMode mode) {
    impl_->open_menu = nullptr;
    if (mode == OutsideMode::KeepScreen) {
        // Draws first so that the closed menu is gone from the screen while the command runs;
        // afterwards everything is marked, as the command may have written over it.
        repaint();
        command();
        mark_dirty();
        repaint();
        return;
    }
    driver_.suspend();
    // Takes the terminal back and redraws however the command ends, an exception included.
    struct Resume {
        Application& app;
        ~Resume() {
            app.driver_.resume();
            app.mark_dirty();
            app.repaint();
        }
    } resume{*this};
    command();
}

// --- bell and message boxes

void Application::bell() {
    driver_.bell();
}

// The innermost open box, or null. The record is good only while that box is open.
const MessageBoxRecord* Application::open_message_box() const {
    if (impl_->boxes.empty()) return nullptr;
    return &impl_->boxes.back()->record;
}

namespace {

struct BoxButton {
    std::string caption;
    int answer;
};

std::vector<BoxButton> box_buttons(int style) {
    // Only the low three bits choose the buttons: style 36 is 32 + 4 and gives Yes and No. The
    // values 0, 6 and 7 give a lone OK. The order here is the order on the screen and of the
    // button indices.
    switch (style & 7) {
        case 1: return {{"OK", msgbox::kOk}, {"Cancel", msgbox::kCancel}};
        case 2: return {{"&Abort", 3}, {"&Retry", 4}, {"&Ignore", 5}};
        case 3: return {{"&Yes", msgbox::kYes}, {"&No", msgbox::kNo}, {"Cancel", msgbox::kCancel}};
        case 4: return {{"&Yes", msgbox::kYes}, {"&No", msgbox::kNo}};
        case 5: return {{"&Retry", 4}, {"Cancel", msgbox::kCancel}};
        default: return {{"OK", msgbox::kOk}};
    }
}

// Storage behind a message box's layout: the form keeps views into it.
struct BoxLayout {
    // A deque, because adding at its end leaves the earlier strings in place; in a vector they
    // could move and the views into them would dangle.
    std::deque<std::string> strings;
    std::vector<ControlSpec> designs;
    FormSpec form;
    std::string_view keep(std::string text) { return strings.emplace_back(std::move(text)); }
    Layout layout() const { return Layout{form, designs}; }
};

int button_width(const BoxButton& button) {
    // Two columns on each side of the caption without its marker, and at least 8 in all: OK takes
    // 8, Cancel 10.
    return std::max(8, static_cast<int>(strip_access_marker(button.caption).size()) + 4);
}

// A message box as a dialog of its own, centred on the screen: the text's
// lines as labels (as many as fit), the buttons in a row below them.
std::shared_ptr<BoxLayout> message_box_layout(std::string name, std::string_view text,
                                              std::string_view title,
                                              const std::vector<BoxButton>& buttons) {
    auto lines = message_lines(text, 76);
    // Seven rows go to the border (2), a blank above and below the text (2) and the buttons (3),
    // matching the height below.
    const int max_lines = cells::kScreenRows - 7;
    if (static_cast<int>(lines.size()) > max_lines)
        lines.resize(static_cast<std::size_t>(max_lines));
    int widest = static_cast<int>(title.size()) + 2;
    for (const auto& l : lines) widest = std::max(widest, static_cast<int>(l.size()));
    // Counts a gap of 2 after each button, the last one included; the centring of the row allows
    // for that.
    int buttons_width = 0;
    for (const auto& b : buttons) buttons_width += button_width(b) + 2;
    widest = std::max(widest, buttons_width);
    const int width = std::clamp(widest + 6, 26, cells::kScreenCols);
    const int height = static_cast<int>(lines.size()) + 7;
    const int client_width = width - 2;
    // Two blank columns beside the text where there is room; a full 76-column
    // line still shows whole with one.
    const int margin = std::clamp((client_width - widest) / 2, 1, 2);

    auto storage = std::make_shared<BoxLayout>();
    for (std::size_t i = 0; i < lines.size(); ++i) {
        ControlSpec label{storage->keep("lblLine"), ControlKind::Label, ""};
        label.index = static_cast<int>(i);
        label.row = 1 + static_cast<int>(i);
        label.col = margin;
        label.height = 1;
        label.width = client_width - 2 * margin;
        label.caption = storage->keep(lines[i]);
        // An & in the message is plain text here and must not become an access key.
        label.flags = style::kNoAccessKey;
        storage->designs.push_back(label);
    }
    // Adding 2 takes back the gap after the last button. With OK and Cancel, buttons_width is 22;
    // in a client width of 26 the row starts at column 3 and its 20 columns leave 3 on the right.
    int col = (client_width - buttons_width + 2) / 2;
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        const int w = button_width(buttons[i]);
        // run_message_box attaches its click handler to the array of this name and uses the index
        // to look up the answer, so name and order must match there.
        ControlSpec button{storage->keep("cmdAnswer"), ControlKind::Button, ""};
        button.index = static_cast<int>(i);
        button.row = static_cast<int>(lines.size()) + 2;
        button.col = col;
        button.height = 3;
        button.width = w;
        button.caption = storage->keep(buttons[i].caption);
        button.tab = static_cast<int>(i);
        // Esc answers Cancel or No, or OK when that is the only button.
        const bool cancels = buttons[i].answer == msgbox::kCancel ||
                             (buttons[i].answer == msgbox::kNo && buttons.size() == 2) ||
                             buttons.size() == 1;
        // With Yes, No and Cancel only Cancel gets the flag, since No counts only in a box of two.
        if (cancels) button.flags |= style::kCancel;
        storage->designs.push_back(button);
        col += w + 2;
    }
    FormSpec& design = storage->form;
    design = FormSpec{storage->keep(std::move(name)), FormKind::Dialog,
                      storage->keep(std::string(title))};
    design.row = (cells::kScreenRows - height) / 2;
    design.col = (cells::kScreenCols - width) / 2;
    design.height = height;
    design.width = width;
    design.back = 7;
    design.fore = 0;
    design.border = Border::Double;
    return storage;
}

}  // namespace

int Application::msg_box(std::string_view text, int style, std::string_view title) {
    const auto buttons = box_buttons(style);
    MessageBoxRecord record;
    record.title = std::string(title);
    record.text = std::string(text);
    record.style = style;
    for (const auto& b : buttons) record.buttons.push_back(strip_access_marker(b.caption));
    // A program can answer without a box being shown; an empty answer falls through to the real
    // one. on_msg_box hears of both.
    if (msg_box_answerer) {
        if (auto answer = msg_box_answerer(record)) {
            record.answer = *answer;
            if (on_msg_box) on_msg_box(record);
            return *answer;
        }
    }
    impl_->open_menu = nullptr;
    // The serial number gives boxes open at the same time different names.
    auto storage =
        message_box_layout("MsgBox" + std::to_string(++impl_->box_serial), text, title, buttons);
    std::vector<int> answers;
    for (const auto& b : buttons) answers.push_back(b.answer);
    record.answer = run_message_box(record, storage->layout(), storage, answers);
    if (on_msg_box) on_msg_box(record);
    return record.answer;
}

int Application::run_message_box(const MessageBoxRecord& record, const Layout& layout,
                                 std::shared_ptr<void> storage, const std::vector<int>& answers) {
    // The first button's answer stands if the box ends without a click, for instance through
    // quit(). The list must not be empty, and box_buttons returns at least one button.
    int answer = answers.front();
    auto form = std::make_unique<Form>(*this, layout, [&answer, answers](Form& f) {
        f.array("cmdAnswer").on_click = [&answer, answers, &f](int index) {
            answer = answers[static_cast<std::size_t>(index)];
            f.hide();
        };
    });
    // The list gets a pointer to this local, so the entry must be gone before the function
    // returns. Nested boxes close in reverse order, which makes pop_back remove the right one.
    Impl::OpenBox open{record, form.get()};
    impl_->boxes.push_back(&open);
    // Closes the box however the loop ends (an exception included); the
    // form's controls may still be on the stack of the dispatch that closed it.
    struct Close {
        Application& app;
        std::unique_ptr<Form>& form;
        std::shared_ptr<void>& storage;
        ~Close() {
            app.impl_->boxes.pop_back();
            if (form->loaded()) {
                form->hide();
                form->clear_controls();
                form->loaded_ = false;
            }
            // Takes the form out of the stacking order and drops a capture on it, so no table
            // there still points to it.
            app.form_unloaded(*form);
            app.impl_->form_graveyard.push_back(std::move(form));
            // The form's views point into this storage, so it is retired along with the form and
            // freed after it.
            app.impl_->layouts.push_back(std::move(storage));
        }
    } close{*this, form, storage};
    form->show(ShowMode::Modal);
    return answer;
}

}  // namespace zorpel::forms
