#pragma once
// The configuration loader and the defaults routine: the record of
// zorpel3.cfg pushed into the program-wide values and into the controls of
// the Configure dialog, the launcher, the External Programs dialog, the
// main window's Utilities menu and the Edit Game dialog. Controls are set
// through their properties, so each raises the events it raises when the
// player changes it (a check box or option button its Click, a text box or
// combo box its Change); the launcher's handlers keep its option flags in
// step that way. A property set to the value it holds raises nothing.

#include "rules/config_record.h"

namespace zorpel::dos {
class DosState;
}
namespace zorpel::ui {
class Program;
}

namespace zorpel::config {

struct LoaderReport {
    LoadStatus status = LoadStatus::Missing;
    // No zorpel3.cfg at all: the defaults were applied (the start-up then
    // asks the player to configure).
    bool file_missing() const { return status == LoadStatus::Missing; }
    // The defaults routine ran: no file, an empty one or one that cannot be
    // read. The last two have told the player so already.
    bool defaults_applied() const {
        return status == LoadStatus::Missing || status == LoadStatus::Empty ||
               status == LoadStatus::Unreadable;
    }
};

// Reads zorpel3.cfg from the DOS current directory (found ignoring case)
// into program.record and applies it; without a file the defaults routine
// runs. A file longer than a record counts with its first 431 bytes. A
// shorter one is applied as far as it goes (the fields it lacks read as
// zero); an empty or unreadable one gives the defaults and leaves the record
// in memory as it was. In those three cases the player is told in a message
// box; the file itself is never changed here.
LoaderReport load_configuration(ui::Program& program);

// Starts reading the WAD directory that zorpel3.cfg in the DOS current
// directory names, in the background: the start-up points the launcher's
// boxes at it only after the terminal and the forms are set up. Does
// nothing without a file or a directory to read.
void read_ahead_wad_directory(const dos::DosState& dos);

// The loader's steps for a record already in hand: copies it into
// program.record and applies it field by field. Running it again reuses the
// Utilities entries created before; it never hides or removes one.
void apply_configuration(ui::Program& program, const ConfigRecord& record);

// The defaults routine: the current directory as DOOM and WAD directory,
// skill 3, music and effects on, no monsters and respawn off, Auto Warp off,
// 25 screen lines; ends by showing the Configure dialog, modeless. The
// record, DoomVersion, Viewer, MapEditor, the Auto Warp check boxes, the
// External Programs dialog and the Utilities entries are left alone.
void apply_defaults(ui::Program& program);

}  // namespace zorpel::config
