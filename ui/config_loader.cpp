#include "ui/config_loader.h"

#include <string>
#include <string_view>
#include <utility>

#include "rules/launch_plan.h"
#include "ui/form_names.h"
#include "ui/launch_game_view.h"
#include "ui/program.h"
#include "ui/program_menu.h"
#include "zorpel/dos/names.h"
#include "zorpel/forms/application.h"
#include "zorpel/forms/form.h"

namespace zorpel::config {

namespace {

using ui::kConfigForm;
using ui::kEditGameForm;
using ui::kLauncherForm;
using ui::kMainForm;
using ui::kProgramsForm;

// Each lookup goes through Application::form, which loads the form the
// first time it is touched: the order of the steps decides the order in
// which the forms load.
forms::Form& form(ui::Program& program, std::string_view name) {
    return program.app.form(name);
}

void select(forms::Form& form, std::string_view name) {
    form.option_button(name).set_value(1);
}

// The two directories, kept and shown in Configure.
void show_directories(ui::Program& program, std::string doom_path, std::string wad_path) {
    program.values.DoomPath = std::move(doom_path);
    form(program, kConfigForm).text_box("txtDoomPath").set_text(program.values.DoomPath);
    program.values.WadPath = std::move(wad_path);
    form(program, kConfigForm).text_box("txtWadPath").set_text(program.values.WadPath);
}

// The sound and monster switches on both forms: Configure shows the reverse
// of the sound switches, the monster switches as they are.
void show_switches(ui::Program& program, bool music, bool effects, bool no_monsters, bool respawn) {
    set_checked(form(program, kLauncherForm), "chkMusic", music);
    set_checked(form(program, kConfigForm), "chkNoMusic", !music);
    set_checked(form(program, kLauncherForm), "chkEffects", effects);
    set_checked(form(program, kConfigForm), "chkNoEffects", !effects);
    set_checked(form(program, kLauncherForm), "chkNoMonsters", no_monsters);
    set_checked(form(program, kConfigForm), "chkNoMonsters", no_monsters);
    set_checked(form(program, kLauncherForm), "chkRespawn", respawn);
    set_checked(form(program, kConfigForm), "chkRespawn", respawn);
}

}  // namespace

void apply_configuration(ui::Program& program, const ConfigRecord& record) {
    program.record = record;
    const ProgramValues loaded = loaded_values(record);
    auto& values = program.values;

    // The two directories.
    show_directories(program, loaded.DoomPath, loaded.WadPath);

    // The game version; anything but 2 reads as DOOM.
    values.DoomVersion = loaded.DoomVersion;
    select(form(program, kConfigForm),
           values.DoomVersion == 2 ? "optDoomVersion2" : "optDoomVersion1");
    // The label of the plain game names the configured game from the start.
    forms::Label& wad_label = form(program, kLauncherForm).label("lblWadBox");
    if (!launcher::wad_label_names_a_wad(wad_label.caption()))
        wad_label.set_caption(launcher::just_doom_caption(values.DoomVersion));

    // The skill character goes into the launcher's box whatever it is;
    // only "1" to "5" select an option.
    form(program, kLauncherForm).combo_box("cmboSkillLevel").set_text(record.skill.value());
    if (const auto skill = skill_option(record)) {
        select(form(program, kConfigForm), "optSkill_" + std::to_string(*skill));
    }

    // The sound switches (Configure shows their reverse), then the monster
    // switches and Auto Warp, the same on both forms.
    show_switches(program, record.music, record.sound_effects, record.no_monsters, record.respawn);
    set_checked(form(program, kLauncherForm), "chkAutoWarp", record.auto_warp);
    set_checked(form(program, kConfigForm), "chkAutoWarp", record.auto_warp);
    // Set here too: a check box already in that state raises no Click.
    values.AutoWarp = loaded.AutoWarp;

    // The viewer; a blank one leaves the box as it is.
    values.Viewer = loaded.Viewer;
    if (!dos::trim_blanks(values.Viewer).empty()) {
        form(program, kConfigForm).text_box("txtViewer").set_text(values.Viewer);
    }

    // The screen lines: only "25", "43" and "50" select an option.
    if (const auto lines = screen_lines_option(record)) {
        select(form(program, kConfigForm), "optscr" + std::to_string(*lines));
    }
    values.ScreenLines = loaded.ScreenLines;

    // The map editor.
    values.MapEditor = loaded.MapEditor;
    form(program, kConfigForm).text_box("txtMapEditor").set_text(values.MapEditor);

    // The user-program rows, NUL bytes read as blanks, trimmed.
    for (int row = 0; row < kProgramCount; ++row) {
        const ProgramRow fields = program_row(record, row);
        forms::Form& programs = form(program, kProgramsForm);
        programs.text_box("txtExternalMenu", row).set_text(fields.label);
        programs.text_box("txtExternalCmdLine", row).set_text(fields.command);
        const std::string label = programs.text_box("txtExternalMenu", row).text();
        // An entry for every row with a label, created once and reused.
        if (!label.empty()) show_program_entry(program, row, label);
    }

    // The Super Shotgun exists in DOOM II only.
    ui::show_launch_game(program);
}

void apply_defaults(ui::Program& program) {
    const DefaultValues defaults = default_values(program.dos.current_directory());
    auto& values = program.values;

    show_directories(program, defaults.doom_path, defaults.wad_path);

    select(form(program, kConfigForm), "optSkill_" + std::to_string(defaults.skill_option));
    form(program, kLauncherForm).combo_box("cmboSkillLevel").set_text(defaults.skill_text);

    show_switches(program, defaults.music, defaults.sound_effects, defaults.no_monsters,
                  defaults.respawn);

    values.AutoWarp = defaults.auto_warp;

    select(form(program, kConfigForm), "optscr" + std::to_string(defaults.screen_lines_option));
    values.ScreenLines = defaults.screen_lines;

    form(program, kConfigForm).show(forms::ShowMode::Modeless);
}

void read_ahead_wad_directory(const dos::DosState& dos) {
    const auto directory = dos.current_host_directory();
    if (!directory) return;
    const LoadResult result = load_config(*directory);
    if (result.status != LoadStatus::Loaded && result.status != LoadStatus::Short) return;
    const std::string wad = dos::trim_blanks(loaded_values(result.record).WadPath);
    if (wad.empty()) return;
    if (auto resolved = dos.resolve(wad); resolved && resolved->is_directory)
        dos.names().read_ahead(resolved->host_path);
}

LoaderReport load_configuration(ui::Program& program) {
    // Whatever Configure's OK applied gives way to the file.
    program.configure_unsaved = false;
    // The file is looked for in the DOS current directory; a drive whose
    // directory has gone has no configuration to read.
    const std::filesystem::path directory = program.current_host_directory();
    LoadResult result;
    if (!directory.empty()) result = load_config(directory);

    switch (result.status) {
        case LoadStatus::Missing: apply_defaults(program); break;
        case LoadStatus::Loaded: apply_configuration(program, result.record); break;
        case LoadStatus::Short:
            // What the file still holds is applied (a record of an older,
            // shorter layout keeps its settings); the next save keeps the
            // old file as a backup before replacing it.
            apply_configuration(program, result.record);
            program.app.msg_box(result.message);
            break;
        case LoadStatus::Empty:
        case LoadStatus::Unreadable:
            // Nothing was read: the record in memory stays as it was, and the
            // file stays for the player to look at (a save keeps or refuses it).
            apply_defaults(program);
            program.app.msg_box(result.message);
            break;
    }
    // load_config has closed the file again.
    return LoaderReport{result.status};
}

}  // namespace zorpel::config
