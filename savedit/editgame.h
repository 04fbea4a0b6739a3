#pragma once
// Form Editgame: the Edit Game dialog. The player picks one of the six
// saved-game slots, loads its player status into the dialog, edits it and
// writes it back into the saved game.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "rules/savegame.h"
#include "zorpel/forms/layout.h"

namespace zorpel::forms {
class Form;
}
namespace zorpel::ui {
class Program;
}

namespace zorpel::savedit {

// The form's controls, one row each, in the order of the form.
const forms::Layout& editgame_layout();

// How a player field shows in the dialog and what LOAD, SAVE and Go Crazy
// do with it.
enum class FieldKind {
    Number,  // a text box with its spin: LOAD sets the text before the spin
    Ammo,    // a number whose text LOAD sets after its spin, so it keeps the file's value
    Time,    // a text box with its spin, in minutes
    Cheat,   // a cheat bit: LOAD sets it only when the cheat bits are known
    Key,     // a check box whose caption takes the key's colour when ticked
    Flag,    // a check box
};

// When a text box hands its rounded value to its spin.
enum class SpinFollows {
    Leaving,         // on losing the focus
    Changing,        // on every change of the text
    LeavingBullets,  // on losing the focus, after the check that the bullets left
                     // do not exceed their maximum
};

// One player field of the dialog. The file side of the field is the
// PlayerStatus member (rules/savegame.h); the controls are the layout's.
struct EditField {
    FieldKind kind;
    std::string_view control;                      // its text box or check box
    std::int16_t PlayerStatus::*number = nullptr;  // a text box's field
    bool PlayerStatus::*flag = nullptr;            // a check box's field
    // What Go Crazy puts in: a text box's text, "1" to tick a check box; ""
    // leaves the control alone.
    std::string_view crazy = "";
    std::string_view spin = "";  // a text box's spin
    SpinFollows follows = SpinFollows::Leaving;
    int cap = 0;     // leaving a text box at this value or above puts it back to it; 0 = none
    int colour = 0;  // a key's caption colour when ticked
    // The super shotgun: LOAD shows it for the 1.6 layout only, Go Crazy
    // ticks it for DOOM II only.
    bool doom2_only = false;
};

// Every player field, in the order LOAD and Go Crazy set them.
std::span<const EditField> editgame_fields();

inline constexpr std::string_view kEditGameCaption = "Edit Game";

// The dialog's title: "Edit Game", and for an add-on " - " and its archive
// ("Edit Game - LEVELS.ZIP"), so the player sees whose saves are edited.
std::string editgame_caption(std::string_view addon);

// Utilities, Edit Game: shows the dialog (modeless). Shown again once
// another add-on is chosen, it lists that add-on's saves
// (ui::Program::addon_archive); the open dialog keeps the ones it lists.
void show_editgame(ui::Program& program);

// The dialog's handlers: the start-up listing (Load), LOAD, SAVE, Go Crazy,
// EXIT, the boxes' typing and leaving rules, the spins and the god-mode
// colours.
void install_editgame(forms::Form& form, ui::Program& program);

}  // namespace zorpel::savedit
