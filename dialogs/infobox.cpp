#include "dialogs/infobox.h"

namespace zorpel::dialogs {

// The wait box: no title, one label that its users set before showing it.
const forms::Layout& infobox_layout() {
    using enum forms::ControlKind;
    using enum forms::Border;
    using namespace forms::spec;
    using forms::kInherit;
    using forms::kNoTab;
    static constexpr forms::ControlSpec kControls[] = {
      // name          kind   parent row col  h   w caption                 tab flags border back fore
        {"lblMessage", Label, "", 1, 4, 1, 24, "Hang on a sec...", kNoTab, 0, None, 4, 7},
    };
    static constexpr forms::Layout kLayout{
        .form = {"Infobox", forms::FormKind::Dialog, "", 19, 23, 5, 33, 4, 7, Single},
        .controls = kControls,
    };
    return kLayout;
}

}  // namespace zorpel::dialogs
