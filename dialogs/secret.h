#pragma once
// Form Secret.

#include "zorpel/forms/layout.h"

namespace zorpel::forms {
class Form;
}
namespace zorpel::ui {
class Program;
}

namespace zorpel::dialogs {

// The form's controls, one row each, in the order of the form.
const forms::Layout& secret_layout();

// The hidden form's handlers. Its load clears StopCycle, draws the active
// window white on dark grey with a shadow, starts the tune in the
// background, shows the form and starts the animation on Timer1: the
// caption label sweeps six times across the picture, the red blocks grow
// behind it, then it cycles through the colours while the two text boxes
// appear. OK unloads it; the unload draws the active window black on white
// and stops the tune.
void install_secret(forms::Form& form, ui::Program& program);

}  // namespace zorpel::dialogs
