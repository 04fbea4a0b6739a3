#pragma once
// The launcher's game switches, one table: each switch's check box, its key
// in the choices file, the option the game receives, and its place in
// GameSwitches, which the program's launch flags and the launch inputs both
// hold. The launcher's handlers, Launch's gathering, the plan, the choices
// file and their restore all read the table, so a new switch is a row here
// and a check box in the launcher's layout.

#include <array>
#include <string_view>

namespace zorpel::launcher {

// The switches as the game takes them: true passes the option.
struct GameSwitches {
    bool NoMonsters = false;
    bool Respawn = false;
    bool Fast = false;
    bool NoMusic = false;
    bool NoSfx = false;
    bool NoMouse = false;
    bool NoJoystick = false;
    bool Turbo = false;
    bool operator==(const GameSwitches&) const = default;
};

struct GameSwitch {
    std::string_view control;      // the launcher's check box
    std::string_view choices_key;  // its line in `_zorpel_.cho`: the check mark, "0" or "1"
    std::string_view option;       // what the game receives, with its leading "-"
    bool GameSwitches::*field;
    bool checked_means_off;  // Music and Effects: checked is the game's default
};

// In the order the options follow each other on the game's command line.
// clang-format off
inline constexpr std::array kGameSwitches{
    GameSwitch{"chkNoMonsters", "nomonsters", "-nomonsters", &GameSwitches::NoMonsters, false},
    GameSwitch{"chkRespawn",    "respawn",    "-respawn",    &GameSwitches::Respawn,    false},
    GameSwitch{"chkFast",       "fast",       "-fast",       &GameSwitches::Fast,       false},
    GameSwitch{"chkMusic",      "music",      "-nomusic",    &GameSwitches::NoMusic,    true},
    GameSwitch{"chkEffects",    "effects",    "-nosfx",      &GameSwitches::NoSfx,      true},
    GameSwitch{"chkNoMouse",    "nomouse",    "-nomouse",    &GameSwitches::NoMouse,    false},
    GameSwitch{"chkNoJoystick", "nojoystick", "-nojoy",      &GameSwitches::NoJoystick, false},
    GameSwitch{"chkTurbo",      "turbo",      "-turbo",      &GameSwitches::Turbo,      false},
};
// clang-format on

// The check mark that stands for the switch, and the switch a mark stands for.
constexpr bool switch_checked(const GameSwitch& s, const GameSwitches& switches) {
    return switches.*s.field != s.checked_means_off;
}
constexpr void set_switch(const GameSwitch& s, GameSwitches& switches, bool checked) {
    switches.*s.field = checked != s.checked_means_off;
}

}  // namespace zorpel::launcher
