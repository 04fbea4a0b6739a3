#pragma once
// Form Viewwndo: the built-in text viewer. The launcher's View button fills
// it through ui/view_member.h.

#include <string>
#include <string_view>

#include "zorpel/forms/layout.h"

namespace zorpel::forms {
class Form;
}
namespace zorpel::ui {
class Program;
}

namespace zorpel::dialogs {

// The form's controls, one row each, in the order of the form.
const forms::Layout& viewwndo_layout();

// The viewer's handlers: PRINT, CLOSE, and the text box that discards typed
// characters and closes on Esc.
void install_viewwndo(forms::Form& form, ui::Program& program);

// What PRINT sends to the printer for `title` and `text`: the centred
// title, two lines of one blank, the text; each line ended by CR LF.
std::string print_job(std::string_view title, std::string_view text);

}  // namespace zorpel::dialogs
