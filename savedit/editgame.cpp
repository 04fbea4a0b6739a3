#include "savedit/editgame.h"

namespace zorpel::savedit {

// The Edit Game dialog, black on cyan throughout. Spins are vertical, two rows
// by one column, from 0 to their max with value 0; interval_ms is their
// repeat interval.
const forms::Layout& editgame_layout() {
    using enum forms::ControlKind;
    using enum forms::Border;
    using namespace forms::spec;
    using forms::kInherit;
    using forms::kNoTab;
    using forms::kNotArray;
    static constexpr forms::ControlSpec kControls[] = {
      // name                  kind      parent            row col   h   w caption                           tab flags          border       back      fore      index interval_ms max
        {"lblGameToEdit",      Label,    "",                0, 28,  1, 14, "\x19Game To Edit\x19",           51, 0,             None,   kInherit,        4, kNotArray,   0},  // a down arrow on each side
        {"cmboSavedGames",     ComboBox, "",                1, 23,  1, 25, "",                               52, kDropDownList, None,   kInherit, kInherit, kNotArray,   0},
        {"cmdLoadGame",        Button,   "",                2,  7,  3, 12, "&LOAD ",                          0, 0,             None,   kInherit, kInherit, kNotArray,   0},
        {"Label4",             Label,    "",                2, 26,  1, 13, "Game Version:",                  72, 0,             None,   kInherit, kInherit, kNotArray,   0},
        {"lblGameVersion",     Label,    "",                2, 40,  1,  3, "",                               73, 0,             None,   kInherit, kInherit, kNotArray,   0},
        {"cmdSaveGame",        Button,   "",                2, 52,  3, 12, "&SAVE",                          48, 0,             None,   kInherit, kInherit, kNotArray,   0},
        {"frmOmnipotence",     Frame,    "",                4, 25,  7, 20, "Omnipotence",                    69, 0,             Single, kInherit, kInherit, kNotArray,   0},
        {"chkGodMode",         CheckBox, "frmOmnipotence",  1,  1,  1, 12, "God Mode",                       70, 0,             None,   kInherit, kInherit, kNotArray,   0},
        {"chkNoClipping",      CheckBox, "frmOmnipotence",  3,  1,  1, 15, "No Clipping",                    71, 0,             None,   kInherit, kInherit, kNotArray,   0},
        {"Timer1",             Timer,    "frmOmnipotence",  0,  0,  0,  0, "",                           kNoTab, kDisabled,     None,   kInherit, kInherit, kNotArray, 600},  // god-mode caption colours
        {"cmdGoCrazy",         Button,   "",                6,  7,  3, 12, "&Go Crazy",                      46, 0,             None,   kInherit, kInherit, kNotArray,   0},
        {"cmdExitEdit",        Button,   "",                6, 52,  3, 12, "E&XIT",                          49, 0,             None,   kInherit, kInherit, kNotArray,   0},
        {"Frame1",             Frame,    "",               11,  2,  9, 19, "Keys",                            1, 0,             Single, kInherit,        1, kNotArray,   0},  // blue caption; its boxes are black
        {"chkBlueKey",         CheckBox, "Frame1",          1,  1,  1, 12, "Blue Key",                        2, 0,             None,   kInherit,        0, kNotArray,   0},
        {"chkYellowKey",       CheckBox, "Frame1",          3,  1,  1, 14, "Yellow Key",                      3, 0,             None,   kInherit,        0, kNotArray,   0},
        {"chkRedKey",          CheckBox, "Frame1",          5,  1,  1, 13, "Red Key",                         4, 0,             None,   kInherit,        0, kNotArray,   0},
        {"Frame2",             Frame,    "",               11, 49,  9, 19, "Skeleton Keys",                  29, 0,             Single, kInherit, kInherit, kNotArray,   0},
        {"chkBlueSkeleton",    CheckBox, "Frame2",          1,  1,  1, 12, "Blue Key",                       30, 0,             None,   kInherit, kInherit, kNotArray,   0},
        {"chkYellowSkeleton",  CheckBox, "Frame2",          3,  1,  1, 14, "Yellow Key",                     31, 0,             None,   kInherit, kInherit, kNotArray,   0},
        {"chkRedSkeleton",     CheckBox, "Frame2",          5,  1,  1, 13, "Red Key",                        32, 0,             None,   kInherit, kInherit, kNotArray,   0},
        {"Frame7",             Frame,    "",               12, 24,  8, 22, "Our Hero\xc4\xc4\xc4\xc4 %",     12, 0,             Single, kInherit, kInherit, kNotArray,   0},  // four horizontal lines
        {"Label1",             Label,    "Frame7",          1,  3,  1,  7, "Health",                         13, 0,             None,   kInherit, kInherit, kNotArray,   0},
        {"txtHealth",          TextBox,  "Frame7",          0, 11,  3,  6, "",                               14, 0,             Single, kInherit, kInherit, kNotArray,   0},
        {"spnHealth",          Spin,     "Frame7",          1, 17,  2,  1, "",                               67, 0,             None,   kInherit, kInherit, kNotArray,  50, 255},
        {"Label2",             Label,    "Frame7",          4,  3,  1,  7, "Armor",                          15, 0,             None,   kInherit, kInherit, kNotArray,   0},
        {"txtArmor",           TextBox,  "Frame7",          3, 11,  3,  6, "",                               16, 0,             Single, kInherit, kInherit, kNotArray,   0},
        {"spnArmor",           Spin,     "Frame7",          4, 17,  2,  1, "",                               66, 0,             None,   kInherit, kInherit, kNotArray,  50, 255},
        {"Frame3",             Frame,    "",               21,  1, 20, 21, "Weapons",                         5, 0,             Single, kInherit, kInherit, kNotArray,   0},
        {"chkShotgun",         CheckBox, "Frame3",          2,  0,  1, 12, "Shotgun",                         6, 0,             None,   kInherit, kInherit, kNotArray,   0},
        {"chkSuperShotgun",    CheckBox, "Frame3",          4,  0,  1, 17, "Super Shotgun",                  68, kDisabled,     None,   kInherit, kInherit, kNotArray,   0},  // enabled for DOOM II by the configuration
        {"chkChaingun",        CheckBox, "Frame3",          6,  0,  1, 12, "Chaingun",                        7, 0,             None,   kInherit, kInherit, kNotArray,   0},
        {"chkRktLauncher",     CheckBox, "Frame3",          8,  0,  1, 19, "Rocket Launcher",                 8, 0,             None,   kInherit, kInherit, kNotArray,   0},
        {"chkPlasmaRifle",     CheckBox, "Frame3",         10,  0,  1, 19, "Plasma Rifle",                    9, 0,             None,   kInherit, kInherit, kNotArray,   0},
        {"chkBFG9000",         CheckBox, "Frame3",         12,  0,  1, 12, "BFG 9000",                       10, 0,             None,   kInherit, kInherit, kNotArray,   0},
        {"chkChainsaw",        CheckBox, "Frame3",         14,  0,  1, 16, "Chainsaw",                       11, 0,             None,   kInherit, kInherit, kNotArray,   0},
        {"Frame4",             Frame,    "",               21, 23, 20, 24, "Ammunition",                     33, 0,             Single, kInherit, kInherit, kNotArray,   0},
        {"lblAmmoLeft",        Label,    "Frame4",          1,  9,  1,  4, "Left",                           47, 0,             None,   kInherit, kInherit, kNotArray,   0},
        {"Label3",             Label,    "Frame4",          1, 16,  1,  3, "Max",                            50, 0,             None,   kInherit, kInherit, kNotArray,   0},
        {"lblBulletsRemain",   Label,    "Frame4",          3,  1,  1,  7, "Bullets",                        34, 0,             None,   kInherit, kInherit, kNotArray,   0},
        {"txtBulletsRemain",   TextBox,  "Frame4",          2,  8,  3,  6, "",                               35, 0,             Single, kInherit, kInherit, kNotArray,   0},
        {"spnBulletsLeft",     Spin,     "Frame4",          3, 14,  2,  1, "",                               58, 0,             None,   kInherit, kInherit, kNotArray,  50, 600},
        {"txtBulletsMax",      TextBox,  "Frame4",          2, 15,  3,  6, "",                               36, 0,             Single, kInherit, kInherit, kNotArray,   0},
        {"spnBulletsMax",      Spin,     "Frame4",          3, 21,  2,  1, "",                               65, 0,             None,   kInherit, kInherit, kNotArray,  50, 600},
        {"lblShellsRemain",    Label,    "Frame4",          7,  1,  1,  7, "Shells",                         37, 0,             None,   kInherit, kInherit, kNotArray,   0},
        {"txtShellsRemain",    TextBox,  "Frame4",          6,  8,  3,  6, "",                               38, 0,             Single, kInherit, kInherit, kNotArray,   0},
        {"spnShellsLeft",      Spin,     "Frame4",          7, 14,  2,  1, "",                               64, 0,             None,   kInherit, kInherit, kNotArray,  50, 600},
        {"txtShellsMax",       TextBox,  "Frame4",          6, 15,  3,  6, "",                               39, 0,             Single, kInherit, kInherit, kNotArray,   0},
        {"spnShellsMax",       Spin,     "Frame4",          7, 21,  2,  1, "",                               63, 0,             None,   kInherit, kInherit, kNotArray,  50, 600},
        {"lblRocketsRemain",   Label,    "Frame4",         11,  1,  1,  8, "Rockets",                        40, 0,             None,   kInherit, kInherit, kNotArray,   0},
        {"txtRocketsRemain",   TextBox,  "Frame4",         10,  8,  3,  6, "",                               41, 0,             Single, kInherit, kInherit, kNotArray,   0},
        {"spnRocketsLeft",     Spin,     "Frame4",         11, 14,  2,  1, "",                               62, 0,             None,   kInherit, kInherit, kNotArray,  50, 600},
        {"txtRocketsMax",      TextBox,  "Frame4",         10, 15,  3,  6, "",                               42, 0,             Single, kInherit, kInherit, kNotArray,   0},
        {"spnRocketsMax",      Spin,     "Frame4",         11, 21,  2,  1, "",                               61, 0,             None,   kInherit, kInherit, kNotArray,  50, 600},
        {"lblCellsRemain",     Label,    "Frame4",         15,  1,  1,  8, "Cells",                          43, 0,             None,   kInherit, kInherit, kNotArray,   0},
        {"txtCellsRemain",     TextBox,  "Frame4",         14,  8,  3,  6, "",                               44, 0,             Single, kInherit, kInherit, kNotArray,   0},
        {"spnCellsLeft",       Spin,     "Frame4",         15, 14,  2,  1, "",                               60, 0,             None,   kInherit, kInherit, kNotArray,  50, 600},
        {"txtCellsMax",        TextBox,  "Frame4",         14, 15,  3,  6, "",                               45, 0,             Single, kInherit, kInherit, kNotArray,   0},
        {"spnCellsMax",        Spin,     "Frame4",         15, 21,  2,  1, "",                               59, 0,             None,   kInherit, kInherit, kNotArray,  50, 600},
        {"Frame6",             Frame,    "",               21, 48, 20, 21, "Goodies - Minutes",              17, 0,             Single, kInherit, kInherit, kNotArray,   0},
        {"lblBerserk",         Label,    "Frame6",          1,  1,  1,  8, "Berserk",                        18, 0,             None,   kInherit, kInherit, kNotArray,   0},
        {"txtBerserk",         TextBox,  "Frame6",          0, 13,  3,  4, " ",                              19, 0,             Single, kInherit, kInherit, kNotArray,   0},
        {"spnBerserk",         Spin,     "Frame6",          1, 17,  2,  1, "",                               53, 0,             None,   kInherit, kInherit, kNotArray,  50,  10},
        {"lblRadiationSuit",   Label,    "Frame6",          4,  1,  1, 12, "Radiation Suit",                 20, 0,             None,   kInherit, kInherit, kNotArray,   0},
        {"txtRadiationSuit",   TextBox,  "Frame6",          3, 13,  3,  4, " ",                              21, 0,             Single, kInherit, kInherit, kNotArray,   0},
        {"spnRadiationSuit",   Spin,     "Frame6",          4, 17,  2,  1, "",                               54, 0,             None,   kInherit, kInherit, kNotArray,  50,  10},
        {"lblLightVisor",      Label,    "Frame6",          7,  1,  1, 12, "Light Visor",                    22, 0,             None,   kInherit, kInherit, kNotArray,   0},
        {"txtLightVisor",      TextBox,  "Frame6",          6, 13,  3,  4, " ",                              23, 0,             Single, kInherit, kInherit, kNotArray,   0},
        {"spnLightVisor",      Spin,     "Frame6",          7, 17,  2,  1, "",                               55, 0,             None,   kInherit, kInherit, kNotArray,  50,  10},
        {"lblInvulnerable",    Label,    "Frame6",         10,  1,  1, 12, "Invulnerable",                   24, 0,             None,   kInherit, kInherit, kNotArray,   0},
        {"txtInvulnerability", TextBox,  "Frame6",          9, 13,  3,  4, " ",                              25, 0,             Single, kInherit, kInherit, kNotArray,   0},
        {"spnInvulnerability", Spin,     "Frame6",         10, 17,  2,  1, "",                               56, 0,             None,   kInherit, kInherit, kNotArray,  50,  10},
        {"lblInvisibility",    Label,    "Frame6",         13,  1,  1, 12, "Invisibility",                   26, 0,             None,   kInherit, kInherit, kNotArray,   0},
        {"txtInvisibility",    TextBox,  "Frame6",         12, 13,  3,  4, " ",                              27, 0,             Single, kInherit, kInherit, kNotArray,   0},
        {"spnInvisibility",    Spin,     "Frame6",         13, 17,  2,  1, "",                               57, 0,             None,   kInherit, kInherit, kNotArray,  50,  10},
        {"chkComputerMap",     CheckBox, "Frame6",         16,  1,  1, 17, "Computer Map",                   28, 0,             None,   kInherit, kInherit, kNotArray,   0},
    };
    static constexpr forms::Layout kLayout{
        .form = {"Editgame", forms::FormKind::Dialog, "Edit Game", 2, 3, 44, 72, 3, 0, Single},
        .controls = kControls,
    };
    return kLayout;
}

}  // namespace zorpel::savedit
