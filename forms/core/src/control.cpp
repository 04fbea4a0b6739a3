/*
 * Holds what controls share (properties, visibility, focus and events) and the conduct of buttons,
 * option groups, picture boxes, timers, spins and menu entries. Setters go through assign, whose
 * result says whether the value changed; events and timer restarts hang on that result. Focus, key
 * and mouse events pass to the behaviour first, if there is one, then to the control array's
 * handler with the index, then to the control's own. copy_from takes over another control's
 * properties and handlers, and the overrides drop what only one control may own.
 */
#include "zorpel/forms/control.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "internal.h"
#include "zorpel/forms/application.h"
#include "zorpel/forms/form.h"
#include "zorpel/forms/spin.h"

namespace zorpel::forms {

namespace {

// Runs a handler from a copy, so a handler that replaces itself stays alive.
template <class F, class... Args>
void call(const F& handler, Args&&... args) {
    if (!handler) return;
    F copy = handler;
    copy(std::forward<Args>(args)...);
}

}  // namespace

// A double && becomes one &, and a single & is dropped, even at the end: "&Save && Exit" gives
// "Save & Exit".
std::string strip_access_marker(std::string_view caption) {
    std::string out;
    out.reserve(caption.size());
    for (std::size_t i = 0; i < caption.size(); ++i) {
        if (caption[i] == '&') {
            if (i + 1 < caption.size() && caption[i + 1] == '&') {
                out += '&';
                ++i;
            }
            continue;
        }
        out += caption[i];
    }
    return out;
}

// --- Control

Control::Control(Form& form, const ControlSpec& design)
    : form_(form),
      name_(design.name),
      index_(design.index),
      kind_(design.kind),
      caption_(design.caption),
      enabled_((design.flags & style::kDisabled) == 0),
      visible_((design.flags & style::kHidden) == 0),
      back_(design.back),
      fore_(design.fore),
      left_(design.col),
      top_(design.row),
      width_(design.width),
      height_(design.height),
      tab_index_(design.tab),
      tab_stop_((design.flags & style::kNoTabStop) == 0),
      border_(design.border),
      flags_(design.flags) {}

Control::~Control() = default;

Application& Control::app() const {
    return form_.app();
}

void Control::changed() {
    app().control_changed(*this);
}

// A label's caption change raises its Change, as a text box's text does.
void Control::set_caption(std::string_view caption) {
    if (assign(caption_, std::string(caption)) && kind_ == ControlKind::Label) raise_change();
}

void Control::set_enabled(bool enabled) {
    // Enabling a timer starts a full interval, disabling it takes it off the schedule. An
    // assignment of the same value leaves a running interval alone.
    if (assign(enabled_, enabled) && kind_ == ControlKind::Timer) app().timer_changed(*this);
}

void Control::set_visible(bool visible) {
    assign(visible_, visible);
}

void Control::set_back_color(int colour) {
    // Keeps the low four bits, so a colour is always 0 to 15; 17 becomes 1.
    assign(back_, colour & 0x0f);
}
void Control::set_fore_color(int colour) {
    assign(fore_, colour & 0x0f);
}

void Control::move(int left, int top, std::optional<int> width, std::optional<int> height) {
    // What the control covered before must be drawn again as well.
    if (left != left_ || top != top_ || (width && *width != width_) ||
        (height && *height != height_))
        form_.mark_dirty();
    assign(left_, left);
    assign(top_, top);
    // A size left out stays as it is, and a negative one becomes 0.
    if (width) assign(width_, std::max(0, *width));
    if (height) assign(height_, std::max(0, *height));
}

void Control::set_tab_index(int tab_index) {
    assign(tab_index_, tab_index);
}
void Control::set_tab_stop(bool tab_stop) {
    assign(tab_stop_, tab_stop);
}
void Control::set_border(Border border) {
    assign(border_, border);
}

// The first single & marks the key, returned in upper case; && is passed over as a pair, so "Save
// && E&xit" gives X. An & at the end marks nothing. 0 means no key.
char Control::access_key() const {
    if (flags_ & style::kNoAccessKey) return 0;
    for (std::size_t i = 0; i + 1 < caption_.size(); ++i) {
        if (caption_[i] != '&') continue;
        if (caption_[i + 1] == '&') {
            ++i;
            continue;
        }
        // toupper is undefined for negative values, which a plain char above 127 can be, hence the
        // cast.
        return static_cast<char>(std::toupper(static_cast<unsigned char>(caption_[i + 1])));
    }
    return 0;
}

// One disabled container anywhere up the chain, or a disabled form, disables the control without
// touching its own flag.
bool Control::effectively_enabled() const {
    for (const Control* c = this; c; c = c->container_)
        if (!c->enabled_) return false;
    return form_.state().enabled;
}

// Follows the containers only; the form's own visibility is not part of the answer.
bool Control::effectively_visible() const {
    for (const Control* c = this; c; c = c->container_)
        if (!c->visible_) return false;
    return true;
}

// A control can be visible and still show nothing, when its containers clip it away entirely.
bool Control::in_sight() const {
    return effectively_visible() && !detail::control_clip(*this).empty();
}

// The stricter test: set_focus also takes a control that is no tab stop or is clipped away.
bool Control::can_take_focus() const {
    return focusable() && tab_stop_ && effectively_enabled() && in_sight();
}

// Adds up the positions and insets of the containers: a control at row 2, column 3 in a container
// at row 5, column 10 whose inset is 1, 1 lies at row 8, column 14 of the form.
std::pair<int, int> Control::form_origin() const {
    int row = top_, col = left_;
    for (const Control* c = container_; c; c = c->container_) {
        auto [dr, dc] = detail::container_inset(*c);
        row += c->top_ + dr;
        col += c->left_ + dc;
    }
    return {row, col};
}

bool Control::has_focus() const {
    return form_.focused() == this;
}

// A request that cannot be met is ignored without an error, so a caller that depends on it must
// check has_focus afterwards.
void Control::set_focus() {
    if (!focusable() || !effectively_enabled() || !effectively_visible()) return;
    form_.move_focus(this);
}

void Control::refresh() {
    changed();
}

void Control::bring_to_front() {
    form_.bring_to_front(*this);
}

// The array's handler comes before the control's own, and both run when both are set.
void Control::raise_click() {
    if (array_) call(array_->on_click, index_);
    call(on_click);
}
void Control::raise_dbl_click() {
    if (array_) call(array_->on_dbl_click, index_);
    call(on_dbl_click);
}
void Control::raise_change() {
    if (array_) call(array_->on_change, index_);
    call(on_change);
}
void Control::raise_got_focus() {
    // Marks the control first, as its look may depend on the focus.
    changed();
    if (behaviour_) behaviour_->got_focus(*this);
    if (array_) call(array_->on_got_focus, index_);
    call(on_got_focus);
}
void Control::raise_lost_focus() {
    changed();
    if (behaviour_) behaviour_->lost_focus(*this);
    if (array_) call(array_->on_lost_focus, index_);
    call(on_lost_focus);
}
// The key goes by reference so that a handler can replace it. If the array's handler sets it to 0,
// the control's own handler is not called, and the caller sees the 0 too.
void Control::raise_key_press(int& key_ascii) {
    if (array_ && array_->on_key_press) {
        auto f = array_->on_key_press;
        f(index_, key_ascii);
    }
    if (on_key_press && key_ascii != 0) {
        auto f = on_key_press;
        f(key_ascii);
    }
}
void Control::raise_key_down(int key_code, int shift) {
    // The behaviour acts first, so the program's handlers find the control as the key left it.
    if (behaviour_) behaviour_->key_down(*this, key_code, shift);
    if (array_) call(array_->on_key_down, index_, key_code, shift);
    call(on_key_down, key_code, shift);
}
void Control::raise_key_up(int key_code, int shift) {
    if (behaviour_) behaviour_->key_up(*this, key_code, shift);
    if (array_) call(array_->on_key_up, index_, key_code, shift);
    call(on_key_up, key_code, shift);
}
void Control::raise_mouse_down(const MouseArgs& args) {
    if (behaviour_) behaviour_->mouse_down(*this, args);
    if (array_) call(array_->on_mouse_down, index_, args);
    call(on_mouse_down, args);
}
void Control::raise_mouse_move(const MouseArgs& args) {
    if (behaviour_) behaviour_->mouse_move(*this, args);
    if (array_) call(array_->on_mouse_move, index_, args);
    call(on_mouse_move, args);
}
void Control::raise_mouse_up(const MouseArgs& args) {
    if (behaviour_) behaviour_->mouse_up(*this, args);
    if (array_) call(array_->on_mouse_up, index_, args);
    call(on_mouse_up, args);
}

// False tells the caller that the control had no use for the key.
bool Control::handle_key(int, int, int) {
    return false;
}

// Writes the fields directly, so no Change or Click is raised and one redraw mark at the end is
// enough. Name, index, visibility, tab index, container and behaviour stay the control's own.
void Control::copy_from(const Control& from) {
    caption_ = from.caption_;
    tag_ = from.tag_;
    enabled_ = from.enabled_;
    back_ = from.back_;
    fore_ = from.fore_;
    left_ = from.left_;
    top_ = from.top_;
    width_ = from.width_;
    height_ = from.height_;
    tab_stop_ = from.tab_stop_;
    border_ = from.border_;
    flags_ = from.flags_;
    on_click = from.on_click;
    on_dbl_click = from.on_dbl_click;
    on_change = from.on_change;
    on_got_focus = from.on_got_focus;
    on_lost_focus = from.on_lost_focus;
    on_key_press = from.on_key_press;
    on_key_down = from.on_key_down;
    on_key_up = from.on_key_up;
    on_mouse_down = from.on_mouse_down;
    on_mouse_move = from.on_mouse_move;
    on_mouse_up = from.on_mouse_up;
    changed();
}

// Only adds to the new container's list and does not leave a former one, so call it for a control
// that has no container yet.
void Control::set_container(Control* container) {
    container_ = container;
    if (container) container->children_.push_back(this);
}

// Takes ownership; a behaviour set before is destroyed here.
void Control::set_behaviour(std::unique_ptr<ControlBehaviour> behaviour) {
    behaviour_ = std::move(behaviour);
}

// --- Button

Button::Button(Form& form, const ControlSpec& design)
    : Control(form, design),
      cancel_((design.flags & style::kCancel) != 0),
      default_((design.flags & style::kDefault) != 0) {}

bool Button::handle_key(int key_code, int key_ascii, int) {
    if (key_code == key_code::kEnter || key_ascii == ' ') {
        raise_click();
        return true;
    }
    return false;
}

void Button::handle_mouse_up(const MouseArgs&, bool inside) {
    // Releasing the button away from the control takes the press back without a click.
    if (inside) raise_click();
}

void Button::copy_from(const Control& from) {
    Control::copy_from(from);
    // Only one button of a form answers Esc or Enter: the copy does not.
    cancel_ = false;
    default_ = false;
}

// --- CheckBox

CheckBox::CheckBox(Form& form, const ControlSpec& design)
    : Control(form, design), value_((design.flags & style::kChecked) ? 1 : 0) {}

void CheckBox::set_value(int value) {
    // Three states, 0 to 2. A change made by the program raises Click just as a key or the mouse
    // does; setting the same value does not.
    value = std::clamp(value, 0, 2);
    if (assign(value_, value)) raise_click();
}

bool CheckBox::handle_key(int, int key_ascii, int) {
    if (key_ascii != ' ') return false;
    // Only 1 turns to 0; both 0 and 2 turn to 1, so the user cannot bring back state 2.
    set_value(value_ == 1 ? 0 : 1);
    return true;
}

void CheckBox::handle_mouse_up(const MouseArgs&, bool inside) {
    if (inside) set_value(value_ == 1 ? 0 : 1);
}

void CheckBox::copy_from(const Control& from) {
    Control::copy_from(from);
    // Set directly, so copying raises no Click. The source must be a check box too, as the cast
    // does not check.
    value_ = static_cast<const CheckBox&>(from).value_;
}

// --- OptionButton

OptionButton::OptionButton(Form& form, const ControlSpec& design)
    : Control(form, design), value_((design.flags & style::kChecked) != 0) {}

// The buttons that share a container, in tab order; those lying directly on the form have none and
// make up one group.
std::vector<OptionButton*> OptionButton::group() const {
    std::vector<OptionButton*> out;
    for (Control* c : form().tab_order()) {
        if (c->kind() == ControlKind::OptionButton && c->container() == container())
            out.push_back(static_cast<OptionButton*>(c));
    }
    return out;
}

void OptionButton::set_value(int value) {
    if (value == 0) {
        // Clearing raises no Click and may leave the group without a selection.
        assign(value_, false);
        return;
    }
    if (value_) return;
    // The others are cleared silently and before the Click, so a handler finds exactly one button
    // of the group selected.
    for (OptionButton* other : group())
        if (other != this) other->assign(other->value_, false);
    assign(value_, true);
    raise_click();
}

bool OptionButton::handle_key(int key_code, int key_ascii, int) {
    if (key_ascii == ' ') {
        set_value(1);
        return true;
    }
    const bool back = key_code == key_code::kUp || key_code == key_code::kLeft;
    const bool forward = key_code == key_code::kDown || key_code == key_code::kRight;
    if (!back && !forward) return false;
    auto members = group();
    auto it = std::find(members.begin(), members.end(), this);
    if (it == members.end()) return true;
    const int n = static_cast<int>(members.size());
    int pos = static_cast<int>(it - members.begin());
    // Goes round the group and stops before reaching this button again. With 4 members at position
    // 0, going back tries (0 + 4 - 1) % 4 = 3 first, the last one.
    for (int step = 1; step < n; ++step) {
        OptionButton* candidate =
            members[static_cast<std::size_t>((pos + (forward ? step : n - step)) % n)];
        if (!candidate->effectively_enabled() || !candidate->effectively_visible()) continue;
        candidate->set_focus();
        // A focus handler may have sent the focus elsewhere; the selection follows only when the
        // focus has really arrived.
        if (candidate->has_focus()) candidate->set_value(1);
        break;
    }
    return true;
}

void OptionButton::handle_mouse_up(const MouseArgs&, bool inside) {
    if (inside) set_value(1);
}

void OptionButton::copy_from(const Control& from) {
    Control::copy_from(from);
    value_ = false;  // a new element never takes the selection from its group
}

// --- PictureBox

PictureBox::PictureBox(Form& form, const ControlSpec& design)
    : Control(form, design),
      surface_(std::max(1, design.height), std::max(1, design.width)),
      painted_(static_cast<std::size_t>(std::max(1, design.height) * std::max(1, design.width)),
               false) {}

void PictureBox::cls() {
    // The cells keep their old content; painted_ alone says which of them count.
    std::fill(painted_.begin(), painted_.end(), false);
    current_x_ = 0;
    current_y_ = 0;
    changed();
}

bool PictureBox::painted(int y, int x) const {
    // The bounds test must come first, since the marks are one flat list, row after row.
    if (!surface_.contains(y, x)) return false;
    return painted_[static_cast<std::size_t>(y * surface_.cols() + x)];
}

void PictureBox::print(std::string_view cp437_text, bool new_line) {
    // The colours are fixed at printing time; a later colour change does not reach cells already
    // written.
    const auto attr = cells::make_attr(static_cast<std::uint8_t>(back_color()),
                                       static_cast<std::uint8_t>(fore_color()));
    for (char ch : cp437_text) {
        // Text past the edge is lost, not wrapped, but the position still moves on, so current_x_
        // can end up outside the box.
        if (surface_.contains(current_y_, current_x_)) {
            surface_.put(current_y_, current_x_, cells::Cell{static_cast<std::uint8_t>(ch), attr});
            painted_[static_cast<std::size_t>(current_y_ * surface_.cols() + current_x_)] = true;
        }
        ++current_x_;
    }
    if (new_line) {
        // Returns to column 0, not to the column where the text began.
        current_x_ = 0;
        ++current_y_;
    }
    changed();
}

void PictureBox::print_braille(std::uint8_t dots) {
    const auto attr = cells::make_attr(static_cast<std::uint8_t>(back_color()),
                                       static_cast<std::uint8_t>(fore_color()));
    if (surface_.contains(current_y_, current_x_)) {
        // The last member marks the byte as braille dots instead of a character code.
        surface_.put(current_y_, current_x_, cells::Cell{dots, attr, true});
        painted_[static_cast<std::size_t>(current_y_ * surface_.cols() + current_x_)] = true;
    }
    ++current_x_;
    changed();
}

void PictureBox::move(int left, int top, std::optional<int> width, std::optional<int> height) {
    // First the base class, so that width() and height() below already give the new, limited size.
    Control::move(left, top, width, height);
    const int rows = std::max(1, this->height()), cols = std::max(1, this->width());
    // A mere change of place keeps what was printed.
    if (rows == surface_.rows() && cols == surface_.cols()) return;
    cells::CellGrid grown(rows, cols);
    std::vector<bool> marks(static_cast<std::size_t>(rows * cols), false);
    // Only the part common to both sizes survives: shrinking loses the rest for good, and growing
    // adds unpainted cells.
    for (int y = 0; y < std::min(rows, surface_.rows()); ++y)
        for (int x = 0; x < std::min(cols, surface_.cols()); ++x) {
            grown.put(y, x, surface_.at(y, x));
            // painted() still reads the old marks here, so the members may be replaced only after
            // the loop.
            marks[static_cast<std::size_t>(y * cols + x)] = painted(y, x);
        }
    surface_ = std::move(grown);
    painted_ = std::move(marks);
}

// --- Timer

Timer::Timer(Form& form, const ControlSpec& design)
    : Control(form, design), interval_ms_(design.interval_ms) {}

// Examples: 1000 ms gives 18.2, so 18 ticks; 100 ms gives 1.82, so 2; 10 ms gives 0.18, which
// rounds to 0 and is raised to 1 so that the timer does not stop.
int Timer::ticks_for(int interval_ms) {
    if (interval_ms <= 0) return 0;
    const int ticks = static_cast<int>(std::lround(interval_ms * 18.2 / 1000.0));
    return std::max(1, ticks);
}

void Timer::set_interval_ms(int interval_ms) {
    // A negative interval becomes 0, which stops the timer. The same interval again does not
    // restart the one running.
    if (assign(interval_ms_, std::max(0, interval_ms))) app().timer_changed(*this);
}

void Timer::raise_timer() {
    if (array()) call(array()->on_timer, index());
    call(on_timer);
}

// Copies the interval without scheduling anything; the timer starts with the next timer_changed
// for it.
void Timer::copy_from(const Control& from) {
    Control::copy_from(from);
    interval_ms_ = static_cast<const Timer&>(from).interval_ms_;
    on_timer = static_cast<const Timer&>(from).on_timer;
}

// --- Spin

Spin::Spin(Form& form, const ControlSpec& design)
    : Control(form, design),
      value_(design.value),
      min_(design.min),
      max_(design.max),
      orientation_((design.flags & style::kHorizontal) ? 1 : 0),
      repeat_interval_ms_(design.interval_ms) {}

// With a hook set, nothing is stored here: the hook decides and uses the store_ calls. Calling
// set_value from the hook would enter it again without end. The hook is copied first so that it
// may replace itself while running.
void Spin::set_value(int value) {
    if (on_set_property) {
        auto f = on_set_property;
        f(Property::Value, value);
    } else {
        store_value(value);
    }
}
void Spin::set_min(int min) {
    if (on_set_property) {
        auto f = on_set_property;
        f(Property::Min, min);
    } else {
        store_min(min);
    }
}
void Spin::set_max(int max) {
    if (on_set_property) {
        auto f = on_set_property;
        f(Property::Max, max);
    } else {
        store_max(max);
    }
}
void Spin::set_orientation(int orientation) {
    if (on_set_property) {
        auto f = on_set_property;
        f(Property::Orientation, orientation);
    } else {
        store_orientation(orientation);
    }
}
// The hook sees this one too, and the timer restarts only when store_repeat_interval_ms is
// reached.
void Spin::set_repeat_interval_ms(int interval_ms) {
    if (on_set_property) {
        auto f = on_set_property;
        f(Property::RepeatInterval, interval_ms);
    } else {
        store_repeat_interval_ms(interval_ms);
    }
}

void Spin::set_width(int width) {
    // Assigning the present size is allowed, so code that writes back what it read does not fail.
    if (width != this->width()) throw property_error::make(property_error::kReadOnly);
}
void Spin::set_height(int height) {
    if (height != this->height()) throw property_error::make(property_error::kReadOnly);
}
void Spin::move(int left, int top, std::optional<int> width, std::optional<int> height) {
    // Tested before anything changes, so a refused call leaves the control where it was.
    if ((width && *width != this->width()) || (height && *height != this->height()))
        throw property_error::make(property_error::kReadOnly);
    Control::move(left, top, this->width(), this->height());
}

void Spin::store_orientation(int orientation) {
    // Any value but 1 counts as 0. The size follows through Control::move, because Spin's own move
    // refuses a new size: 2 by 1 cells for orientation 1, 1 by 2 otherwise.
    assign(orientation_, orientation == 1 ? 1 : 0);
    if (orientation_ == 1)
        Control::move(left(), top(), 2, 1);
    else
        Control::move(left(), top(), 1, 2);
}

void Spin::store_repeat_interval_ms(int interval_ms) {
    // Stored without a comparison, so even the same interval starts the period again and raises
    // the generation, by which a holder of an older number can tell that the timer was restarted.
    repeat_interval_ms_ = interval_ms;
    ++timer_generation_;
    app().timer_changed(*this);
}

void Spin::raise_spin_event(int direction) {
    // Goes to the control's own handler only; an array's handlers are not asked.
    call(on_spin_event, direction);
}

// --- MenuItem

namespace {
ControlSpec menu_control_design(const MenuSpec& design) {
    ControlSpec out{design.name, ControlKind::MenuItem, ""};
    out.caption = design.caption;
    // Menu entries stay out of the tab order whatever their design says.
    out.flags = design.flags | style::kNoTabStop;
    out.index = design.index;
    return out;
}
}  // namespace

MenuItem::MenuItem(Form& form, const MenuSpec& design)
    : Control(form, menu_control_design(design)),
      checked_((design.flags & style::kChecked) != 0),
      shortcut_(design.shortcut) {}

void MenuItem::set_checked(bool checked) {
    assign(checked_, checked);
}
void MenuItem::set_shortcut(std::string_view shortcut) {
    assign(shortcut_, std::string(shortcut));
}

// Looks at the direct entries and their own flags only; false for an entry without a submenu.
bool MenuItem::has_visible_items() const {
    return std::any_of(items_.begin(), items_.end(),
                       [](const MenuItem* m) { return m->visible(); });
}

void MenuItem::copy_from(const Control& from) {
    Control::copy_from(from);
    const auto& other = static_cast<const MenuItem&>(from);
    checked_ = other.checked_;
    // A shortcut key belongs to one entry only.
    shortcut_.clear();
}

// --- ControlArray

int ControlArray::lower_bound() const {
    // An empty array gives 0 and -1, so a loop from the lower to the upper bound runs zero times.
    // With gaps in the numbering, not each index between the bounds has an element.
    return elements_.empty() ? 0 : elements_.begin()->first;
}
int ControlArray::upper_bound() const {
    return elements_.empty() ? -1 : elements_.rbegin()->first;
}

}  // namespace zorpel::forms
