#pragma once
// Launcher (form Zipcont). The choices kept across a game: gathered when
// Launch hands over and written as `_zorpel_.cho` into the DOOM directory;
// put back after the next start-up, and the file deleted.

#include <functional>
#include <string>

#include "rules/choices.h"
#include "zorpel/dos/names.h"
#include "zorpel/dos/result.h"

namespace zorpel::forms {
class Form;
}
namespace zorpel::ui {
class Program;
}

namespace zorpel::launcher {

// The launcher's choices as its controls, the option flags and the patch
// choices hold them now, with what Configure's OK applied and no Save wrote.
Choices gather_choices(forms::Form& form, const ui::Program& program);

// Writes the choices into the current directory (the DOOM directory at launch).
dos::Status keep_choices(ui::Program& program, const Choices& choices);

// After the start-up: reads the choices file of the DOOM directory (the
// current directory when none is configured), deletes it and puts the
// choices back: Configure's unsaved values first (through `apply_configure`,
// which belongs to the Configure dialog), then the directory, the
// archive on show (listed again), the WADs and patches, the demo, the Load
// Game slot, the warp, the skill and the switches. Archives and members
// that have gone are left out, with one message; a damaged file is ignored
// with one message. Nothing here stops the start-up.
void restore_choices(ui::Program& program,
                     const std::function<void(const ConfigureChoices&)>& apply_configure);

// File, Exit: a choices file in the current directory is removed, so that
// the next sitting starts from the configuration alone.
void forget_choices(ui::Program& program);

}  // namespace zorpel::launcher
