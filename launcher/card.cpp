/*
 * Fills the launcher's one-line card and the modal Card form from the same gathered state.
 * shown_archive reads the archive's name from the launcher and finds its card and levels, view_of
 * turns these into a CardView, and the text rules make one line or many of it. The first level's
 * map is drawn in braille or in half blocks, depending on the screen driver. Card and levels are
 * borrowed through pointers, so they are gathered afresh for each update and not kept.
 */
#include "launcher/card.h"

#include <algorithm>
#include <optional>
#include <string>

#include "rules/archive_card.h"
#include "rules/level_picture.h"
#include "rules/listing.h"
#include "ui/archive_cards.h"
#include "ui/form_names.h"
#include "ui/program.h"
#include "zorpel/cells/cell_grid.h"
#include "zorpel/dos/display.h"
#include "zorpel/dos/names.h"
#include "zorpel/forms/application.h"
#include "zorpel/forms/form.h"

namespace zorpel::launcher {

// The tables are static because a reference to them is returned. The control names are the keys by
// which show_card and install_card find the controls, so a name changed here must change there
// too.
const forms::Layout& card_layout() {
    using namespace forms::layout_words;
    // clang-format off
    static constexpr forms::ControlSpec kControls[] = {
      // name            kind        parent row col   h   w caption    tab flags         border  back      fore
        {"lblCardText",  Label,      "",     0,  1, 14, 72, "",     kNoTab, kNoAccessKey, None,   kInherit, kInherit},  // the card's lines
        {"picCardLevel", PictureBox, "",    14,  1, 18, 72, "",     kNoTab, 0,            Single,        0,        8},  // the first level's map
        {"lblCardLevel", Label,      "",    32,  1,  1, 72, "",     kNoTab, kNoAccessKey, None,   kInherit, kInherit},  // its entry
        {"cmdCardClose", Button,     "",    34, 31,  3, 12, "&Close",    0, kCancel,      None,   kInherit, kInherit},
    };
    // clang-format on
    static constexpr forms::Layout kLayout{
        .form = {"Card", forms::FormKind::Dialog, "Card", 1, 2, 40, 76, 7, 0, Single},
        .controls = kControls,
    };
    return kLayout;
}

namespace {

// The map's colours: walls bright white, two-sided lines dark grey, on black.
int ink_colour(MapInk ink) {
    switch (ink) {
        case MapInk::Bright: return 15;
        case MapInk::Dim: return 8;
        case MapInk::None: break;
    }
    return 0;
}

// Half blocks: a cell whose halves have different inks shows the upper in
// the character's colour, the lower in the background's.
void draw_half_blocks(forms::PictureBox& box, const LevelGeometry& level, int back) {
    // The border takes one cell on each side: a box of 18 by 72 leaves 16 rows and 70 columns for
    // the map.
    const MapPicture picture = draw_level(level, box.height() - 2, box.width() - 2);
    for (int row = 0; row < picture.rows; ++row) {
        for (int col = 0; col < picture.cols; ++col) {
            const MapCell& cell = picture.at(row, col);
            if (cell.ch() == ' ') continue;
            // Bright above Dim is split: the upper half block is printed with 15 in front and 8
            // behind. Equal inks, or ink in one half only, need a single colour.
            const bool split =
                cell.top != MapInk::None && cell.bottom != MapInk::None && cell.top != cell.bottom;
            // Without a split the halves are equal or one is None, so the larger value is the ink
            // present; this relies on None being the lowest in MapInk.
            box.set_fore_color(ink_colour(split ? cell.top : std::max(cell.top, cell.bottom)));
            // Set for each cell, or an unsplit cell after a split one would keep that one's lower
            // ink as its background.
            box.set_back_color(split ? ink_colour(cell.bottom) : back);
            box.set_current_y(row);
            box.set_current_x(col);
            const char ch = static_cast<char>(split ? kUpperHalf : cell.ch());
            box.print(std::string_view(&ch, 1), false);
        }
    }
}

// A braille cell has one ink for all its dots, so only the character's colour changes and the
// box's background stays.
void draw_braille(forms::PictureBox& box, const LevelGeometry& level) {
    const BraillePicture picture = draw_level_braille(level, box.height() - 2, box.width() - 2);
    for (int row = 0; row < picture.rows; ++row) {
        for (int col = 0; col < picture.cols; ++col) {
            const BrailleCell& cell = picture.at(row, col);
            if (cell.dots == 0) continue;
            box.set_fore_color(ink_colour(cell.ink));
            box.set_current_y(row);
            box.set_current_x(col);
            box.print_braille(cell.dots);
        }
    }
}

// The launcher's archive: its name as shown, its card, its long name and
// comment, and its WAD's levels when the level list holds that WAD's.
struct ShownArchive {
    // An empty name means that no archive is shown, and both pointers are then null. Neither
    // pointer owns what it points to.
    std::string archive;
    const ArchiveCard* card = nullptr;
    const WadLevels* levels = nullptr;
};

ShownArchive shown_archive(forms::Form& launcher, ui::Program& program) {
    ShownArchive shown;
    shown.archive = launcher.label("lblFileName").caption();
    if (shown.archive.empty()) return shown;
    shown.card = ui::known_archive_card(program, shown.archive);
    // The blank closes the name: without it "TWO.ZI" would also match a source that begins with
    // "TWO.ZIP". Both sides are put in upper case, so case does not matter.
    const std::string prefix = dos::to_upper_ascii(shown.archive) + " ";
    if (dos::to_upper_ascii(program.wad_levels_source).starts_with(prefix) &&
        program.wad_levels.ok())
        shown.levels = &program.wad_levels;
    return shown;
}

// The host's name of the archive, for the card's place when the text has no
// template: code page 437, control bytes made harmless.
std::string long_name_of(forms::Form& launcher, ui::Program& program, const std::string& archive) {
    const auto resolved =
        program.dos.resolve(join_dos_path(launcher.dir_list("DirectoryBox").path(), archive));
    // A path that does not resolve falls back to the name the launcher shows.
    if (!resolved) return archive;
    // Control bytes are dealt with while the name is still UTF-8; the conversion to the code page
    // comes after.
    return cells::utf8_to_cp437(dos::shown_safely(resolved->host_path.filename().string()));
}

CardView view_of(forms::Form& launcher, ui::Program& program, const ShownArchive& shown) {
    CardView view;
    view.card = shown.card;
    if (shown.levels) view.maps = shown.levels->levels.size();
    // The long name and the comment are looked up only when there is no card or it was not found,
    // which spares resolving the path otherwise.
    if (!shown.card || !shown.card->found) {
        view.long_name = long_name_of(launcher, program, shown.archive);
        view.comment = launcher.text_box("txtZipComment").text();
    }
    return view;
}

}  // namespace

void draw_level_picture(forms::PictureBox& box, const LevelGeometry& level, bool braille) {
    // Both drawing ways change the box's colours, so they are saved here and put back at the end;
    // the next drawing then clears with the box's own background.
    const int back = box.back_color(), fore = box.fore_color();
    box.cls();
    if (braille) {
        draw_braille(box, level);
    } else {
        draw_half_blocks(box, level, back);
    }
    box.set_back_color(back);
    box.set_fore_color(fore);
}

void install_card(forms::Form& form, ui::Program&) {
    // The form is captured by reference and only hidden, so show_card can fill the same form
    // again.
    form.button("cmdCardClose").on_click = [&form] { form.hide(); };
}

void show_card_line(forms::Form& launcher, ui::Program& program) {
    const ShownArchive shown = shown_archive(launcher, program);
    launcher.label("lblCard").set_caption(
        shown.archive.empty() ? std::string() : card_line(view_of(launcher, program, shown)));
}

void show_card(ui::Program& program) {
    forms::Form& launcher = program.app.form(ui::kLauncherForm);
    const ShownArchive shown = shown_archive(launcher, program);
    if (shown.archive.empty()) {
        program.app.msg_box(kPickAnArchiveFirst);
        return;
    }
    forms::Form& form = program.app.form(kCardForm);
    std::string text;
    for (const std::string& line : card_lines(view_of(launcher, program, shown))) {
        if (!text.empty()) text += "\r\n";
        text += line;
    }
    form.label("lblCardText").set_caption(text);
    // Null both when the levels belong to another archive and when the WAD's list is empty.
    const WadLevel* first =
        shown.levels && !shown.levels->levels.empty() ? &shown.levels->levels.front() : nullptr;
    form.label("lblCardLevel").set_caption(first ? first->entry() : std::string());
    // Called even without a level: the empty geometry clears the map left by the archive shown
    // before.
    draw_level_picture(form.picture_box("picCardLevel"), first ? first->geometry : LevelGeometry{},
                       program.app.driver().utf8());
    form.show(forms::ShowMode::Modal);
}

}  // namespace zorpel::launcher
