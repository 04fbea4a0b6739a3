#include "dialogs/secret.h"

namespace zorpel::dialogs {

// The hidden form: the blocks are red labels of one blank that the load
// handler shows and widens into a picture; there is no Label11.
const forms::Layout& secret_layout() {
    using enum forms::ControlKind;
    using enum forms::Border;
    using namespace forms::spec;
    using forms::kInherit;
    using forms::kNoTab;
    static constexpr forms::ControlSpec kControls[] = {
      // name        kind        parent      row col   h   w caption                                              tab flags                 border       back     fore
        {"Picture1", PictureBox, "",          2,  3, 28, 57, "",                                                   0, 0,                    None,          0, kInherit},
        {"Command1", Button,     "",         30, 26,  3, 12, "OK",                                                 1, 0,                    None,   kInherit, kInherit},
        {"lbltest",  Label,      "Picture1", 22, 22,  3, 11, "No Life?!",                                          2, 0,                    Single,        4,        0},  // the slogan
        {"Label1",   Label,      "Picture1",  3, 18,  3,  1, " ",                                                  3, kHidden,              None,          4,        0},
        {"Label2",   Label,      "Picture1",  6, 18,  1,  1, " ",                                                  4, kHidden,              None,          4,        0},
        {"Label3",   Label,      "Picture1",  6, 26,  1,  1, " ",                                                  5, kHidden,              None,          4,        0},
        {"Label4",   Label,      "Picture1",  6, 35,  1,  1, " ",                                                  6, kHidden,              None,          4,        0},
        {"Label5",   Label,      "Picture1",  7, 26,  2,  1, " ",                                                  7, kHidden,              None,          4,        0},
        {"Label6",   Label,      "Picture1",  9, 21,  3,  1, " ",                                                  8, kHidden,              None,          4,        0},
        {"Label7",   Label,      "Picture1", 12, 21,  1,  1, " ",                                                  9, kHidden,              None,          4,        0},
        {"Label8",   Label,      "Picture1", 12, 32,  1,  1, " ",                                                 10, kHidden,              None,          4,        0},
        {"Label9",   Label,      "Picture1", 12, 26,  3,  1, " ",                                                 11, kHidden,              None,          4,        0},
        {"Label10",  Label,      "Picture1", 15, 26,  3,  1, " ",                                                 12, kHidden,              None,          4,        0},
        {"Label12",  Label,      "Picture1", 18, 24,  3,  1, " ",                                                 13, kHidden,              None,          4,        0},
        {"Text1",    TextBox,    "Picture1", 21,  0,  5, 21, "Found this form? Then write to zorpel@example.org", 14, kMultiLine | kHidden, Single, kInherit,        7},  // white on the black picture; 49 characters
        {"Text2",    TextBox,    "Picture1", 21, 34,  5, 21, "and explain why you have so much free time.",       15, kMultiLine | kHidden, Single, kInherit,        7},
    };
    static constexpr forms::Layout kLayout{
        .form = {"Secret", forms::FormKind::Dialog, "Secret", 6, 6, 35, 65, 4, 0, Single},
        .controls = kControls,
    };
    return kLayout;
}

}  // namespace zorpel::dialogs
