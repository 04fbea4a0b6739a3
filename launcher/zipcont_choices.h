#pragma once
// Launcher (form Zipcont). The choices kept across a game: gathered when
// Launch hands over and written as `_zorpel_.cho` into the DOOM directory;
// put back after the next start-up, and the file deleted. The recent
// launches: the same choices, kept ten deep in `zrecent.txt` beside it and
// put back one at a time by the same road.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "rules/choices.h"
#include "rules/recent_launches.h"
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

// What of a launch put back was not: texts the boxes refuse, and archives,
// members or the directory that have gone.
struct PutBack {
    std::vector<KeptText> refused;
    std::vector<std::string> gone;
    bool whole() const { return refused.empty() && gone.empty(); }
};
// Puts one launch's choices back into the launcher by the road the choices
// file takes, over what the launcher holds: its launch part (archive, WADs,
// patches, demo, multi-WAD mode, warp) is cleared first, as a start leaves
// it. Configure's values are not touched. Shows nothing: the caller says
// what was left out.
PutBack put_back_launch(ui::Program& program, const Choices& launch);
// The box names of refused texts: "Episode", "Skill", ...
std::vector<std::string> names_of(const std::vector<KeptText>& refused);
// Items for a message box, one a line, indented.
std::string message_lines(const std::vector<std::string>& items);

// The recent launches of the DOOM directory (the current directory when
// none is configured), newest first; nullopt, after one message, when the
// file is damaged or not a file of its own. No file is an empty list.
std::optional<std::vector<Choices>> read_recent_launches(ui::Program& program);

// Launch: `launch` goes on top of the recent launches of the current
// directory (the DOOM directory at launch). A damaged list, or a name that
// is not a file of its own, is replaced by a list of this launch alone.
dos::Status keep_recent_launch(ui::Program& program, const Choices& launch);

// File, Exit: a choices file in the current directory is removed, so that
// the next sitting starts from the configuration alone.
void forget_choices(ui::Program& program);

}  // namespace zorpel::launcher
