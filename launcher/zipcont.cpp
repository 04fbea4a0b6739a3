/*
 * Lays out the launcher window and connects its controls to handlers that share the program's
 * state. Control runs from the drive box to the directory box to the file box; choosing an archive
 * there resets the launcher, lists the archive and shows its card, and choosing a member sends it
 * on by its kind to the patches, the WAD fields, the demo box or the view label. The MultiWad flag
 * and single_wad_archive have to agree with the launch-type buttons and the WAD label, so the
 * handlers change them together. In multi-WAD mode two lists run in parallel, the shown members
 * and their hidden archives, paired by index.
 */
#include "launcher/zipcont.h"

#include <memory>
#include <string>

#include "launcher/card.h"
#include "launcher/file_search.h"
#include "launcher/zipcont_files.h"
#include "launcher/zipcont_launch.h"
#include "launcher/zipcont_level.h"
#include "launcher/zipcont_options.h"
#include "launcher/zipcont_patches.h"
#include "rules/game_switches.h"
#include "rules/launch_plan.h"
#include "rules/listing.h"
#include "rules/loose_files.h"
#include "rules/patches.h"
#include "ui/archive_members.h"
#include "ui/config_loader.h"
#include "ui/program.h"
#include "ui/view_member.h"
#include "zorpel/dos/listing.h"
#include "zorpel/dos/names.h"
#include "zorpel/forms/application.h"
#include "zorpel/forms/form.h"

