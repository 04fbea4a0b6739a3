#include "launcher/zipcont.h"

#include <string>

#include "config/config_loader.h"
#include "launcher/archive_members.h"
#include "launcher/listing.h"
#include "launcher/zipcont_launch.h"
#include "launcher/zipcont_level.h"
#include "launcher/zipcont_options.h"
#include "ui/program.h"
#include "zorpel/dos/listing.h"
#include "zorpel/forms/application.h"
#include "zorpel/forms/form.h"

namespace zorpel::launcher {

// The launcher: a title-less child window of the main window. Its controls
// use the whole window, so it has no border of its own.
const forms::Layout& zipcont_layout() {
    using enum forms::ControlKind;
    using enum forms::Border;
    using namespace forms::spec;
    using forms::kInherit;
    using forms::kNoTab;
    static constexpr forms::ControlSpec kControls[] = {
      // name               kind          parent           row col   h   w caption            tab flags                    border       back     fore
        {"Frame1",          Frame,        "",               1,  2, 45, 19, "",                42, 0,                       Single, kInherit, kInherit},
        {"DriveBox",        DriveList,    "Frame1",         0,  1,  1, 16, "",                 0, 0,                       None,   kInherit, kInherit},
        {"DirectoryBox",    DirList,      "Frame1",         1,  0,  7, 17, "",                 1, 0,                       None,   kInherit, kInherit},
        {"FileBox",         FileList,     "Frame1",         8,  0, 35, 17, "",                 2, 0,                       None,   kInherit, kInherit},  // pattern "*.ZIP" set by the load handler
        {"Frame3",          Frame,        "",               1, 21, 45, 35, "",                 3, 0,                       Single, kInherit, kInherit},
        {"lblFileName",     Label,        "Frame3",         0,  9,  3, 15, "",                 4, 0,                       Double,        8,       15},
        {"cmdLaunch",       Button,       "Frame3",         3,  0,  3,  9, "&Launch>",         5, 0,                       None,   kInherit, kInherit},
        {"lblWadBox",       Label,        "Frame3",         3,  9,  3, 15, "Just DOOM",        6, 0,                       Single, kInherit, kInherit},
        {"cmdClearLaunch",  Button,       "Frame3",         3, 24,  3,  9, "<-CLR ",           7, 0,                       None,   kInherit, kInherit},
        {"txtZipComment",   TextBox,      "Frame3",         6,  0,  4, 33, "",                 8, kMultiLine | kScrollBar, Single, kInherit, kInherit},
        {"frmLaunchType",   Frame,        "Frame3",        10,  0,  3, 33, "",                 9, 0,                       Single, kInherit, kInherit},
        {"optSingleWad",    OptionButton, "frmLaunchType",  0,  0,  1, 14, "Single Wad",      10, kChecked,                None,   kInherit, kInherit},
        {"optMultiLaunch",  OptionButton, "frmLaunchType",  0, 16,  1, 14, "Multi Wads",      11, 0,                       None,   kInherit, kInherit},
        {"ViewButton",      Button,       "Frame3",        13,  0,  3, 10, "&View ->",        12, 0,                       None,   kInherit, kInherit},
        {"lblViewBox",      Label,        "Frame3",        13, 10,  3, 14, "",                13, 0,                       Single, kInherit, kInherit},
        {"cmdDefaults",     Button,       "Frame3",        13, 24,  3,  9, "Defaults",        14, 0,                       None,   kInherit, kInherit},
        {"frmLoadGame",     Frame,        "Frame3",        16,  0,  4, 33, "",                15, 0,                       Single, kInherit, kInherit},
        {"chkLoadGame",     CheckBox,     "frmLoadGame",    0,  2,  1, 16, "Load Game",       16, 0,                       None,   kInherit, kInherit},
        {"cmboSavedGame",   ComboBox,     "frmLoadGame",    1,  2,  1, 27, "         [none]", 17, kDisabled,               None,   kInherit, kInherit},  // nine blanks
        {"frameWarp",       Frame,        "Frame3",        20,  0,  8, 33, "Level",           18, 0,                       Single, kInherit, kInherit},  // 16 rows while expanded
        {"chkWarp",         CheckBox,     "frameWarp",      1,  0,  1,  9, "Warp ",           19, 0,                       None,   kInherit, kInherit},
        {"lblEpisode",      Label,        "frameWarp",      0, 10,  1,  9, "Episode:",        20, kDisabled,               None,   kInherit, kInherit},
        {"cmboEpisode",     ComboBox,     "frameWarp",      0, 19,  1,  6, "",                21, kDisabled,               None,   kInherit, kInherit},
        {"lblMission",      Label,        "frameWarp",      2, 10,  1,  9, "Mission:",        22, kDisabled,               None,   kInherit, kInherit},
        {"cmboMission",     ComboBox,     "frameWarp",      2, 19,  1,  6, "",                23, kDisabled,               None,   kInherit, kInherit},
        {"chkEditLevel",    CheckBox,     "frameWarp",      4,  0,  1,  8, "Edit",            24, 0,                       None,   kInherit, kInherit},
        {"lblEditBox",      Label,        "frameWarp",      3, 10,  3, 14, "",                25, kDisabled,               Single, kInherit, kInherit},
        {"cmdSaveLevel",    Button,       "frameWarp",      3, 25,  3,  6, "&Save",           26, kDisabled,               None,   kInherit, kInherit},
        {"chkNoMonsters",   CheckBox,     "frameWarp",      7,  0,  1, 15, "No Monsters",     45, 0,                       None,   kInherit, kInherit},
        {"chkFast",         CheckBox,     "frameWarp",      7, 18,  1, 11, "Fast",            48, 0,                       None,   kInherit, kInherit},
        {"chkSkillLevel",   CheckBox,     "frameWarp",     10,  0,  1, 10, "Skill:",          46, 0,                       None,   kInherit, kInherit},  // checked by the load handler
        {"cmboSkillLevel",  ComboBox,     "frameWarp",     10, 10,  1,  5, "",                47, 0,                       None,   kInherit, kInherit},
        {"chkRespawn",      CheckBox,     "frameWarp",     10, 18,  1, 12, "Respawn",         44, 0,                       None,   kInherit, kInherit},
        {"frmDemo",         Frame,        "Frame3",        28,  0,  8, 33, "Demo",            27, 0,                       Single, kInherit, kInherit},  // 11 rows while expanded
        {"chkRunDemo",      CheckBox,     "frmDemo",        1,  0,  1,  8, "Run",             28, 0,                       None,   kInherit, kInherit},
        {"txtLmpBox",       TextBox,      "frmDemo",        0, 10,  3, 14, "",                29, 0,                       Single, kInherit, kInherit},  // disabled by the load handler
        {"cmdClearDemo",    Button,       "frmDemo",        0, 24,  3,  7, "<-CLR",           30, kDisabled,               None,   kInherit, kInherit},
        {"chkRecordDemo",   CheckBox,     "frmDemo",        4,  0,  1, 10, "Record",          31, 0,                       None,   kInherit, kInherit},
        {"txtRecordDemo",   TextBox,      "frmDemo",        3, 10,  3, 14, "",                32, kDisabled,               Single, kInherit, kInherit},
        {"cmdClearRecord",  Button,       "frmDemo",        3, 24,  3,  7, "<-CLR",           33, kDisabled,               None,   kInherit, kInherit},
        {"txtMaxDemo",      TextBox,      "frmDemo",        6, 12,  3,  6, "",                50, kDisabled,               Single, kInherit, kInherit},
        {"cmdDemoDone",     Button,       "frmDemo",        6, 24,  3,  7, "Done",            56, 0,                       None,   kInherit, kInherit},
        {"chkMaxDemo",      CheckBox,     "frmDemo",        7,  0,  1, 12, "Max Demo",        49, 0,                       None,   kInherit, kInherit},
        {"lblDemoBytes",    Label,        "frmDemo",        7, 18,  1,  6, "KBytes",          51, 0,                       None,   kInherit, kInherit},
        {"frmSound",        Frame,        "Frame3",        36,  0,  3, 33, "\x0e",            34, 0,                       Single, kInherit, kInherit},  // the music note
        {"chkMusic",        CheckBox,     "frmSound",       0,  4,  1, 10, "Music",           35, kChecked,                None,   kInherit, kInherit},
        {"chkEffects",      CheckBox,     "frmSound",       0, 17,  1, 12, "Effects",         36, kChecked,                None,   kInherit, kInherit},
        {"Frame2",          Frame,        "Frame3",        39,  0,  4, 33, "",                37, 0,                       Single, kInherit, kInherit},
        {"chkNoMouse",      CheckBox,     "Frame2",         0,  0,  1, 14, "No Mouse",        54, 0,                       None,   kInherit, kInherit},
        {"chkTurbo",        CheckBox,     "Frame2",         0, 16,  1, 11, "Turbo",           52, 0,                       None,   kInherit, kInherit},
        {"chkNoJoystick",   CheckBox,     "Frame2",         1,  0,  1, 15, "No Joystick",     55, 0,                       None,   kInherit, kInherit},
        {"chkAutoWarp",     CheckBox,     "Frame2",         1, 16,  1, 13, "Auto Warp",       53, 0,                       None,   kInherit, kInherit},
        {"ZipList",         ListBox,      "",               1, 56, 29, 19, "",                38, kSorted,                 None,   kInherit, kInherit},
        {"frmMultiWad",     Frame,        "",              30, 56, 16, 19, "MultiLaunch",     39, kDisabled,               Single, kInherit, kInherit},
        {"lstWadSelection", ListBox,      "frmMultiWad",    0,  0, 11, 17, "",                40, 0,                       None,   kInherit, kInherit},
        {"cmdRemoveWad",    Button,       "frmMultiWad",   11,  2,  3, 12, "Remove",          41, 0,                       None,   kInherit, kInherit},
        {"lstZipSelection", ListBox,      "",              33, 58,  6, 15, "",                43, kHidden,                 None,   kInherit, kInherit},  // archive of each lstWadSelection entry
    };
    static constexpr forms::Layout kLayout{
        .form = {"Zipcont", forms::FormKind::Child, "", 1, 1, 47, 76, 7, 0, None},
        .controls = kControls,
    };
    return kLayout;
}

}  // namespace zorpel::launcher

namespace zorpel::launcher {

const char* just_doom_caption(int doom_version) { return doom_version == 2 ? "Just DOOM II" : "Just DOOM"; }

void install_zipcont(forms::Form& form, ui::Program& program) {
    install_zipcont_options(form, program);
    install_zipcont_launch(form, program);
    install_zipcont_level(form, program);
}

}  // namespace zorpel::launcher
