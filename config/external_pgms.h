#pragma once
// Form ExternalPgms.

#include "zorpel/forms/layout.h"

namespace zorpel::forms {
class Form;
}
namespace zorpel::ui {
class Program;
}

namespace zorpel::config {

// The form's controls, one row each, in the order of the form.
const forms::Layout& external_pgms_layout();

// The dialog's handlers. Done stores the three rows into the configuration
// record in memory (the Configure dialog's Save writes them) and brings the
// main window's Utilities entries in line with them; there is no Cancel.
void install_external_pgms(forms::Form& form, ui::Program& program);

}  // namespace zorpel::config
