#pragma once
// The timer control.

#include "zorpel/forms/control_base.h"

namespace zorpel::forms {

// Timer: raises Timer every Interval while Enabled and its form is loaded.
// Intervals count in clock ticks of 1/18.2 s: round(ms * 18.2 / 1000), at
// least 1 tick when the interval is not 0; 0 stops the timer.
class Timer final : public Control {
  public:
    Timer(Form& form, const ControlSpec& design);
    int interval_ms() const { return interval_ms_; }
    void set_interval_ms(int interval_ms);
    int ticks() const { return ticks_for(interval_ms_); }
    static int ticks_for(int interval_ms);
    std::function<void()> on_timer;
    void raise_timer();
    void copy_from(const Control& from) override;

  private:
    int interval_ms_;
};

}  // namespace zorpel::forms
