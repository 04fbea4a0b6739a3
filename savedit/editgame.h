#pragma once
// Form Editgame: the Edit Game dialog. The player picks one of the six
// saved-game slots, loads its player status into the dialog, edits it and
// writes it back into the saved game.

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

// The dialog's handlers: the start-up listing (Load), LOAD, SAVE, Go Crazy,
// EXIT, the boxes' typing and leaving rules, the spins and the god-mode
// colours.
void install_editgame(forms::Form& form, ui::Program& program);

}  // namespace zorpel::savedit
