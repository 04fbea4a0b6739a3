/*
 * Carries the launcher's state over to a later sitting. gather_choices turns the controls, flags
 * and patch choices into one Choices value, which is written out as text lines. restore_choices
 * and put_back_launch both end in restore_launcher, which sets the form in a fixed order because
 * later steps read what earlier ones set: directory, archive on show, WADs, patches, then texts
 * and boxes. What can't be put back is collected as refused texts and gone items, which the
 * callers report. The writers use bare file names and so count on the DOOM directory being the
 * current one.
 */
#include "launcher/zipcont_choices.h"

#include <algorithm>
#include <map>
#include <optional>
#include <vector>

#include "launcher/card.h"
#include "launcher/zipcont_level.h"
#include "launcher/zipcont_options.h"
#include "launcher/zipcont_patches.h"
#include "rules/game_switches.h"
#include "rules/launch_plan.h"
#include "rules/listing.h"
#include "rules/loose_files.h"
#include "rules/patches.h"
#include "ui/archive_members.h"
#include "ui/form_names.h"
#include "ui/launch_game_view.h"
#include "ui/program.h"
#include "zorpel/dos/files.h"
#include "zorpel/dos/names.h"
#include "zorpel/forms/application.h"
#include "zorpel/forms/form.h"

namespace zorpel::launcher {
namespace {

constexpr std::string_view kNL = forms::msgbox::kLineBreak;

// An empty single_wad_archive means that the WAD comes from the archive on show, so its caption
// stands in. Gathering and restoring both ask here, so that a patch's recorded archive compares
// equal later.
std::string effective_wad_archive(forms::Form& form, const ui::Program& program) {
    return program.single_wad_archive.empty() ? form.label("lblFileName").caption()
                                              : program.single_wad_archive;
}

// Without a configured DOOM directory the bare name is used, which looks in the current directory.
std::string choices_path(const ui::Program& program) {
    const std::string doom = program.values.doom_directory();
    return doom.empty() ? std::string(kChoicesFileName) : join_dos_path(doom, kChoicesFileName);
}

ConfigureChoices configure_choices(const ui::Program& program) {
    const config::ConfigRecord& r = program.record;
    ConfigureChoices k;
    k.skill = r.skill.value();
    k.doom_path = r.doom_path.value();
    k.wad_path = r.wad_path.value();
    // Only 2 is kept as it is; any other stored version becomes 1, so the kept value is one of the
    // two.
    k.doom_version = r.game_version == 2 ? 2 : 1;
    k.music = r.music;
    k.sound_effects = r.sound_effects;
    k.no_monsters = r.no_monsters;
    k.respawn = r.respawn;
    k.auto_warp = r.auto_warp;
    k.screen_lines = r.screen_lines.value();
    return k;
}

// The members of archives, each listed at most once while the choices are
// put back: the archive on show from ZipList, the others with pkunzip.
class ArchiveMembers {
  public:
    ArchiveMembers(forms::Form& form, ui::Program& program) : form_(form), program_(program) {}

    // False covers both a member that is missing and an archive that could not be listed. The
    // names in a listing are trimmed and compared without regard to case.
    bool has(const std::string& archive, const std::string& member) {
        const std::vector<std::string>* members = members_of(archive);
        if (!members) return false;
        for (const std::string& m : *members) {
            if (dos::iequals_ascii(dos::trim_blanks(m), member)) return true;
        }
        return false;
    }

