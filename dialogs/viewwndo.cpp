#include "dialogs/viewwndo.h"

namespace zorpel::dialogs {

// The built-in text viewer, a child window of the main window. Its title
// becomes the name of the member shown.
const forms::Layout& viewwndo_layout() {
    using enum forms::ControlKind;
    using enum forms::Border;
    using namespace forms::spec;
    using forms::kInherit;
    using forms::kNoTab;
    static constexpr forms::ControlSpec kControls[] = {
      // name            kind     parent row col   h   w caption   tab flags                    border       back     fore
        {"txtView",      TextBox, "",  0,  0, 39, 77, "",       0, kMultiLine | kScrollBar, Single,        1,        7},  // typed characters are discarded by its key handler
        {"cmdPrintText", Button,  "", 40, 18,  3, 12, "&PRINT", 1, 0,                       None,   kInherit, kInherit},
        {"cmdClose",     Button,  "", 40, 46,  3, 12, "&CLOSE", 2, 0,                       None,   kInherit, kInherit},
    };
    static constexpr forms::Layout kLayout{
        .form = {"Viewwndo", forms::FormKind::Child, "[ View ]", 0, 0, 47, 79, 3, 0, Single},
        .controls = kControls,
    };
    return kLayout;
}

}  // namespace zorpel::dialogs
