/*
 * Lays out and runs a dialog that edits the player's values in saved games. One table ties each
 * text box or check box to a member of PlayerStatus, and loading, saving, Go Crazy and the input
 * rules all walk that table. LOAD reads the chosen slot's file into a kept block and shows the
 * values decoded from it; SAVE reads the boxes back, combines them with that block and writes the
 * result to the slot chosen at that moment. The handlers share one EditState, so a LOAD has to
 * come before a SAVE, and a finished SAVE calls for a new LOAD. install_editgame has to connect
 * the handlers before the form is loaded, since the load event fills the list of slots.
 */
#include "savedit/editgame.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "rules/number_text.h"
#include "rules/savegame.h"
#include "ui/form_names.h"
#include "ui/infobox.h"
#include "ui/launch_game_view.h"
#include "ui/program.h"
#include "zorpel/dos/names.h"
#include "zorpel/forms/application.h"
#include "zorpel/forms/form.h"
#include "zorpel/forms/spin.h"

namespace zorpel::savedit {

// The Edit Game dialog, black on cyan throughout. Spins are vertical, two rows
// by one column, from 0 to their max with value 0; interval_ms is their
// repeat interval.
const forms::Layout& editgame_layout() {
    using namespace forms::layout_words;
    // clang-format off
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
    // clang-format on
    static constexpr forms::Layout kLayout{
        .form = {"Editgame", forms::FormKind::Dialog, kEditGameCaption, 2, 3, 44, 72, 3, 0, Single},
        .controls = kControls,
    };
    // Both tables are static constexpr, so the returned reference stays valid for the whole run.
    // The control names are the keys by which editgame_fields and the handlers look the controls
    // up, so a renamed control has to be renamed there too.
    return kLayout;
}

// ---------------------------------------------------------------------------
// The player fields

namespace {
// Foreground colour numbers of the kind the layout's fore column uses. A key's box takes its own
// colour while ticked and black otherwise.
constexpr int kBlack = 0, kBlue = 1, kRed = 4, kYellow = 14;
}  // namespace

// A row with .number stands for a text box and needs a .spin as well; a row with .flag stands for
// a check box and has no spin. Code that walks the table tells them apart by .number alone. An
// empty .crazy makes Go Crazy pass the row over, as it does both cheats, while "0" is a real value
// that it writes. The event handlers keep references to these rows, so the table has to stay
// static.
std::span<const EditField> editgame_fields() {
    using enum FieldKind;
    using enum SpinFollows;
    using S = PlayerStatus;
    // clang-format off
    static constexpr EditField kFields[] = {
        {.kind = Number, .control = "txtHealth",          .number = &S::health,          .crazy = "199", .spin = "spnHealth",          .cap = 199},
        {.kind = Number, .control = "txtArmor",           .number = &S::armor,           .crazy = "999", .spin = "spnArmor",           .cap = 999},
        {.kind = Cheat,  .control = "chkGodMode",         .flag = &S::god_mode},
        {.kind = Cheat,  .control = "chkNoClipping",      .flag = &S::no_clipping},
        {.kind = Key,    .control = "chkBlueKey",         .flag = &S::blue_key,          .crazy = "1",   .colour = kBlue},
        {.kind = Key,    .control = "chkYellowKey",       .flag = &S::yellow_key,        .crazy = "1",   .colour = kYellow},
        {.kind = Key,    .control = "chkRedKey",          .flag = &S::red_key,           .crazy = "1",   .colour = kRed},
        {.kind = Key,    .control = "chkBlueSkeleton",    .flag = &S::blue_skeleton,     .crazy = "1",   .colour = kBlue},
        {.kind = Key,    .control = "chkYellowSkeleton",  .flag = &S::yellow_skeleton,   .crazy = "1",   .colour = kYellow},
        {.kind = Key,    .control = "chkRedSkeleton",     .flag = &S::red_skeleton,      .crazy = "1",   .colour = kRed},
        {.kind = Flag,   .control = "chkShotgun",         .flag = &S::shotgun,           .crazy = "1"},
        {.kind = Flag,   .control = "chkChaingun",        .flag = &S::chaingun,          .crazy = "1"},
        {.kind = Flag,   .control = "chkRktLauncher",     .flag = &S::rocket_launcher,   .crazy = "1"},
        {.kind = Flag,   .control = "chkPlasmaRifle",     .flag = &S::plasma_rifle,      .crazy = "1"},
        {.kind = Flag,   .control = "chkBFG9000",         .flag = &S::bfg9000,           .crazy = "1"},
        {.kind = Flag,   .control = "chkChainsaw",        .flag = &S::chainsaw,          .crazy = "1"},
        {.kind = Flag,   .control = "chkSuperShotgun",    .flag = &S::super_shotgun,     .crazy = "1",   .doom2_only = true},
        {.kind = Time,   .control = "txtInvulnerability", .number = &S::invulnerability, .crazy = "5",   .spin = "spnInvulnerability", .follows = Changing},
        {.kind = Time,   .control = "txtBerserk",         .number = &S::berserk,         .crazy = "5",   .spin = "spnBerserk"},
        {.kind = Time,   .control = "txtInvisibility",    .number = &S::invisibility,    .crazy = "0",   .spin = "spnInvisibility",    .follows = Changing},
        {.kind = Time,   .control = "txtRadiationSuit",   .number = &S::radiation_suit,  .crazy = "5",   .spin = "spnRadiationSuit"},
        {.kind = Time,   .control = "txtLightVisor",      .number = &S::light_visor,     .crazy = "5",   .spin = "spnLightVisor",      .follows = Changing},
        {.kind = Flag,   .control = "chkComputerMap",     .flag = &S::computer_map,      .crazy = "1"},
        {.kind = Ammo,   .control = "txtBulletsRemain",   .number = &S::bullets,         .crazy = "600", .spin = "spnBulletsLeft",     .follows = LeavingBullets},
        {.kind = Ammo,   .control = "txtBulletsMax",      .number = &S::bullets_max,     .crazy = "600", .spin = "spnBulletsMax",      .follows = LeavingBullets},
        {.kind = Ammo,   .control = "txtShellsRemain",    .number = &S::shells,          .crazy = "600", .spin = "spnShellsLeft"},
        {.kind = Ammo,   .control = "txtShellsMax",       .number = &S::shells_max,      .crazy = "600", .spin = "spnShellsMax"},
        {.kind = Ammo,   .control = "txtRocketsRemain",   .number = &S::rockets,         .crazy = "600", .spin = "spnRocketsLeft"},
        {.kind = Ammo,   .control = "txtRocketsMax",      .number = &S::rockets_max,     .crazy = "600", .spin = "spnRocketsMax"},
        {.kind = Ammo,   .control = "txtCellsRemain",     .number = &S::cells,           .crazy = "600", .spin = "spnCellsLeft"},
        {.kind = Ammo,   .control = "txtCellsMax",        .number = &S::cells_max,       .crazy = "600", .spin = "spnCellsMax"},
    };
    // clang-format on
    return kFields;
}

// ---------------------------------------------------------------------------
// Handlers

namespace {

using forms::Form;

// Only the text shown for a slot without a file. Whether a slot is empty is decided by slot_files,
// not by comparing with this string.
constexpr std::string_view kEmptySlot = "       [EMPTY]        ";
// The same text as the layout's first caption. The arrow stands in a literal of its own because a
// hex escape takes in every hex digit that follows it.
constexpr std::string_view kCaptionIdle =
    "\x19"
    "Game To Edit"
    "\x19";
// Shown from the moment LOAD is pressed; a completed SAVE or the listing of another add-on's saves
// brings the idle caption back.
constexpr std::string_view kCaptionEditing =
    "\x19"
    " EDITING "
    "\x19";

// What the dialog keeps while the program runs.
struct EditState {
    // Indexed by slot number, which is also the index in cmboSavedGames. The two must stay in
    // step, for a selection is turned into a file by its index alone.
    std::array<std::string, kSlotCount> slot_files;  // bare host names; "" = no file
    // Where the start-up listing found them: LOAD and SAVE go there even
    // when another dialog has made some other directory current since.
    std::filesystem::path directory;
    std::string addon;  // the archive whose saves they are ("" for the plain game)
    // Set when a listing finds at least one file and again after a SAVE, and cleared by a LOAD
    // whose file could be read. With no files listed it stays false, so SAVE passes this test and
    // stops at the slot check with "No Game Selected" instead.
    bool NoGameLoaded = false;
    SavedGame loaded;      // the block of the last LOAD (Layout::None before any)
    // Changes together with loaded: -1 goes with an empty SavedGame, a slot number with the block
    // read from that slot.
    int loaded_slot = -1;  // the slot that block came from
    int god_colour = 0;    // Timer1's caption colour counter
};

double value_of(Form& form, std::string_view box) {
    return numeric_value(form.text_box(box).text());
}

// The rounded value of a text as a spin takes it: kept inside 16 bits, which
// the spin then clamps into its own range.
int spin_value_of(std::string_view text) {
    // Clamping happens while the value is still a long long, so a huge number cannot overflow the
    // cast to int. Halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4. A text of 999
    // passes through unchanged, and it is the armor spin's own maximum that brings it down to 255.
    return static_cast<int>(
        std::clamp<long long>(round_half_even(numeric_value(text)), -32768, 32767));
}

// Only for rows that have a text box, since the others name no spin to look up.
void set_spin_from_box(Form& form, const EditField& field) {
    form.spin(field.spin).set_value(spin_value_of(form.text_box(field.control).text()));
}

void set_check(Form& form, std::string_view box, bool ticked) {
    form.check_box(box).set_value(ticked ? 1 : 0);
}

// Used by LOAD, Go Crazy and a click alike. It reads the box's present value, so it has to run
// after the tick has been set.
void colour_key(Form& form, const EditField& key) {
    auto& box = form.check_box(key.control);
    box.set_fore_color(box.value() == 1 ? key.colour : kBlack);
}

// Also tells which member pointer may be followed: number when this is true, flag when it is
// false. Following the other one would dereference a null member pointer.
bool has_box(const EditField& field) {
    return field.number != nullptr;
}

// Bullets left may not exceed their maximum: the left box takes the max box's text.
void check_bullets(Form& form) {
    // The values are compared as numbers, not as texts, so that 1000 counts as more than 200. With
    // 400 left and a maximum of 200 the left box becomes "200"; equal values are left alone.
    if (value_of(form, "txtBulletsMax") < value_of(form, "txtBulletsRemain"))
        form.text_box("txtBulletsRemain").set_text(form.text_box("txtBulletsMax").text());
}

// Waits one second of the application's clock. Input that arrives meanwhile
// is held, as the keyboard buffer would hold it, and handled afterwards.
void wait_one_second(forms::Application& app, Form& form) {
    using namespace std::chrono;
    // The deadline is taken from the application's clock rather than the system's, so that a clock
    // supplied by the application also governs the wait.
    const auto until = app.clock().now() + seconds(1);
    std::vector<terminal::InputEvent> held;
    // Counts reads in a row during which the clock stood still. One step of the clock sets it back
    // to 0, while 64 reads without a step end the loop.
    int still = 0;  // a clock that never moves ends the wait
    while (app.clock().now() <= until && !app.quitting() && still < 64) {
        const auto before = app.clock().now();
        // Rounded up and lengthened by one millisecond so that a read that times out ends past the
        // deadline. With 0.4 ms left, ceil gives 1 and the read waits up to 2 ms; rounding down
        // would give 0 and make the loop spin.
        const auto left = ceil<milliseconds>(until - before) + milliseconds(1);
        // Events are taken straight from the driver and only stored, so a key pressed during the
        // wait reaches no handler yet. An early event just leads to another read for the time that
        // remains.
        if (auto event = app.driver().read(left)) held.push_back(*event);
        still = app.clock().now() == before ? still + 1 : 0;
    }
    for (const terminal::InputEvent& event : held) {
        // Tested before each event because the one dispatched just before may have unloaded the
        // form or ended the program; the remaining input is then dropped.
        if (!form.loaded() || app.quitting()) break;
        // Handlers run from here while the caller is still in the middle of its work, so a caller
        // must expect the dialog to have changed when the wait returns.
        app.dispatch(event);
    }
}

// --- start-up listing

void list_saved_games_into(Form& form, ui::Program& program, EditState& state) {
    // Fills the list with one placeholder for each slot first, so that the index of an entry
    // equals its slot number from the start, however many files are found.
    auto& list = form.combo_box("cmboSavedGames");
    list.clear();
    for (int slot = 0; slot < kSlotCount; ++slot) list.add_item(kEmptySlot);
    program.app.set_display_setting(forms::display::kShadow, 1);
    // The saves of the add-on the launcher has chosen, and the title says whose.
    state.directory = program.saves_directory();
    // Remembered so that show_edit_game can tell whether the list still belongs to the add-on now
    // chosen.
    state.addon = program.addon_archive;
    form.set_caption(editgame_caption(state.addon));
    bool found = false;
    // Without a directory there is nothing to list, and all entries keep the empty-slot text.
    if (!state.directory.empty()) {
        // Slots 6-9 have no entry; a file that cannot be read is left out,
        // as in the launcher's list; a later file of the same slot stands for it.
        for (const auto& file : list_saved_games(state.directory).files) {
            if (file.slot >= kSlotCount || !file.error.empty()) continue;
            // Removing and adding at the same index swaps the text in place. The entries after it
            // keep their positions, and so their slot numbers.
            list.remove_item(file.slot);
            list.add_item(file.description, file.slot);
            // Stored without the directory, which LOAD and SAVE put in front of it. A name here is
            // also what marks the slot as filled.
            state.slot_files[static_cast<std::size_t>(file.slot)] = file.file_name;
            found = true;
        }
    }
    // Files are on offer but none has been read yet, so SAVE has to be refused until a LOAD
    // succeeds.
    if (found) state.NoGameLoaded = true;
    // There is always an entry 0 to select, even if it is an empty slot, in which case LOAD and
    // SAVE find no file for it.
    list.set_list_index(0);
}

// Another add-on's saves: the slots of the one listed before are
// forgotten, with any game loaded from them.
void list_afresh(Form& form, ui::Program& program, EditState& state) {
    // The colour counter belongs to the running Timer1 and not to the saves, so it is carried over
    // the reset and the colours go on from where they were.
    const int god_colour = state.god_colour;
    // The listing only fills in the slots for which it finds a file. Without this reset, a slot
    // that is empty for the new add-on would still point to a file name of the old one.
    state = EditState{};
    state.god_colour = god_colour;
    form.label("lblGameToEdit").set_caption(kCaptionIdle);
    list_saved_games_into(form, program, state);
}

// The selected slot, or -1 when none is selected or it holds no file.
int selected_slot(Form& form, const EditState& state) {
    const int index = form.combo_box("cmboSavedGames").list_index();
    // The index is checked before it is used on slot_files, since an unselected list gives a
    // negative one.
    if (index < 0 || index >= kSlotCount) return -1;
    return state.slot_files[static_cast<std::size_t>(index)].empty() ? -1 : index;
}

// --- LOAD

// In the order of editgame_fields: the texts that go before their spins and
// the check boxes, then the spins, then the ammunition texts, which so keep
// the file's values whatever their spins' events wrote.
void show_status(Form& form, const SavedGame& game, const PlayerStatus& s) {
    // Time fields are shown in minutes and all others as the number itself. The ammunition boxes
    // use the same conversion in the last pass.
    auto text_of = [&s](const EditField& field) {
        const std::int16_t value = s.*field.number;
        return field.kind == FieldKind::Time ? minutes_text(value) : number_text(value);
    };
    // Runs after load_game has set its own version caption, so for this layout "1.2" replaces
    // whatever version_label gave.
    if (game.layout == Layout::V12) form.label("lblGameVersion").set_caption("1.2");
    for (const EditField& field : editgame_fields()) {
        if (field.kind == FieldKind::Ammo) continue;
        if (has_box(field)) {
            form.text_box(field.control).set_text(text_of(field));
            continue;
        }
        // When the cheats could not be told from the file, both boxes keep their present state
        // instead of showing a false "off".
        if (field.kind == FieldKind::Cheat && !s.cheats_known) continue;
        // Only the V16 layout sets the Super Shotgun's box; for other layouts its tick is left as
        // it was.
        if (field.doom2_only && game.layout != Layout::V16) continue;
        set_check(form, field.control, s.*field.flag);
        if (field.kind == FieldKind::Key) colour_key(form, field);
    }
    // Timer1 has to follow the loaded flag, or the caption's colours would keep changing with god
    // mode off, or stand still with it on.
    if (s.cheats_known) form.timer("Timer1").set_enabled(s.god_mode);
    for (const EditField& field : editgame_fields()) {
        if (!has_box(field)) continue;
        const std::int16_t value = s.*field.number;
        // A spin holds whole numbers, so a time goes in as whole minutes, while its text box was
        // given minutes_text of the same value.
        form.spin(field.spin)
            .set_value(field.kind == FieldKind::Time ? whole_minutes(value) : value);
    }
    for (const EditField& field : editgame_fields())
        if (field.kind == FieldKind::Ammo) form.text_box(field.control).set_text(text_of(field));
}

void load_game(Form& form, ui::Program& program, EditState& state) {
    forms::Application& app = program.app;
    form.label("lblGameToEdit").set_caption(kCaptionEditing);
    // The slot is taken from the list at the time of the click. An empty slot ends here, and a
    // game loaded earlier stays loaded.
    const int slot = selected_slot(form, state);
    if (slot < 0) {
        app.msg_box("There Is No Saved Game In That Position");
        return;
    }
    const std::string& file = state.slot_files[static_cast<std::size_t>(slot)];
    const std::string name = dos::to_upper_ascii(file);  // the DOS name, as the player sees it
    // The file is opened under the name found by the listing, not the upper-case one, because on a
    // host that tells case apart that name might not exist.
    ReadResult read = read_saved_game(state.directory / file);
    if (!read.ok) {
        app.msg_box(
            read.error + std::string(forms::msgbox::kLineBreak) + "Can't open specified file",
            forms::msgbox::kOkOnly, "OpenFile");
        app.msg_box("trying to open: " + name, forms::msgbox::kOkOnly, "OpenFile");
        app.msg_box("Big Failure getting " + name);
        // Nothing of the old block may be written over any file now.
        state.loaded = SavedGame{};
        // Kept in step with the emptied block, so that it never names a slot whose contents are no
        // longer held.
        state.loaded_slot = -1;
        return;
    }
    // This has to come before the move below, which takes read.game away. An empty label leaves
    // the caption as it was.
    if (auto label = version_label(read.game.version_digit); !label.empty())
        form.label("lblGameVersion").set_caption(label);
    state.loaded = std::move(read.game);
    state.loaded_slot = slot;
    // If the block cannot be decoded, the controls keep their earlier values. The block is stored
    // all the same, and SAVE then depends on encode_status to refuse it.
    if (auto status = decode_status(state.loaded)) show_status(form, state.loaded, *status);
    state.NoGameLoaded = false;
}

// --- SAVE

// What SAVE writes: the text boxes and check boxes, never the spins. The
// super shotgun is read always; the 1.2 layout has no place for it.
PlayerStatus status_from_dialog(Form& form) {
    // Only members named in the table are set from the dialog; the others keep the defaults of
    // PlayerStatus.
    PlayerStatus s;
    for (const EditField& field : editgame_fields()) {
        if (!has_box(field)) {
            // Only the value 1 counts as ticked, the same test that colour_key and the god mode
            // click use.
            s.*field.flag = form.check_box(field.control).value() == 1;
            continue;
        }
        const std::string& text = form.text_box(field.control).text();
        // Time boxes hold minutes, so they need a conversion of their own, the counterpart of
        // minutes_text in show_status.
        s.*field.number = field.kind == FieldKind::Time ? stored_time_from_text(text)
                                                        : stored_number_from_text(text);
    }
    return s;
}

void save_game(Form& form, ui::Program& program, EditState& state) {
    forms::Application& app = program.app;
    // The checks run in order: a game must be loaded, the selected slot must hold a file, and the
    // block must be one that can be encoded. Each of them returns before anything is written.
    if (state.NoGameLoaded) {
        app.msg_box("No Game Loaded");
        return;
    }
    const int slot = selected_slot(form, state);
    if (slot < 0) {
        app.bell();
        app.msg_box("No Game Selected");
        return;
    }
    // A failed read, or a version the editor does not know, left nothing
    // that could be written: say so rather than report a save.
    const auto encoded = encode_status(state.loaded, status_from_dialog(form));
    if (!encoded) {
        app.msg_box("No Game Loaded");
        return;
    }
    const std::string& file = state.slot_files[static_cast<std::size_t>(slot)];
    const std::string name = dos::to_upper_ascii(file);  // the DOS name, as the player sees it
    // Here loaded_slot is used as an index, so this relies on encode_status having returned
    // nothing for the empty block that goes with -1.
    if (slot != state.loaded_slot) {
        const std::string from =
            dos::to_upper_ascii(state.slot_files[static_cast<std::size_t>(state.loaded_slot)]);
        const std::string question =
            "Replace the saved game in " + name + " with the game loaded from " + from + "?";
        // Any answer but Yes leaves the file untouched and the game still loaded, so another slot
        // can be chosen.
        if (app.msg_box(question, forms::msgbox::kYesNo) != forms::msgbox::kYes) return;
    }
    // The result is written to the directory of the listing, under the name of the slot selected
    // now, which may differ from the one that was loaded.
    const WriteResult written = write_saved_game(state.directory / file, *encoded);
    if (!written.ok) {
        // The file is as it was and the game stays loaded: the player may retry.
        app.bell();
        app.msg_box(written.error + std::string(forms::msgbox::kLineBreak) + "Can't save " + name);
        return;
    }
    if (slot != state.loaded_slot) {
        // The file now holds the loaded game, description and all.
        auto& list = form.combo_box("cmboSavedGames");
        // The block starts with the description, so its first kDescriptionSize bytes are the
        // entry's new text. It is set in place, which keeps index and slot number equal.
        list.set_list(slot, encoded->block.substr(0, kDescriptionSize));
    }
    // The box stays up for the one-second wait, and input typed meanwhile is handled before it is
    // hidden.
    dialogs::show_wait_box(app, name + " Saved");
    wait_one_second(app, form);
    dialogs::hide_wait_box(app);
    // From here on a further SAVE is refused until another LOAD, although the block itself is
    // still held.
    state.NoGameLoaded = true;
    form.label("lblGameToEdit").set_caption(kCaptionIdle);
}

// --- Go Crazy

void go_crazy(Form& form, ui::Program& program) {
    // Changes only the dialog's controls, so it works without a loaded game, and nothing reaches a
    // file until SAVE. Both bullet rows get 600, so the rule that bullets left may not exceed the
    // maximum holds at the end.
    for (const EditField& field : editgame_fields()) {
        if (field.crazy.empty()) continue;
        if (has_box(field)) {
            form.text_box(field.control).set_text(field.crazy);
            continue;
        }
        // Asks which game the launcher is set to, not the layout of the loaded file, so the tick
        // can be set before any LOAD.
        if (field.doom2_only && ui::launch_doom_version(program) != 2) continue;
        set_check(form, field.control, true);
        if (field.kind == FieldKind::Key) colour_key(form, field);
    }
}

// --- God mode colours

// 0 -> 2 -> 4 -> 6 ... -> 14 -> 0: the even colours, skipping none but 3.
int next_god_colour(int counter) {
    // The counter starts at 0 and so stays even: 12 becomes 13 and returns 14, while 14 becomes
    // 15, which is above the limit and returns 0.
    ++counter;
    if (counter == 3) return 4;
    if (counter > 14) return 0;
    return counter + 1;
}

// --- typing and leaving the boxes

void install_box_rules(Form& form) {
    for (const EditField& field : editgame_fields()) {
        if (!has_box(field)) continue;
        auto& box = form.text_box(field.control);
        // This box alone also brings its spin up to date on each key press, with the text as it
        // stood before the key.
        const bool berserk = field.control == "txtBerserk";
        box.on_key_press = [&form, &box, &field, berserk](int& key) {
            if (berserk) set_spin_from_box(form, field);  // the text from before this key
            // Backspace is let through before the length test; otherwise a full box of three
            // digits could not be corrected.
            if (key == '\b') return;
            // Setting key to 0 swallows it. With "199" in the box a further 5 is refused, as are
            // letters, signs and decimal points. This limits typing only; texts set by LOAD, the
            // spins or Go Crazy do not pass through here.
            if (key < '0' || key > '9' || box.text().size() >= 3) key = 0;
        };
        switch (field.follows) {
            case SpinFollows::Changing:
                // The spin is set again at every change of the text, so it does not wait for the
                // box to lose focus.
                box.on_change = [&form, &field] { set_spin_from_box(form, field); };
                break;
            case SpinFollows::LeavingBullets:
                // Bullets left are corrected first, so that when the left box is the one being
                // left, its spin takes the corrected text and not the excessive one.
                box.on_lost_focus = [&form, &field] {
                    check_bullets(form);
                    set_spin_from_box(form, field);
                };
                // Leaving either bullet spin repeats the check, since stepping the maximum down
                // can bring it below the bullets left.
                form.spin(field.spin).on_lost_focus = [&form] { check_bullets(form); };
                break;
            case SpinFollows::Leaving:
                // A cap of 0 means that there is none. For health, 250 becomes "199" before the
                // spin is set; the cap applies when the box loses focus, so a higher value from a
                // file stands until then.
                box.on_lost_focus = [&form, &box, &field] {
                    if (field.cap != 0 && numeric_value(box.text()) >= field.cap)
                        box.set_text(std::to_string(field.cap));
                    set_spin_from_box(form, field);
                };
                break;
        }
    }
}

void install_spin_events(Form& form, forms::Application& app) {
    for (const EditField& field : editgame_fields()) {
        if (!has_box(field)) continue;
        auto& spin = form.spin(field.spin);
        // Bullets left are the only spin with a limit that changes: whatever the maximum box holds
        // at that moment, on top of the spin's fixed 600.
        const bool bullets_left = field.spin == "spnBulletsLeft";
        // The box's name is captured as a view, which is sound because the names in the table are
        // string literals.
        spin.on_spin_event = [&form, &app, &spin, bullets_left, box = field.control](int) {
            // Shift makes the following repeats as fast as the timer allows.
            spin.set_repeat_interval_ms(app.shift_down() ? 1 : 100);
            // This has to come before the text is written, so that the box shows the limited
            // value: with a maximum of 200, a step to 201 is put back to 200 and the box reads
            // 200.
            if (bullets_left && spin.value() > value_of(form, "txtBulletsMax"))
                spin.set_value(spin_value_of(form.text_box("txtBulletsMax").text()));
            // The box has to be updated because SAVE reads only the boxes; a step of the spin
            // alone would never reach the file.
            form.text_box(box).set_text(integer_text(spin.value()));
        };
    }
}

}  // namespace

std::string editgame_caption(std::string_view addon) {
    // A name made up only of blanks counts as no add-on. An archive "DEMO.WAD" gives the plain
    // caption followed by " - DEMO.WAD".
    const std::string archive = dos::trim_blanks(addon);
    return archive.empty() ? std::string(kEditGameCaption)
                           : std::string(kEditGameCaption) + " - " + archive;
}

void show_editgame(ui::Program& program) {
    forms::Form& form = program.app.form(ui::kEditGameForm);
    // Loading comes first, so that the load event has listed the slots and recorded their add-on
    // before show_edit_game compares it with the one chosen now.
    form.load();
    // Empty until install_editgame has set it; the form is then simply shown, without the check
    // for another add-on.
    if (program.show_edit_game) {
        program.show_edit_game();
    } else {
        form.show(forms::ShowMode::Modeless);
    }
}

void install_editgame(forms::Form& form, ui::Program& program) {
    // Comes before the handlers are connected, since those below look up the spins by name.
    forms::attach_spin_controls(form);
    // Held jointly by the handlers that capture it, so it lives as long as one of them does. The
    // form and program are captured by reference and have to outlive the handlers.
    auto state = std::make_shared<EditState>();
    forms::Application& app = program.app;

    form.on_load = [&form, &program, state] {
        // The Super Shotgun follows the game of the add-on chosen.
        ui::show_launch_game(program);
        list_saved_games_into(form, program, *state);
    };
    // Shown again with another add-on chosen, the dialog lists that one's
    // saves; while it is open it keeps those it shows.
    program.show_edit_game = [&form, &program, state] {
        // The caption, list and loaded game are replaced only while the dialog is hidden. With the
        // same add-on it comes back as it was left, unsaved edits included.
        if (!form.visible() && state->addon != program.addon_archive)
            list_afresh(form, program, *state);
        form.show(forms::ShowMode::Modeless);
    };
    form.button("cmdLoadGame").on_click = [&form, &program, state] {
        load_game(form, program, *state);
    };
    form.button("cmdSaveGame").on_click = [&form, &program, state] {
        save_game(form, program, *state);
    };
    form.button("cmdGoCrazy").on_click = [&form, &program] { go_crazy(form, program); };
    // EXIT is also the dialog's Esc: the player can always leave it.
    form.button("cmdExitEdit").set_cancel(true);
    form.button("cmdExitEdit").on_click = [&form, &app] {
        // The slot chosen here is passed on to the launcher's list by its index, which requires
        // that list to have its entries in the same slot order. Without a launcher form this step
        // is skipped.
        if (forms::Form* launcher = app.find_form(ui::kLauncherForm))
            launcher->combo_box("cmboSavedGame")
                .set_list_index(form.combo_box("cmboSavedGames").list_index());
        // The form is hidden and not unloaded, so the loaded block and the texts are still there
        // when it is shown again.
        form.hide();
    };

    // The table gives each of the six key boxes its handler, so a key row added there needs no
    // code here.
    for (const EditField& field : editgame_fields())
        if (field.kind == FieldKind::Key)
            form.check_box(field.control).on_click = [&form, &field] { colour_key(form, field); };
    // Timer1 runs only while the box is ticked.
    form.check_box("chkGodMode").on_click = [&form] {
        auto& god = form.check_box("chkGodMode");
        if (god.value() == 1) {
            form.timer("Timer1").set_enabled(true);
        } else {
            form.timer("Timer1").set_enabled(false);
            // The timer is stopped first and the colour reset after it; without the reset the
            // caption would keep the last colour that Timer1 gave it.
            god.set_fore_color(kBlack);
        }
    };
    form.timer("Timer1").on_timer = [&form, state] {
        // Each tick moves one step on. The round has eight colours, so at the layout's 600 ms it
        // takes 4.8 seconds. The counter survives switching god mode off, and the next round goes
        // on from there.
        state->god_colour = next_god_colour(state->god_colour);
        form.check_box("chkGodMode").set_fore_color(state->god_colour);
    };

    install_box_rules(form);
    install_spin_events(form, app);
}

}  // namespace zorpel::savedit
