#pragma once
// The launch's game as the launcher's choices stand now: the level kinds read
// for its WADs (Program::wad_levels) and Configure's game, through
// launcher::launch_game. Forms other than the launcher (Edit Game,
// Configure) ask here.

#include <optional>
#include <string_view>
#include <vector>

#include "rules/launch_game.h"

namespace zorpel::forms {
class Form;
}

namespace zorpel::ui {

class Program;

// What was read for `member` of `archive` (names as shown; case ignored).
std::optional<launcher::WadLevels> known_wad_levels(const Program& program,
                                                    std::string_view archive,
                                                    std::string_view member);
void remember_wad_levels(Program& program, std::string_view archive, std::string_view member,
                         const launcher::WadLevels& levels);

// The level kinds of the launcher's WADs, as LaunchInputs::wad_levels takes
// them: the single WAD's, or one for each entry of the multi-WAD list.
std::vector<std::optional<launcher::WadLevels>> chosen_wad_levels(const Program& program,
                                                                  forms::Form& launcher);

// 1 DOOM or 2 DOOM II: the game Launch would start now (Configure's game
// while WADs of both games are chosen, which Launch refuses).
int launch_doom_version(Program& program);

// Edit Game's Super Shotgun is usable while the launch's game is DOOM II:
// called whenever the choices may have changed (every repaint of the
// launcher, Configure's OK, the configuration loaded, Edit Game's load).
void show_launch_game(Program& program);

}  // namespace zorpel::ui
