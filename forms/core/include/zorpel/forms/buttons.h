#pragma once
// Button, CheckBox and OptionButton.

#include "zorpel/forms/control_base.h"

namespace zorpel::forms {

class Button final : public Control {
  public:
    Button(Form& form, const ControlSpec& design);
    bool focusable() const override { return true; }
    bool is_cancel() const { return cancel_; }
    bool is_default() const { return default_; }
    void set_cancel(bool cancel) { cancel_ = cancel; }
    void set_default(bool is_default) { default_ = is_default; }
    bool handle_key(int key_code, int key_ascii, int shift) override;
    void handle_mouse_up(const MouseArgs&, bool inside) override;
    void copy_from(const Control& from) override;

  private:
    bool cancel_;
    bool default_;
};

class CheckBox final : public Control {
  public:
    CheckBox(Form& form, const ControlSpec& design);
    bool focusable() const override { return true; }
    int value() const override { return value_; }
    // 0 unchecked, 1 checked, 2 greyed; a change raises Click.
    void set_value(int value) override;
    bool handle_key(int key_code, int key_ascii, int shift) override;
    void handle_mouse_up(const MouseArgs&, bool inside) override;
    void copy_from(const Control& from) override;

  private:
    int value_;
};

class OptionButton final : public Control {
  public:
    OptionButton(Form& form, const ControlSpec& design);
    bool focusable() const override { return true; }
    // 1 selected, 0 not. Selecting one clears the others of its container
    // and raises Click on the one selected (not on those cleared).
    int value() const override { return value_ ? 1 : 0; }
    void set_value(int value) override;
    bool handle_key(int key_code, int key_ascii, int shift) override;
    void handle_mouse_up(const MouseArgs&, bool inside) override;
    void copy_from(const Control& from) override;
    // The option buttons sharing this one's container, in tab order.
    std::vector<OptionButton*> group() const;

  private:
    friend class Form;
    bool value_;
};

}  // namespace zorpel::forms
