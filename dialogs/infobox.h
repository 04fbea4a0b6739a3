#pragma once
// Form Infobox.

#include "zorpel/forms/layout.h"

namespace zorpel::dialogs {

// The form's controls, one row each, in the order of the form.
const forms::Layout& infobox_layout();

}  // namespace zorpel::dialogs
