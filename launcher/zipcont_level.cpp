#include "launcher/zipcont_level.h"

#include <functional>
#include <optional>
#include <string>

#include "launcher/zipcont_options.h"
#include "rules/launch_game.h"
#include "rules/launch_plan.h"
#include "rules/listing.h"
#include "rules/loose_files.h"
#include "rules/wad.h"
#include "rules/wad_levels.h"
#include "ui/archive_cards.h"
#include "ui/archive_members.h"
#include "ui/launch_game_view.h"
#include "ui/program.h"
#include "zorpel/dos/files.h"
#include "zorpel/dos/names.h"
#include "zorpel/forms/application.h"
#include "zorpel/forms/form.h"

namespace zorpel::launcher {
namespace {

constexpr std::string_view kMultiWadsCaption = " Multi Wads";
constexpr int kChecked = 1;

void show(ui::Program& program, std::string_view text, std::string_view title = {}) {
    program.app.msg_box(text, forms::msgbox::kOkOnly, title);
}

// A WAD the level tools cannot use: a missing marker or a damaged layout
// is the WAD's own weirdness; a file that cannot be read or written is not.
void show_wad_problem(ui::Program& program, WadError error, std::string_view text) {
    const bool weird = error == WadError::NoLevelMarker || error == WadError::TooShortForHeader ||
                       error == WadError::DirectoryOutsideFile;
    show(program, text, weird ? kNoLevelInfoTitle : std::string_view());
}

// A marker character the episode and mission boxes (and the game's command
// line) can take: printable, not a blank.
bool is_level_character(char c) {
    return c > ' ' && c < 0x7f;
}

void set_level_boxes_enabled(forms::Form& form, bool enabled) {
    for (const char* name : {"lblEpisode", "cmboEpisode", "lblMission", "cmboMission"}) {
        form.control(name).set_enabled(enabled);
    }
}

// The WAD label names one WAD of single-WAD mode.
bool names_single_wad(const ui::Program& program, std::string_view caption) {
    if (program.flags.MultiWad) return false;
    return caption != kMultiWadsCaption && wad_label_names_a_wad(caption);
}

// The archive the single WAD came from.
std::string single_wad_archive(forms::Form& form, const ui::Program& program) {
    return program.single_wad_archive.empty() ? form.label("lblFileName").caption()
                                              : program.single_wad_archive;
}

// Keeps the level kinds of the extracted copy for the launch's game; a WAD
// that cannot be read asks for no game (its launch tells of the trouble).
void remember_levels(ui::Program& program, std::string_view archive, std::string_view wad,
                     const std::filesystem::path& copy) {
    const WadLevelKindsResult read = read_wad_level_kinds(copy);
    if (read.ok()) ui::remember_wad_levels(program, archive, wad, read.levels);
}

// The host file of `wad` lying loose in the directory box's directory (its
// "archive" is itself, rules/loose_files.h): read and written where it
// lies, never extracted. Empty when it is not there.
std::filesystem::path loose_wad_file(forms::Form& form, ui::Program& program,
                                     const std::string& wad) {
    const auto resolved = program.dos.resolve(
        join_dos_path(form.dir_list("DirectoryBox").path(), dos::trim_blanks(wad)),
        dos::Lookup::Existing);
    if (!resolved || !resolved->exists || resolved->is_directory) return {};
    return resolved->host_path;
}

// Extracts `wad` of `archive` (ExtractMember takes it from the archive the
// file-name label names) and keeps its level kinds, saying nothing; for the
// WAD whose levels the launcher lists (`listed`) also its level list, so
// that F2 need not take it out again. A loose WAD is read where it lies; a
// PK3 holds no WAD directory to read.
void read_levels_quietly(forms::Form& form, ui::Program& program, const std::string& archive,
                         const std::string& wad, bool listed) {
    if (is_id_file(wad) || is_pk3(wad)) return;
    if (is_loose_file(archive)) {
        const std::filesystem::path file = loose_wad_file(form, program, wad);
        if (file.empty()) return;
        remember_levels(program, archive, wad, file);
        if (listed) {
            program.wad_levels =
                read_wad_levels(file, level_game(ui::launch_doom_version(program)));
            program.wad_levels_source = archive + " " + wad;
        }
        return;
    }
    forms::Label& shown = form.label("lblFileName");
    const std::string shown_before = shown.caption();
    if (!archive.empty()) shown.set_caption(archive);
    {
        ScratchCopy copy(program, wad);
        if (copy.problem().empty() && ExtractMember(program, wad)) {
            remember_levels(program, archive, wad, copy.host_path());
            if (listed) {
                program.wad_levels =
                    read_wad_levels(copy.host_path(), level_game(ui::launch_doom_version(program)));
                program.wad_levels_source = archive + " " + wad;
            }
        }
    }
    shown.set_caption(shown_before);
}

// Takes `wad` of `archive` into the current directory with `extract`, keeps
// its level kinds (the launch's game follows them), reads its first level
// marker of the launch's game and every level (kept as the program's level
// list), and deletes the copy. Nothing when it could not be taken out (the
// player has been told).
LevelMarkerResult read_levels_of(ui::Program& program, const std::string& archive,
                                 const std::string& wad, const std::filesystem::path& file) {
    remember_levels(program, archive, wad, file);
    const LevelGame game = level_game(ui::launch_doom_version(program));
    LevelMarkerResult found = find_level_marker(file, game);
    program.wad_levels = read_wad_levels(file, game);
    program.wad_levels_source = archive + " " + wad;
    return found;
}

// A loose WAD is read where it lies instead; one that has gone since it was
// listed is as a WAD that could not be extracted.
std::optional<LevelMarkerResult> read_levels(forms::Form& form, ui::Program& program,
                                             const std::string& archive, const std::string& wad,
                                             const std::function<bool()>& extract) {
    if (is_loose_file(archive)) {
        const std::filesystem::path file = loose_wad_file(form, program, wad);
        if (file.empty()) {
            program.app.bell();
            show(program, kExtractionTroubleMessage, kExtractionTroubleTitle);
            return std::nullopt;
        }
        return read_levels_of(program, archive, wad, file);
    }
    ScratchCopy copy(program, wad);
    if (!copy.problem().empty()) {
        show(program, copy.problem());
        return std::nullopt;
    }
    if (!extract()) {
        program.app.bell();
        show(program, kExtractionTroubleMessage, kExtractionTroubleTitle);
        return std::nullopt;
    }
    LevelMarkerResult found = read_levels_of(program, archive, wad, copy.host_path());
    copy.remove();
    return found;
}

// Change of lblWadBox: extract the WAD, read its level kinds (the launch's
// game follows them), then its first level marker of that game and, with
// Auto Warp on, make it the warp target. While the last game's choices are
// put back only the kinds are read.
void detect_level(forms::Form& form, ui::Program& program) {
    const std::string wad = form.label("lblWadBox").caption();
    if (!program.flags.MultiWad) {
        // The level list shows the label's WAD or, while it names none, nothing.
        program.wad_levels = {};
        program.wad_levels_source.clear();
    }
    if (!names_single_wad(program, wad)) {
        show_level_lists_of_launch(form, program);
        return;
    }
    const std::string archive = single_wad_archive(form, program);
    if (program.restoring_choices) {
        read_levels_quietly(form, program, archive, wad, true);
        show_level_lists_of_launch(form, program);
        return;
    }
    // A PK3 is no WAD: there are no level markers to look up.
    if (is_pk3(wad)) {
        show_level_lists_of_launch(form, program);
        return;
    }
    // The game's own WADs never come out of an archive (nor are set aside).
    if (is_id_file(wad)) {
        program.app.bell();
        show(program, kExtractionTroubleMessage, kExtractionTroubleTitle);
        return;
    }

    const std::optional<LevelMarkerResult> read = read_levels(
        form, program, archive, wad, [&program, &wad] { return ExtractMember(program, wad); });
    if (!read) return;
    show_level_lists_of_launch(form, program);
    const LevelMarkerResult& found = *read;

    if (found.error == WadError::NoLevelMarker) {
        // A WAD of no level at all (sounds, graphics): only the warp asks for one.
        if (program.values.AutoWarp) show_wad_problem(program, found.error, kNoLevelInfoMessage);
        return;
    }
    if (!found.ok()) {
        // A damaged WAD is worth knowing about before the game trips over it.
        show_wad_problem(program, found.error, found.message);
        return;
    }
    if (!program.values.AutoWarp) return;
    if (!set_warp_target(form, found.marker)) {
        // Nothing the warp could pass to the game.
        show_wad_problem(program, WadError::NoLevelMarker, kNoLevelInfoMessage);
    }
}

void edit_level_clicked(forms::Form& form, ui::Program& program) {
    if (form.check_box("chkEditLevel").value() == kChecked) {
        form.check_box("chkWarp").set_value(0);
        form.button("cmdSaveLevel").set_enabled(true);
        form.label("lblEditBox").set_enabled(true);
        set_level_boxes_enabled(form, true);
        return;
    }
    form.button("cmdSaveLevel").set_enabled(false);
    forms::Label& edit_box = form.label("lblEditBox");
    edit_box.set_caption("");
    edit_box.set_enabled(false);
    if (!program.flags.WarpOn) set_level_boxes_enabled(form, false);
}

// Renames the first level marker of the game a launch of `wad` would take
// to the episode and mission of the boxes; false (the player told) when
// nothing was written.
bool write_level_marker(forms::Form& form, ui::Program& program, const std::string& wad,
                        const std::filesystem::path& file) {
    // The marker of the game a launch of this WAD would take.
    const WadLevelKindsResult levels = read_wad_level_kinds(file);
    const ArchiveCard* card = ui::known_archive_card(program, form.label("lblFileName").caption());
    const LaunchWad alone{wad, levels.ok() ? std::optional(levels.levels) : std::nullopt,
                          card ? card_game(card->game) : std::nullopt};
    const int game = launch_game({alone}, program.values.DoomVersion).doom_version;
    const SaveResult saved =
        save_level_marker(file, form.combo_box("cmboEpisode").text(),
                          form.combo_box("cmboMission").text(), level_game(game));
    if (!saved.ok()) show_wad_problem(program, saved.error, saved.message);
    return saved.ok();
}

// The level list (F2) of `wad` as `file` now holds it, when it is the WAD
// whose levels the launcher lists; nullopt for any other WAD.
std::optional<WadLevels> relisted_levels(forms::Form& form, ui::Program& program,
                                         const std::string& wad,
                                         const std::filesystem::path& file) {
    if (program.wad_levels_source != form.label("lblFileName").caption() + " " + wad)
        return std::nullopt;
    return read_wad_levels(file, level_game(ui::launch_doom_version(program)));
}

// Save: rename the first level marker of the WAD in lblEditBox to the
// episode and mission of the boxes and put the WAD back into its archive.
void save_level_clicked(forms::Form& form, ui::Program& program) {
    const std::string wad =
        dos::to_upper_ascii(dos::trim_blanks(form.label("lblEditBox").caption()));
    if (wad.empty()) {
        show(program, kSelectFileToEditMessage);
        form.check_box("chkEditLevel").set_value(0);
        form.button("cmdSaveLevel").set_enabled(false);
        form.label("lblEditBox").set_enabled(false);
        if (!program.flags.WarpOn) set_level_boxes_enabled(form, false);
        return;
    }

    if (is_id_file(wad) || is_pk3(wad)) {
        show(program, std::string(kSaveExtractionPrefix) + wad);
        return;
    }
    const std::string archive = form.label("lblFileName").caption();
    if (is_loose_file(archive)) {
        // A loose WAD is its own file: the marker is rewritten where it lies.
        const std::filesystem::path file = loose_wad_file(form, program, wad);
        if (file.empty()) {
            show(program, std::string(kSaveExtractionPrefix) + wad);
        } else if (write_level_marker(form, program, wad, file)) {
            if (auto levels = relisted_levels(form, program, wad, file))
                program.wad_levels = std::move(*levels);
        }
        return;
    }
    ScratchCopy copy(program, wad);
    if (!copy.problem().empty()) {
        show(program, copy.problem());
        return;
    }
    if (!ExtractMember(program, wad)) {
        show(program, std::string(kSaveExtractionPrefix) + wad);
        return;
    }
    // Nothing was written when it fails: the archive keeps its WAD as it was.
    if (!write_level_marker(form, program, wad, copy.host_path())) return;
    std::optional<WadLevels> levels = relisted_levels(form, program, wad, copy.host_path());
    const std::string directory = form.dir_list("DirectoryBox").path();
    const std::string line = "pkzip " + join_dos_path(directory, archive) + " " + wad + " >NUL";
    const int exit_code = program.run_command(line, forms::OutsideMode::KeepScreen);
    copy.remove();
    // pkzip replaces the archive only when it has written the new one whole,
    // so a failure leaves the archive as it was: say so rather than nothing.
    if (exit_code != 0) {
        show(program, std::string(kSavePutBackPrefix) + wad);
        return;
    }
    if (levels) program.wad_levels = std::move(*levels);
    keep_listed_archive_look(program, join_dos_path(directory, archive));  // the list stands
}

}  // namespace

void read_multi_wad_levels(forms::Form& form, ui::Program& program, const std::string& archive,
                           const std::string& wad) {
    // The first collected WAD may have been read for the warp already.
    const std::vector<std::string>& wads = form.list_box("lstWadSelection").items();
    const std::vector<std::string>& archives = form.list_box("lstZipSelection").items();
    const bool first =
        !wads.empty() && !archives.empty() && wads.front() == wad && archives.front() == archive;
    if (!ui::known_wad_levels(program, archive, wad))
        read_levels_quietly(form, program, archive, wad, first);
    show_level_lists_of_launch(form, program);
}

bool set_warp_target(forms::Form& form, const LevelMarker& marker) {
    if (marker.map) {
        // DOOM II warps by map number; the episode box keeps its "N/A".
        form.combo_box("cmboMission").set_text(warp_target(marker).mission);
        form.check_box("chkWarp").set_value(kChecked);
        return true;
    }
    if (!is_level_character(marker.episode) || !is_level_character(marker.mission)) return false;
    const WarpTarget target = warp_target(marker);
    form.combo_box("cmboEpisode").set_text(target.episode);
    form.combo_box("cmboMission").set_text(target.mission);
    form.check_box("chkWarp").set_value(kChecked);
    return true;
}

namespace {

// "ARCHIVE.ZIP MEMBER.WAD" of the multi-WAD list's first WAD; "" when empty.
std::string first_collected(forms::Form& form) {
    const std::vector<std::string>& wads = form.list_box("lstWadSelection").items();
    const std::vector<std::string>& archives = form.list_box("lstZipSelection").items();
    if (wads.empty() || archives.empty()) return {};
    return archives.front() + " " + wads.front();
}

// Reads `wad` of `archive` (in the directory box's directory) into the
// program's level list.
std::optional<LevelMarkerResult> read_wad_of(forms::Form& form, ui::Program& program,
                                             const std::string& archive, const std::string& wad) {
    program.wad_levels = {};
    program.wad_levels_source = archive + " " + wad;
    if (is_pk3(wad)) return std::nullopt;
    if (is_loose_file(archive)) return read_levels(form, program, archive, wad, {});
    const auto command = extract_member_command(form.dir_list("DirectoryBox").path(), archive, wad);
    if (!command) return std::nullopt;
    return read_levels(form, program, archive, wad, [&program, &command, &wad] {
        return run_extraction(program, *command, wad);
    });
}

// Reads the multi-WAD list's first WAD into the program's level list.
std::optional<LevelMarkerResult> read_first_collected(forms::Form& form, ui::Program& program) {
    program.wad_levels = {};
    program.wad_levels_source.clear();
    if (first_collected(form).empty()) return std::nullopt;
    return read_wad_of(form, program, form.list_box("lstZipSelection").items().front(),
                       form.list_box("lstWadSelection").items().front());
}

}  // namespace

void collected_wads_changed(forms::Form& form, ui::Program& program) {
    if (!program.flags.MultiWad || program.restoring_choices) return;
    if (first_collected(form) == program.wad_levels_source) return;
    if (!program.values.AutoWarp) {
        // Read when the level list is asked for, not on every pick.
        program.wad_levels = {};
        program.wad_levels_source.clear();
        return;
    }
    const std::optional<LevelMarkerResult> found = read_first_collected(form, program);
    // The lists of the launch's game first: the warp goes into them.
    show_level_lists_of_launch(form, program);
    // The warp follows the first WAD; a warp set for a WAD no longer first
    // (or no longer chosen) does not stay.
    if (!found || !found->ok() || !set_warp_target(form, found->marker)) {
        form.check_box("chkWarp").set_value(0);
    }
}

void read_shown_levels(forms::Form& form, ui::Program& program) {
    if (program.flags.MultiWad) {
        if (first_collected(form).empty() || first_collected(form) != program.wad_levels_source)
            (void)read_first_collected(form, program);
        return;
    }
    // The detection has read the label's WAD, unless the label was put back
    // from the choices of the last game.
    const std::string wad = form.label("lblWadBox").caption();
    if (!names_single_wad(program, wad) || program.restoring_choices || is_id_file(wad)) return;
    const std::string archive = single_wad_archive(form, program);
    if (archive + " " + wad == program.wad_levels_source) return;
    (void)read_wad_of(form, program, archive, wad);
}

void install_zipcont_level(forms::Form& form, ui::Program& program) {
    form.label("lblWadBox").on_change = [&form, &program] { detect_level(form, program); };
    form.check_box("chkEditLevel").on_click = [&form, &program] {
        edit_level_clicked(form, program);
    };
    form.button("cmdSaveLevel").on_click = [&form, &program] { save_level_clicked(form, program); };
}

}  // namespace zorpel::launcher
