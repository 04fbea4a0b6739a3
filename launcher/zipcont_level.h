#pragma once
// Launcher (form Zipcont). The WAD level tools: level detection on a change
// of the WAD label, the Edit check box and the Save button.
//
// Detection: in single-WAD mode, every new WAD in lblWadBox is extracted
// into the current directory, its level kinds kept (the launch's game
// follows them, see rules/launch_game.h), its first level marker of that
// game read and, with Auto Warp on, made the warp target (cmboEpisode,
// cmboMission, chkWarp); the copy is deleted again. Save: the WAD named by lblEditBox is extracted,
// its first level marker renamed in place to the episode and mission in the
// boxes, and put back into its archive with pkzip; the copy is deleted.
//
// A file of the WAD's name that already lay in the current directory is
// moved aside while the copy exists and put back afterwards.

#include <string>
#include <string_view>

#include "rules/wad.h"

namespace zorpel::forms {
class Form;
}
namespace zorpel::ui {
class Program;
}

namespace zorpel::launcher {

void install_zipcont_level(forms::Form& form, ui::Program& program);

// A WAD collected for a multi-WAD launch (or put back into the list at
// start-up): extracted from `archive` and its level kinds kept, without a
// word on trouble (Launch extracts it again and tells); the level lists
// follow the launch's game.
void read_multi_wad_levels(forms::Form& form, ui::Program& program, const std::string& archive,
                           const std::string& wad);

// Makes `marker` the warp target as the detection does: the episode and
// mission boxes (only the mission for MAPnn) and Warp checked. False, with
// nothing set, for a marker whose characters the game could not be given.
bool set_warp_target(forms::Form& form, const LevelMarker& marker);

// After the multi-WAD list changed: with Auto Warp on and another first
// WAD, that WAD is extracted and read (the program's level list) and its
// first level becomes the warp target; Warp is unchecked when the list is
// empty or its first WAD has no level. With Auto Warp off the list is only
// forgotten, and read_shown_levels reads it when it is asked for.
void collected_wads_changed(forms::Form& form, ui::Program& program);

// Makes the program's level list that of the WAD the launcher shows, read
// when the list does not hold it yet: the first collected WAD in multi-WAD
// mode; in single-WAD mode the label's WAD (which the detection has read,
// unless the label was put back from the choices of the last game).
void read_shown_levels(forms::Form& form, ui::Program& program);

// The player's words of the level tools.
inline constexpr std::string_view kExtractionTroubleMessage = "Big Time Trouble Extracting File";
inline constexpr std::string_view kExtractionTroubleTitle = "Extraction Error";
inline constexpr std::string_view kSelectFileToEditMessage =
    "Hey! You Gotta Select A File To Edit!";
inline constexpr std::string_view kSaveExtractionPrefix = "Trouble Extracting File: ";
inline constexpr std::string_view kSavePutBackPrefix =
    "Trouble Putting File Back Into Its Archive: ";

}  // namespace zorpel::launcher
