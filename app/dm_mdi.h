#pragma once
// Form Dm_mdi, the main window: its layout, the start-up (Load), the exit
// (Unload, File Exit, F10) and the menu commands.

#include <string>
#include <string_view>
#include <vector>

#include "zorpel/forms/layout.h"

namespace zorpel::forms {
class Form;
}
namespace zorpel::ui {
class Program;
}

namespace zorpel::app {

// The main window: no controls, only its menu tree, in menu-bar order.
const forms::Layout& dm_mdi_layout();

// Sets the main window's handlers (the form's installer).
void install_dm_mdi(forms::Form& form, ui::Program& program);

// The start-up (the main window's Load): the configuration loader, every
// form loaded, the launcher shown, its drive and directory boxes set to the
// trimmed WAD directory. A WAD directory that cannot be reached is reported
// and leaves the boxes on the current directory.
void start_up(ui::Program& program);

// The exit (File Exit, F10, the main window's Unload): the hand-off batch
// _zorpel_.bat written in the DOOM directory (when that is on the current
// drive), then the DOS state handed back and the program ended. A DOOM
// directory that has gone, or a batch that cannot be written, is reported
// and the program still ends. Runs once, and not after a launch.
void exit_program(ui::Program& program);

// The four lines of the hand-off batch written at exit.
std::vector<std::string> exit_lines(std::string_view screen_lines);

// The Help message shown for HelpCount 1 to 5, with its closing line.
std::string help_message(int help_count);

}  // namespace zorpel::app
