#pragma once
// The road of the launcher's View button: the member named by lblViewBox
// extracted and shown in the player's viewer or in the built-in viewer
// Viewwndo, whose text box it fills by form and control name.

#include <cstddef>
#include <string>
#include <string_view>

namespace zorpel::ui {
class Program;
}

namespace zorpel::dialogs {

// The largest file the built-in viewer shows.
inline constexpr std::size_t kMaxViewBytes = 29'999;

// The launcher's View button: checks the member named by lblViewBox,
// extracts it into the current directory and shows it in the player's
// viewer or, modally, in Viewwndo (File and Utilities menus disabled
// meanwhile). The extracted copy is gone again when this returns.
void ViewMember(ui::Program& program);

// Loads `file` (relative to the current directory) into txtView and deletes
// it. False, with the reason shown, when it is too big, cannot be read or
// cannot be deleted; the file is then left where it is.
bool LoadViewerText(ui::Program& program, std::string_view file);

// The manual ZORPEL.TXT in the built-in viewer (F1, and Help after its five
// messages): from the DOOM directory (the current one when none is set),
// where the set-up puts it, else from beside the program. Neither there:
// kNoManual names both places.
void ViewManual(ui::Program& program);
inline constexpr std::string_view kManualName = "ZORPEL.TXT";

// The viewer command the View button uses: the configuration's viewer
// field without surrounding blanks and trailing NUL bytes; "zorpel", the
// built-in viewer, when that leaves nothing.
std::string viewer_setting(std::string_view field);

}  // namespace zorpel::dialogs
