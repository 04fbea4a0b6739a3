#pragma once
// Menu entries of the main window.

#include "zorpel/forms/control_base.h"

namespace zorpel::forms {

// A menu entry of the main window: a bar entry (no parent) or an item of a
// bar entry's menu; the caption "-" makes a separator.
class MenuItem final : public Control {
  public:
    MenuItem(Form& form, const MenuSpec& design);
    bool is_separator() const { return caption() == kSeparator; }
    bool checked() const { return checked_; }
    void set_checked(bool checked);
    int value() const override { return checked_ ? 1 : 0; }
    void set_value(int value) override { set_checked(value != 0); }
    const std::string& shortcut() const { return shortcut_; }  // "F10" or ""
    void set_shortcut(std::string_view shortcut);
    MenuItem* parent_menu() const { return parent_; }
    const std::vector<MenuItem*>& items() const { return items_; }
    bool is_bar_entry() const { return parent_ == nullptr; }
    // Bar entries with no visible items act at once when chosen.
    bool has_visible_items() const;
    void copy_from(const Control& from) override;

  private:
    friend class Form;
    bool checked_ = false;
    std::string shortcut_;
    MenuItem* parent_ = nullptr;
    std::vector<MenuItem*> items_;
};

}  // namespace zorpel::forms
