#pragma once
// Launcher (form Zipcont). Launch: the game command line, the extraction of the chosen members, the
// hand-off batch and the game started in the program's place.

#include <optional>

#include "rules/launch_plan.h"

namespace zorpel::forms {
class Form;
}
namespace zorpel::ui {
class Program;
}

namespace zorpel::launcher {

void install_zipcont_launch(forms::Form& form, ui::Program& program);

// The engine a launch starts, as the plan needs to know it: the add-on's
// own engine, else the default of the DOOM directory's engine list
// (ui::launch_engine); nullopt when there is no list or it is damaged.
std::optional<LaunchEngine> launch_engine_kind(ui::Program& program);

// The start: a host options file a launch left in the DOOM directory
// (rules/addon_saves.h) has served its game and goes, so that a game
// script run later without a launch keeps the DOOM directory's saves.
void forget_host_options(ui::Program& program);

}  // namespace zorpel::launcher
