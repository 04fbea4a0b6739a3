#pragma once
// Launcher (form Zipcont). The Demo, Load Game and Level frames: their
// handlers, the flags they keep current, and the lists the load fills.

#include <string>
#include <string_view>

namespace zorpel::forms { class Form; }
namespace zorpel::ui { class Program; }

namespace zorpel::launcher {

// Sets every handler of the three frames (Demo, Load Game, Level), except
// the Level frame's Edit check box and Save button, which belong to the
// level tools.
void install_zipcont_options(forms::Form& form, ui::Program& program);

// Load of the launcher: the episode, mission and skill lists and texts by
// game version, with Skill checked; and the saved-game list.
void fill_option_lists(forms::Form& form, ui::Program& program);
void fill_saved_game_list(forms::Form& form, ui::Program& program);

// Heights of the frames that fold.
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

// The checks of the episode and mission boxes when the player leaves them:
// true when the text names a level of that game version. DOOM's episodes
// are 1 to 4 (the fourth is Ultimate DOOM's), its missions 1 to 9; DOOM II
// has maps 1 to 32. "N/A" in DOOM II's episode box always passes.
bool episode_text_ok(std::string_view text, int doom_version);
bool mission_text_ok(std::string_view text, int doom_version);

}  // namespace zorpel::launcher
