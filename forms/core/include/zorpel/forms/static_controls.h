#pragma once
// Controls that show without taking the focus: Label, Frame, PictureBox.

#include <cstdint>

#include "zorpel/forms/control_base.h"

namespace zorpel::forms {

class Label final : public Control {
  public:
    using Control::Control;
    // A label's access key hands the focus to the next control in tab order.
};

class Frame final : public Control {
  public:
    using Control::Control;
};

// A container that can also be drawn on: Cls clears it, Print writes text at
// CurrentX/CurrentY (cells) and moves to the start of the next line.
class PictureBox final : public Control {
  public:
    PictureBox(Form& form, const ControlSpec& design);
    void cls();
    void print(std::string_view cp437_text, bool new_line = true);
    // One braille cell (U+2800 + dots) at CurrentX/CurrentY in the box's
    // colours, CurrentX moved past it; for a screen that speaks UTF-8.
    void print_braille(std::uint8_t dots);
    int current_x() const { return current_x_; }
    int current_y() const { return current_y_; }
    void set_current_x(int x) { current_x_ = x; }
    void set_current_y(int y) { current_y_ = y; }
    // What Print left on the box (only rows and columns inside it).
    const cells::CellGrid& surface() const { return surface_; }
    void move(int left, int top, std::optional<int> width = {},
              std::optional<int> height = {}) override;

  private:
    cells::CellGrid surface_;
    std::vector<bool> painted_;
    int current_x_ = 0;
    int current_y_ = 0;
    friend class Renderer;

  public:
    bool painted(int y, int x) const;
};

}  // namespace zorpel::forms
