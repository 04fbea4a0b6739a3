#pragma once
// Form Zipcont: the launcher, the main window's working child window.

#include "zorpel/forms/layout.h"

namespace zorpel::forms {
class Form;
}
namespace zorpel::ui {
class Program;
}

namespace zorpel::launcher {

// The form's controls, one row each, in the order of the form.
const forms::Layout& zipcont_layout();

// The installer the application registers the launcher with: its Load,
// the browsing and selection handlers, then the handlers of the option
// frames, of Launch and of the level tools.
void install_zipcont(forms::Form& form, ui::Program& program);

}  // namespace zorpel::launcher
