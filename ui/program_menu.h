#pragma once
// The main window's Utilities entries for the user programs: mnuPgmArray
// element i for row i (element 0 from the layout, 1 and 2 created when first
// needed) below the separator PgmSep. Shared by the configuration loader and
// the External Programs dialog.

#include <string>

namespace zorpel::ui {
class Program;
}

namespace zorpel::config {

// Shows the entry of `row` captioned `label`, creating the element the first
// time it is needed and reusing it afterwards, and shows PgmSep.
void show_program_entry(ui::Program& program, int row, const std::string& label);

}  // namespace zorpel::config
