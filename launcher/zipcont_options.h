#pragma once
// Launcher (form Zipcont). The Demo, Load Game and Level frames: their
// handlers, the flags they keep current, and the lists the load fills.

#include <string>
#include <string_view>

#include "rules/launcher_texts.h"

namespace zorpel::forms {
class Form;
}
namespace zorpel::ui {
class Program;
}

namespace zorpel::launcher {

// Sets every handler of the three frames (Demo, Load Game, Level), except
// the Level frame's Edit check box and Save button, which belong to the
// level tools.
void install_zipcont_options(forms::Form& form, ui::Program& program);

// Load of the launcher: the episode, mission and skill lists and texts by
// the launch's game (ui::launch_doom_version), with Skill checked.
void fill_option_lists(forms::Form& form, ui::Program& program);
// The episode and mission lists of the launch's game: refilled (texts "1",
// DOOM II's episode "N/A") when they show the other game's, else left alone.
void show_level_lists_of_launch(forms::Form& form, ui::Program& program);
// Load of the launcher: one entry per slot 0-5 from the saved games of the
// chosen add-on (ui::Program::saves_directory), entry 0 selected.
void fill_saved_game_list(forms::Form& form, ui::Program& program);
// The Load Game list follows the add-on a launch would play: when `addon`
// (rules/addon_saves.h, launch_addon) is another archive than the one
// listed, it becomes ui::Program::addon_archive and the list is filled from
// its saves, the chosen slot (or no slot) kept.
void follow_chosen_addon(forms::Form& form, ui::Program& program, const std::string& addon);

// The recordings of the chosen add-on (ui::Program::addon_archive), which
// the game scripts keep in its own directory: whether `file` ("TAKE1.LMP",
// any case) is one of them, and the newest one's name without ".LMP" ("" for
// none, and for the plain game).
bool addon_recording_exists(const ui::Program& program, std::string_view file);
std::string newest_addon_recording(const ui::Program& program);

// Heights of the frames that fold. An expanded frame is drawn over the
// frames below it.
inline constexpr int kLevelRowsCollapsed = 8;
inline constexpr int kLevelRowsExpanded = 16;
inline constexpr int kDemoRowsCollapsed = 8;
inline constexpr int kDemoRowsExpanded = 11;

// A saved-game slot with no game in it, and the Load Game box's text while
// no slot is chosen.
inline constexpr std::string_view kEmptySlotText = "         [EMPTY]        ";
inline constexpr std::string_view kNoSlotText = "         [none]";

inline constexpr std::string_view kNoSuchEpisode = "Hey, ain't no such episode!";
inline constexpr std::string_view kNoSuchMission = "Hey, ain't no such mission!";
inline constexpr std::string_view kSkillRange = "1 - 5, Please.";
inline constexpr std::string_view kNeedDemoFilename = "Need Demo Filename.";

}  // namespace zorpel::launcher
