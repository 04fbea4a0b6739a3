#include "app/dm_mdi.h"

#include <initializer_list>
#include <optional>

#include "config/config_form.h"
#include "launcher/card.h"
#include "launcher/engine_choice.h"
#include "launcher/levels.h"
#include "launcher/recent.h"
#include "launcher/zipcont_choices.h"
#include "launcher/zipcont_launch.h"
#include "rules/listing.h"
#include "savedit/editgame.h"
#include "ui/config_loader.h"
#include "ui/engine_files.h"
#include "ui/form_names.h"
#include "ui/program.h"
#include "ui/view_member.h"
#include "zorpel/dos/drives.h"
#include "zorpel/dos/files.h"
#include "zorpel/dos/hand_off_lock.h"
#include "zorpel/dos/names.h"
#include "zorpel/dos/result.h"
#include "zorpel/dos/state.h"
#include "zorpel/forms/application.h"
#include "zorpel/forms/form.h"
#include "zorpel/forms/lists.h"

namespace zorpel::app {

// The main window covers the screen without side borders: its title row and
// menu bar on top, the child windows (launcher, text viewer) in the 48 rows
// below. The five spacers between Utilities and Help push Help to the
// right; mnuPgmArray elements 1 and 2 are created at run time after element 0.
const forms::Layout& dm_mdi_layout() {
    using namespace forms::layout_words;
    using forms::kSeparator;
    // clang-format off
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
    // clang-format on
    static constexpr forms::Layout kLayout{
        .form = {"Dm_mdi", forms::FormKind::Main, "ZORPEL", 0, 0, 50, 80, 1, 0,
                 forms::Border::None},
        .controls = {},
        .menus = kMenus,
    };
    return kLayout;
}

}  // namespace zorpel::app

