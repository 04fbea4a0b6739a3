#pragma once
// Form Zipit.

#include "zorpel/forms/layout.h"

namespace zorpel::zipmaint {

// The form's controls, one row each, in the order of the form.
const forms::Layout& zipit_layout();

}  // namespace zorpel::zipmaint
