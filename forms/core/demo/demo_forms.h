#pragma once
// A small sample program of the forms toolkit: a main window with a menu
// bar and one child window holding one control of most kinds. Every action
// writes what happened into the status label, so a test (headless or in a
// real terminal) can see the response.

#include "zorpel/forms/application.h"

namespace zorpel::forms::demo {

// Registers "DemoMain" and "DemoChild".
void register_demo_forms(Application& app);
// Loads and shows both (the main window first).
void show_demo(Application& app);

}  // namespace zorpel::forms::demo