namespace zorpel::app {

namespace {

using ui::kAboutForm;
using ui::kConfigForm;
using ui::kEditGameForm;
using ui::kLauncherForm;
using ui::kMainForm;
using ui::kProgramsForm;
using ui::kViewerForm;
using ui::kZipFilesForm;

constexpr std::string_view kHandOffFile = "_zorpel_.bat";
constexpr std::string_view kNL = forms::msgbox::kLineBreak;
constexpr std::string_view kHandOffHeld = "Another ZORPEL's game is running there.";

bool blank(std::string_view text) {
    return text.find_first_not_of(' ') == std::string_view::npos;
}

// Whether `path` names a directory the DOS layer can reach, and if not, why.
dos::Status directory_status(const dos::DosState& dos, std::string_view path) {
    const auto resolved = dos.resolve(path);
    // A missing last component is a missing directory here, as CD reports it.
    if (!resolved && resolved.error() == dos::DosError::FileNotFound)
        return dos::Status(dos::DosError::PathNotFound, std::string(path));
    if (!resolved) return resolved.failure();
    if (!resolved->is_directory)
        return dos::Status(dos::DosError::NotADirectory, std::string(path));
    return {};
}

// A configured directory the program cannot use: which one, and why.
void report_path(ui::Program& program, std::string_view what, std::string_view path,
                 dos::DosError error) {
    program.app.msg_box("Can't Use " + std::string(what) + " " + std::string(path) +
                        std::string(kNL) + std::string(kNL) + std::string(dos::describe(error)) +
                        ".");
}

// Points a drive box and a directory box at `directory` (which must exist):
// the directory first, then the drive it lies on. A drive box's Change
// handler may move the directory box to that drive's current directory;
// the directory box is then put back on `directory`.
void point_boxes(forms::DriveList& drives, forms::DirList& directories,
                 std::string_view directory) {
    if (!directories.set_path(directory)) return;
    const std::string shown = directories.path();
    drives.set_drive(shown.substr(0, 2));
    if (directories.path() != shown) directories.set_path(shown);
}

// --- menu commands

void dos_shell(ui::Program& program) {
    forms::Form& main = program.app.form(kMainForm);
    main.hide();
    program.run_command("cls");
    program.run_command("");
    main.show();
}

void map_editor(ui::Program& program) {
    const auto& values = program.values;
    dos::DosState& dos = program.dos;
    if (blank(values.MapEditor)) {
        program.app.msg_box("No Map Editor Defined");
        return;
    }
    const char old_drive = dos.current_drive();
    const std::string remembered = dos.current_directory();
    // A DOOM directory on another drive: that drive becomes current while
    // the editor runs, and its own directory is put back afterwards too.
    std::optional<std::string> doom_drive_before;
    if (const std::string doom = values.doom_directory(); !doom.empty()) {
        const char doom_drive = dos::normalise_drive_letter(dos::split_drive(doom).first);
        if (doom_drive != '\0' && doom_drive != old_drive) {
            if (auto before = dos.current_directory(doom_drive)) doom_drive_before = *before;
        }
        if (auto changed = dos.change_directory(doom); !changed) {
            // The editor expects the DOOM directory; rather than run it
            // somewhere else, say what is wrong with the configuration.
            report_path(program, "Doom Path", doom, changed.error());
            return;
        }
        if (doom_drive_before) (void)dos.set_current_drive(doom_drive);
    }
    program.run_command(values.MapEditor);
    // The editor may have removed the directory it was started from; the
    // current directory then stays where it is.
    if (doom_drive_before) {
        (void)dos.change_directory(*doom_drive_before);
        (void)dos.set_current_drive(old_drive);
    }
    (void)dos.change_directory(remembered);
}

void zip_files(ui::Program& program) {
    forms::Form& zip = program.app.form(kZipFilesForm);
    const std::string wad = dos::trim_blanks(program.values.WadPath);
    if (!wad.empty()) {
        if (auto changed = program.dos.change_directory(wad); !changed) {
            report_path(program, "Wad Path", wad, changed.error());
        } else {
            point_boxes(zip.drive_list("drvZipDrive"), zip.dir_list("dirZipFiles"), wad);
        }
    }
    zip.show(forms::ShowMode::Modeless);
}

void user_program(ui::Program& program, int index) {
    const std::string line =
        program.app.form(kProgramsForm).text_box("txtExternalCmdLine", index).text();
    // An empty line would start an interactive prompt, which is not what an
    // entry named after a program is for.
    if (blank(line)) return;
    program.run_command(line);
}

// After its five messages Help opens the manual, which they point to.
constexpr std::int16_t kHelpOpensManual = 6;

void help(ui::Program& program) {
    std::int16_t& count = program.HelpCount;
    if (count == kHelpOpensManual) {
        dialogs::ViewManual(program);
        return;
    }
    if (count < 1 || count > 5) count = 1;
    const std::string message = help_message(count);
    program.app.msg_box(message, forms::msgbox::kOkOnly, "ZORPEL HELP");
    ++count;
}

// F2, F5 and F6 open the level list, the recent launches and the chosen
// archive's card while the launcher is the window in front (not over a
// dialog or a message box).
bool launcher_key(ui::Program& program, void (*open)(ui::Program&)) {
    forms::Form* launcher = program.app.find_form(kLauncherForm);
    if (!launcher || program.app.active_form() != launcher) return false;
    open(program);
    return true;
}

// F4: the engine of the add-on a launch would play, likewise; a focused
// list that drops down keeps F4 for itself, as everywhere.
bool engine_key(ui::Program& program) {
    forms::Form* launcher = program.app.find_form(kLauncherForm);
    if (launcher && program.app.active_form() == launcher)
        if (const auto* list = dynamic_cast<const forms::ListBox*>(launcher->active_control());
            list && list->has_drop_down())
            return false;
    return launcher_key(program, &launcher::show_engine_choice);
}

}  // namespace

// --- start-up and exit

namespace {

// The hand-off batch was not written where the program ends, and why.
void report_unwritten_batch(ui::Program& program, std::string_view reason) {
    program.app.msg_box("Can't Write " + std::string(kHandOffFile) + " in " +
                        program.dos.current_directory() + std::string(kNL) + std::string(kNL) +
                        std::string(reason));
}

void normal_start_up(ui::Program& program) {
    forms::Application& app = program.app;
    // The configuration; the loader touches, and so loads, the forms it fills.
    const config::LoaderReport report = config::load_configuration(program);
    if (report.file_missing()) app.msg_box("Please Configure ZORPEL immediately");
    // Closes the Configure dialog the defaults routine showed.
    app.form(kConfigForm).hide();
    // The launcher, with the active window's shadow.
    app.form(kLauncherForm).show(forms::ShowMode::Modeless);
    app.set_display_setting(forms::display::kShadow, 1);
    // The other forms: each is loaded here, hidden, unless the loader
    // touched it already.
    for (std::string_view name : {kViewerForm, kZipFilesForm, kEditGameForm, kProgramsForm})
        app.form(name).hide();
    // The launcher's boxes go to the WAD directory; one that cannot be
    // reached leaves them on their own starting values.
    auto& wad = program.values.WadPath;
    wad = dos::trim_blanks(wad);
    if (wad.empty()) return;
    if (auto status = directory_status(program.dos, wad); !status) {
        report_path(program, "Wad Path", wad, status.error());
        return;
    }
    forms::Form& launcher = app.form(kLauncherForm);
    point_boxes(launcher.drive_list("DriveBox"), launcher.dir_list("DirectoryBox"), wad);
}

}  // namespace

void start_up(ui::Program& program) {
    normal_start_up(program);
    // The engines of the DOOM directory, before the choices put Configure's back.
    ui::read_engine_files(program);
    // Then the choices the player left when the last game started, if any;
    // those of a game another ZORPEL started, still running, are its own.
    const std::string doom = dos::trim_blanks(program.values.DoomPath);
    if (dos::hand_off_held(program.dos, doom.empty() ? std::string(kHandOffFile)
                                                     : launcher::join_dos_path(doom, kHandOffFile)))
        return;
    launcher::forget_host_options(program);
    launcher::restore_choices(program, [&program](const launcher::ConfigureChoices& choices) {
        config::apply_configure_choices(program, choices);
    });
}

void exit_program(ui::Program& program) {
    // The exit runs once; a launch that ended the program is not undone either.
    if (program.app.quitting()) return;
    const auto& values = program.values;
    if (const std::string doom = values.doom_directory(); !doom.empty()) {
        // Only the DOOM path's drive changes its directory; the file is then
        // written into the current directory of the current drive. A DOOM
        // directory that has gone leaves the file where the program stands.
        if (auto changed = program.dos.change_directory(doom); !changed)
            report_path(program, "Doom Path", doom, changed.error());
    }
    if (dos::hand_off_held(program.dos, kHandOffFile)) {
        // Another ZORPEL's game runs from here: its hand-off batch and its
        // choices wait for it, and the wrapper leaves them alone too.
        report_unwritten_batch(program, kHandOffHeld);
    } else {
        // A new sitting starts from the configuration alone.
        launcher::forget_choices(program);
        if (auto written =
                dos::write_text_lines(program.dos, kHandOffFile, exit_lines(values.ScreenLines));
            !written)
            report_unwritten_batch(program, written.message());
    }
    if (forms::Form* main = program.app.find_form(kMainForm); main && main->loaded()) main->hide();
    program.end_program();
}

std::vector<std::string> exit_lines(std::string_view screen_lines) {
    return {
        "mode con lines = " + std::string(screen_lines),
        "echo WHEW, Thank God THAT'S over!",
        "echo.",
        "echo.",
    };
}

std::string help_message(int help_count) {
    const std::string nl(kNL);
    std::string text;
    switch (help_count) {
        case 2:
            text = "You must be getting a little shell shocked." + nl + nl +
                   "      Ain't no Help here, remember?";
            break;
        case 3: text = nl + nl + "              DUH!!" + nl + nl; break;
        case 4:
            text = "            Look, Einstein. " + nl + nl +
                   "NoHelpNoHelpNoHelpNoHelpNoHelpNoHelpNoHelp" + nl + nl +
                   "                GET IT?" + nl + nl;
            break;
        case 5:
            text = "               OK, THAT'S IT!" + nl + nl +
                   "            You no longer amuse us." + nl + nl +
                   "In fact, you've ticked us off one time too many!" + nl + nl;
            break;
        default:
            text = "   You think you need Help NOW?" + nl + nl + " Just wait until you run DOOM!!";
            break;
    }
    return text + nl + nl + "(Please see ZORPEL.TXT for Help)";
}

// --- the installer

void install_dm_mdi(forms::Form& form, ui::Program& program) {
    forms::Application& app = program.app;
    form.on_load = [&program] { start_up(program); };
    form.on_unload = [&program] { exit_program(program); };

    form.menu("mnuFileDOS").on_click = [&program] { dos_shell(program); };
    form.menu("mnuAbout").on_click = [&app] {
        app.form(kAboutForm).show(forms::ShowMode::Modeless);
    };
    form.menu("mnuFileExit").on_click = [&program] { exit_program(program); };

    form.menu("mnuUtilConfig").on_click = [&app] {
        app.form(kConfigForm).show(forms::ShowMode::Modal);
    };
    form.menu("mnuUtilEditGame").on_click = [&program] { savedit::show_editgame(program); };
    form.menu("mnuUtilEditMap").on_click = [&program] { map_editor(program); };
    form.menu("mnuUtilZipFiles").on_click = [&program] { zip_files(program); };
    // Elements 1 and 2, created by the configuration loader, share it.
    form.array("mnuPgmArray").on_click = [&program](int index) { user_program(program, index); };

    form.menu("mnuHelp").on_click = [&program] { help(program); };
    app.program_keys = [&program](const terminal::KeyEvent& key) {
        if (key.alt || key.ctrl || key.shift) return false;
        if (key.key == terminal::Key::F2) return launcher_key(program, &launcher::show_levels);
        if (key.key == terminal::Key::F4) return engine_key(program);
        if (key.key == terminal::Key::F5) return launcher_key(program, &launcher::show_recent);
        if (key.key == terminal::Key::F6) return launcher_key(program, &launcher::show_card);
        if (key.key != terminal::Key::F1) return false;
        dialogs::ViewManual(program);
        return true;
    };
}

}  // namespace zorpel::app
