#pragma once
// Form EngineChoice: the engine the chosen add-on runs and the compatibility
// level it is given, opened from the launcher with F4. OK keeps the choice
// in the DOOM directory's zaddons.txt; an add-on without a choice of its own
// is offered what its text's card asks for (docs/engines.md).

#include <string_view>

#include "zorpel/forms/layout.h"

namespace zorpel::forms {
class Form;
}
namespace zorpel::ui {
class Program;
}

namespace zorpel::launcher {

inline constexpr std::string_view kEngineChoiceForm = "EngineChoice";
inline constexpr std::string_view kPickAnAddonFirst = "Pick An Add-On First.";
inline constexpr std::string_view kNoEngineList =
    "No Engines To Choose From: The DOOM Directory Has No zengines.txt.";
// The first entry of each list: no choice of the archive's own.
inline constexpr std::string_view kDefaultEngineEntry = "Default: ";
inline constexpr std::string_view kOwnLevelEntry = "The engine's own";

const forms::Layout& engine_choice_layout();
void install_engine_choice(forms::Form& form, ui::Program& program);

// F4 in the launcher: the engine dialog for the add-on a launch would play
// now (Program::addon_archive), or a message when there is none or the DOOM
// directory lists no engines.
void show_engine_choice(ui::Program& program);

}  // namespace zorpel::launcher
