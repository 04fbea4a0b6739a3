/*
 * Gives spin controls their arrows, stepping and auto-repeat. Registration puts one factory in the
 * application, and the behaviours it makes share a single record of button, position and active
 * control. Mouse and key events write that record and then take a step; timer ticks repeat the
 * step while the control is still the active one. Program assignments take a separate path through
 * a callback installed when the control is created, which keeps the value in line with its limits.
 * Both paths end in the same event call, which turns a failing handler into a message box.
 */
#include "zorpel/forms/spin.h"

#include <memory>
#include <optional>

#include "zorpel/forms/form.h"

namespace zorpel::forms {

// A number outside the four cases is not carried through: the result holds kNotFound instead of
// the number passed in.
PropertyError property_error::make(int number) {
    switch (number) {
        case kInvalidValue: return {number, "Invalid property value"};
        case kReadOnly: return {number, "Property is read-only"};
        case kNotAtRunTime: return {number, "Property not available at run time"};
        case kNotApplicable: return {number, "Method not applicable for this object"};
        default: return {kNotFound, "Property not found"};
    }
}

namespace {

constexpr int kUp = 1, kDown = 2;
constexpr int kDefaultMax = 32767;
constexpr int kDefaultRepeatMs = 100;
constexpr std::uint8_t kArrowUp = 30, kArrowDown = 31, kArrowLeft = 17, kArrowRight = 16;

// One per application: the held button, the one spin that repeats and the
// last position (cells relative to the control that had the last event).
struct SpinShared {
    bool button_held = false;
    // Null while nothing repeats. It is only compared by address here, never dereferenced.
    const Control* active = nullptr;
    int x = 0;
    int y = 0;
};

bool fits_16_bits(int v) {
    return v >= -32768 && v <= 32767;
}

// A negative colour means unset, so the search climbs from the control through its containers and
// ends at the form's own colour. Zero counts as a set colour and stops the climb.
int resolved_fore(const Control& c) {
    for (const Control* at = &c; at; at = at->container())
        if (at->fore_color() >= 0) return at->fore_color();
    return c.form().state().fore;
}
int resolved_back(const Control& c) {
    for (const Control* at = &c; at; at = at->container())
        if (at->back_color() >= 0) return at->back_color();
    return c.form().state().back;
}

class SpinBehaviour final : public ControlBehaviour {
  public:
    explicit SpinBehaviour(std::shared_ptr<SpinShared> shared) : shared_(std::move(shared)) {}
    ~SpinBehaviour() override {
        // Clears the shared pointer only if it names this control, so destroying one spin does not
        // stop another that is repeating, and no stale address is left to match a later control.
        if (shared_->active == control_) shared_->active = nullptr;
    }

    void created(Control& c) override {
        auto& spin = static_cast<Spin&>(c);
        control_ = &c;
        spin.set_border(Border::None);
        spin.store_orientation(spin.orientation() == 1 ? 1 : 0);
        // A maximum of 0 is taken as not set. This must come before the clamp below: with Min 0
        // and Value 50, clamping against 0..32767 keeps the 50.
        if (spin.max() == 0) spin.store_max(kDefaultMax);
        const int before = spin.value();
        spin.store_value(clamped(spin.value(), spin.min(), spin.max()));
        if (spin.repeat_interval_ms() == 0) spin.store_repeat_interval_ms(kDefaultRepeatMs);
        // Installed before the change is reported, so a handler that assigns a property during
        // that first event already goes through assign.
        spin.on_set_property = [this, &spin](Spin::Property p, int v) { assign(spin, p, v); };
        report_change(spin, before);
    }

    void paint(const Control& c, CellPainter& painter) const override {
        const auto& spin = static_cast<const Spin&>(c);
        const int fore = resolved_fore(c), back = resolved_back(c);
        if (spin.orientation() == 1) {
            painter.put(0, 0, kArrowLeft, fore, back);
            // In a control one cell wide both arrows land on column 0, and this later one is drawn
            // over the first.
            painter.put(0, spin.width() - 1, kArrowRight, fore, back);
        } else {
            painter.put(0, 0, kArrowUp, fore, back);
            painter.put(spin.height() - 1, 0, kArrowDown, fore, back);
        }
    }

    void mouse_down(Control& c, const MouseArgs& m) override {
        shared_->x = m.x;
        shared_->y = m.y;
        shared_->button_held = true;
        shared_->active = &c;
        step(static_cast<Spin&>(c), "MOUSEDOWN");
    }
    void mouse_move(Control& c, const MouseArgs& m) override {
        shared_->x = m.x;
        shared_->y = m.y;
        // Without a held button the move only records the position. While held, leaving the
        // control pauses the repeat and coming back resumes it, because button_held stays set
        // until mouse_up.
        if (!shared_->button_held) return;
        const bool inside = m.x >= 0 && m.x < c.width() && m.y >= 0 && m.y < c.height();
        shared_->active = inside ? &c : nullptr;
    }
    void mouse_up(Control&, const MouseArgs&) override {
        shared_->button_held = false;
        shared_->active = nullptr;
    }

    // Keys are turned into a position so that step needs one direction rule for mouse and
    // keyboard. In a horizontal spin two cells wide, Right stores x = 1, and 1 >= 2 / 2 means up.
    // Other keys return before the shared state is touched.
    void key_down(Control& c, int key, int) override {
        if (key == key_code::kLeft || key == key_code::kDown) {
            shared_->x = 0;
            shared_->y = 1;
        } else if (key == key_code::kRight || key == key_code::kUp) {
            shared_->x = 1;
            shared_->y = 0;
        } else {
            return;
        }
        shared_->active = &c;
        step(static_cast<Spin&>(c), "KEYDOWN");
    }
    void key_up(Control&, int, int) override { shared_->active = nullptr; }

