#pragma once
// Form Editgame.

#include "zorpel/forms/layout.h"

namespace zorpel::savedit {

// The form's controls, one row each, in the order of the form.
const forms::Layout& editgame_layout();

}  // namespace zorpel::savedit
