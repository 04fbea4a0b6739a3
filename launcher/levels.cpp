/*
 * Lists the levels of the launcher's WAD in a modal dialog and makes the chosen one the warp
 * target. Opening it reads the levels into program.wad_levels and fills the list from there in the
 * same order, so a row's index is also the level's index; the two must stay in step while the
 * dialog is open. Clicking a row updates the caption and the map, and warping hides the dialog
 * before the launcher form gets the target.
 */
#include "launcher/levels.h"

#include "launcher/card.h"
#include "launcher/zipcont_level.h"
#include "rules/wad.h"
#include "rules/wad_levels.h"
#include "ui/form_names.h"
#include "ui/program.h"
#include "zorpel/forms/application.h"
#include "zorpel/forms/form.h"

namespace zorpel::launcher {

const forms::Layout& levels_layout() {
    using namespace forms::layout_words;
    // clang-format off
    static constexpr forms::ControlSpec kControls[] = {
      // name        kind        parent row col   h   w caption   tab flags     border  back      fore
        {"lstLevels", ListBox,    "",     0,  1, 17, 30, "",        0, 0,        None,   kInherit, kInherit},
        {"cmdWarp",   Button,     "",    17,  1,  3, 10, "&Warp",   1, kDefault, None,   kInherit, kInherit},
        {"cmdClose",  Button,     "",    17, 12,  3, 10, "&Close",  2, kCancel,  None,   kInherit, kInherit},
        {"picLevel",  PictureBox, "",     0, 32, 17, 41, "",    kNoTab, 0,        Single,        0,        8},  // the chosen level's map
        {"lblLevel",  Label,      "",    18, 32,  1, 41, "",    kNoTab, kNoAccessKey, None,  kInherit, kInherit},  // its whole entry
    };
    // clang-format on
    static constexpr forms::Layout kLayout{
        .form = {"Levels", forms::FormKind::Dialog, "Levels", 1, 2, 22, 76, 7, 0, Single},
        .controls = kControls,
    };
    // The layout is static, so the reference stays good after the call.
    return kLayout;
}

namespace {

// The marker of a list entry ("MAP05 The Courtyard" -> MAP05) as the warp
// takes it.
LevelMarker marker_of(const WadLevel& level) {
    LevelMarker marker;
    marker.name = level.marker;
    // "MAP05" gives map number 5, while other markers are read by position: "E2M7" gives episode 2
    // and mission 7. So digits must follow "MAP", or std::stoi throws, and the other form needs
    // four characters.
    if (level.marker.starts_with("MAP")) {
        marker.map = true;
        marker.map_number = std::stoi(level.marker.substr(3));
    } else {
        marker.episode = level.marker[1];
        marker.mission = level.marker[3];
    }
    return marker;
}

// Gives null when the index fits no level. The pointer leads into program.wad_levels and holds
// only until that is filled again.
const WadLevel* chosen_level(forms::Form& form, const ui::Program& program) {
    const int index = form.list_box("lstLevels").list_index();
    const auto& levels = program.wad_levels.levels;
    if (index < 0 || index >= static_cast<int>(levels.size())) return nullptr;
    return &levels[static_cast<std::size_t>(index)];
}

void show_chosen(forms::Form& form, const ui::Program& program) {
    const WadLevel* level = chosen_level(form, program);
    form.label("lblLevel").set_caption(level ? level->entry() : std::string());
    draw_level_picture(form.picture_box("picLevel"), level ? level->geometry : LevelGeometry{},
                       program.app.driver().utf8());
}

void warp_to_chosen(forms::Form& form, ui::Program& program) {
    const WadLevel* level = chosen_level(form, program);
    if (!level) return;
    // The level belongs to program.wad_levels and not to the dialog, so it can still be used once
    // the form is hidden.
    form.hide();
    (void)set_warp_target(program.app.form(ui::kLauncherForm), marker_of(*level));
}

}  // namespace

void install_levels(forms::Form& form, ui::Program& program) {
    form.button("cmdWarp").on_click = [&form, &program] { warp_to_chosen(form, program); };
    form.list_box("lstLevels").on_dbl_click = [&form, &program] { warp_to_chosen(form, program); };
    form.button("cmdClose").on_click = [&form] { form.hide(); };
    form.list_box("lstLevels").on_click = [&form, &program] { show_chosen(form, program); };
}

void show_levels(ui::Program& program) {
    forms::Form& launcher = program.app.form(ui::kLauncherForm);
    read_shown_levels(launcher, program);
    const WadLevels& levels = program.wad_levels;
    if (levels.levels.empty()) {
        // Without a source there was no WAD to read. With one, the WAD gave no levels, and its own
        // message goes before the general one.
        if (program.wad_levels_source.empty()) {
            program.app.msg_box(kPickAWadFirst);
        } else {
            program.app.msg_box(levels.message.empty() ? kNoLevelInfoMessage : levels.message,
                                forms::msgbox::kOkOnly, kNoLevelInfoTitle);
        }
        return;
    }
    forms::Form& form = program.app.form(kLevelsForm);
    forms::ListBox& list = form.list_box("lstLevels");
    list.clear();
    for (const WadLevel& level : levels.levels) list.add_item(level.entry());
    // Row 0 exists, since an empty list has returned above.
    list.set_list_index(0);
    show_chosen(form, program);  // also when the index was 0 already
    form.show(forms::ShowMode::Modal);
}

}  // namespace zorpel::launcher
