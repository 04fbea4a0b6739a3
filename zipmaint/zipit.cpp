#include "zipmaint/zipit.h"

namespace zorpel::zipmaint {

// The Zip Files dialog. Frame1 stands before the two buttons it holds, so that
// every container is built before its controls.
const forms::Layout& zipit_layout() {
    using enum forms::ControlKind;
    using enum forms::Border;
    using namespace forms::spec;
    using forms::kInherit;
    using forms::kNoTab;
    static constexpr forms::ControlSpec kControls[] = {
      // name                kind       parent    row col   h   w caption           tab flags                    border       back     fore
        {"drvZipDrive",      DriveList, "",        2,  3,  1, 15, "",                0, 0,                       None,   kInherit, kInherit},
        {"dirZipFiles",      DirList,   "",        3,  2, 10, 16, "",                1, 0,                       None,   kInherit, kInherit},
        {"filFileList",      FileList,  "",       14,  2, 26, 16, "*.*",             2, 0,                       None,   kInherit, kInherit},
        {"txtZipName",       TextBox,   "",        3, 20,  3, 10, "",                3, 0,                       Single, kInherit, kInherit},
        {"cmdZip",           Button,    "",        3, 40,  3, 10, "&ZIP IT",         4, 0,                       None,   kInherit, kInherit},
        {"Frame1",           Frame,     "",       17, 20, 11, 12, "",               12, 0,                       Single, kInherit, kInherit},  // Add File, Remove and the arrow between
        {"cmdAddFile",       Button,    "Frame1",  0,  0,  3, 10, "&Add File",       5, 0,                       None,   kInherit, kInherit},
        {"cmdRemoveFile",    Button,    "Frame1",  6,  0,  3, 10, "&Remove",         6, 0,                       None,   kInherit, kInherit},
        {"cmdDeleteFile",    Button,    "",       33, 20,  3, 12, "&Delete",         7, 0,                       None,   kInherit, kInherit},
        {"cmdClose",         Button,    "",       37, 20,  3, 12, "&Close ",         8, 0,                       None,   kInherit, kInherit},
        {"lstFilesToZip",    ListBox,   "",       14, 34, 26, 16, "",                9, kSorted,                 None,   kInherit, kInherit},
        {"Label1",           Label,     "",        2, 21,  1,  8, "ZipName",        10, 0,                       None,   kInherit,        4},
        {"lblSelectedFiles", Label,     "",       13, 35,  1, 15, "Selected Files", 11, 0,                       None,   kInherit,        1},
        {"Label3",           Label,     "Frame1",  4,  2,  1,  6, "<---->",         13, 0,                       None,   kInherit, kInherit},
        {"txtZipComments",   TextBox,   "",        8, 20,  5, 30, "",               14, kMultiLine | kScrollBar, Single, kInherit, kInherit},
        {"lblComments",      Label,     "",        7, 21,  1,  9, "Comments",       15, 0,                       None,   kInherit,        1},
        {"Frame2",           Frame,     "",       14, 20,  3, 12, "",               16, 0,                       Single, kInherit, kInherit},
        {"chkMove",          CheckBox,  "Frame2",  0,  0,  1,  8, "&Move",          17, 0,                       None,   kInherit, kInherit},
        {"cmdEditComments",  Button,    "",       29, 20,  3, 12, "&Edit Cmts",     18, kDisabled,               None,   kInherit, kInherit},
        {"cmdSaveComments",  Button,    "",        3, 31,  3,  8, "&SAVE",          19, kHidden,                 None,   kInherit, kInherit},
    };
    static constexpr forms::Layout kLayout{
        .form = {"Zipit", forms::FormKind::Dialog, "Zip Files", 2, 13, 43, 54, 7, 0, Single},
        .controls = kControls,
    };
    return kLayout;
}

}  // namespace zorpel::zipmaint

// ---------------------------------------------------------------------------
// Handlers

namespace zorpel::zipmaint {

void install_zipit(forms::Form&, ui::Program&) {}

}  // namespace zorpel::zipmaint
