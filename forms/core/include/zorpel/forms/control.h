#pragma once
// Controls of a form: the model only, no knowledge of the screen. One header
// a family of controls; this one includes them all.
//
// Every property write goes through one path: assign, compare, notify. The
// event a write raises (Change, Click) runs synchronously before the setter
// returns, and nothing is raised when the value did not change.
//
// Controls are owned by their form (std::unique_ptr); handlers and other
// code hold plain references. A reference stays valid until the form is
// unloaded (or the element is unloaded from its array).

#include "zorpel/forms/buttons.h"
#include "zorpel/forms/control_base.h"
#include "zorpel/forms/lists.h"
#include "zorpel/forms/menu_item.h"
#include "zorpel/forms/spin_control.h"
#include "zorpel/forms/static_controls.h"
#include "zorpel/forms/text_box.h"
#include "zorpel/forms/timer.h"
