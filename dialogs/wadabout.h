#pragma once
// Form Wadabout.

#include "zorpel/forms/layout.h"

namespace zorpel::dialogs {

// The form's controls, one row each, in the order of the form.
const forms::Layout& wadabout_layout();

}  // namespace zorpel::dialogs
