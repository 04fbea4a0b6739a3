/*
 * Shows text in the built-in viewer or hands it to the player's own. ViewMember settles the viewer
 * command, extracts the chosen archive member into the current directory, and then either runs the
 * outside command on it or has LoadViewerText fill the viewer's text box and delete the copy.
 * ViewManual fills the same box straight from the manual's bytes, so no file is deleted there.
 * Both built-in roads must fill the box before calling show_viewer, which sets the title and
 * blocks until the viewer is closed.
 */
#include "ui/view_member.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <optional>

#include "rules/listing.h"
#include "ui/archive_members.h"
#include "ui/form_names.h"
#include "ui/program.h"
#include "zorpel/dos/files.h"
#include "zorpel/dos/names.h"
#include "zorpel/forms/application.h"
#include "zorpel/forms/form.h"

namespace zorpel::dialogs {

namespace {

constexpr std::string_view kBuiltInViewer = "zorpel";
constexpr std::string_view kNoFile = "No File Selected";
constexpr std::string_view kNotText = "Hey! It's gotta be a text file";
constexpr std::string_view kExtractTrouble = "Big Time Trouble Extracting File.";
constexpr std::string_view kOpenTrouble = "Big Time Trouble Opening Text File.";
constexpr std::string_view kTooBig = "Ooops... File is too big to view with internal viewer.";
constexpr std::string_view kOpenFileTitle = "OpenFile";
constexpr char kCtrlZ = '\x1a';  // the old end-of-file mark

forms::Form& viewer_form(ui::Program& program) {
    return program.app.form(ui::kViewerForm);
}

// A text shorter than `count` is taken whole, since substr would throw on a start beyond the end.
// With count 4, "map.wad" gives ".WAD" and "a" gives "A".
std::string upper_tail(std::string_view text, std::size_t count) {
    return dos::to_upper_ascii(text.substr(text.size() < count ? 0 : text.size() - count));
}

// The text shown for a file's bytes: everything, less a trailing end-of-file
// mark and the line end of the last line (printing ends the text with its own).
std::string view_text(const dos::Bytes& bytes) {
    // The order matters, as the end-of-file mark stands behind the last line end: "A", CR, LF,
    // Ctrl-Z loses all three and leaves "A". At most one of each goes, so blank lines before the
    // last line end stay.
    std::string text(bytes.begin(), bytes.end());
    if (!text.empty() && text.back() == kCtrlZ) text.pop_back();
    if (!text.empty() && text.back() == '\n') text.pop_back();
    if (!text.empty() && text.back() == '\r') text.pop_back();
    return text;
}

// The error branch of the loader: what failed, and on which file.
bool report_open_error(ui::Program& program, dos::DosError error, std::string_view file) {
    program.app.msg_box(std::string(dos::describe(error)) + std::string(forms::msgbox::kLineBreak) +
                            "Can't open specified file",
                        forms::msgbox::kOkOnly, kOpenFileTitle);
    program.app.msg_box("trying to open: " + std::string(file), forms::msgbox::kOkOnly,
                        kOpenFileTitle);
    return false;
}

// Shows the loaded text modally with the main window's File and Utilities
// menus disabled, and enables them again however the viewer was left.
void show_viewer(ui::Program& program, std::string_view title) {
    forms::Form& viewer = viewer_form(program);
    viewer.set_caption(title);
    forms::Form& main = program.app.form(ui::kMainForm);
    // The destructor enables the menus when the scope ends, on a normal return from show and on an
    // exception alike. It enables them outright rather than putting back an earlier state. Copying
    // is deleted because a copy's destructor would enable them too early.
    struct MenusOff {
        forms::Form& main;
        explicit MenusOff(forms::Form& m) : main(m) { set(false); }
        ~MenusOff() { set(true); }
        void set(bool enabled) {
            main.menu("mnuFile").set_enabled(enabled);
            main.menu("mnuUtil").set_enabled(enabled);
        }
        MenusOff(const MenusOff&) = delete;
        MenusOff& operator=(const MenusOff&) = delete;
    } menus_off(main);
    // The text, where the keys that scroll it and Esc belong.
    viewer.move_focus(&viewer.text_box("txtView"));
    viewer.show(forms::ShowMode::Modal);
}

// Removes the copy the View button extracted, unless the file was in the
// current directory already before the extraction.
void remove_copy(ui::Program& program, std::string_view member, bool was_there) {
    // The result is dropped on purpose: a copy that is already gone or cannot be removed is not
    // reported.
    if (!was_there) (void)dos::remove_file(program.dos, member);
}

}  // namespace

std::string viewer_setting(std::string_view field) {
    std::string viewer(field);
    // For a field of blanks only, the search gives npos, which min cuts to the length, so the
    // whole text goes. On the next line npos + 1 wraps to 0, which is harmless on the emptied
    // text.
    viewer.erase(0, std::min(viewer.find_first_not_of(' '), viewer.size()));
    viewer.erase(viewer.find_last_not_of(' ') + 1);
    while (!viewer.empty() && viewer.back() == '\0') viewer.pop_back();
    // May be empty; ViewMember then puts the built-in viewer's name in its place.
    return viewer;
}

bool LoadViewerText(ui::Program& program, std::string_view file) {
    forms::TextBox& view = viewer_form(program).text_box("txtView");
    // Clears the box first, so that a file that is refused or cannot be read leaves no text of an
    // earlier one behind.
    if (!view.text().empty()) view.set_text("");
    const auto size = dos::file_size(program.dos, file);
    if (!size) return report_open_error(program, size.error(), file);
    // Checked before reading, so an oversized file is never loaded: 29,999 bytes still pass,
    // 30,000 do not.
    if (*size > kMaxViewBytes) {
        program.app.msg_box(kTooBig);
        return false;
    }
    const auto bytes = dos::read_file(program.dos, file);
    if (!bytes) return report_open_error(program, bytes.error(), file);
    view.set_text(view_text(*bytes));
    // Deleted only once the text is in the box. If that fails the result is false although the box
    // is filled, and ViewMember then does not show it.
    if (const dos::Status removed = dos::remove_file(program.dos, file); !removed)
        return report_open_error(program, removed.error(), file);
    return true;
}

namespace {

// The manual's bytes from the DOS directory `dir` ("" = the current one).
std::optional<dos::Bytes> manual_in(ui::Program& program, const std::string& dir) {
    const std::string file =
        dir.empty() ? std::string(kManualName) : launcher::join_dos_path(dir, kManualName);
    // A missing file and an unreadable one both give nothing, without a message, so that
    // ViewManual can go on to the next place.
    if (!dos::file_exists(program.dos, file)) return std::nullopt;
    auto bytes = dos::read_file(program.dos, file);
    if (!bytes) return std::nullopt;
    return *bytes;
}

// The manual's bytes from beside the program (a host directory).
std::optional<dos::Bytes> manual_beside(const std::filesystem::path& dir) {
    if (dir.empty()) return std::nullopt;
    std::ifstream in(dir / kManualName, std::ios::binary);
    if (!in) return std::nullopt;
    // The extra parentheses around the first argument keep this a variable; without them it would
    // declare a function.
    dos::Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return std::nullopt;
    return bytes;
}

}  // namespace

void ViewManual(ui::Program& program) {
    const std::string doom = dos::trim_blanks(program.values.DoomPath);
    auto bytes = manual_in(program, doom);
    if (!bytes) bytes = manual_beside(program.program_directory);
    if (!bytes) {
        // With no DOOM directory set, manual_in looked in the current directory, so the message
        // names that one.
        const std::string where = doom.empty() ? program.dos.current_directory() : doom;
        const std::string beside = program.program_directory.empty()
                                       ? std::string("Beside ZORPEL")
                                       : "In " + program.program_directory.string();
        program.app.bell();
        program.app.msg_box("The Manual " + std::string(kManualName) + " Is Neither In " + where +
                            " Nor " + beside + ".");
        return;
    }
    if (bytes->size() > kMaxViewBytes) {
        program.app.msg_box(kTooBig);
        return;
    }
    // Set directly rather than through LoadViewerText, which would delete the manual after loading
    // it.
    viewer_form(program).text_box("txtView").set_text(view_text(*bytes));
    show_viewer(program, kManualName);
}

void ViewMember(ui::Program& program) {
    // Worked out afresh from the record on each call, so a changed configuration counts from the
    // next view on.
    program.values.Viewer = viewer_setting(program.record.viewer.bytes());
    const std::string viewer =
        program.values.Viewer.empty() ? std::string(kBuiltInViewer) : program.values.Viewer;
    const std::string member = program.app.form(ui::kLauncherForm).label("lblViewBox").caption();
    if (member.empty()) {
        program.app.msg_box(kNoFile);
        return;
    }
    // Judged by the name alone and before extraction, so a refusal leaves no copy to remove.
    if (const std::string tail = upper_tail(member, 4); tail == ".WAD" || tail == ".LMP") {
        program.app.msg_box(kNotText);
        return;
    }
    // Must be asked before extracting: afterwards the file is there either way, and remove_copy
    // could not tell the player's own file from the copy.
    const bool was_there = dos::file_exists(program.dos, member);
    if (!launcher::ExtractMember(program, member)) {
        program.app.bell();
        program.app.msg_box(kExtractTrouble);
        return;
    }
    // The comparison is exact, so a viewer set as "ZORPEL" in capitals is run as an outside
    // command.
    if (viewer != kBuiltInViewer) {
        // run_command waits for the viewer to end, so the copy can be removed right after it. The
        // exit code is not looked at; a command interpreter that cannot start has already been
        // reported there.
        program.run_command(viewer + " " + member);
        remove_copy(program, member, was_there);
        return;
    }
    // On success the copy is already deleted, and the viewer needs only the text in its box. On
    // failure the player sees the particular reason first, then the general message below.
    if (!LoadViewerText(program, member)) {
        remove_copy(program, member, was_there);
        program.app.bell();
        program.app.msg_box(kOpenTrouble);
        return;
    }
    show_viewer(program, member);
}

}  // namespace zorpel::dialogs
