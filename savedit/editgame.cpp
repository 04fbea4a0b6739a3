/*
 * Defines the Edit Game dialog and ties its controls to the editable block of a saved game.
 * Loading the form fills a six-slot list, LOAD spreads the chosen file's decoded fields over boxes
 * and spins, and SAVE encodes the boxes into a copy of the loaded block and writes that. The
 * handlers share one EditState holding the file names, the block and its slot. SAVE reads the text
 * boxes and not the spins, so the typing, focus and spin rules exist to keep the two in step.
 * After a successful SAVE a new LOAD is required.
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
        .form = {"Editgame", forms::FormKind::Dialog, "Edit Game", 2, 3, 44, 72, 3, 0, Single},
        .controls = kControls,
    };
    // The layout and its control table both have static storage, so the returned reference stays
    // valid after the call.
    return kLayout;
}

// ---------------------------------------------------------------------------
// Handlers

namespace {

using forms::Form;

// Display text only: whether a slot is empty is decided by slot_files, not by comparing with this
// caption.
constexpr std::string_view kEmptySlot = "       [EMPTY]        ";
constexpr std::string_view kCaptionIdle =
    "\x19"
    "Game To Edit"
    "\x19";
constexpr std::string_view kCaptionEditing =
    "\x19"
    " EDITING "
    "\x19";

constexpr int kBlack = 0, kBlue = 1, kRed = 4, kYellow = 14;

// What the dialog keeps while the program runs.
struct EditState {
    // Indexed by slot, which is also the list index in cmboSavedGames.
    std::array<std::string, kSlotCount> slot_files;  // bare host names; "" = no file
    // Where the start-up listing found them: LOAD and SAVE go there even
    // when another dialog has made some other directory current since.
    std::filesystem::path directory;
    // Makes SAVE refuse with "No Game Loaded". It is raised when the listing finds a file and
    // after a successful save, and lowered by LOAD. While it is still false with no files listed,
    // SAVE gets as far as its slot test and says "No Game Selected" instead.
    bool NoGameLoaded = false;
    // SAVE starts from this block, so bytes the dialog does not show come back unchanged.
    // Layout::None makes encode_status return nothing, which is a second bar against saving.
    SavedGame loaded;      // the block of the last LOAD (Layout::None before any)
    // Changes together with loaded: a block with a known layout has a slot from 0 to 5 here. SAVE
    // relies on that when it looks up the source file's name.
    int loaded_slot = -1;  // the slot that block came from
    // Kept between ticks and not reset when god mode is switched off, so the colours go on from
    // where they stopped.
    int god_colour = 0;    // Timer1's caption colour counter
};

// A key check box and the caption colour it has while ticked; unticked, the caption is black.
struct KeyBox {
    std::string_view box;
    int colour;
};
// show_status fills these boxes by position from an array of its own, so a change of order here
// must be made there too.
constexpr std::array<KeyBox, 6> kKeys{{
    {"chkBlueKey", kBlue},
    {"chkYellowKey", kYellow},
    {"chkRedKey", kRed},
    {"chkBlueSkeleton", kBlue},
    {"chkYellowSkeleton", kYellow},
    {"chkRedSkeleton", kRed},
}};

// Each spin and the text box its SpinEvent rewrites.
struct SpinPair {
    std::string_view spin;
    std::string_view box;
};
// install_box_rules and install_spin_events walk this table, so a new pair gets the digit filter
// and the spin handler from it. The rules for leaving or changing a box are listed separately, by
// box name. Names must match the control table of the layout.
constexpr std::array<SpinPair, 15> kSpinPairs{{
    {"spnHealth", "txtHealth"},
    {"spnArmor", "txtArmor"},
    {"spnBulletsLeft", "txtBulletsRemain"},
    {"spnBulletsMax", "txtBulletsMax"},
    {"spnShellsLeft", "txtShellsRemain"},
    {"spnShellsMax", "txtShellsMax"},
    {"spnRocketsLeft", "txtRocketsRemain"},
    {"spnRocketsMax", "txtRocketsMax"},
    {"spnCellsLeft", "txtCellsRemain"},
    {"spnCellsMax", "txtCellsMax"},
    {"spnBerserk", "txtBerserk"},
    {"spnRadiationSuit", "txtRadiationSuit"},
    {"spnLightVisor", "txtLightVisor"},
    {"spnInvulnerability", "txtInvulnerability"},
    {"spnInvisibility", "txtInvisibility"},
}};

// Gives an empty name for a box that is not in the table, so set_spin_from_box may be used only
// with boxes listed there.
std::string_view spin_of(std::string_view box) {
    for (const auto& p : kSpinPairs)
        if (p.box == box) return p.spin;
    return {};
}

// Keeps the fraction, unlike spin_value_of, so comparisons between boxes see the number as typed
// or loaded.
double value_of(Form& form, std::string_view box) {
    return numeric_value(form.text_box(box).text());
}

// The rounded value of a text as a spin takes it: kept inside 16 bits, which
// the spin then clamps into its own range.
int spin_value_of(std::string_view text) {
    // Clamping happens on the wide integer before the cast, so a long entry cannot wrap: "70000"
    // gives 32767. Halves go to the even number, so " 2.5" gives 2 and " .525" gives 1.
    return static_cast<int>(
        std::clamp<long long>(round_half_even(numeric_value(text)), -32768, 32767));
}

// A spin steps from its own value and then overwrites the box. Without this copy, the next step
// after typing would start from the old number and throw the typed one away.
void set_spin_from_box(Form& form, std::string_view box) {
    form.spin(spin_of(box)).set_value(spin_value_of(form.text_box(box).text()));
}

// Ticked is the value 1, the same value colour_key and status_from_dialog test for.
void set_check(Form& form, std::string_view box, bool ticked) {
    form.check_box(box).set_value(ticked ? 1 : 0);
}

// Looks at the box's present value, so it has to run after the tick has been changed, as go_crazy
// does.
void colour_key(Form& form, const KeyBox& key) {
    auto& box = form.check_box(key.box);
    box.set_fore_color(box.value() == 1 ? key.colour : kBlack);
}

// Bullets left may not exceed their maximum: the left box takes the max box's text.
void check_bullets(Form& form) {
    // With a maximum of 200 and 300 left, the left box becomes "200"; equal values are left alone.
    // It changes the text only, so the callers that need the spin to follow set it themselves.
    if (value_of(form, "txtBulletsMax") < value_of(form, "txtBulletsRemain"))
        form.text_box("txtBulletsRemain").set_text(form.text_box("txtBulletsMax").text());
}

// Waits one second of the application's clock. Input that arrives meanwhile
// is held, as the keyboard buffer would hold it, and handled afterwards.
void wait_one_second(forms::Application& app, Form& form) {
    using namespace std::chrono;
    // The deadline is fixed once, so events arriving during the wait do not lengthen it.
    const auto until = app.clock().now() + seconds(1);
    std::vector<terminal::InputEvent> held;
    int still = 0;  // a clock that never moves ends the wait
    while (app.clock().now() <= until && !app.quitting() && still < 64) {
        const auto before = app.clock().now();
        // Rounding up and adding a millisecond lets a read that times out end beyond the deadline,
        // which the loop condition still includes: 250.4 ms left asks for 252.
        const auto left = ceil<milliseconds>(until - before) + milliseconds(1);
        if (auto event = app.driver().read(left)) held.push_back(*event);
        // Counts rounds in a row without movement of the clock. An event that arrives within the
        // same clock reading counts too; the first movement sets the count back to 0.
        still = app.clock().now() == before ? still + 1 : 0;
    }
    for (const terminal::InputEvent& event : held) {
        // An event handled earlier in this loop may have closed the form or ended the program; the
        // remaining ones are then dropped.
        if (!form.loaded() || app.quitting()) break;
        app.dispatch(event);
    }
}

// --- start-up listing

void list_saved_games_into(Form& form, ui::Program& program, EditState& state) {
    // Six placeholders go in first, so that list index and slot number are the same. selected_slot
    // and the SAVE handler depend on that.
    auto& list = form.combo_box("cmboSavedGames");
    list.clear();
    for (int slot = 0; slot < kSlotCount; ++slot) list.add_item(kEmptySlot);
    program.app.set_display_setting(forms::display::kShadow, 1);
    state.directory = program.current_host_directory();
    bool found = false;
    // Without a host directory there is nothing to scan, and the six placeholders stay.
    if (!state.directory.empty()) {
        // Slots 6-9 have no entry; a file that cannot be read is left out,
        // as in the launcher's list; a later file of the same slot stands for it.
        for (const auto& file : list_saved_games(state.directory).files) {
            // This test must come before slot_files is indexed: the array has six elements, while
            // a file name can carry a slot up to 9.
            if (file.slot >= kSlotCount || !file.error.empty()) continue;
            // Taking the old line out and putting the new one in at the same index keeps six
            // lines, so the other slots do not shift. A second file for slot 2 replaces the first
            // one's description here and its name below.
            list.remove_item(file.slot);
            list.add_item(file.description, file.slot);
            // The name is kept in the host's spelling, because LOAD and SAVE open it by this name
            // and host file systems may distinguish case.
            state.slot_files[static_cast<std::size_t>(file.slot)] = file.file_name;
            found = true;
        }
    }
    // From here until a LOAD succeeds, SAVE answers "No Game Loaded".
    if (found) state.NoGameLoaded = true;
    // Slot 0 is selected even if it is empty; selected_slot then gives -1 and LOAD says there is
    // no game in that position.
    list.set_list_index(0);
}

// The selected slot, or -1 when none is selected or it holds no file.
int selected_slot(Form& form, const EditState& state) {
    // The range check comes before the array access, so a list without a selection does not index
    // slot_files.
    const int index = form.combo_box("cmboSavedGames").list_index();
    if (index < 0 || index >= kSlotCount) return -1;
    return state.slot_files[static_cast<std::size_t>(index)].empty() ? -1 : index;
}

// --- LOAD

void show_status(Form& form, const SavedGame& game, const PlayerStatus& s) {
    // Fills the dialog from a decoded block and leaves EditState alone. Text boxes receive the
    // stored value in full while spins receive whole numbers: a time of 1050 shows as " .525" and
    // sets its spin to 1.
    auto text = [&form](std::string_view box, std::string value) {
        form.text_box(box).set_text(value);
    };
    auto spin = [&form](std::string_view name, int value) { form.spin(name).set_value(value); };
    // The other layout covers three version digits, so its caption cannot be told from the layout;
    // load_game takes it from the digit.
    if (game.layout == Layout::V12) form.label("lblGameVersion").set_caption("1.2");
    text("txtHealth", number_text(s.health));
    text("txtArmor", number_text(s.armor));
    // For a stored cheat value outside 0 to 3 both boxes and the timer keep their state. A later
    // SAVE then writes the value those boxes give, not the one that was stored.
    if (s.cheats_known) {
        set_check(form, "chkNoClipping", s.no_clipping);
        set_check(form, "chkGodMode", s.god_mode);
        // Timer1 drives the changing caption colours, so it has to run exactly while god mode is
        // on.
        form.timer("Timer1").set_enabled(s.god_mode);
    }
    // Same order as kKeys: the loop below pairs the two arrays by index.
    const std::array<bool, 6> keys{s.blue_key,      s.yellow_key,      s.red_key,
                                   s.blue_skeleton, s.yellow_skeleton, s.red_skeleton};
    for (std::size_t i = 0; i < kKeys.size(); ++i) {
        set_check(form, kKeys[i].box, keys[i]);
        form.check_box(kKeys[i].box).set_fore_color(keys[i] ? kKeys[i].colour : kBlack);
    }
    set_check(form, "chkShotgun", s.shotgun);
    set_check(form, "chkChaingun", s.chaingun);
    set_check(form, "chkRktLauncher", s.rocket_launcher);
    set_check(form, "chkPlasmaRifle", s.plasma_rifle);
    set_check(form, "chkBFG9000", s.bfg9000);
    set_check(form, "chkChainsaw", s.chainsaw);
    // A 1.2 block has no super shotgun, so the box keeps whatever tick it had; encoding ignores it
    // for that layout.
    if (game.layout == Layout::V16) set_check(form, "chkSuperShotgun", s.super_shotgun);
    text("txtInvulnerability", minutes_text(s.invulnerability));
    text("txtBerserk", minutes_text(s.berserk));
    text("txtInvisibility", minutes_text(s.invisibility));
    text("txtRadiationSuit", minutes_text(s.radiation_suit));
    text("txtLightVisor", minutes_text(s.light_visor));
    set_check(form, "chkComputerMap", s.computer_map);
    // The spins are set from the stored values directly, since the rules that copy a box to its
    // spin when focus leaves do not run for a load. Left out, the next spin step would bring back
    // numbers of the game loaded before.
    spin("spnHealth", s.health);
    spin("spnArmor", s.armor);
    // Half minutes go to the even number: a stored 5000 is 2.5 minutes, and the spin gets 2 while
    // the box keeps the fraction.
    spin("spnBerserk", whole_minutes(s.berserk));
    spin("spnRadiationSuit", whole_minutes(s.radiation_suit));
    spin("spnLightVisor", whole_minutes(s.light_visor));
    spin("spnInvulnerability", whole_minutes(s.invulnerability));
    spin("spnInvisibility", whole_minutes(s.invisibility));
    spin("spnBulletsLeft", s.bullets);
    spin("spnBulletsMax", s.bullets_max);
    spin("spnShellsLeft", s.shells);
    spin("spnShellsMax", s.shells_max);
    spin("spnRocketsLeft", s.rockets);
    spin("spnRocketsMax", s.rockets_max);
    spin("spnCellsLeft", s.cells);
    spin("spnCellsMax", s.cells_max);
    text("txtBulletsRemain", number_text(s.bullets));
    text("txtBulletsMax", number_text(s.bullets_max));
    text("txtShellsRemain", number_text(s.shells));
    text("txtShellsMax", number_text(s.shells_max));
    text("txtRocketsRemain", number_text(s.rockets));
    text("txtRocketsMax", number_text(s.rockets_max));
    text("txtCellsRemain", number_text(s.cells));
    text("txtCellsMax", number_text(s.cells_max));
}

void load_game(Form& form, ui::Program& program, EditState& state) {
    forms::Application& app = program.app;
    form.label("lblGameToEdit").set_caption(kCaptionEditing);
    // An empty slot ends the call before anything in state changes, so a game loaded earlier can
    // still be saved.
    const int slot = selected_slot(form, state);
    if (slot < 0) {
        app.msg_box("There Is No Saved Game In That Position");
        return;
    }
    const std::string& file = state.slot_files[static_cast<std::size_t>(slot)];
    const std::string name = dos::to_upper_ascii(file);  // the DOS name, as the player sees it
    // Opens the host spelling of the name in the directory remembered at listing time; the
    // upper-case name is for messages only.
    ReadResult read = read_saved_game(state.directory / file);
    if (!read.ok) {
        app.msg_box(
            read.error + std::string(forms::msgbox::kLineBreak) + "Can't open specified file",
            forms::msgbox::kOkOnly, "OpenFile");
        app.msg_box("trying to open: " + name, forms::msgbox::kOkOnly, "OpenFile");
        app.msg_box("Big Failure getting " + name);
        // Nothing of the old block may be written over any file now.
        state.loaded = SavedGame{};
        // Cleared along with the block so that the pair stays consistent. NoGameLoaded is not
        // touched here; the empty block alone is enough to make SAVE refuse.
        state.loaded_slot = -1;
        return;
    }
    // An unknown version digit has an empty label, and the caption then stays as it was.
    if (auto label = version_label(read.game.version_digit); !label.empty())
        form.label("lblGameVersion").set_caption(label);
    // Moves the block out of the read result, so the version digit has to be used before this
    // line.
    state.loaded = std::move(read.game);
    state.loaded_slot = slot;
    // With an unknown layout there is nothing to decode and the boxes keep their contents. SAVE
    // cannot write them into such a file, because encode_status refuses the same layout.
    if (auto status = decode_status(state.loaded)) show_status(form, state.loaded, *status);
    state.NoGameLoaded = false;
}

// --- SAVE

PlayerStatus status_from_dialog(Form& form) {
    // Collects what the boxes show, without asking the spins. That matters where a box may hold
    // more than its spin: an armor of 999 is saved as 999 although spnArmor ends at 255.
    auto number = [&form](std::string_view box) {
        return stored_number_from_text(form.text_box(box).text());
    };
    // Minutes become stored units of 2000: "5" gives 10000, and a loaded " .525" gives 1050 again.
    // Anything above 16.38 minutes ends at 32767, the largest signed 16-bit value.
    auto time = [&form](std::string_view box) {
        return stored_time_from_text(form.text_box(box).text());
    };
    auto ticked = [&form](std::string_view box) { return form.check_box(box).value() == 1; };
    PlayerStatus s;
    s.health = number("txtHealth");
    s.armor = number("txtArmor");
    // Encoding builds the cheat value from these two flags alone, 3 when both are ticked.
    // cheats_known and cheat_bits therefore keep their defaults here.
    s.god_mode = ticked("chkGodMode");
    s.no_clipping = ticked("chkNoClipping");
    s.invulnerability = time("txtInvulnerability");
    s.berserk = time("txtBerserk");
    s.invisibility = time("txtInvisibility");
    s.radiation_suit = time("txtRadiationSuit");
    s.light_visor = time("txtLightVisor");
    s.computer_map = ticked("chkComputerMap");
    s.blue_key = ticked("chkBlueKey");
    s.yellow_key = ticked("chkYellowKey");
    s.red_key = ticked("chkRedKey");
    s.blue_skeleton = ticked("chkBlueSkeleton");
    s.yellow_skeleton = ticked("chkYellowSkeleton");
    s.red_skeleton = ticked("chkRedSkeleton");
    s.shotgun = ticked("chkShotgun");
    s.chaingun = ticked("chkChaingun");
    s.rocket_launcher = ticked("chkRktLauncher");
    s.plasma_rifle = ticked("chkPlasmaRifle");
    s.bfg9000 = ticked("chkBFG9000");
    s.chainsaw = ticked("chkChainsaw");
    s.super_shotgun = ticked("chkSuperShotgun");  // written for the 1.6 layout only
    s.bullets = number("txtBulletsRemain");
    s.shells = number("txtShellsRemain");
    s.rockets = number("txtRocketsRemain");
    s.cells = number("txtCellsRemain");
    s.bullets_max = number("txtBulletsMax");
    s.shells_max = number("txtShellsMax");
    s.rockets_max = number("txtRocketsMax");
    s.cells_max = number("txtCellsMax");
    return s;
}

void save_game(Form& form, ui::Program& program, EditState& state) {
    forms::Application& app = program.app;
    // Checked before the slot, so that a player who has not loaded anything hears about that
    // first.
    if (state.NoGameLoaded) {
        app.msg_box("No Game Loaded");
        return;
    }
    // The selection may have moved since LOAD; the slot chosen now is the one written to.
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
    // Saving to another slot overwrites part of a different game, so the player is asked first.
    // loaded_slot is a valid index at this point, because encoding has succeeded only for a block
    // that LOAD stored together with its slot.
    if (slot != state.loaded_slot) {
        const std::string from =
            dos::to_upper_ascii(state.slot_files[static_cast<std::size_t>(state.loaded_slot)]);
        const std::string question =
            "Replace the saved game in " + name + " with the game loaded from " + from + "?";
        // Any answer but Yes leaves before the write, with the game still loaded.
        if (app.msg_box(question, forms::msgbox::kYesNo) != forms::msgbox::kYes) return;
    }
    // Writes the edited block over the start of the chosen file and leaves the file's length as it
    // was.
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
        // The block begins with the 24-byte description, so the list line can be renewed without
        // reading the file again. Saving to the slot the game came from leaves the description
        // bytes unchanged and needs no update.
        list.set_list(slot, encoded->block.substr(0, kDescriptionSize));
    }
    dialogs::show_wait_box(app, name + " Saved");
    // Keeps the message up for about a second. Keys pressed meanwhile are handled inside this
    // call, before the lines below run.
    wait_one_second(app, form);
    dialogs::hide_wait_box(app);
    // The edited copy is not put back into state.loaded, which still holds the block from before
    // the edits. Asking for a new LOAD keeps the next save from starting with that old block.
    state.NoGameLoaded = true;
    form.label("lblGameToEdit").set_caption(kCaptionIdle);
}

// --- Go Crazy

void go_crazy(Form& form, ui::Program& program) {
    // Changes the dialog only; nothing reaches a file until SAVE. God Mode and No Clipping are
    // left as the player set them.
    auto text = [&form](std::string_view box, std::string_view value) {
        form.text_box(box).set_text(value);
    };
    text("txtHealth", "199");
    text("txtArmor", "999");
    for (const auto& key : kKeys) {
        set_check(form, key.box, true);
        // Recolours right after the tick, since the colour is worked out from the box's value.
        colour_key(form, key);
    }
    for (std::string_view weapon : {"chkShotgun", "chkChaingun", "chkRktLauncher", "chkPlasmaRifle",
                                    "chkBFG9000", "chkChainsaw"})
        set_check(form, weapon, true);
    // This depends on the configured game, not on the layout of the loaded block; for a 1.2 block
    // the tick is ignored when encoding.
    if (program.values.DoomVersion == 2) set_check(form, "chkSuperShotgun", true);
    // In minutes: each "5" is stored as 10000 by SAVE, and the "0" for invisibility as 0.
    text("txtInvulnerability", "5");
    text("txtBerserk", "5");
    text("txtInvisibility", "0");
    text("txtRadiationSuit", "5");
    text("txtLightVisor", "5");
    set_check(form, "chkComputerMap", true);
    // What is left and the maximum get the same number, so check_bullets finds nothing to lower
    // afterwards.
    for (std::string_view box :
         {"txtBulletsRemain", "txtBulletsMax", "txtShellsRemain", "txtShellsMax",
          "txtRocketsRemain", "txtRocketsMax", "txtCellsRemain", "txtCellsMax"})
        text(box, "600");
}

// --- God mode colours

// 0 -> 2 -> 4 -> 6 ... -> 14 -> 0: the even colours, skipping none but 3.
int next_god_colour(int counter) {
    // Starting from an even counter the result stays even: 0 becomes 1 and returns 2, 2 becomes 3
    // and returns 4, 12 returns 14, and 14 becomes 15 and starts over at 0.
    ++counter;
    if (counter == 3) return 4;
    if (counter > 14) return 0;
    return counter + 1;
}

// --- typing and leaving the boxes

void install_box_rules(Form& form) {
    // Gives the 15 paired boxes a digit filter, then sets when a box is checked and copied to its
    // spin. The lambdas hold references to the form and its controls, so they must not outlive
    // them.
    for (const auto& pair : kSpinPairs) {
        auto& box = form.text_box(pair.box);
        const bool berserk = pair.box == "txtBerserk";
        box.on_key_press = [&form, &box, berserk](int& key) {
            if (berserk) set_spin_from_box(form, "txtBerserk");  // the text from before this key
            // Backspace passes before the length test; otherwise a full box could not be
            // shortened.
            if (key == '\b') return;
            // Setting the key to 0 discards it. Three characters is the limit and a leading blank
            // counts, so a loaded " 100" takes no further digit until it has been shortened. A
            // decimal point or minus sign cannot be typed; those come from loading.
            if (key < '0' || key > '9' || box.text().size() >= 3) key = 0;
        };
    }
    form.text_box("txtHealth").on_lost_focus = [&form] {
        // 199 is the most the box holds after it loses focus: 250 becomes "199". The cap comes
        // before the copy, so the spin receives the capped number.
        if (value_of(form, "txtHealth") >= 199) form.text_box("txtHealth").set_text("199");
        set_spin_from_box(form, "txtHealth");
    };
    form.text_box("txtArmor").on_lost_focus = [&form] {
        // Three typed digits cannot pass 999, so this cap matters for a larger value brought in by
        // LOAD.
        if (value_of(form, "txtArmor") >= 999) form.text_box("txtArmor").set_text("999");
        set_spin_from_box(form, "txtArmor");
    };
    for (std::string_view box : {"txtBulletsRemain", "txtBulletsMax"}) {
        form.text_box(box).on_lost_focus = [&form, box] {
            // The bullet check may rewrite the left box, so it runs before the copy; the spin then
            // gets the corrected number.
            check_bullets(form);
            set_spin_from_box(form, box);
        };
    }
    // Turning the maximum down does not touch the left box while the spin is in use; the
    // comparison is made when focus leaves the spin.
    for (std::string_view spin : {"spnBulletsLeft", "spnBulletsMax"})
        form.spin(spin).on_lost_focus = [&form] { check_bullets(form); };
    // For these boxes the spin follows when focus leaves. txtBerserk is also copied before each
    // key, by the handler above.
    for (std::string_view box :
         {"txtShellsRemain", "txtShellsMax", "txtRocketsRemain", "txtRocketsMax", "txtCellsRemain",
          "txtCellsMax", "txtRadiationSuit", "txtBerserk"})
        form.text_box(box).on_lost_focus = [&form, box] { set_spin_from_box(form, box); };
    // These three copy to their spin on each change of the text instead of waiting for the focus
    // to leave. The box name is captured by value, as a view of a string literal, so it stays good
    // after the loop ends.
    for (std::string_view box : {"txtInvulnerability", "txtInvisibility", "txtLightVisor"})
        form.text_box(box).on_change = [&form, box] { set_spin_from_box(form, box); };
}

void install_spin_events(Form& form, forms::Application& app) {
    for (const auto& pair : kSpinPairs) {
        auto& spin = form.spin(pair.spin);
        const bool bullets_left = pair.spin == "spnBulletsLeft";
        // Runs after the spin has taken its new value and writes that value into the paired box.
        // The event's own argument is not used.
        spin.on_spin_event = [&form, &app, &spin, bullets_left, box = pair.box](int) {
            // Shift makes the following repeats as fast as the timer allows.
            spin.set_repeat_interval_ms(app.shift_down() ? 1 : 100);
            // Has to come before the text is written. With a maximum of 200, a step to 201 puts
            // the spin back on 200, and the box then shows 200.
            if (bullets_left && spin.value() > value_of(form, "txtBulletsMax"))
                spin.set_value(spin_value_of(form.text_box("txtBulletsMax").text()));
            form.text_box(box).set_text(integer_text(spin.value()));
        };
    }
}

}  // namespace

void install_editgame(forms::Form& form, ui::Program& program) {
    forms::attach_spin_controls(form);
    // The handlers below hold shared ownership, so the state lives as long as they do. The form,
    // program and application are captured by reference and must outlive the handlers.
    auto state = std::make_shared<EditState>();
    forms::Application& app = program.app;

    form.on_load = [&form, &program, state] { list_saved_games_into(form, program, *state); };
    form.button("cmdLoadGame").on_click = [&form, &program, state] {
        load_game(form, program, *state);
    };
    form.button("cmdSaveGame").on_click = [&form, &program, state] {
        save_game(form, program, *state);
    };
    // Needs no state, since it works on the dialog whether or not a game is loaded.
    form.button("cmdGoCrazy").on_click = [&form, &program] { go_crazy(form, program); };
    // EXIT is also the dialog's Esc: the player can always leave it.
    form.button("cmdExitEdit").set_cancel(true);
    form.button("cmdExitEdit").on_click = [&form, &app] {
        // Carries the selection over to the launcher's own list, so the slot chosen here is
        // selected there as well. If the launcher form is not found, this step is skipped and the
        // dialog still closes.
        if (forms::Form* launcher = app.find_form(ui::kLauncherForm))
            launcher->combo_box("cmboSavedGame")
                .set_list_index(form.combo_box("cmboSavedGames").list_index());
        form.hide();
    };

    // The key is captured by value, so the handler does not depend on the loop variable.
    for (const auto& key : kKeys)
        form.check_box(key.box).on_click = [&form, key] { colour_key(form, key); };
    form.check_box("chkGodMode").on_click = [&form] {
        auto& god = form.check_box("chkGodMode");
        if (god.value() == 1) {
            form.timer("Timer1").set_enabled(true);
        } else {
            form.timer("Timer1").set_enabled(false);
            // Stopping the timer leaves the last colour standing, so the caption has to be set
            // back to black by hand.
            god.set_fore_color(kBlack);
        }
    };
    form.timer("Timer1").on_timer = [&form, state] {
        // Advances the shared counter and uses it directly as the colour number, so the stored
        // value has to stay within 0 to 14.
        state->god_colour = next_god_colour(state->god_colour);
        form.check_box("chkGodMode").set_fore_color(state->god_colour);
    };

    install_box_rules(form);
    install_spin_events(form, app);
}

}  // namespace zorpel::savedit
