#pragma once
// Form Config, the Configure dialog: its layout and its handlers.

#include <string_view>

#include "rules/choices.h"
#include "zorpel/forms/layout.h"

namespace zorpel::forms {
class Form;
}
namespace zorpel::ui {
class Program;
}

namespace zorpel::config {

// The form's controls, one row each, in the order of the form.
const forms::Layout& config_layout();

// The dialog's handlers (the form's installer): the path box checks, OK,
// Save, Cancel (also Esc) and Menu....
void install_config(forms::Form& form, ui::Program& program);

// What OK and Save do: the dialog's controls into the configuration record
// in memory, into DoomVersion, MapEditor and ScreenLines, and into the
// launcher's and Edit Game's controls (set through their properties, so
// their events run). With `save` the record is also written to zorpel3.cfg
// in the current directory; a file that cannot be written is reported and
// nothing else happens. DoomPath and WadPath are left as they are.
enum class Apply { OnlyInMemory, AndSave };
void apply_config(ui::Program& program, Apply how);

// The values Configure's OK applied before the last game (kept across it):
// set in the dialog's controls and applied again as OK does.
void apply_configure_choices(ui::Program& program, const launcher::ConfigureChoices& choices);

// The check made when a path box is left: true when `path` names an existing
// directory, or a missing one the player chose to create (and that was
// created). The current drive, and the current directory of every drive
// involved, are as before.
bool path_check(ui::Program& program, std::string_view path);

}  // namespace zorpel::config
