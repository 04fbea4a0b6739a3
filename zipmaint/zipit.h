#pragma once
// Form Zipit.

#include "zorpel/forms/layout.h"

namespace zorpel::forms {
class Form;
}
namespace zorpel::ui {
class Program;
}

namespace zorpel::zipmaint {

// The form's controls, one row each, in the order of the form.
const forms::Layout& zipit_layout();

// Sets the dialog's handlers; runs at every load of the form.
void install_zipit(forms::Form& form, ui::Program& program);

}  // namespace zorpel::zipmaint
