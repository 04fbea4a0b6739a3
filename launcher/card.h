#pragma once
// The archive's card in the launcher: one line at the top of the launcher
// (lblCard: title, author, game, the WAD's number of maps, the engine it
// needs; without a template the long file name and the comment), and the
// whole card with the map of the WAD's first level in form Card, opened
// with F6.

#include <string_view>

#include "rules/wad_levels.h"
#include "zorpel/forms/layout.h"

namespace zorpel::forms {
class Form;
class PictureBox;
}  // namespace zorpel::forms
namespace zorpel::ui {
class Program;
}

namespace zorpel::launcher {

inline constexpr std::string_view kCardForm = "Card";
inline constexpr std::string_view kPickAnArchiveFirst = "Pick An Archive First.";

const forms::Layout& card_layout();
void install_card(forms::Form& form, ui::Program& program);

// Brings the launcher's card line up to date with the archive it shows.
void show_card_line(forms::Form& launcher, ui::Program& program);

// F6 in the launcher: the card of the archive it shows, or a message when
// none is shown.
void show_card(ui::Program& program);

// Draws `level` inside the picture box's border, fitted with the aspect
// kept: in braille where the screen speaks UTF-8 (`braille`), else in code
// page 437's half blocks. Walls bright white, two-sided lines dark grey.
void draw_level_picture(forms::PictureBox& box, const LevelGeometry& level, bool braille);

}  // namespace zorpel::launcher
