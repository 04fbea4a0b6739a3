#pragma once
// Form Secret.

#include "zorpel/forms/layout.h"

namespace zorpel::dialogs {

// The form's controls, one row each, in the order of the form.
const forms::Layout& secret_layout();

}  // namespace zorpel::dialogs
