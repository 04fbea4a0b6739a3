#pragma once
// Form Wadabout.

#include "zorpel/forms/layout.h"

namespace zorpel::forms {
class Form;
}
namespace zorpel::ui {
class Program;
}

namespace zorpel::dialogs {

// The form's controls, one row each, in the order of the form.
const forms::Layout& wadabout_layout();

// The About box's handlers: its load switches the active window's shadow
// off, OK hides it (it stays loaded), and every character that reaches OK
// moves the program along the hidden sequence, whose sixth letter shows
// the hidden form Secret.
void install_wadabout(forms::Form& form, ui::Program& program);

}  // namespace zorpel::dialogs
