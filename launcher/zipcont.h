#pragma once
// Form Zipcont.

#include "zorpel/forms/layout.h"

namespace zorpel::launcher {

// The form's controls, one row each, in the order of the form.
const forms::Layout& zipcont_layout();

}  // namespace zorpel::launcher
