#include "app/dm_mdi.h"

namespace zorpel::app {

// The main window covers the screen without side borders: its title row and
// menu bar on top, the child windows (launcher, text viewer) in the 48 rows
// below. The five spacers between Utilities and Help push Help to the
// right; mnuPgmArray elements 1 and 2 are created at run time after element 0.
const forms::Layout& dm_mdi_layout() {
    using namespace forms::spec;
    using forms::kNotArray;
    using forms::kSeparator;
    static constexpr forms::MenuSpec kMenus[] = {
      // name               parent     caption                        flags      index      shortcut
        {"mnuFile",         "",        "&File",                       0,         kNotArray, ""},
        {"mnuFileDOS",      "mnuFile", "&DOS Shell",                  0,         kNotArray, ""},
        {"mnuFileSep",      "mnuFile", kSeparator,                    0,         kNotArray, ""},
        {"mnuAbout",        "mnuFile", "&About",                      0,         kNotArray, ""},
        {"mnuSep",          "mnuFile", kSeparator,                    0,         kNotArray, ""},
        {"mnuFileExit",     "mnuFile", "E&xit",                       0,         kNotArray, "F10"},  // works with no menu open
        {"mnuUtil",         "",        "&Utilities",                  0,         kNotArray, ""},
        {"mnuUtilConfig",   "mnuUtil", "&Configure",                  0,         kNotArray, ""},
        {"mnuUtilSep",      "mnuUtil", kSeparator,                    0,         kNotArray, ""},
        {"mnuUtilEditGame", "mnuUtil", "&Edit Game",                  0,         kNotArray, ""},
        {"mnuUtilEditMap",  "mnuUtil", "&Map Editor",                 0,         kNotArray, ""},
        {"UtilSep",         "mnuUtil", kSeparator,                    0,         kNotArray, ""},
        {"mnuUtilZipFiles", "mnuUtil", "&Zip Files",                  0,         kNotArray, ""},
        {"PgmSep",          "mnuUtil", kSeparator,                    kHidden,   kNotArray, ""},
        {"mnuPgmArray",     "mnuUtil", "",                            kHidden,   0,         ""},  // user program 1
        {"spc1",            "",        "",                            0,         kNotArray, ""},
        {"spc2",            "",        "                         ",   0,         kNotArray, ""},  // 25 blanks
        {"spc3",            "",        "",                            0,         kNotArray, ""},
        {"spc35",           "",        "                  ",          0,         kNotArray, ""},  // 18 blanks
        {"spc4",            "",        "",                            0,         kNotArray, ""},
        {"mnuHelp",         "",        "&Help",                       0,         kNotArray, ""},  // no items: acts at once
    };
    static constexpr forms::Layout kLayout{
        .form = {"Dm_mdi", forms::FormKind::Main, "ZORPEL", 0, 0, 50, 80, 1, 0, forms::Border::None},
        .controls = {},
        .menus = kMenus,
    };
    return kLayout;
}

}  // namespace zorpel::app

namespace zorpel::app {

void install_dm_mdi(forms::Form&, ui::Program&) {}

}  // namespace zorpel::app