namespace zorpel::launcher {

// The launcher: a title-less child window of the main window. Its controls
// use the whole window, so it has no border of its own.
const forms::Layout& zipcont_layout() {
    using namespace forms::layout_words;
    // clang-format off
    static constexpr forms::ControlSpec kControls[] = {
      // name               kind          parent           row col   h   w caption            tab flags                    border       back     fore
        {"lblCard",         Label,        "",               0,  1,  1, 74, "",            kNoTab, kNoAccessKey,            None,   kInherit, kInherit},  // the archive's card, in one line
        {"Frame1",          Frame,        "",               1,  2, 45, 19, "",                42, 0,                       Single, kInherit, kInherit},
        {"DriveBox",        DriveList,    "Frame1",         0,  1,  1, 16, "",                 0, 0,                       None,   kInherit, kInherit},
        {"DirectoryBox",    DirList,      "Frame1",         1,  0,  7, 17, "",                 1, 0,                       None,   kInherit, kInherit},
        {"FileBox",         FileList,     "Frame1",         8,  0, 35, 17, "",                 2, 0,                       None,   kInherit, kInherit},  // pattern "*.ZIP" set by the load handler
        {"Frame3",          Frame,        "",               1, 21, 45, 35, "",                 3, 0,                       Single, kInherit, kInherit},
        {"lblFileName",     Label,        "Frame3",         0,  9,  3, 15, "",                 4, kNoAccessKey,            Double,        8,       15},
        {"cmdLaunch",       Button,       "Frame3",         3,  0,  3,  9, "&Launch>",         5, 0,                       None,   kInherit, kInherit},
        {"lblWadBox",       Label,        "Frame3",         3,  9,  3, 15, "Just DOOM",        6, kNoAccessKey,            Single, kInherit, kInherit},
        {"cmdClearLaunch",  Button,       "Frame3",         3, 24,  3,  9, "<-CLR ",           7, 0,                       None,   kInherit, kInherit},
        {"txtZipComment",   TextBox,      "Frame3",         6,  0,  4, 33, "",                 8, kMultiLine | kScrollBar, Single, kInherit, kInherit},
        {"frmLaunchType",   Frame,        "Frame3",        10,  0,  3, 33, "",                 9, 0,                       Single, kInherit, kInherit},
        {"optSingleWad",    OptionButton, "frmLaunchType",  0,  0,  1, 14, "Single Wad",      10, kChecked,                None,   kInherit, kInherit},
        {"optMultiLaunch",  OptionButton, "frmLaunchType",  0, 16,  1, 14, "Multi Wads",      11, 0,                       None,   kInherit, kInherit},
        {"ViewButton",      Button,       "Frame3",        13,  0,  3, 10, "&View ->",        12, 0,                       None,   kInherit, kInherit},
        {"lblViewBox",      Label,        "Frame3",        13, 10,  3, 14, "",                13, kNoAccessKey,            Single, kInherit, kInherit},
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
        {"lblEditBox",      Label,        "frameWarp",      3, 10,  3, 14, "",                25, kDisabled | kNoAccessKey, Single, kInherit, kInherit},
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
        {"lblCommandLine",  Label,        "",              46,  0,  1, 76, "",                57, kKeepInSight | kNoAccessKey, None,   kInherit, kInherit},  // the line Launch would run now
    };
    // clang-format on
    static constexpr forms::Layout kLayout{
        .form = {"Zipcont", forms::FormKind::Child, "", 1, 1, 47, 76, 7, 0, None},
        .controls = kControls,
    };
    // A control's row and column count from inside its parent: lblFileName is at row 0 of Frame3,
    // which itself starts at row 1 of the form. Some children lie below their frame's normal
    // height and fit only while it is expanded: cmboSkillLevel at row 10 is outside the 8 rows of
    // frameWarp but inside its 16. Moving a control in such a frame therefore has to be checked
    // against both heights.
    return kLayout;
}

namespace {

constexpr std::string_view kMultiWadsCaption = " Multi Wads";
// The same character as the caption of frmSound in the layout, so that turning sound on again
// brings back what the form started with. Change the two together.
constexpr std::string_view kMusicNote = "\x0e";
constexpr std::string_view kNothingToRemove = "Nothing To Remove";

// --- load

void install_load(forms::Form& form, ui::Program& program) {
    // This runs when the form loads, not when the handler is installed, and its settings replace
    // those of the layout: txtLmpBox carries no kDisabled in the table, yet it is disabled once
    // the form is loaded.
    form.on_load = [&form, &program] {
        program.app.set_display_setting(forms::display::kShadow, 1);
        fill_option_lists(form, program);
        form.control("txtLmpBox").set_enabled(false);
        fill_saved_game_list(form, program);
        form.file_list("FileBox").set_pattern(kFileBoxPattern);
    };
}

// --- drive, directory and file boxes

// Tells the player when a directory cannot be read: the file box then shows
// nothing, which would otherwise look like a directory without archives.
void report_unreadable(ui::Program& program, const std::string& directory) {
    // The directory is listed here only to learn whether that works and, if not, why; the names
    // found are not used.
    const auto files = dos::list_files(program.dos, directory, "*.ZIP");
    if (!files) program.app.msg_box("Can't Read " + directory + ": " + files.message());
}

// The reset comes first, so that choosing nothing, or an archive that cannot be listed, does not
// leave the previous archive's fields standing. The card line is drawn at the end, when the member
// list and the patches of the new archive are known; the change of lblFileName draws it too, but
// at that point the archive has not been read yet.
void choose_archive(forms::Form& form, ui::Program& program) {
    ResetLauncher(program);
    const std::string archive = form.file_list("FileBox").file_name();
    form.label("lblFileName").set_caption(archive);
    form.refresh();  // the cleared fields show while pkunzip runs
    if (archive.empty()) return;
    // A loose file has no listing to fetch and parse, so one call takes the place of both steps.
    // What follows the branch is shared by both kinds.
    if (is_loose_file(archive)) {
        ShowLooseFile(program, archive);
    } else {
        // Leaving here keeps ParseListing, the patches and the card line from working on a listing
        // that was not made.
        if (!ListArchive(program, archive)) return;
        ParseListing(program);
    }
    remember_listed_patches(form, program);
    show_card_line(form, program);
}

void install_browsing(forms::Form& form, ui::Program& program) {
    // The drive box is put back by the program itself after an unready drive;
    // that change must not be taken for the player's.
    auto restoring = std::make_shared<bool>(false);
    // The flag is held by a shared pointer because the handler lives on after this function has
    // returned. While it is set, the change event raised by set_drive below returns at once, so
    // putting the drive back neither resets the launcher nor tries the drive a second time.
    form.drive_list("DriveBox").on_change = [&form, &program, restoring] {
        if (*restoring) return;
        forms::DriveList& drives = form.drive_list("DriveBox");
        forms::DirList& directories = form.dir_list("DirectoryBox");
        const std::string drive = drives.drive();
        // Setting the path is also the test whether the drive is ready. When it fails, the
        // directory box is the one that still knows the last good place, and the drive box is set
        // back from it.
        if (!directories.set_path(drive)) {
            *restoring = true;
            drives.set_drive(directories.path());
            *restoring = false;
            program.app.bell();
            program.app.msg_box("Drive " + dos::to_upper_ascii(drive) + " Is Not Ready.");
            return;
        }
        ResetLauncher(program);
        form.file_list("FileBox").refresh();
    };
    form.dir_list("DirectoryBox").on_change = [&form, &program] {
        const std::string path = form.dir_list("DirectoryBox").path();
        forms::FileList& files = form.file_list("FileBox");
        // The file box gets its new path before the refresh, which would otherwise read the old
        // directory again. The message about an unreadable directory comes last, when the boxes
        // already show the new state.
        files.set_path(path);
        ResetLauncher(program);
        files.refresh();
        report_unreadable(program, path);
    };
    forms::FileList& files = form.file_list("FileBox");
    // Only the text of the row gains the mark; choose_archive takes the archive from file_name()
    // and not from this label.
    files.label_of = [](const std::string& name) { return file_box_label(name); };
    files.on_dbl_click = [&form, &program] { choose_archive(form, program); };
    files.on_key_press = [&form, &program](int& key_ascii) {
        // 13 is the carriage return that Enter sends. Other keys leave with key_ascii unchanged,
        // so the list still handles them.
        if (key_ascii != 13) return;
        // Taken here: the list would otherwise treat Enter as a second double-click.
        key_ascii = 0;
        choose_archive(form, program);
    };
}

// --- members

void take_wad(forms::Form& form, ui::Program& program, const std::string& member,
              const std::string& archive) {
    // Edit is tested first, so while it is ticked a WAD goes to the edit label even in multi-WAD
    // mode, and neither the collected list nor the single WAD changes.
    if (checked(form, "chkEditLevel")) {
        form.label("lblEditBox").set_caption(member);
    } else if (program.flags.MultiWad) {
        // Member and archive are added as a pair, which gives them the same index in both lists.
        // Both must be in before collected_wads_changed runs, or it would meet a member without
        // its archive. Nothing here looks for duplicates: the same WAD chosen twice makes two
        // entries.
        form.list_box("lstWadSelection").add_item(member);
        form.list_box("lstZipSelection").add_item(archive);
        collected_wads_changed(form, program);
        read_multi_wad_levels(form, program, archive, member);
    } else {
        // The archive is stored before the caption is set, because the caption change starts the
        // level detection and the archive has to match the new member by then.
        program.single_wad_archive = archive;
        form.label("lblWadBox").set_caption(member);  // starts the level detection
    }
}

// Sends the chosen member to the place for its kind. The tests run from the special to the
// general: the game's own files are turned away, patches go to choose_patch, and only the rest is
// sorted by class. A new kind with rules of its own belongs before the switch.
void choose_member(forms::Form& form, ui::Program& program) {
    std::string member = dos::trim_blanks(form.list_box("ZipList").text());
    const std::string archive = form.label("lblFileName").caption();
    if (is_id_file(member)) {
        program.app.msg_box(kIdFilesMessage, forms::msgbox::kOkOnly, kIdFilesTitle);
        ResetLauncher(program);
        return;
    }
    // Only the last four characters, normally the dot and the extension, are upper-cased:
    // "Level1.wad" has 10 characters, so the tail starts at 6 and the result is "Level1.WAD". In a
    // name shorter than four the tail starts at 0 and the whole name is upper-cased.
    const std::size_t tail = member.size() < 4 ? 0 : member.size() - 4;
    member = member.substr(0, tail) + dos::to_upper_ascii(member.substr(tail));
    if (is_patch_member(member)) {
        choose_patch(form, program, member, archive);
        return;
    }
    // A loose PK3 shows itself as its one member: it is played as a WAD is.
    const bool loose_pk3 = is_loose_file(archive) && is_pk3(member);
    // The exception holds only when the chosen file is loose itself; a PK3 inside an ordinary
    // archive still goes by classify_member.
    switch (loose_pk3 ? MemberClass::Wad : classify_member(member)) {
        case MemberClass::Wad: take_wad(form, program, member, archive); break;
        case MemberClass::Demo:
            // Choosing a demo counts as asking to run it, so Run is ticked and the text box,
            // disabled since the form was loaded, is opened for editing.
            form.text_box("txtLmpBox").set_text(member);
            form.check_box("chkRunDemo").set_value(1);
            form.control("txtLmpBox").set_enabled(true);
            break;
        case MemberClass::Text:
        // Text and unknown members only become the candidate for the View button; the WAD and demo
        // choices stay as they are.
        case MemberClass::Other: form.label("lblViewBox").set_caption(member); break;
    }
}

// --- single and multi-WAD

void show_just_doom(forms::Form& form, ui::Program& program) {
    // Cleared before the caption changes, for the same reason as in take_wad: the detection that
    // the change starts should find no archive left over from the last WAD.
    program.single_wad_archive.clear();
    form.label("lblWadBox").set_caption(just_doom_caption(program.values.DoomVersion));
}

// Removes entry `index` of the multi-WAD list and its archive entry.
void remove_wad_entry(forms::Form& form, ui::Program& program, int index) {
    forms::ListBox& wads = form.list_box("lstWadSelection");
    forms::ListBox& archives = form.list_box("lstZipSelection");
    // Covers a list without a chosen row as well as an index past the end, so callers can pass
    // list_index() unchecked.
    if (index < 0 || index >= wads.list_count()) return;
    wads.remove_item(index);
    // The same index goes from both lists, which keeps the pairs together: with members A, B, C
    // from archives X, Y, Z, removing index 1 leaves A, C and X, Z. The hidden list has a check of
    // its own, so that it is not indexed past its end should it be shorter.
    if (index < archives.list_count()) archives.remove_item(index);
    collected_wads_changed(form, program);
}

void install_wad_modes(forms::Form& form, ui::Program& program) {
    // Going back to a single WAD disables the frame but removes nothing from the collected list in
    // this handler. That is why the Multi Wads handler below calls collected_wads_changed: entries
    // already there count again as soon as the mode is on.
    form.option_button("optSingleWad").on_click = [&form, &program] {
        form.control("frmMultiWad").set_enabled(false);
        program.flags.MultiWad = false;
        show_just_doom(form, program);
    };
    form.option_button("optMultiLaunch").on_click = [&form, &program] {
        form.control("frmMultiWad").set_enabled(true);
        program.flags.MultiWad = true;
        program.single_wad_archive.clear();
        form.label("lblWadBox").set_caption(kMultiWadsCaption);
        collected_wads_changed(form, program);
    };
    form.button("cmdRemoveWad").on_click = [&form, &program] {
        forms::ListBox& wads = form.list_box("lstWadSelection");
        // A blank text stands for nothing chosen and brings a message. The double-click below
        // gives none and leaves that case to the range check in remove_wad_entry.
        if (dos::trim_blanks(wads.text()).empty()) {
            program.app.msg_box(kNothingToRemove);
            return;
        }
        remove_wad_entry(form, program, wads.list_index());
    };
    form.list_box("lstWadSelection").on_dbl_click = [&form, &program] {
        remove_wad_entry(form, program, form.list_box("lstWadSelection").list_index());
    };
    form.button("cmdClearLaunch").on_click = [&form, &program] {
        // Clears the patches, the WAD and the warp and goes back to single-WAD mode. The collected
        // WADs are not removed by this handler; their frame is only disabled.
        drop_chosen_patches(program);
        show_just_doom(form, program);
        form.check_box("chkWarp").set_value(0);
        form.control("frmMultiWad").set_enabled(false);
        // Both option buttons and the flag are set outright, so the three agree without relying on
        // what the buttons' click handlers do.
        form.option_button("optMultiLaunch").set_value(0);
        form.option_button("optSingleWad").set_value(1);
        program.flags.MultiWad = false;
    };
    // The defaults are not fixed values in the code: the configuration is loaded again, so the
    // button gives what it holds now. The result of the load is not used here.
    form.button("cmdDefaults").on_click = [&program] { (void)config::load_configuration(program); };
}

// --- switches

void install_switches(forms::Form& form, ui::Program& program) {
    // The note stays while at least one kind of sound is on: with NoMusic set and NoSfx clear it
    // is shown, and only with both set does the caption become empty.
    auto show_sound = [&form, &program] {
        const bool silent = program.flags.NoMusic && program.flags.NoSfx;
        form.frame("frmSound").set_caption(silent ? std::string_view() : kMusicNote);
    };
    // Each game switch's check box keeps its flag current; the sound
    // frame's note goes when both Music and Effects are off.
    for (const GameSwitch& s : kGameSwitches) {
        // Compares pointers to members, so the two sound switches are known by the flag they drive
        // and not by the name or place of their control.
        const bool sound = s.field == &GameSwitches::NoMusic || s.field == &GameSwitches::NoSfx;
        // Here s refers to an element of kGameSwitches itself and not to a copy made by the loop,
        // so the handler can go on using it after the loop has ended.
        form.check_box(s.control).on_click = [&form, &program, &s, sound, show_sound] {
            // The flag has to be written before show_sound runs, because that reads the flags and
            // not the check boxes.
            set_switch(s, program.flags, checked(form, s.control));
            if (sound) show_sound();
        };
    }
    // Handled apart from the loop because this setting is kept in program.values and not among the
    // flags the table points to.
    form.check_box("chkAutoWarp").on_click = [&form, &program] {
        program.values.AutoWarp = checked(form, "chkAutoWarp");
    };
}

// --- View

// The View button: the text member of lblViewBox, in the player's viewer or
// the built-in one.
void install_view(forms::Form& form, ui::Program& program) {
    form.button("ViewButton").on_click = [&program] { dialogs::ViewMember(program); };
}

}  // namespace

// Has to run before the form loads, since it puts the load handler in place. The handlers keep
// references to form and program, so both must outlive them. A control added to the layout does
// nothing until one of these calls, or the load handler, gives it its behaviour.
void install_zipcont(forms::Form& form, ui::Program& program) {
    install_load(form, program);
    install_browsing(form, program);
    install_file_search(form, program);
    form.list_box("ZipList").on_dbl_click = [&form, &program] {
        choose_member(form, program);
        show_card_line(form, program);  // a WAD taken brings its number of maps
    };
    // Covers changes of the file name made outside choose_archive, so the card line does not go on
    // describing an archive that is no longer shown.
    form.label("lblFileName").on_change = [&form, &program] { show_card_line(form, program); };
    install_wad_modes(form, program);
    install_switches(form, program);
    install_view(form, program);
    install_zipcont_options(form, program);
    install_zipcont_launch(form, program);
    install_zipcont_level(form, program);
}

}  // namespace zorpel::launcher
