#pragma once
// Every add-on its own saves: the archive a launch plays, the directory of
// its own below the DOOM directory where the engine keeps its saved games,
// and the small file of host options through which the game scripts learn
// that directory beside the DOS command line (docs/launcher.md).

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "rules/addon_engines.h"
#include "rules/launch_plan.h"

namespace zorpel::launcher {

// The directory below the DOOM directory that holds one directory per add-on.
inline constexpr std::string_view kAddonsDirectory = "ADDONS";

// The file of host options, written by Launch in the DOOM directory and
// read by the game scripts DOOM.EXE and DOOM2.EXE; removed at the next start.
inline constexpr std::string_view kHostOptionsFileName = "_zorpel_.eng";

// The add-on's own directory, relative to the DOOM directory:
// "ADDONS\" + the archive's DOS name in capitals, its ".ZIP" left off
// ("levels.zip" -> "ADDONS\LEVELS", "LEVELS.ARJ" -> "ADDONS\LEVELS.ARJ").
// nullopt for no archive ("" or blanks, the plain game) and for a name that
// is no DOS name.
std::optional<std::string> addon_directory(std::string_view archive);

// The archive whose add-on a launch of these inputs plays, blanks trimmed:
// in single-WAD mode the archive the WAD label's WAD came from, in multi-WAD
// mode the first collected WAD's; "" for the plain game (no WAD chosen, or a
// WAD that was taken from no archive).
std::string launch_addon(const LaunchInputs& inputs);

// A loose file the DOS command line names by its DOS path, and the host
// file that path stands for, for the game scripts to hand to the engine.
struct HostFile {
    std::string dos_path;   // "C:\WADS\MAP.WAD", as the command line has it
    std::string host_path;  // "/srv/doom/wads/map.wad", absolute
};

// The lines of the host options file: "savedir=" and the save directory
// given as a host path relative to the DOOM directory ("ADDONS/LEVELS"),
// when there is one; "engine=" and, when it has one, "complevel=" of the
// engine the launch runs (the archive's own or the list's default), when
// the DOOM directory has an engine list; then "file=DOSPATH HOSTPATH" for
// each loose file (a DOS path holds no blank, so the first blank ends it).
// A host path that is not absolute or holds a control character would not
// survive a line of text: it gets no line, and the engine is left with the
// DOS path. No lines: the launch needs no host options file.
std::vector<std::string> host_options_lines(std::string_view save_directory,
                                            const std::optional<engines::EngineRun>& run = {},
                                            const std::vector<HostFile>& files = {});

}  // namespace zorpel::launcher
