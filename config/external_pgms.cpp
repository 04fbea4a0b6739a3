#include "config/external_pgms.h"

namespace zorpel::config {

// The External Programs dialog: three rows of menu label and command line for
// the user programs of the Utilities menu; labels and text boxes white on blue.
const forms::Layout& external_pgms_layout() {
    using enum forms::ControlKind;
    using enum forms::Border;
    using namespace forms::spec;
    using forms::kInherit;
    using forms::kNoTab;
    using forms::kNotArray;
    static constexpr forms::ControlSpec kControls[] = {
      // name                  kind     parent row col  h   w caption                        tab flags border       back      fore     index
        {"Label1",             Label,   "",  2,  6, 1, 10, "Menu Label",                   0, 0, None,          1,        7, kNotArray},
        {"txtExternalMenu",    TextBox, "",  4,  3, 3, 16, "",                             1, 0, Single,        1,        7,         0},
        {"txtExternalCmdLine", TextBox, "",  4, 20, 3, 46, "",                             2, 0, Single,        1,        7,         0},
        {"txtExternalMenu",    TextBox, "",  8,  3, 3, 16, "",                             3, 0, Single,        1,        7,         1},
        {"txtExternalCmdLine", TextBox, "",  8, 20, 3, 46, "",                             4, 0, Single,        1,        7,         1},
        {"txtExternalMenu",    TextBox, "", 12,  3, 3, 16, "",                             5, 0, Single,        1,        7,         2},
        {"txtExternalCmdLine", TextBox, "", 12, 20, 3, 46, "",                             6, 0, Single,        1,        7,         2},
        {"Label2",             Label,   "",  2, 30, 1, 27, "Command Line (include Path)",  7, 0, None,          1,        7, kNotArray},
        {"Label3",             Label,   "",  5,  1, 1,  2, "1.",                           8, 0, None,          1,        7, kNotArray},
        {"Label4",             Label,   "",  9,  1, 1,  2, "2.",                           9, 0, None,          1,        7, kNotArray},
        {"Label5",             Label,   "", 13,  1, 1,  2, "3.",                          10, 0, None,          1,        7, kNotArray},
        {"cmdExtPgmDone",      Button,  "", 16, 28, 3, 12, "&Done",                       11, 0, None,   kInherit, kInherit, kNotArray},
    };
    static constexpr forms::Layout kLayout{
        .form = {"ExternalPgms", forms::FormKind::Dialog, "External Programs", 14, 4, 22, 70, 1, 7, Single},
        .controls = kControls,
    };
    return kLayout;
}

}  // namespace zorpel::config
