#pragma once
// Form Infobox: the wait box.

#include <string_view>

#include "zorpel/forms/layout.h"

namespace zorpel::forms {
class Application;
}

namespace zorpel::dialogs {

// The form's controls, one row each, in the order of the form.
const forms::Layout& infobox_layout();

// Sets lblMessage to `caption`, shows the wait box modeless and draws the
// screen at once, so that the caption is readable before the work starts.
// Registers the form first when the application does not know it yet.
void show_wait_box(forms::Application& app, std::string_view caption);
// Hides the wait box (it stays loaded).
void hide_wait_box(forms::Application& app);

// The wait box for as long as this object lives: shown with `caption` on
// construction, hidden on destruction, also when the work throws.
class WaitBox {
  public:
    WaitBox(forms::Application& app, std::string_view caption);
    ~WaitBox();
    WaitBox(const WaitBox&) = delete;
    WaitBox& operator=(const WaitBox&) = delete;

  private:
    forms::Application& app_;
};

}  // namespace zorpel::dialogs
