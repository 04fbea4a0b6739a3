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

// The player's words of the level tools.
inline constexpr std::string_view kExtractionTroubleMessage = "Big Time Trouble Extracting File";
inline constexpr std::string_view kExtractionTroubleTitle = "Extraction Error";
inline constexpr std::string_view kSelectFileToEditMessage =
    "Hey! You Gotta Select A File To Edit!";
inline constexpr std::string_view kSaveExtractionPrefix = "Trouble Extracting File: ";
inline constexpr std::string_view kSavePutBackPrefix =
    "Trouble Putting File Back Into Its Archive: ";

}  // namespace zorpel::launcher