  private:
    // Gives the listing of an archive in the directory box's current directory, or null when there
    // is none. The key is the trimmed, upper-case name, so " levels.zip" and "LEVELS.ZIP" share
    // one entry. The pointer leads into listed_, whose entries stay where they are as others are
    // added.
    const std::vector<std::string>* members_of(const std::string& archive) {
        const std::string key = dos::to_upper_ascii(dos::trim_blanks(archive));
        if (key.empty()) return nullptr;
        if (auto found = listed_.find(key); found != listed_.end())
            return found->second ? &*found->second : nullptr;
        // The entry is made empty before any listing is tried. Each failing return below leaves it
        // so, and the next question about that archive gets null at once without running the
        // command again.
        std::optional<std::vector<std::string>>& entry = listed_[key];
        // The archive on show has already been listed into ZipList, so its rows are taken and no
        // command is run.
        if (dos::iequals_ascii(dos::trim_blanks(form_.label("lblFileName").caption()), key)) {
            entry = form_.list_box("ZipList").items();
            return &*entry;
        }
        const std::string directory = form_.dir_list("DirectoryBox").path();
        if (!dos::file_exists(program_.dos, join_dos_path(directory, key))) return nullptr;
        if (is_loose_file(key)) {
            entry = loose_file_members(program_, key);
            // The patch members are noted for the program too, as this listing does not pass
            // through the launcher's own list.
            program_.patches.listed[key] = patch_members(*entry);
            return &*entry;
        }
        const auto command = list_archive_command(directory, dos::trim_blanks(archive));
        if (!command) return nullptr;
        // A listing left by an earlier command would otherwise be read as this archive's if the
        // command below wrote none.
        if (dos::file_exists(program_.dos, kListingFileName))
            (void)dos::remove_file(program_.dos, kListingFileName);
        program_.run_command(*command, forms::OutsideMode::KeepScreen);
        const auto resolved = program_.dos.resolve(kListingFileName, dos::Lookup::Creatable);
        if (!resolved) return nullptr;
        const ListingFileResult result = read_listing_file(resolved->host_path);
        // A file that was read but holds no listing block counts as a failure, not as an archive
        // without members.
        if (result.status != ListingFileStatus::Read || !result.listing.block_found) return nullptr;
        entry = result.listing.members;
        program_.patches.listed[key] = patch_members(*entry);
        return &*entry;
    }

