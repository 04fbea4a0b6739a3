#include "dialogs/wadabout.h"

namespace zorpel::dialogs {

// The About box; every label stands on the blue of the form.
const forms::Layout& wadabout_layout() {
    using enum forms::ControlKind;
    using enum forms::Border;
    using namespace forms::spec;
    using forms::kInherit;
    using forms::kNoTab;
    static constexpr forms::ControlSpec kControls[] = {
      // name      kind    parent row col  h   w caption               tab flags border       back     fore
        {"Label1", Label,  "",  1, 11, 3, 10, " ZORPEL",            0, 0, Single, kInherit,       15},
        {"cmdOK",  Button, "", 17, 10, 3, 12, "&OK",                1, 0, None,   kInherit, kInherit},  // the only control that takes the focus
        {"Label2", Label,  "",  7,  8, 1, 16, "A Shell for DOOM",   2, 0, None,   kInherit,       12},
        {"Label3", Label,  "",  9, 15, 1,  2, "by",                 3, 0, None,   kInherit,       15},
        {"Label4", Label,  "", 11, 10, 1, 10, "Zed Orpel",          4, 0, None,   kInherit,       15},  // author line
        {"Label5", Label,  "",  5, 10, 1, 12, "Version 3.0",        5, 0, None,   kInherit,       15},
        {"Label6", Label,  "", 14,  7, 1, 18, "zorpel@example.org", 6, 0, None,   kInherit,       14},  // contact line
    };
    static constexpr forms::Layout kLayout{
        .form = {"Wadabout", forms::FormKind::Dialog, "About ZORPEL", 10, 22, 24, 34, 1, 7, Single},
        .controls = kControls,
    };
    return kLayout;
}

}  // namespace zorpel::dialogs
