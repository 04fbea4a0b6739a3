#pragma once
// Form Levels: every level of the WAD the launcher shows, in a list of
// "MAP05 The Courtyard" entries, and the chosen level's map beside it;
// opened from the launcher with F2. Warp (or Enter, or a double-click)
// makes the chosen level the warp target.

#include <string_view>

#include "zorpel/forms/layout.h"

namespace zorpel::forms {
class Form;
}
namespace zorpel::ui {
class Program;
}

namespace zorpel::launcher {

inline constexpr std::string_view kLevelsForm = "Levels";
inline constexpr std::string_view kPickAWadFirst = "Pick A WAD First.";

const forms::Layout& levels_layout();
void install_levels(forms::Form& form, ui::Program& program);

// F2 in the launcher: the level list of the WAD the launcher shows (the WAD
// label's, or the first collected WAD's), or a message when there is none.
void show_levels(ui::Program& program);

}  // namespace zorpel::launcher
