#include "config/config_form.h"

namespace zorpel::config {

// The Configure dialog: paths, game version, default skill, sound and monster
// switches, tools and the DOS screen line count.
const forms::Layout& config_layout() {
    using enum forms::ControlKind;
    using enum forms::Border;
    using namespace forms::spec;
    using forms::kInherit;
    using forms::kNoTab;
    static constexpr forms::ControlSpec kControls[] = {
      // name               kind          parent            row col   h   w caption                  tab flags     border       back     fore
        {"lblDoomPath",     Label,        "",                2,  3,  1, 10, "Doom Path:",             0, 0,        None,   kInherit, kInherit},
        {"txtDoomPath",     TextBox,      "",                1, 13,  3, 34, "",                       1, 0,        Single, kInherit, kInherit},
        {"lblWadPath",      Label,        "",                5,  3,  1, 10, "Wad Path:",              2, 0,        None,   kInherit, kInherit},
        {"txtWadPath",      TextBox,      "",                4, 13,  3, 34, "",                       3, 0,        Single, kInherit, kInherit},
        {"frmSkillLevel",   Frame,        "",               12,  1, 14, 28, "Skill Level",            4, 0,        Single, kInherit, kInherit},
        {"optSkill_1",      OptionButton, "frmSkillLevel",   2,  1,  1, 24, "I'm Too Young To Die.",  5, 0,        None,   kInherit, kInherit},
        {"optSkill_2",      OptionButton, "frmSkillLevel",   4,  1,  1, 23, "Hey, Not Too Rough",     6, 0,        None,   kInherit, kInherit},
        {"optSkill_3",      OptionButton, "frmSkillLevel",   6,  1,  1, 20, "Hurt Me Plenty",         7, kChecked, None,   kInherit, kInherit},
        {"optSkill_4",      OptionButton, "frmSkillLevel",   8,  1,  1, 20, "Ultra-Violence",         8, 0,        None,   kInherit, kInherit},
        {"optSkill_5",      OptionButton, "frmSkillLevel",  10,  1,  1, 15, "Nightmare!",             9, 0,        None,   kInherit, kInherit},
        {"Frame2",          Frame,        "",               12, 31, 14, 25, "Effects, etc.",         10, 0,        Single, kInherit, kInherit},
        {"chkNoMusic",      CheckBox,     "Frame2",          1,  1,  1, 12, "No Music",              11, 0,        None,   kInherit, kInherit},
        {"chkNoEffects",    CheckBox,     "Frame2",          3,  1,  1, 20, "No Sound Effects",      12, 0,        None,   kInherit, kInherit},
        {"chkNoMonsters",   CheckBox,     "Frame2",          5,  1,  1, 16, "No Monsters",           13, 0,        None,   kInherit, kInherit},
        {"chkRespawn",      CheckBox,     "Frame2",          7,  1,  1, 12, "Respawn",               14, 0,        None,   kInherit, kInherit},
        {"chkAutoWarp",     CheckBox,     "Frame2",          9,  1,  1, 14, "Auto Warp",             19, 0,        None,   kInherit, kInherit},
        {"chkMultiWad",     CheckBox,     "Frame2",         11,  1,  1, 17, "Multiple Wads",         28, 0,        None,   kInherit, kInherit},
        {"Frame1",          Frame,        "",               27, 42,  8, 14, "DOS Screen",            15, 0,        Single, kInherit, kInherit},
        {"optscr25",        OptionButton, "Frame1",          1,  0,  1, 12, "25 lines",              16, 0,        None,   kInherit, kInherit},
        {"optscr43",        OptionButton, "Frame1",          3,  0,  1, 12, "43 lines",              17, 0,        None,   kInherit, kInherit},
        {"optscr50",        OptionButton, "Frame1",          5,  0,  1, 12, "50 lines",              18, kChecked, None,   kInherit, kInherit},
        {"Frame3",          Frame,        "",               36,  1,  5, 55, "",                      20, 0,        Single, kInherit, kInherit},
        {"cmdSaveConfig",   Button,       "Frame3",          0, 15,  3, 10, "&Save ",                21, 0,        None,   kInherit, kInherit},
        {"cmdOKConfig",     Button,       "Frame3",          0, 41,  3, 10, "&OK",                   22, 0,        None,   kInherit, kInherit},
        {"Frame5",          Frame,        "",               27,  1,  8, 41, "Tools",                 23, 0,        Single, kInherit, kInherit},
        {"Label1",          Label,        "Frame5",          1,  1,  1, 11, "Alt. Viewer",           24, 0,        None,   kInherit, kInherit},
        {"txtViewer",       TextBox,      "Frame5",          0, 12,  3, 27, "",                      25, 0,        Single, kInherit, kInherit},
        {"lblMapEditor",    Label,        "Frame5",          4,  1,  1, 11, "Map Editor",            26, 0,        None,   kInherit, kInherit},
        {"txtMapEditor",    TextBox,      "Frame5",          3, 12,  3, 27, "",                      27, 0,        Single, kInherit, kInherit},
        {"cmdConfigMenu",   Button,       "Frame3",          0,  2,  3, 10, "&Menu...",              29, 0,        None,   kInherit, kInherit},
        {"frmDoomVersion",  Frame,        "",                8,  6,  3, 46, "",                      30, 0,        Single, kInherit, kInherit},
        {"Label2",          Label,        "frmDoomVersion",  0,  1,  1, 13, "Doom Version:",         31, 0,        None,   kInherit, kInherit},
        {"optDoomVersion1", OptionButton, "frmDoomVersion",  0, 17,  1, 11, "DOOM",                  32, kChecked, None,   kInherit, kInherit},
        {"optDoomVersion2", OptionButton, "frmDoomVersion",  0, 31,  1, 12, "DOOM II",               33, 0,        None,   kInherit, kInherit},
        {"frmConfigSaved",  Frame,        "",               18, 13,  5, 33, "",                      34, kHidden,  Single,        4,        7},  // shown for a second after Save
        {"Label3",          Label,        "frmConfigSaved",  1,  5,  1, 20, "Configuration Saved.",  35, 0,        None,          4,        7},
        {"cmdCancel",       Button,       "Frame3",          0, 28,  3, 10, "&Cancel",               36, kCancel,  None,   kInherit, kInherit},
    };
    static constexpr forms::Layout kLayout{
        .form = {"Config", forms::FormKind::Dialog, "Configure ZORPEL", 3, 9, 44, 59, 3, 0, Single},
        .controls = kControls,
    };
    return kLayout;
}

}  // namespace zorpel::config
