#include "config/config_form.h"

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "rules/config_record.h"
#include "rules/launch_plan.h"
#include "ui/engine_files.h"
#include "ui/form_names.h"
#include "ui/launch_game_view.h"
#include "ui/program.h"
#include "zorpel/dos/files.h"
#include "zorpel/dos/names.h"
#include "zorpel/dos/state.h"
#include "zorpel/forms/application.h"
#include "zorpel/forms/form.h"

namespace zorpel::config {

// The Configure dialog: paths, game version, default skill, sound and monster
// switches, tools and the DOS screen line count.
const forms::Layout& config_layout() {
    using namespace forms::layout_words;
    // clang-format off
    static constexpr forms::ControlSpec kControls[] = {
      // name               kind          parent            row col   h   w caption                  tab flags     border       back     fore
        {"lblDoomPath",     Label,        "",                2,  3,  1, 10, "Doom Path:",             0, 0,        None,   kInherit, kInherit},
        {"txtDoomPath",     TextBox,      "",                1, 13,  3, 34, "",                       1, 0,        Single, kInherit, kInherit},
        {"lblWadPath",      Label,        "",                5,  3,  1, 10, "Wad Path:",              2, 0,        None,   kInherit, kInherit},
        {"txtWadPath",      TextBox,      "",                4, 13,  3, 34, "",                       3, 0,        Single, kInherit, kInherit},
        {"frmSkillLevel",   Frame,        "",               12,  1, 14, 28, "Skill Level",            4, 0,        Single, kInherit, kInherit},
        {"optSkill_1",      OptionButton, "frmSkillLevel",   2,  1,  1, 24, "I'm Too Young To Die.",  5, 0,        None,   kInherit, kInherit},
        {"optSkill_2",      OptionButton, "frmSkillLevel",   4,  1,  1, 23, "Hey, Not Too Rough",     6, 0,        None,   kInherit, kInherit},
        {"optSkill_3",      OptionButton, "frmSkillLevel",   6,  1,  1, 20, "Hurt Me Plenty",         7, kChecked, None,   kInherit, kInherit},
        {"optSkill_4",      OptionButton, "frmSkillLevel",   8,  1,  1, 20, "Ultra-Violence",         8, 0,        None,   kInherit, kInherit},
        {"optSkill_5",      OptionButton, "frmSkillLevel",  10,  1,  1, 15, "Nightmare!",             9, 0,        None,   kInherit, kInherit},
        {"Frame2",          Frame,        "",               12, 31, 14, 25, "Effects, etc.",         10, 0,        Single, kInherit, kInherit},
        {"chkNoMusic",      CheckBox,     "Frame2",          1,  1,  1, 12, "No Music",              11, 0,        None,   kInherit, kInherit},
        {"chkNoEffects",    CheckBox,     "Frame2",          3,  1,  1, 20, "No Sound Effects",      12, 0,        None,   kInherit, kInherit},
        {"chkNoMonsters",   CheckBox,     "Frame2",          5,  1,  1, 16, "No Monsters",           13, 0,        None,   kInherit, kInherit},
        {"chkRespawn",      CheckBox,     "Frame2",          7,  1,  1, 12, "Respawn",               14, 0,        None,   kInherit, kInherit},
        {"chkAutoWarp",     CheckBox,     "Frame2",          9,  1,  1, 14, "Auto Warp",             19, 0,        None,   kInherit, kInherit},
        {"chkMultiWad",     CheckBox,     "Frame2",         11,  1,  1, 17, "Multiple Wads",         28, 0,        None,   kInherit, kInherit},
        {"Frame1",          Frame,        "",               27, 42,  8, 14, "DOS Screen",            15, 0,        Single, kInherit, kInherit},
        {"optscr25",        OptionButton, "Frame1",          1,  0,  1, 12, "25 lines",              16, 0,        None,   kInherit, kInherit},
        {"optscr43",        OptionButton, "Frame1",          3,  0,  1, 12, "43 lines",              17, 0,        None,   kInherit, kInherit},
        {"optscr50",        OptionButton, "Frame1",          5,  0,  1, 12, "50 lines",              18, kChecked, None,   kInherit, kInherit},
        {"Frame3",          Frame,        "",               36,  1,  5, 55, "",                      20, 0,        Single, kInherit, kInherit},
        {"cmdSaveConfig",   Button,       "Frame3",          0, 15,  3, 10, "&Save ",                21, 0,        None,   kInherit, kInherit},
        {"cmdOKConfig",     Button,       "Frame3",          0, 41,  3, 10, "&OK",                   22, 0,        None,   kInherit, kInherit},
        {"Frame5",          Frame,        "",               27,  1,  8, 41, "Tools",                 23, 0,        Single, kInherit, kInherit},
        {"Label1",          Label,        "Frame5",          1,  1,  1, 11, "Alt. Viewer",           24, 0,        None,   kInherit, kInherit},
        {"txtViewer",       TextBox,      "Frame5",          0, 12,  3, 27, "",                      25, 0,        Single, kInherit, kInherit},
        {"lblMapEditor",    Label,        "Frame5",          4,  1,  1, 11, "Map Editor",            26, 0,        None,   kInherit, kInherit},
        {"txtMapEditor",    TextBox,      "Frame5",          3, 12,  3, 27, "",                      27, 0,        Single, kInherit, kInherit},
        {"cmdConfigMenu",   Button,       "Frame3",          0,  2,  3, 10, "&Menu...",              29, 0,        None,   kInherit, kInherit},
        {"frmDoomVersion",  Frame,        "",                8,  6,  3, 46, "",                      30, 0,        Single, kInherit, kInherit},
        {"Label2",          Label,        "frmDoomVersion",  0,  1,  1, 13, "Doom Version:",         31, 0,        None,   kInherit, kInherit},
        {"optDoomVersion1", OptionButton, "frmDoomVersion",  0, 17,  1, 11, "DOOM",                  32, kChecked, None,   kInherit, kInherit},
        {"optDoomVersion2", OptionButton, "frmDoomVersion",  0, 31,  1, 12, "DOOM II",               33, 0,        None,   kInherit, kInherit},
        {"frmConfigSaved",  Frame,        "",               18, 13,  5, 33, "",                      34, kHidden,  Single,        4,        7},  // shown for a second after Save
        {"Label3",          Label,        "frmConfigSaved",  1,  5,  1, 20, "Configuration Saved.",  35, 0,        None,          4,        7},
        {"cmdCancel",       Button,       "Frame3",          0, 28,  3, 10, "&Cancel",               36, kCancel,  None,   kInherit, kInherit},
        {"lblEngine",       Label,        "",               11,  8,  1, 15, "Default Engine:",       37, kHidden,  None,   kInherit, kInherit},  // shown with an engine list
        {"cmboEngine",      ComboBox,     "",               11, 24,  1, 27, "",                      38, kHidden | kDropDownList, None, kInherit, kInherit},
    };
    // clang-format on
    static constexpr forms::Layout kLayout{
        .form = {"Config", forms::FormKind::Dialog, "Configure ZORPEL", 3, 9, 44, 59, 3, 0, Single},
        .controls = kControls,
    };
    return kLayout;
}

// ---------------------------------------------------------------------------
// Handlers

namespace {

using forms::msgbox::kOkCancel;
using forms::msgbox::kOkOnly;
using forms::msgbox::kYes;
using forms::msgbox::kYesNo;

const std::string kNL(forms::msgbox::kLineBreak);

// Compares ASCII ranges directly, so the answer does not depend on the locale and is false for
// '\0', which path_check passes for an empty path.
bool is_letter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool selected(forms::Form& form, std::string_view name) {
    return form.option_button(name).value() != 0;
}

// Where the program stands before a path check: the current drive with its
// directory, and the directory of the drive the path names (changing to the
// path moves that drive's directory too).
class PlaceKeeper {
  public:
    // Must be built before the first change of drive or directory, since it records the place at
    // that moment. When the path's drive has no readable directory, other_directory_ stays empty
    // and restore skips it.
    PlaceKeeper(dos::DosState& dos, char path_drive)
        : dos_(dos), drive_(dos.current_drive()), directory_(dos.current_directory()) {
        if (auto other = dos.current_directory(path_drive)) other_directory_ = *other;
    }
    // Has to be called by hand, as no destructor does it. The path's drive gets its directory back
    // first, then the old drive becomes current and gets its own. Results are ignored: a directory
    // that has gone meanwhile cannot be returned to, and the other steps still run.
    void restore() {
        if (other_directory_) (void)dos_.change_directory(*other_directory_);
        (void)dos_.set_current_drive(drive_);
        (void)dos_.change_directory(directory_);
    }