    void timer_tick(Control& c) override {
        // The step reads the latest recorded position, so dragging to the other half while the
        // button is held reverses the direction of the repeat.
        if (shared_->active == &c) step(static_cast<Spin&>(c), "TIMER");
    }
    bool timer_idle(const Control& c) const override { return shared_->active != &c; }

  private:
    // Accepts limits in either order: with min 10 and max 0, a v of 15 becomes 10. Equal limits
    // leave v as it is.
    static int clamped(int v, int min, int max) {
        if (min < max) return v < min ? min : v > max ? max : v;
        if (min > max) return v < max ? max : v > min ? min : v;
        return v;
    }

    // One step in the direction of the last position; wraps at either end
    // and raises SpinEvent even when the value stays (Min equal to Max).
    void step(Spin& spin, const char* label) {
        const bool up = spin.orientation() == 1 ? shared_->x >= spin.width() / 2
                                                : shared_->y < spin.height() / 2;
        long next = static_cast<long>(spin.value()) + (up ? 1 : -1);
        // With limits 0..3, a step down from 0 gives -1 and wraps to 3; a step up from 3 gives 4
        // and wraps to 0.
        if (next < spin.min()) next = spin.max();
        if (next > spin.max()) next = spin.min();
        spin.store_value(static_cast<int>(next));
        raise(spin, up ? kUp : kDown, label);
    }

    // A program assignment; a refused one throws before anything changes.
    void assign(Spin& spin, Spin::Property p, int v) {
        // Kept so that report_change can tell whether the assignment moved the value, including
        // when a new limit pushed it.
        const int before = spin.value();
        switch (p) {
            case Spin::Property::Value:
                if (!fits_16_bits(v)) throw property_error::make(property_error::kInvalidValue);
                // A number that fits 16 bits but lies past a limit is not refused: with limits
                // 0..10, assigning 15 stores 10.
                spin.store_value(v > spin.max() ? spin.max() : v < spin.min() ? spin.min() : v);
                break;
            case Spin::Property::Min:
                if (!fits_16_bits(v)) throw property_error::make(property_error::kInvalidValue);
                // A Min above Max is accepted and the value is moved up to Max if it was below.
                // With limits 0..10 and value 5, setting Min to 20 stores 10, which lies between
                // the two new limits.
                if (v > spin.max()) {
                    if (spin.value() < spin.max()) spin.store_value(spin.max());
                } else if (spin.value() < v) {
                    spin.store_value(v);
                }
                spin.store_min(v);
                break;
            case Spin::Property::Max:
                if (!fits_16_bits(v)) throw property_error::make(property_error::kInvalidValue);
                // The mirror of the Min case: with limits 10..100 and value 50, setting Max to 5
                // stores 10. Setting Max to 20 instead takes the other branch and stores 20.
                if (v < spin.min()) {
                    if (spin.value() > spin.min()) spin.store_value(spin.min());
                } else if (spin.value() > v) {
                    spin.store_value(v);
                }
                spin.store_max(v);
                break;
            case Spin::Property::Orientation:
                if (v != 0 && v != 1) throw property_error::make(property_error::kInvalidValue);
                spin.store_orientation(v);
                break;
            case Spin::Property::RepeatInterval:
                if (v < 0) throw property_error::make(property_error::kInvalidValue);
                spin.store_repeat_interval_ms(v);
                break;
        }
        report_change(spin, before);
    }

    void report_change(Spin& spin, int before) {
        // The direction comes from comparing old and new values, so a jump from 50 to 20 raises
        // one down event, not thirty. An unchanged value raises none.
        if (spin.value() != before) raise(spin, spin.value() > before ? kUp : kDown, "Load");
    }

    // The program's handler may fail; the step stays and the player is told.
    void raise(Spin& spin, int direction, const std::string& label) {
        std::optional<std::string> error;
        try {
            // Callers store the new value first, so the handler already sees it. Only exceptions
            // derived from std::exception become a message; others pass on to the caller.
            spin.raise_spin_event(direction);
        } catch (const std::exception& e) {
            error = e.what();
        }
        if (error) spin.app().msg_box(label + ": " + *error, msgbox::kOkOnly, kSpinAssertionTitle);
    }

    std::shared_ptr<SpinShared> shared_;
    const Control* control_ = nullptr;
};

}  // namespace

void register_spin_control(Application& app) {
    // Asking for a behaviour doubles as the test for an earlier registration. Returning here keeps
    // the existing shared state, so spins made before and after a repeated call still use the same
    // record.
    if (app.make_behaviour(ControlKind::Spin)) return;
    auto shared = std::make_shared<SpinShared>();
    // The factory holds its own reference to the shared state, which therefore lives on even while
    // no spin exists.
    app.register_behaviour(ControlKind::Spin,
                           [shared] { return std::make_unique<SpinBehaviour>(shared); });
}

// Registers first so that the factory is there for the loop. Spins that already have a behaviour
// are skipped, so calling this again after adding controls reaches only the new ones.
void attach_spin_controls(Form& form) {
    register_spin_control(form.app());
    for (Control* c : form.controls())
        if (c->kind() == ControlKind::Spin && !c->behaviour())
            c->set_behaviour(form.app().make_behaviour(ControlKind::Spin));
}

}  // namespace zorpel::forms
