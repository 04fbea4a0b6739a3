#pragma once
// Form ExternalPgms.

#include "zorpel/forms/layout.h"

namespace zorpel::config {

// The form's controls, one row each, in the order of the form.
const forms::Layout& external_pgms_layout();

}  // namespace zorpel::config
