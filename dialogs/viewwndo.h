#pragma once
// Form Viewwndo: the built-in text viewer, and the road of the launcher's
// View button that feeds it (or the player's own viewer program).

#include <string>
#include <string_view>

#include "zorpel/forms/layout.h"

namespace zorpel::forms { class Form; }
namespace zorpel::ui { class Program; }

namespace zorpel::dialogs {

// The form's controls, one row each, in the order of the form.
const forms::Layout& viewwndo_layout();

// The viewer's handlers: PRINT, CLOSE, and the text box that discards typed
// characters and closes on Esc.
void install_viewwndo(forms::Form& form, ui::Program& program);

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

// The viewer command the View button uses: the configuration's viewer
// field without surrounding blanks and trailing NUL bytes; "zorpel", the
// built-in viewer, when that leaves nothing.
std::string viewer_setting(std::string_view field);

// What PRINT sends to the printer for `title` and `text`: the centred
// title, two lines of one blank, the text; each line ended by CR LF.
std::string print_job(std::string_view title, std::string_view text);

}  // namespace zorpel::dialogs
