#pragma once
// Form Dm_mdi, the main window.

#include "zorpel/forms/layout.h"

namespace zorpel::app {

// The main window: no controls, only its menu tree, in menu-bar order.
const forms::Layout& dm_mdi_layout();

}  // namespace zorpel::app
