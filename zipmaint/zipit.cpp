#include "zipmaint/zipit.h"

#include <exception>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "rules/listing.h"
#include "ui/form_names.h"
#include "ui/infobox.h"
#include "ui/program.h"
#include "zorpel/dos/files.h"
#include "zorpel/dos/names.h"
#include "zorpel/forms/application.h"
#include "zorpel/forms/form.h"

namespace zorpel::zipmaint {

// The Zip Files dialog. Frame1 stands before the two buttons it holds, so that
// every container is built before its controls.
const forms::Layout& zipit_layout() {
    using namespace forms::layout_words;
    // clang-format off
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
    // clang-format on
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

namespace {

const std::string NL(forms::msgbox::kLineBreak);
constexpr std::string_view kCommentFile = "comment.txt";

// What the dialog keeps between its handlers for as long as it is loaded
// (the program loads it once, at start-up).
struct ZipState {
    bool MoveFiles = false;   // follows chkMove
    std::string ZipStartDir;  // current drive and directory when the dialog loaded
    // The directory each name of lstFilesToZip was taken from.
    std::map<std::string, std::string> source_dir;
};

bool ends_with(std::string_view text, std::string_view tail) {
    return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

// The comment as pkzip takes it: one line. Every line end (CR LF, LF or CR)
// of the multi-line box becomes one blank, then blanks at both ends go.
std::string comment_text(std::string_view text) {
    std::string line;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            line += ' ';
        } else {
            line += c;
        }
    }
    return dos::trim_blanks(line);
}

bool same_directory(std::string_view a, std::string_view b) {
    return dos::iequals_ascii(a, b);
}

// The name a command passes for a file of directory `dir`: bare when the
// file lies in the current directory, where the command runs, else with its
// directory, so that the command reaches the file the player chose.
std::string command_name(ui::Program& program, std::string_view dir, std::string_view name) {
    if (dir.empty() || same_directory(dir, program.dos.current_directory()))
        return std::string(name);
    return launcher::join_dos_path(dir, name);
}

bool write_comment_file(ui::Program& program, const std::string& comment) {
    if (auto written = dos::write_text_lines(program.dos, kCommentFile, {comment}); !written) {
        program.app.msg_box("Can't Write COMMENT.TXT" + NL + NL + written.message());
        return false;
    }
    return true;
}

// Runs a redirected command; a command interpreter that cannot be started
// is reported and counts as a failure.
int run_redirected(ui::Program& program, const std::string& line) {
    try {
        return program.run_command(line, forms::OutsideMode::KeepScreen);
    } catch (const std::exception& failure) {
        program.app.msg_box("Can't Run The Command Interpreter" + NL + NL + failure.what());
        return -1;
    }
}

// --- the boxes on the left

void drive_changed(forms::Form& form, ui::Program& program) {
    forms::DriveList& drive = form.drive_list("drvZipDrive");
    forms::DirList& dir = form.dir_list("dirZipFiles");
    if (!dir.set_path(drive.drive())) {
        program.app.msg_box("Can't Read Drive " + drive.drive());
        return;
    }
    form.file_list("filFileList").refresh();
}

void dir_changed(forms::Form& form) {
    forms::FileList& files = form.file_list("filFileList");
    files.set_path(form.dir_list("dirZipFiles").path());
    files.refresh();
}

// A click in the file list: a .ZIP file becomes the target archive;
// anything else clears it.
void file_clicked(forms::Form& form) {
    const std::string name = form.file_list("filFileList").file_name();
    if (!ends_with(name, ".ZIP")) {
        form.text_box("txtZipName").set_text("");
        form.button("cmdEditComments").set_enabled(false);
        form.button("cmdSaveComments").set_visible(false);
    } else {
        form.text_box("txtZipName").set_text(name.substr(0, name.size() - 4));
        form.button("cmdEditComments").set_enabled(true);
    }
}

// Add File: the selected file joins the list once; a WAD names an unnamed archive.
void add_file(forms::Form& form, ZipState& state) {
    forms::FileList& files = form.file_list("filFileList");
    const std::string name = files.file_name();
    forms::TextBox& zip_name = form.text_box("txtZipName");
    if (zip_name.text().empty() && ends_with(name, "WAD") && name.size() >= 4)
        zip_name.set_text(name.substr(0, name.size() - 4));
    forms::ListBox& list = form.list_box("lstFilesToZip");
    // Position count reads as "", so an empty name always counts as found.
    for (int i = 0; i <= list.list_count(); ++i)
        if (list.list(i) == name) return;
    list.add_item(name);
    state.source_dir[name] = files.path();
}

// Remove: the chosen entry leaves the list; false when none is chosen.
bool remove_chosen(forms::Form& form, ZipState& state) {
    forms::ListBox& list = form.list_box("lstFilesToZip");
    const int chosen = list.list_index();
    if (chosen < 0) return false;
    state.source_dir.erase(list.list(chosen));
    list.remove_item(chosen);
    return true;
}

void remove_clicked(forms::Form& form, ZipState& state) {
    remove_chosen(form, state);
    if (form.list_box("lstFilesToZip").list_count() == 0) form.text_box("txtZipName").set_text("");
}

// --- ZIP IT

void refuse(ui::Program& program, const std::string& text) {
    program.app.bell();
    program.app.msg_box(text);
}

void clear_after_zip(forms::Form& form, ZipState& state) {
    form.text_box("txtZipName").set_text("");
    forms::ListBox& list = form.list_box("lstFilesToZip");
    while (list.list_count() > 0) list.remove_item(0);
    state.source_dir.clear();
    form.text_box("txtZipComments").set_text("");
}

void refresh_file_boxes(forms::Form& form, ui::Program& program) {
    program.app.form(ui::kLauncherForm).file_list("FileBox").refresh();
    form.file_list("filFileList").refresh();
}

// ZIP IT: pkzip packs the listed files into the named archive in the WAD
// directory, with the comment typed; the dialog is cleared when it succeeds.
void zip_it(forms::Form& form, ui::Program& program, ZipState& state) {
    const std::string name = form.text_box("txtZipName").text();
    forms::ListBox& list = form.list_box("lstFilesToZip");
    if (name.empty()) return refuse(program, "Hey! Gotta have a Zip Name.");
    if (list.list_count() == 0) return refuse(program, "Nothing To Zip!");
    // The name goes on the command line as it is typed: it must be one DOS
    // file name, so that it can neither name a device nor add words,
    // redirections or another directory to the command.
    if (!dos::is_valid_short_name(name))
        return refuse(program, "Can't Use Zip Name " + name + NL + NL +
                                   "A Zip Name is one DOS file name, without a path.");
    program.values.WadPath = dos::trim_blanks(program.values.WadPath);
    const std::string& wad_path = program.values.WadPath;
    if (!wad_path.empty() && !launcher::is_dos_path(wad_path))
        return refuse(program, "Can't Zip Into Wad Path " + wad_path);

    std::string command = "pkzip ";
    const std::string comment = comment_text(form.text_box("txtZipComments").text());
    const bool with_comment = !comment.empty();
    if (with_comment) {
        command += " -z ";
        program.app.msg_box(comment);
        if (!write_comment_file(program, comment)) return;
    }
    if (state.MoveFiles) command += " -m ";
    command += wad_path.empty() ? "\\" + name : launcher::join_dos_path(wad_path, name);
    for (const std::string& entry : list.items()) {
        const auto from = state.source_dir.find(entry);
        command +=
            " " + command_name(program, from == state.source_dir.end() ? "" : from->second, entry);
    }
    command += " >NUL";
    if (with_comment) command += " <COMMENT.TXT";

    int exit_code = 0;
    {
        const dialogs::WaitBox wait(program.app, "Zipping: " + name);
        exit_code = run_redirected(program, command);
    }
    if (exit_code == 0) {
        clear_after_zip(form, state);
    } else if (exit_code > 0) {
        // pkzip replaces an archive only once the new one is whole and moves
        // files only after that, so the list still says what to zip.
        program.app.bell();
        program.app.msg_box("PKZIP Could Not Zip " + name + NL + NL +
                            "The list is kept; nothing was moved.");
    }
    refresh_file_boxes(form, program);
}

// --- comments

bool selected_archive(forms::Form& form, ui::Program& program) {
    if (ends_with(form.file_list("filFileList").file_name(), ".ZIP")) return true;
    program.app.msg_box("Can Only Edit/Add Comments" + NL + "     to Zipped Files");
    return false;
}

// Edit Cmts: the comment box takes the focus for the selected archive.
void edit_comments(forms::Form& form, ui::Program& program) {
    if (!selected_archive(form, program)) return;
    form.button("cmdSaveComments").set_visible(true);
    form.text_box("txtZipComments").set_focus();
}

// SAVE: pkzip sets the typed comment on the selected archive.
void save_comments(forms::Form& form, ui::Program& program) {
    forms::FileList& files = form.file_list("filFileList");
    forms::TextBox& comments = form.text_box("txtZipComments");
    const std::string comment = comment_text(comments.text());
    if (!comment.empty()) {
        // SAVE stays for another try when the archive did not change.
        if (!selected_archive(form, program)) return;
        if (!write_comment_file(program, comment)) return;
        const std::string archive = command_name(program, files.path(), files.file_name());
        const int exit_code =
            run_redirected(program, "pkzip -z " + archive + " > NUL <comment.txt");
        (void)dos::remove_file(program.dos, kCommentFile);
        if (exit_code != 0) {
            if (exit_code > 0)
                program.app.msg_box("PKZIP Could Not Set The Comment Of " + files.file_name());
            return;
        }
    }
    comments.set_text("");
    form.button("cmdSaveComments").set_visible(false);
}

// Delete: the selected file is deleted once the player confirms.
void delete_file(forms::Form& form, ui::Program& program) {
    forms::FileList& files = form.file_list("filFileList");
    const std::string name = files.file_name();
    if (name.empty()) {
        program.app.msg_box("Nothing Selected");
        return;
    }
    if (program.app.msg_box("Delete " + name + "?", forms::msgbox::kYesNo, "DELETE FILE") !=
        forms::msgbox::kYes)
        return;
    const std::string dir = form.dir_list("dirZipFiles").path();
    const std::string path = ends_with(dir, "\\") ? dir + name : dir + "\\" + name;
    const auto removed = dos::remove_file(program.dos, path);
    files.refresh();
    if (!removed) {
        program.app.msg_box("Can't Delete " + path + NL + NL + removed.message());
        return;
    }
    program.app.msg_box(path + " Deleted!");
}

}  // namespace

void install_zipit(forms::Form& form, ui::Program& program) {
    auto state = std::make_shared<ZipState>();
    form.on_load = [&program, state] {
        program.app.set_display_setting(forms::display::kShadow, 0);
        state->ZipStartDir = program.dos.current_directory();
    };
    form.on_unload = [&program, state] {
        const std::string& start = state->ZipStartDir;
        if (start.empty()) return;
        if (program.dos.set_current_drive(start[0])) (void)program.dos.change_directory(start);
    };
    form.drive_list("drvZipDrive").on_change = [&form, &program] { drive_changed(form, program); };
    form.dir_list("dirZipFiles").on_change = [&form] { dir_changed(form); };
    forms::FileList& files = form.file_list("filFileList");
    files.on_click = [&form] { file_clicked(form); };
    files.on_dbl_click = [&form, state] { add_file(form, *state); };
    form.button("cmdAddFile").on_click = [&form, state] { add_file(form, *state); };
    form.list_box("lstFilesToZip").on_dbl_click = [&form, state] { remove_chosen(form, *state); };
    form.button("cmdRemoveFile").on_click = [&form, state] { remove_clicked(form, *state); };
    form.check_box("chkMove").on_click = [&form, state] {
        state->MoveFiles = form.check_box("chkMove").value() == 1;
    };
    form.button("cmdZip").on_click = [&form, &program, state] { zip_it(form, program, *state); };
    form.button("cmdEditComments").on_click = [&form, &program] { edit_comments(form, program); };
    form.button("cmdSaveComments").on_click = [&form, &program] { save_comments(form, program); };
    form.text_box("txtZipComments").on_lost_focus = [&form] {
        form.button("cmdZip").set_caption("ZIP IT");
    };
    form.button("cmdDeleteFile").on_click = [&form, &program] { delete_file(form, program); };
    // Esc closes the dialog too, from any of its controls.
    forms::Button& close = form.button("cmdClose");
    close.set_cancel(true);
    close.on_click = [&form] { form.hide(); };
}

}  // namespace zorpel::zipmaint
