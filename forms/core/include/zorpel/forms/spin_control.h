#pragma once
// The spin control's model; its behaviour is in spin.h.

#include "zorpel/forms/control_base.h"

namespace zorpel::forms {

// The spin control: two arrow cells whose behaviour is supplied by a
// ControlBehaviour (Application::register_behaviour). The toolkit stores
// its properties and runs its own periodic timer.
class Spin final : public Control {
  public:
    Spin(Form& form, const ControlSpec& design);
    bool focusable() const override { return true; }
    int value() const override { return value_; }
    // Through the program: the behaviour may clamp and raise SpinEvent;
    // without a behaviour the value is stored as given.
    void set_value(int value) override;
    int min() const { return min_; }
    int max() const { return max_; }
    int orientation() const { return orientation_; }
    int repeat_interval_ms() const { return repeat_interval_ms_; }
    void set_min(int min);
    void set_max(int max);
    void set_orientation(int orientation);
    // Restarts the control's timer.
    void set_repeat_interval_ms(int interval_ms);
    // The size follows the orientation: setting it throws PropertyError 383
    // (zorpel/forms/spin.h); move() takes a new position with the same size.
    void set_width(int width) override;
    void set_height(int height) override;
    void move(int left, int top, std::optional<int> width = {},
              std::optional<int> height = {}) override;

    // Property hooks for the behaviour: a program assignment of Value, Min,
    // Max or Orientation is handed to `on_set_property` when set (the
    // behaviour applies it with the store_* calls); store_* never notify.
    enum class Property { Value, Min, Max, Orientation, RepeatInterval };
    std::function<void(Property, int value)> on_set_property;
    void store_value(int value) { assign(value_, value); }
    void store_min(int min) { assign(min_, min); }
    void store_max(int max) { assign(max_, max); }
    void store_orientation(int orientation);
    void store_repeat_interval_ms(int interval_ms);

    // SpinEvent with its direction (1 up, 2 down).
    std::function<void(int direction)> on_spin_event;
    void raise_spin_event(int direction);

    // Timer bookkeeping (the toolkit's).
    std::uint64_t timer_generation() const { return timer_generation_; }

  private:
    int value_ = 0;
    int min_ = 0;
    int max_ = 0;
    int orientation_ = 0;
    int repeat_interval_ms_ = 0;
    std::uint64_t timer_generation_ = 0;
};

}  // namespace zorpel::forms