    forms::Form& form_;
    ui::Program& program_;
    // An entry without a value marks an archive that was tried and could not be listed.
    std::map<std::string, std::optional<std::vector<std::string>>> listed_;
};

// The directory box (and the drive box) on `directory`; false when it is not there.
bool point_at(forms::Form& form, ui::Program& program, const std::string& directory) {
    // No kept directory is not a failure: the box stays where it is and the restoring goes on.
    if (directory.empty()) return true;
    if (!dos::directory_exists(program.dos, directory)) return false;
    forms::DirList& directories = form.dir_list("DirectoryBox");
    if (!directories.set_path(directory)) return false;
    // The drive box takes the first two characters, "C:" of "C:\DOOM". Setting it can move the
    // directory box as well, so the path is remembered first and set again if it has changed.
    const std::string shown = directories.path();
    form.drive_list("DriveBox").set_drive(shown.substr(0, 2));
    if (directories.path() != shown) directories.set_path(shown);
    return true;
}

// The archive on show, listed again as a double-click on it would.
bool show_archive(forms::Form& form, ui::Program& program, const std::string& archive) {
    const std::string directory = form.dir_list("DirectoryBox").path();
    // This check comes before the reset, so a missing archive leaves the launcher as it was.
    if (!dos::file_exists(program.dos, join_dos_path(directory, archive))) return false;
    ResetLauncher(program);
    form.label("lblFileName").set_caption(archive);
    if (is_loose_file(archive)) {
        ShowLooseFile(program, archive);
    } else {
        if (!ListArchive(program, archive)) return false;
        ParseListing(program);
    }
    // These two run after the listing, for loose files and archives alike, as they work from what
    // is now on show.
    remember_listed_patches(form, program);
    show_card_line(form, program);
    return true;
}

// `refused` gets the kept texts the boxes' own checks refuse, under the game
// of the launch put back (its WADs decide it, so they come first).
void restore_launcher(forms::Form& z, ui::Program& program, const Choices& c,
                      std::vector<KeptText>& refused, std::vector<std::string>& gone) {
    // Stays set until the last line of this function. A return added in between would have to
    // clear it as well.
    program.restoring_choices = true;
    // Looks into `refused` by reference, so its answer means something only after unlawful_texts
    // has filled the list further down.
    auto lawful = [&refused](KeptText text) {
        return std::find(refused.begin(), refused.end(), text) == refused.end();
    };
    // The directory comes first because archives are looked up in the directory box's path. If it
    // is gone, the archive on show is not tried, and the chosen WADs and patches are reported gone
    // without a lookup.
    const bool directory_there = point_at(z, program, c.directory);
    if (!directory_there) gone.push_back(c.directory);

    if (c.multi_wad) z.option_button("optMultiLaunch").set_value(1);
    if (directory_there && !c.archive.empty() && !show_archive(z, program, c.archive))
        gone.push_back(c.archive);

    // Made after the archive is on show, so that the caption and ZipList it relies on already
    // belong together.
    ArchiveMembers members(z, program);
    // Answers and reports in one step: a member not found is added to `gone` as archive and
    // member, such as "LEVELS.ZIP E1.WAD". Ask once for each choice, or it is named twice.
    auto still_there = [&](const ChosenMember& chosen) {
        if (directory_there && members.has(chosen.archive, chosen.member)) return true;
        gone.push_back(chosen.archive + " " + chosen.member);
        return false;
    };
    if (c.multi_wad) {
        for (const ChosenMember& wad : c.collected) {
            if (!still_there(wad)) continue;
            // The two lists run in parallel, and gather_choices pairs them by row. Add to both or
            // to neither, or later WADs are matched with the wrong archives.
            z.list_box("lstWadSelection").add_item(wad.member);
            z.list_box("lstZipSelection").add_item(wad.archive);
            read_multi_wad_levels(z, program, wad.archive, wad.member);
        }
        for (const ChosenMember& patch : c.multi_patches) {
            if (still_there(patch))
                program.patches.multi[dos::to_upper_ascii(patch.archive)] = patch.member;
        }
    } else {
        if (!c.wad.empty() && still_there({c.wad_archive, c.wad})) {
            program.single_wad_archive = c.wad_archive;
            z.label("lblWadBox").set_caption(c.wad);
        } else {
            // With no WAD kept, or one that has gone, the launch falls back to the plain game: no
            // archive of its own and the caption for the loaded version.
            program.single_wad_archive.clear();
            z.label("lblWadBox").set_caption(just_doom_caption(program.values.DoomVersion));
        }
        // This has to follow the WAD label and archive above, because the patch records both.
        // gather_choices later keeps it only while they still match.
        if (c.patch && still_there(*c.patch)) {
            program.patches.single = ui::PatchChoices::Single{z.label("lblWadBox").caption(),
                                                              effective_wad_archive(z, program),
                                                              c.patch->archive, c.patch->member};
        }
    }
    // A viewed member that has gone is dropped without being reported, since it is no part of what
    // is launched.
    if (!c.view_member.empty() && members.has(c.archive, c.view_member))
        z.label("lblViewBox").set_caption(c.view_member);
    refused = unlawful_texts(c, ui::launch_doom_version(program));

    // The Demo frame: Run after Record, as the player may have left them.
    z.text_box("txtLmpBox").set_text(c.demo);
    z.text_box("txtRecordDemo").set_text(c.record_name);
    set_checked(z, "chkRecordDemo", c.record_checked);
    set_checked(z, "chkRunDemo", c.run_checked);
    // The flags are set directly after the boxes, so the kept values have the last word over
    // anything the boxes set. Box and flag are kept separately for the same reason.
    program.flags.RunDemo = c.run_demo;
    program.flags.RecordDemo = c.record_demo;
    // A refused size leaves the text box as it is, while the check box below is still put back.
    if (lawful(KeptText::MaxDemoSize)) z.text_box("txtMaxDemo").set_text(c.max_demo_size);
    set_checked(z, "chkMaxDemo", c.max_demo);

    // The Level frame, then Load Game (each unchecks the other).
    if (lawful(KeptText::Episode)) z.combo_box("cmboEpisode").set_text(c.episode);
    if (lawful(KeptText::Mission)) z.combo_box("cmboMission").set_text(c.mission);
    set_checked(z, "chkWarp", c.warp);
    set_checked(z, "chkLoadGame", c.load_game);
    forms::ComboBox& saved = z.combo_box("cmboSavedGame");
    // The kept slot is a row number and must lie within the list as it is now. With six rows, 0 to
    // 5 are selected, while -1 or 6 gives the no-slot text.
    if (c.slot >= 0 && c.slot < saved.list_count()) {
        saved.set_list_index(c.slot);
    } else {
        saved.set_text(kNoSlotText);
    }
    set_checked(z, "chkSkillLevel", c.skill_on);
    if (lawful(KeptText::Skill)) {
        // The box's check passed above; put back without its message, which
        // an emptied box would raise again.
        forms::ComboBox& skill = z.combo_box("cmboSkillLevel");
        auto check = std::move(skill.on_change);
        skill.set_text(c.skill);
        skill.on_change = std::move(check);
    }
    // Uses the same table as gather_choices, so a switch added there is kept and put back without
    // a change here.
    for (const GameSwitch& s : kGameSwitches)
        set_checked(z, s.control, switch_checked(s, c.switches));
    set_checked(z, "chkAutoWarp", c.auto_warp);
    program.restoring_choices = false;
}

// The launch part of the launcher as a start leaves it, for a launch put
// back over the player's own choices: no archive, WAD, patch, collected WAD
// or demo; single-WAD mode; no warp.
void clear_launch(forms::Form& z, ui::Program& program) {
    ResetLauncher(program);
    z.list_box("lstWadSelection").clear();
    z.list_box("lstZipSelection").clear();
    // Runs the button's own handler, so the form's handlers must be installed before a launch is
    // put back.
    z.button("cmdClearLaunch").on_click();
}

// `problem` is a clause without a full stop, such as "it could not be read"; the sentence around
// it is built here.
void not_used(ui::Program& program, const std::string& problem) {
    program.app.msg_box("The Choices Kept From The Last Game Were Not Used: " + problem + ".");
}

// The lines of the DOOM directory's choices file, which is removed once
// read, so that it is never used twice. What is not a regular file of a
// choices file's size is not read: one message, and a regular file is
// removed; anything else is left where it is.
std::optional<std::vector<std::string>> read_kept_choices(ui::Program& program) {
    const std::string path = choices_path(program);
    const auto resolved = program.dos.resolve(path, dos::Lookup::Existing);
    // A name that DOS takes for a device counts as no choices file, and no message is shown.
    if (!resolved || resolved->device != dos::Device::None) return std::nullopt;
    ChoicesFile file = read_choices_file(resolved->host_path);
    switch (file.status) {
        case ChoicesFileStatus::Missing: return std::nullopt;
        case ChoicesFileStatus::NotRegular:
            not_used(program, "it is not a file of its own");
            return std::nullopt;
        // These three are regular files and go on to the removal below. The messages for the first
        // two come after it, so the same bad file is not reported again at the next start.
        case ChoicesFileStatus::TooLong:
        case ChoicesFileStatus::Unreadable:
        case ChoicesFileStatus::Read: break;
    }
    (void)dos::remove_file(program.dos, path);
    if (file.status == ChoicesFileStatus::TooLong) {
        not_used(program, "it is longer than any choices file");
        return std::nullopt;
    }
    if (file.status == ChoicesFileStatus::Unreadable) {
        not_used(program, "it could not be read");
        return std::nullopt;
    }
    return std::move(file.lines);
}

}  // namespace

// Reads the form and the program without changing either. Collected WADs and multi-WAD patches are
// gathered in both modes, but restore_launcher uses them only when multi_wad is set.
Choices gather_choices(forms::Form& z, const ui::Program& program) {
    Choices c;
    c.directory = z.dir_list("DirectoryBox").path();
    c.archive = dos::trim_blanks(z.label("lblFileName").caption());
    c.multi_wad = program.flags.MultiWad;
    const std::string label = z.label("lblWadBox").caption();
    // In single-WAD mode the label may hold the plain game's caption; then WAD and archive stay
    // empty, which restoring reads as no WAD.
    if (!c.multi_wad && wad_label_names_a_wad(label)) {
        c.wad = dos::trim_blanks(label);
        c.wad_archive = dos::trim_blanks(effective_wad_archive(z, program));
    }
    const std::vector<std::string> wads = z.list_box("lstWadSelection").items();
    const std::vector<std::string> archives = z.list_box("lstZipSelection").items();
    // Stops at the shorter list, so three WADs beside two archives give two pairs.
    for (std::size_t i = 0; i < wads.size() && i < archives.size(); ++i) {
        c.collected.push_back({dos::trim_blanks(archives[i]), dos::trim_blanks(wads[i])});
    }
    // The patch belongs to the WAD it was chosen with. If the label or the archive has changed
    // since, the choice no longer applies and is left out.
    if (const auto& single = program.patches.single;
        single && single->wad_label == label &&
        single->wad_archive == effective_wad_archive(z, program)) {
        c.patch = ChosenMember{single->archive, single->member};
    }
    for (const auto& [archive, member] : program.patches.multi)
        c.multi_patches.push_back({archive, member});
    c.view_member = dos::trim_blanks(z.label("lblViewBox").caption());

    c.demo = z.text_box("txtLmpBox").text();
    c.run_checked = checked(z, "chkRunDemo");
    c.run_demo = program.flags.RunDemo;
    c.record_checked = checked(z, "chkRecordDemo");
    c.record_demo = program.flags.RecordDemo;
    c.record_name = z.text_box("txtRecordDemo").text();
    c.max_demo = checked(z, "chkMaxDemo");
    c.max_demo_size = z.text_box("txtMaxDemo").text();

    c.load_game = program.flags.LoadGameOn;
    c.slot = z.combo_box("cmboSavedGame").list_index();
    c.warp = program.flags.WarpOn;
    c.episode = z.combo_box("cmboEpisode").text();
    c.mission = z.combo_box("cmboMission").text();
    c.skill_on = checked(z, "chkSkillLevel");
    c.skill = z.combo_box("cmboSkillLevel").text();
    for (const GameSwitch& s : kGameSwitches) set_switch(s, c.switches, checked(z, s.control));
    c.auto_warp = checked(z, "chkAutoWarp");
    // Configure's values are kept only while unsaved; saved ones come back with the configuration,
    // and an older copy must not override them.
    if (program.configure_unsaved) c.configure = configure_choices(program);
    return c;
}

// Writes under the bare name, while restore_choices looks in the DOOM directory. The file is found
// again only if that is the current directory now, or if none is configured and the next start has
// the same one.
dos::Status keep_choices(ui::Program& program, const Choices& choices) {
    return dos::write_text_lines(program.dos, kChoicesFileName, choices_lines(choices));
}

// The file is already gone when its lines are parsed, so a parse problem is shown once and leaves
// the launcher untouched.
void restore_choices(ui::Program& program,
                     const std::function<void(const ConfigureChoices&)>& apply_configure) {
    const std::optional<std::vector<std::string>> lines = read_kept_choices(program);
    if (!lines) return;
    const ChoicesParse parsed = parse_choices(*lines);
    if (!parsed.choices) {
        not_used(program, parsed.problem);
        return;
    }
    const Choices& c = *parsed.choices;
    // Taken before apply_configure can change it. If 1 was loaded and the kept choices bring 2,
    // the lists are filled again below, ahead of the episode and mission texts that
    // restore_launcher sets.
    const int version_loaded = program.values.DoomVersion;
    if (c.configure) {
        apply_configure(*c.configure);
        // The applied values are still in no saved configuration. Marking them unsaved lets the
        // next gather_choices keep them again.
        program.configure_unsaved = true;
    }
    forms::Form& z = program.app.form(ui::kLauncherForm);
    // A version chosen with OK reaches the episode and mission lists now,
    // at this start, as a saved one would.
    if (program.values.DoomVersion != version_loaded) fill_option_lists(z, program);

    std::vector<KeptText> refused;
    std::vector<std::string> gone;
    restore_launcher(z, program, c, refused, gone);
    if (!refused.empty()) {
        program.app.msg_box(
            "These Kept From The Last Game Are Not Valid And Were Not Chosen Again:" +
            message_lines(names_of(refused)));
    }
    if (!gone.empty()) {
        program.app.msg_box("These Are Gone Since The Last Game And Were Not Chosen Again:" +
                            message_lines(gone));
    }
}

// Clearing comes first because restore_launcher only adds rows to the WAD lists and switches
// multi-WAD mode on, never off. Without it, the old launch would mix with the new one.
PutBack put_back_launch(ui::Program& program, const Choices& launch) {
    forms::Form& z = program.app.form(ui::kLauncherForm);
    clear_launch(z, program);
    PutBack report;
    restore_launcher(z, program, launch, report.refused, report.gone);
    return report;
}

// The line break goes before each item, so the text can follow a heading's colon directly. No
// items give an empty text.
std::string message_lines(const std::vector<std::string>& items) {
    std::string text;
    for (const std::string& item : items) text += std::string(kNL) + "  " + item;
    return text;
}

std::vector<std::string> names_of(const std::vector<KeptText>& refused) {
    std::vector<std::string> names;
    for (KeptText text : refused) names.emplace_back(kept_text_name(text));
    return names;
}

namespace {

// The recent launches' file as the reading rules of the choices file take
// it; `path` is a DOS path.
struct RecentFile {
    // Missing is also the answer when the path does not resolve.
    ChoicesFileStatus status = ChoicesFileStatus::Missing;
    RecentParse parsed;
};
// Unlike read_kept_choices, this removes nothing and shows nothing, so each caller decides what a
// bad file means. `parsed` is filled only when the status is Read.
RecentFile read_recent_file(const ui::Program& program, const std::string& path) {
    RecentFile recent;
    const auto resolved = program.dos.resolve(path, dos::Lookup::Existing);
    if (!resolved) return recent;
    if (resolved->device != dos::Device::None) {
        recent.status = ChoicesFileStatus::NotRegular;
        return recent;
    }
    ChoicesFile file = read_choices_file(resolved->host_path);
    recent.status = file.status;
    if (file.status == ChoicesFileStatus::Read) recent.parsed = parse_recent(file.lines);
    return recent;
}

}  // namespace

// An empty list and nullopt differ: the first means no launches yet, the second that the player
// has already been told of a problem.
std::optional<std::vector<Choices>> read_recent_launches(ui::Program& program) {
    const std::string doom = program.values.doom_directory();
    const RecentFile recent =
        read_recent_file(program, doom.empty() ? std::string(kRecentFileName)
                                               : join_dos_path(doom, kRecentFileName));
    std::string problem;
    switch (recent.status) {
        case ChoicesFileStatus::Missing: return std::vector<Choices>{};
        case ChoicesFileStatus::NotRegular: problem = "it is not a file of its own"; break;
        case ChoicesFileStatus::TooLong: problem = "it is longer than any such file"; break;
        case ChoicesFileStatus::Unreadable: problem = "it could not be read"; break;
        case ChoicesFileStatus::Read:
            if (recent.parsed.launches) return recent.parsed.launches;
            problem = recent.parsed.problem;
            break;
    }
    program.app.msg_box("The Recent Launches Can't Be Used: " + problem + ".");
    return std::nullopt;
}

dos::Status keep_recent_launch(ui::Program& program, const Choices& launch) {
    const RecentFile recent = read_recent_file(program, std::string(kRecentFileName));
    // A missing, unreadable or damaged list counts as empty here, without a message, so a bad file
    // does not hold up the launch.
    const std::vector<Choices> before =
        recent.parsed.launches ? *recent.parsed.launches : std::vector<Choices>{};
    return dos::write_text_lines(program.dos, kRecentFileName,
                                 recent_lines(with_launch(before, launch)));
}

// Looks only in the current directory, where keep_choices writes. A failed removal is ignored.
void forget_choices(ui::Program& program) {
    if (dos::file_exists(program.dos, kChoicesFileName))
        (void)dos::remove_file(program.dos, kChoicesFileName);
}

}  // namespace zorpel::launcher
