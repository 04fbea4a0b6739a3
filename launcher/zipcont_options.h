#pragma once
// Launcher (form Zipcont). The Demo, Load Game and Level frames: their handlers and the lists the load fills.

namespace zorpel::forms { class Form; }
namespace zorpel::ui { class Program; }

namespace zorpel::launcher {

void install_zipcont_options(forms::Form& form, ui::Program& program);

}  // namespace zorpel::launcher

namespace zorpel::launcher {

// Load of the launcher: the episode, mission and skill lists and texts by
// game version, with Skill checked; and the saved-game list.
void fill_option_lists(forms::Form& form, ui::Program& program);
void fill_saved_game_list(forms::Form& form, ui::Program& program);

}  // namespace zorpel::launcher
