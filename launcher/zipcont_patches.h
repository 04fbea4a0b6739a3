#pragma once
// Launcher (form Zipcont). DeHackEd patches: what the launcher remembers of
// the patch members of the archives it listed, the patch the player picks
// by hand, and the patches a launch takes with its WADs.

#include <string>
#include <vector>

#include "rules/launch_plan.h"

namespace zorpel::forms {
class Form;
}
namespace zorpel::ui {
class Program;
}

namespace zorpel::launcher {

// After an archive's listing: its patch members, as ZipList now holds them.
void remember_listed_patches(forms::Form& form, ui::Program& program);

// A patch member double-clicked (or Enter) in ZipList, from `archive`: in
// single-WAD mode it becomes the patch of the WAD the label shows (or of
// the plain game); in multi-WAD mode every collected WAD of that archive
// brings it.
void choose_patch(forms::Form& form, ui::Program& program, const std::string& member,
                  const std::string& archive);

// Clear: the patches chosen by hand are dropped.
void drop_chosen_patches(ui::Program& program);

// The patches a launch takes now, in WAD order: in single-WAD mode the
// chosen one, else the one that goes with the WAD by its archive's listing;
// in multi-WAD mode each collected WAD's, by its archive.
std::vector<LaunchInputs::Patch> launch_patches(forms::Form& form, const ui::Program& program);

}  // namespace zorpel::launcher
