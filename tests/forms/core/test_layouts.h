/*
 * Describes test forms as plain data: one helper fills a control row from positional arguments,
 * another stamps an index on a copy of such a row, and a fixed table of rows is paired with a form
 * description to give a layout ready to register.
 */
#pragma once
// Small forms shared by the toolkit's tests.

#include <array>
#include <string>
#include <vector>

#include "zorpel/forms/headless.h"

namespace zorpel::forms::testing {

using namespace style;

inline ControlSpec ctl(std::string_view name, ControlKind kind, int r, int c, int h, int w,
                       std::string_view caption = {}, int tab = kNoTab, std::uint32_t flags = 0,
                       std::string_view parent = {}, Border border = Border::None) {
    // The parent moves from next to last in the arguments to third here, because the initialiser
    // is positional.
    ControlSpec s{name, kind, parent, r, c, h, w, caption, tab, flags, border};
    return s;
}

inline ControlSpec element(ControlSpec s, int index) {
    s.index = index;
    return s;
}

// A dialog with one control of most kinds.
inline const std::vector<ControlSpec>& dialog_controls() {
    // Built once, on the first call. Child positions count from their parent, so optSmall's row 0
    // lies inside fraSize, not at the dialog's top.
    static const std::vector<ControlSpec> rows{
        ctl("lblName", ControlKind::Label, 0, 1, 1, 8, "&Name:", 0),
        ctl("txtName", ControlKind::TextBox, 0, 10, 1, 20, "", 1),
        ctl("chkLoud", ControlKind::CheckBox, 2, 1, 1, 12, "&Loud", 2),
        ctl("fraSize", ControlKind::Frame, 3, 1, 3, 30, "Size", 3),
        ctl("optSmall", ControlKind::OptionButton, 0, 1, 1, 10, "&Small", 4, kChecked, "fraSize"),
        ctl("optLarge", ControlKind::OptionButton, 0, 14, 1, 10, "Lar&ge", 5, 0, "fraSize"),
        ctl("lstItems", ControlKind::ListBox, 6, 1, 6, 20, "", 6, kSorted),
        ctl("cmboPick", ControlKind::ComboBox, 6, 24, 1, 12, "", 7),
        ctl("txtNotes", ControlKind::TextBox, 8, 24, 5, 14, "", 8, kMultiLine | kScrollBar, {},
            Border::Single),
        ctl("cmdOK", ControlKind::Button, 13, 1, 3, 10, "&OK", 9),
        ctl("cmdCancel", ControlKind::Button, 13, 12, 3, 10, "Cancel", 10, kCancel),
        ctl("cmdOff", ControlKind::Button, 13, 24, 3, 10, "O&ff", 11, kDisabled),
        ctl("lblStatus", ControlKind::Label, 16, 1, 1, 30, "", 12),
    };
    return rows;
}

// Covers screen rows 5 to 24 (5 + 20 - 1) and columns 10 to 53; the window tests' expected scroll
// positions depend on these numbers.
inline Layout dialog_layout(std::string_view name = "Dlg") {
    return Layout{FormSpec{name, FormKind::Dialog, "Dialog", 5, 10, 20, 44, 7, 0, Border::Single},
                  dialog_controls()};
}

}  // namespace zorpel::forms::testing