  private:
    // Held by reference, so the state must outlive the keeper.
    dos::DosState& dos_;
    char drive_;
    std::string directory_;
    std::optional<std::string> other_directory_;
};

// Every directory of `path` that is missing, from the top down, so that a
// path several levels below an existing one can be made in one go.
std::vector<std::string> missing_directories(const dos::DosState& dos, std::string_view path) {
    std::vector<std::string> prefixes;
    // Each separator ends a prefix: "C:\A\B" gives "C:" and "C:\A", and the full path is added
    // after the loop because no separator follows it.
    for (std::size_t i = 0; i < path.size(); ++i)
        if (path[i] == '\\' || path[i] == '/') prefixes.emplace_back(path.substr(0, i));
    prefixes.emplace_back(path);
    std::vector<std::string> missing;
    for (const std::string& prefix : prefixes) {
        // The drive itself and its root are never made.
        if (prefix.empty() || prefix.back() == ':') continue;
        // Nothing is made yet, so for "C:\A\B" with neither level present the result is "C:\A",
        // then "C:\A\B": parents before children, the order make_directories needs.
        if (!dos::directory_exists(dos, prefix)) missing.push_back(prefix);
    }
    return missing;
}

// Makes the directory `path` with any missing parents. On failure the
// directories made so far are removed again and the reason is returned.
dos::Status make_directories(const dos::DosState& dos, std::string_view path) {
    // Remembers only what this call made, so that the clean-up leaves directories that were there
    // before alone.
    std::vector<std::string> made;
    for (const std::string& directory : missing_directories(dos, path)) {
        if (auto status = dos::make_directory(dos, directory); !status) {
            // Goes backwards because a directory can be removed only once it is empty, so the
            // deepest has to go first.
            for (auto it = made.rbegin(); it != made.rend(); ++it)
                (void)dos::remove_directory(dos, *it);
            return status;
        }
        made.push_back(directory);
    }
    // The final check is on the path itself, also when nothing had to be made: success means the
    // directory is really there.
    if (!dos::directory_exists(dos, path))
        return dos::Status{dos::DosError::PathNotFound, std::string(path)};
    return {};
}

// Asks first and makes the directory only on Yes. The result is true only when it was made;
// path_check passes that on, and a false sends the focus back to the path box.
bool offer_to_create(ui::Program& program, const std::string& path) {
    forms::Application& app = program.app;
    const int answer = app.msg_box(
        "Directory does not exist!" + kNL + kNL + "Do you wish to create it?", kYesNo, "ERROR");
    if (answer != kYes) return false;
    if (auto made = make_directories(program.dos, path); !made) {
        app.msg_box("Directory " + path + " could not be created:" + kNL + kNL +
                        std::string(dos::describe(made.error())) + "." + kNL + kNL +
                        "Please Re-Enter",
                    kOkOnly, "ERROR");
        return false;
    }
    app.msg_box(path + " Created.");
    return true;
}

// The path box check, run when txtDoomPath or txtWadPath loses the focus.
void check_path_box(ui::Program& program, forms::TextBox& box, std::string_view missing_message,
                    const bool& cancelled) {
    // The flag is a reference to the one shared by the dialog's handlers, so it is read as it
    // stands when the focus leaves, not when the handler was installed.
    if (cancelled) return;
    // The capitals go back into the box, so both the check and a later apply_config see the
    // converted text.
    box.set_text(dos::to_upper_ascii(box.text()));
    const std::string path = box.text();
    if (path.empty()) {
        program.app.msg_box(std::string(missing_message) + kNL + kNL + "Please Re-Enter", kOkOnly,
                            "Configuration Error");
        box.set_focus();
        return;
    }
    // path_check has already told the player what was wrong; all that is left is to return to the
    // box.
    if (!path_check(program, path)) box.set_focus();
}

// Shows frmConfigSaved for a second of the application's clock. The dialog
// takes no input meanwhile: what the player types is held, as the keyboard
// buffer would, and handled once the notice is gone.
void show_saved_notice(forms::Form& form) {
    using namespace std::chrono;
    forms::Application& app = form.app();
    forms::Control& notice = form.control("frmConfigSaved");
    notice.set_visible(true);
    // The loop below reads the driver directly and does not repaint, so the notice has to be drawn
    // before it starts.
    app.repaint_if_dirty();
    const auto until = app.clock().now() + seconds(1);
    std::vector<terminal::InputEvent> held;
    // A clock that keeps standing still (a test harness with no loop of its
    // own running) ends the wait instead of spinning for ever.
    int still = 0;
    while (app.clock().now() <= until && !app.quitting() && still < 64) {
        const auto before = app.clock().now();
        // Rounds up and adds a millisecond so that the read ends just past the deadline: 400.2 ms
        // left becomes 401, then 402. Rounding down could leave short or zero waits near the end.
        const auto left = ceil<milliseconds>(until - before) + milliseconds(1);
        if (auto event = app.driver().read(left)) held.push_back(*event);
        // Counts reads in a row during which the clock did not move; any progress sets it back to
        // 0, so only 64 such reads together end the wait.
        still = app.clock().now() == before ? still + 1 : 0;
    }
    notice.set_visible(false);
    app.repaint_if_dirty();
    for (const terminal::InputEvent& event : held) {
        // Tested before every event, because handling one may close the dialog or quit the
        // program; the events after it are then dropped.
        if (!form.loaded() || app.quitting()) break;
        app.dispatch(event);
    }
}

// Writes program.record to the host side of the current DOS directory. It takes the record as it
// is, so apply_config must have filled it first. Either failure is reported in a message box and
// skips the saved notice.
void save_record(ui::Program& program) {
    forms::Application& app = program.app;
    const std::filesystem::path directory = program.current_host_directory();
    if (directory.empty()) {
        app.msg_box("The configuration was not saved: the current directory " +
                        program.dos.current_directory() + " cannot be reached.",
                    kOkOnly, "ERROR");
        return;
    }
    const SaveResult saved = save_config(directory, program.record);
    if (!saved.ok) {
        app.bell();
        app.msg_box(saved.error, kOkOnly, "ERROR");
        return;
    }
    show_saved_notice(app.form(ui::kConfigForm));
}

// The default engine, when the player chose another one of the list: into
// the engine list of the DOOM directory, not into the configuration record.
void keep_chosen_engine(ui::Program& program, forms::Form& config) {
    forms::ComboBox& box = config.combo_box("cmboEngine");
    const engines::EngineEntry* kept = program.engine_list.default_entry();
    if (!box.visible() || !kept || box.text().empty() || box.text() == kept->name) return;
    if (dos::Status written = ui::keep_default_engine(program, box.text()); !written) {
        program.app.msg_box("The Default Engine Can't Be Kept In " +
                                std::string(engines::kEngineListFileName) + ": " +
                                written.message() + ".",
                            kOkOnly, "ERROR");
        box.set_text(kept->name);
    }
}

}  // namespace

// Tests a path by really changing to it, and returns true when the directory exists or has just
// been created. Each way out calls place.restore(), so the caller finds the drive and directories
// as they were; a new return needs the same call.
bool path_check(ui::Program& program, std::string_view path_text) {
    const std::string path(path_text);
    forms::Application& app = program.app;
    dos::DosState& dos = program.dos;
    const char letter = path.empty() ? '\0' : path[0];
    // For an empty path the letter is '\0', and the letter test below then rejects the path before
    // any drive is changed.
    PlaceKeeper place(dos, letter);

    // The drive named by the first character, then the directory.
    if (!is_letter(letter)) {
        app.msg_box(path + " is not a path with a drive." + kNL + "        Please Re-Enter",
                    kOkOnly, "ERROR");
        place.restore();
        return false;
    }
    if (!dos.set_current_drive(letter)) {
        app.msg_box("Drive " + std::string(1, letter) + " does not exist!" + kNL +
                        "        Please Re-Enter",
                    kOkCancel, "ERROR");
        place.restore();
        return false;
    }
    // A true status means the change worked, which is all the proof the path needs.
    const dos::Status changed = dos.change_directory(path);
    if (changed) {
        place.restore();
        return true;
    }
    bool result = false;
    // Only a missing directory can be cured by making one, so only these two errors lead to the
    // offer. The offer runs before place.restore(), so directories are made while the path's drive
    // is still current.
    switch (changed.error()) {
        case dos::DosError::PathNotFound:
        case dos::DosError::FileNotFound: result = offer_to_create(program, path); break;
        default:
            // A name DOS cannot hold, a file standing where the directory
            // should be, a drive that cannot be read.
            app.msg_box(path + " cannot be used as a directory:" + kNL + kNL +
                            std::string(dos::describe(changed.error())) + "." + kNL + kNL +
                            "Please Re-Enter",
                        kOkOnly, "ERROR");
            break;
    }
    place.restore();
    return result;
}

void apply_config(ui::Program& program, Apply how) {
    forms::Application& app = program.app;
    forms::Form& config = app.form(ui::kConfigForm);
    forms::Form& launcher = app.form(ui::kLauncherForm);
    ConfigRecord& record = program.record;
    ProgramValues& values = program.values;

    // The skill: the first selected option, or none.
    std::string skill;
    for (int level = 1; level <= 5 && skill.empty(); ++level)
        if (selected(config, "optSkill_" + std::to_string(level))) skill = std::to_string(level);
    record.skill.store(skill);
    launcher.combo_box("cmboSkillLevel").set_text(skill);

    // The directories; DoomPath and WadPath keep what the loader set.
    record.doom_path.store(config.text_box("txtDoomPath").text());
    record.wad_path.store(config.text_box("txtWadPath").text());

    // The game version: the default game of launches their WADs leave open.
    // A chosen WAD stays chosen; the label of the plain game names the game.
    const bool doom = selected(config, "optDoomVersion1");
    record.game_version = doom ? 1 : 2;
    values.DoomVersion = record.game_version;
    if (!launcher::wad_label_names_a_wad(launcher.label("lblWadBox").caption()))
        launcher.label("lblWadBox").set_caption(launcher::just_doom_caption(record.game_version));
    ui::show_launch_game(program);

    // The sound switches: the dialog holds the reverse of the stored ones.
    record.music = !checked(config, "chkNoMusic");
    set_checked(launcher, "chkMusic", record.music);
    record.sound_effects = !checked(config, "chkNoEffects");
    set_checked(launcher, "chkEffects", record.sound_effects);

    // The monster switches and Auto Warp; the launcher's Auto Warp box keeps
    // AutoWarp in step.
    record.no_monsters = checked(config, "chkNoMonsters");
    set_checked(launcher, "chkNoMonsters", record.no_monsters);
    record.respawn = checked(config, "chkRespawn");
    set_checked(launcher, "chkRespawn", record.respawn);
    record.auto_warp = checked(config, "chkAutoWarp");
    set_checked(launcher, "chkAutoWarp", record.auto_warp);

    // The viewer and the map editor: the record cuts the texts; MapEditor
    // takes the full one.
    record.viewer.store(config.text_box("txtViewer").text());
    record.map_editor.store(config.text_box("txtMapEditor").text());
    values.MapEditor = config.text_box("txtMapEditor").text();

    // The screen lines; with no option selected the field keeps its value.
    for (const char* lines : {"25", "43", "50"}) {
        if (selected(config, std::string("optscr") + lines)) {
            record.screen_lines.store(lines);
            break;
        }
    }
    values.ScreenLines = record.screen_lines.value();

    keep_chosen_engine(program, config);

    // Kept in memory only, or saved too.
    program.configure_unsaved = how == Apply::OnlyInMemory;
    if (how == Apply::AndSave) save_record(program);
}

// Configure's OK again, on the values it applied last time. The viewer and
// map editor boxes keep what the saved configuration holds.
void apply_configure_choices(ui::Program& program, const launcher::ConfigureChoices& k) {
    forms::Form& config = program.app.form(ui::kConfigForm);
    for (int level = 1; level <= 5; ++level) {
        config.option_button("optSkill_" + std::to_string(level))
            .set_value(k.skill == std::to_string(level) ? 1 : 0);
    }
    config.text_box("txtDoomPath").set_text(k.doom_path);
    config.text_box("txtWadPath").set_text(k.wad_path);
    config.option_button(k.doom_version == 2 ? "optDoomVersion2" : "optDoomVersion1").set_value(1);
    set_checked(config, "chkNoMusic", !k.music);
    set_checked(config, "chkNoEffects", !k.sound_effects);
    set_checked(config, "chkNoMonsters", k.no_monsters);
    set_checked(config, "chkRespawn", k.respawn);
    set_checked(config, "chkAutoWarp", k.auto_warp);
    if (!k.screen_lines.empty()) config.option_button("optscr" + k.screen_lines).set_value(1);
    apply_config(program, Apply::OnlyInMemory);
}

void install_config(forms::Form& form, ui::Program& program) {
    forms::Application& app = program.app;
    // ConfigCancelled: once set, leaving a path box checks nothing.
    auto cancelled = std::make_shared<bool>(false);

    form.on_load = [&app, cancelled] {
        app.set_display_setting(forms::display::kShadow, 1);
        *cancelled = false;
    };
    forms::TextBox& doom_path = form.text_box("txtDoomPath");
    doom_path.on_lost_focus = [&program, &doom_path, cancelled] {
        check_path_box(program, doom_path, "Missing Doom Path.", *cancelled);
    };
    forms::TextBox& wad_path = form.text_box("txtWadPath");
    wad_path.on_lost_focus = [&program, &wad_path, cancelled] {
        check_path_box(program, wad_path, "Missing Wad Path.", *cancelled);
    };
    form.button("cmdOKConfig").on_click = [&form, &program] {
        apply_config(program, Apply::OnlyInMemory);
        form.hide();
    };
    form.button("cmdSaveConfig").on_click = [&program] { apply_config(program, Apply::AndSave); };
    // Also Esc: cmdCancel is the dialog's cancel button.
    form.button("cmdCancel").on_click = [&form, &program, cancelled] {
        *cancelled = true;
        // The default engine box shows the list's again: only OK or Save change it.
        ui::show_default_engine(program);
        form.hide();
    };
    form.button("cmdConfigMenu").on_click = [&app] {
        app.form(ui::kProgramsForm).show(forms::ShowMode::Modal);
    };
}

}  // namespace zorpel::config
