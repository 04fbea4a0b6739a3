#pragma once
// The DOOM directory's two small files of engines, as the program keeps
// them: the engine list `zengines.txt` (`zorpel --setup` writes it,
// Configure's default engine updates it) and the engine of each add-on,
// `zaddons.txt` (the launcher's engine dialog writes it). docs/engines.md.

#include <optional>
#include <string>
#include <string_view>

#include "rules/addon_engines.h"
#include "zorpel/dos/result.h"

namespace zorpel::ui {

class Program;

// Reads both files of the DOOM directory (the current directory when none
// is configured) into Program::engine_list and Program::addon_engines. A
// missing file is no list; one that is damaged, too long or no file of its
// own is read as none, with one message each. Nothing here stops the
// start. Then fills Configure's default engine.
void read_engine_files(Program& program);

// Configure's default engine: lblEngine and cmboEngine shown with the
// list's engines and its default chosen, or hidden without a list.
void show_default_engine(Program& program);

// Makes `name` the default of the DOOM directory's engine list: the file is
// read again, its default changed and written back (safe replace). Nothing
// is written when the file no longer names that engine.
dos::Status keep_default_engine(Program& program, std::string_view name);

// Writes `addons` to the DOOM directory's zaddons.txt (safe replace); once
// written they are Program::addon_engines.
dos::Status keep_addon_engines(Program& program, engines::AddonEngines addons);

// The engine a launch of `archive` runs ("" for the plain game), from the
// files as read: the archive's own (engines::engine_for_launch), else what
// its card proposes (engines::proposed_engine, `own` false), else the
// list's default.
std::optional<engines::EngineRun> launch_engine(const Program& program, std::string_view archive);

}  // namespace zorpel::ui
