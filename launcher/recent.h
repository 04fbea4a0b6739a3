#pragma once
// Form Recent: the last launches of the DOOM directory, newest first, one
// line each; opened from the launcher with F5. Restore (or Enter, or a
// double-click) puts the chosen launch back into the launcher, ready for
// Launch; Close (or Esc) leaves everything as it was. `zorpel --again`
// starts the newest one at once.

#include <string_view>

#include "zorpel/forms/layout.h"

namespace zorpel::forms {
class Form;
}
namespace zorpel::ui {
class Program;
}

namespace zorpel::launcher {

inline constexpr std::string_view kRecentForm = "Recent";
inline constexpr std::string_view kNoRecentLaunch = "No Launch Has Been Made From Here Yet.";

const forms::Layout& recent_layout();
void install_recent(forms::Form& form, ui::Program& program);

// F5 in the launcher: the Recent list, or a message when there is none.
void show_recent(ui::Program& program);

// `zorpel --again`, after the start-up: the newest launch put back and
// launched as Launch would. Nothing is launched when there is none, when
// the file cannot be used, or when something of it has gone (one message
// each; the program then stays, with what could be put back).
void launch_again(ui::Program& program);

}  // namespace zorpel::launcher
