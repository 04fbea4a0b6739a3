#include "launcher/zipcont_launch.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "launcher/command_preview.h"
#include "launcher/zipcont_choices.h"
#include "launcher/zipcont_options.h"
#include "launcher/zipcont_patches.h"
#include "rules/addon_saves.h"
#include "rules/engines.h"
#include "rules/launch_plan.h"
#include "rules/listing.h"
#include "rules/loose_files.h"
#include "ui/archive_cards.h"
#include "ui/archive_members.h"
#include "ui/engine_files.h"
#include "ui/launch_game_view.h"
#include "ui/program.h"
#include "zorpel/dos/display.h"
#include "zorpel/dos/exec.h"
#include "zorpel/dos/files.h"
#include "zorpel/dos/hand_off_lock.h"
#include "zorpel/dos/names.h"
#include "zorpel/forms/application.h"
#include "zorpel/forms/form.h"

namespace zorpel::launcher {
namespace {

constexpr std::string_view kExtractingCaption = "EXTRACTING";
constexpr std::string_view kRecordDemoTitle = "RECORD DEMO";

// Only a PK3 asks which engine the launch starts: the engine list is read
// for no other launch (the preview row gathers the inputs at every repaint).
bool names_a_pk3(const LaunchInputs& in) {
    if (in.MultiWad)
        return std::any_of(in.lstWadSelection.begin(), in.lstWadSelection.end(),
                           [](const std::string& wad) { return is_pk3(wad); });
    return is_pk3(dos::trim_blanks(in.lblWadBox));
}

// Launch reads the launcher's controls and the program-wide values by name.
LaunchInputs gather_inputs(forms::Form& form, ui::Program& program) {
    const ui::LaunchFlags& flags = program.flags;
    LaunchInputs in;
    in.values = program.values;

    in.DirectoryBox = form.dir_list("DirectoryBox").path();
    in.lblFileName = form.label("lblFileName").caption();

    in.MultiWad = flags.MultiWad;
    in.lblWadBox = form.label("lblWadBox").caption();
    in.wad_archive = program.single_wad_archive;
    in.lstWadSelection = form.list_box("lstWadSelection").items();
    in.lstZipSelection = form.list_box("lstZipSelection").items();
    in.wad_level_kinds = ui::chosen_wad_levels(program, form);
    in.card_games = ui::chosen_card_games(program, form);
    in.patches = launch_patches(form, program);

    in.txtLmpBox = form.text_box("txtLmpBox").text();
    in.RunDemo = flags.RunDemo;
    in.RecordDemo = flags.RecordDemo;
    in.txtRecordDemo = form.text_box("txtRecordDemo").text();
    in.MaxDemoOn = checked(form, "chkMaxDemo");
    in.txtMaxDemo = form.text_box("txtMaxDemo").text();

    forms::ComboBox& saved = form.combo_box("cmboSavedGame");
    in.LoadGameOn = flags.LoadGameOn;
    if (saved.list_index() >= 0) in.saved_game_slot = saved.list_index();
    in.cmboSavedGame = saved.text();
    in.saved_game_items = saved.items();

    in.WarpOn = flags.WarpOn;
    in.Episode = flags.Episode;
    in.Mission = flags.Mission;
    in.SkillOn = flags.SkillOn;
    in.cmboSkillLevel = form.combo_box("cmboSkillLevel").text();

    static_cast<GameSwitches&>(in) = flags;
    if (names_a_pk3(in)) in.engine = launch_engine_kind(program);
    return in;
}

void show_refusal(ui::Program& program, const LaunchRefusal& refusal) {
    if (refusal.bell) program.app.bell();
    program.app.msg_box(refusal.message, forms::msgbox::kOkOnly, refusal.title);
}

void show_extraction_error(ui::Program& program) {
    program.app.bell();
    program.app.msg_box(kExtractionErrorMessage, forms::msgbox::kOkOnly, kExtractionErrorTitle);
}

// The current drive and the directories the launch may change, so that a
// launch that stops half-way leaves the program standing where it stood.
class WhereWeStand {
  public:
    explicit WhereWeStand(ui::Program& program)
        : program_(program),
          drive_(program.dos.current_drive()),
          directory_(program.dos.current_directory()) {}

    // Makes the work directory current, its drive too: the members are
    // extracted, the batch is written and the game is started there.
    dos::Status go_to(const std::string& work_directory) {
        if (work_directory.empty()) return {};
        const char letter = dos::to_upper_ascii(dos::split_drive(work_directory).first);
        if (letter != '\0' && letter != drive_) {
            auto other = program_.dos.current_directory(letter);
            if (other) other_directory_ = *other;
        }
        if (dos::Status changed = program_.dos.change_directory(work_directory); !changed)
            return changed;
        if (letter != '\0') return program_.dos.set_current_drive(letter);
        return {};
    }

    void restore() {
        if (!other_directory_.empty()) (void)program_.dos.change_directory(other_directory_);
        (void)program_.dos.set_current_drive(drive_);
        (void)program_.dos.change_directory(directory_);
    }

  private:
    ui::Program& program_;
    char drive_;
    std::string directory_;
    std::string other_directory_;  // the work directory's drive, when another one
};

// Runs the plan's extraction commands. The archive label names each
// member's archive while it is extracted, for the player to see; in
// multi-WAD mode the WAD label reads "EXTRACTING" meanwhile, and both labels
// are emptied once the WADs are out.
class LauncherExtraction {
  public:
    LauncherExtraction(forms::Form& form, ui::Program& program, const LaunchPlan& plan,
                       bool multi_wad)
        : form_(form),
          program_(program),
          plan_(plan),
          multi_wad_(multi_wad),
          shown_archive_(form.label("lblFileName").caption()) {}

    ExtractionReport run() {
        if (multi_wad_) form_.label("lblWadBox").set_caption(kExtractingCaption);
        const ExtractionHooks hooks{
            [this](const std::string& member) {
                return member_in_current_directory(program_, member);
            },
            [this](const MemberExtraction& extraction) { return extract(extraction); },
            [this](const std::string& member) { (void)dos::remove_file(program_.dos, member); },
        };
        ExtractionReport report = extract_members(plan_, hooks);
        if (report.ok) {
            wads_done();
        } else if (!multi_wad_) {
            form_.label("lblFileName").set_caption(shown_archive_);
        }
        return report;
    }

  private:
    bool extract(const MemberExtraction& extraction) {
        if (extraction.role == MemberRole::Demo) wads_done();
        form_.label("lblFileName").set_caption(extraction.archive);
        return run_extraction(program_, extraction.command, extraction.member);
    }

    void wads_done() {
        if (!multi_wad_ || wads_done_) return;
        wads_done_ = true;
        form_.label("lblWadBox").set_caption("");
        form_.label("lblFileName").set_caption("");
    }

    forms::Form& form_;
    ui::Program& program_;
    const LaunchPlan& plan_;
    bool multi_wad_;
    std::string shown_archive_;
    bool wads_done_ = false;
};

void remove_created(ui::Program& program, const LaunchPlan& plan, const ExtractionReport& report) {
    for (std::size_t i = 0; i < report.created.size() && i < plan.extractions.size(); ++i) {
        if (report.created[i]) (void)dos::remove_file(program.dos, plan.extractions[i].member);
    }
}

// With no slot chosen, the Load Game box shows slot 0 for the launch.
void select_slot(forms::Form& form, const LaunchPlan& plan) {
    forms::ComboBox& saved = form.combo_box("cmboSavedGame");
    if (plan.saved_game_slot && saved.list_index() < 0) saved.set_list_index(*plan.saved_game_slot);
}

// dsda-doom and prboom-plus end at once when told to record without a
// compatibility level: the launch says so, and how to give one, instead.
std::string record_level_refusal(const ui::Program& program, const LaunchPlan& plan) {
    if (plan.record_name.empty()) return {};
    const auto run = ui::launch_engine(program, program.addon_archive);
    if (!run || !run->complevel.empty() ||
        engines::engine_kind(run->engine).family != engines::Family::Boom)
        return {};
    const std::string give = program.addon_archive.empty()
                                 ? std::string(
                                       "Record An Add-On Given One With F4, Or Choose Another "
                                       "Default Engine In Configure.")
                                 : "Give " + program.addon_archive + " One With F4.";
    return "Can't Launch: " + run->engine + " Records Only At A Compatibility Level: " + give;
}

// The engine writes its recording over an earlier one of the same name
// without a word, so the player is asked first. The work directory is
// current. No goes back to the name box, for another name.
bool may_record_over(forms::Form& form, ui::Program& program, const LaunchPlan& plan) {
    if (plan.record_name.empty()) return true;
    const std::string file = plan.record_name + ".LMP";
    // An add-on's recording goes into its own directory (the game scripts).
    const bool there = plan.save_directory.empty() ? member_in_current_directory(program, file)
                                                   : addon_recording_exists(program, file);
    if (!there) return true;
    if (program.app.msg_box(file + " Already Exists. Record Over It?", forms::msgbox::kYesNo,
                            kRecordDemoTitle) == forms::msgbox::kYes)
        return true;
    form.control("txtRecordDemo").set_focus();
    return false;
}

// The add-on's own directory, made on its first launch, as a host path
// relative to the work directory (current): each part a DOS name, so that
// the game scripts take it as it stands.
dos::Result<std::string> make_save_directory(ui::Program& program, const std::string& directory) {
    for (std::size_t at = 0; at != std::string::npos;) {
        at = directory.find('\\', at + 1);
        const std::string made = directory.substr(0, at);
        if (dos::directory_exists(program.dos, made)) continue;
        if (dos::Status status = dos::make_directory(program.dos, made); !status)
            return status.failure();
    }
    const auto resolved = program.dos.resolve(directory, dos::Lookup::Existing);
    if (!resolved) return resolved.failure();
    const std::filesystem::path relative =
        resolved->host_path.lexically_relative(program.current_host_directory());
    std::string host;
    for (const std::filesystem::path& part : relative) {
        if (!dos::is_valid_short_name(part.string()))
            return dos::Failure{dos::DosError::PathNotFound, directory};
        host += (host.empty() ? "" : "/") + part.string();
    }
    if (host.empty()) return dos::Failure{dos::DosError::PathNotFound, directory};
    return host;
}

// The host files of the loose files the command line names by DOS path:
// the engine cannot open "C:\WADS\MAP.WAD", the game scripts give it these.
std::vector<HostFile> loose_host_files(const ui::Program& program, const LaunchPlan& plan) {
    std::vector<HostFile> files;
    for (const std::string& path : plan.loose_paths) {
        const auto resolved = program.dos.resolve(path, dos::Lookup::Existing);
        if (resolved && resolved->exists && !resolved->is_directory)
            files.push_back({path, resolved->host_path.string()});
    }
    return files;
}

// What only the host engine needs, beside the DOS command line: the game
// scripts read the save directory, the engine and level of the launch and
// the loose files' host paths from the host options file in the work
// directory (current). A launch that needs none of them (the plain game
// without an engine list) writes none, and one left by an earlier launch
// goes, so that its saves stay in the work directory.
dos::Status keep_host_options(ui::Program& program, const LaunchPlan& plan,
                              const std::optional<engines::EngineRun>& run) {
    std::string save_directory;
    if (!plan.save_directory.empty()) {
        const dos::Result<std::string> host = make_save_directory(program, plan.save_directory);
        if (!host) return host.failure();
        save_directory = *host;
    }
    const std::vector<std::string> lines =
        host_options_lines(save_directory, run, loose_host_files(program, plan));
    if (lines.empty()) {
        if (!dos::file_exists(program.dos, kHostOptionsFileName)) return {};
        return dos::remove_file(program.dos, kHostOptionsFileName);
    }
    return dos::write_text_lines(program.dos, kHostOptionsFileName, lines);
}

// The game could not be started after the terminal was given up: the batch
// is rewritten to clean up and to say why, without starting the program
// again, so that the message stays on the screen.
void hand_off_failure(ui::Program& program, const LaunchPlan& plan, const ExtractionReport& report,
                      const std::string& why) {
    std::vector<std::string> lines = handoff_batch_lines(plan, report.created);
    lines.pop_back();  // ZORPEL.BAT
    std::string text = "Can't start " + plan.executable + ": " + why;
    for (char& c : text) {
        if (c == '<' || c == '>' || c == '|' || c == '%') c = ' ';
    }
    lines.push_back("echo " + text);
    (void)dos::write_text_lines(program.dos, kHandoffBatchName, lines);
    std::fprintf(stderr, "%s\n", dos::shown_safely(text).c_str());
}

// The Load Game list and Edit Game follow the add-on a launch would play.
void follow_addon(forms::Form& form, ui::Program& program) {
    follow_chosen_addon(form, program, launch_addon(gather_inputs(form, program)));
}

void launch(forms::Form& form, ui::Program& program) {
    const bool multi_wad = program.flags.MultiWad;
    // The slot checks read the chosen add-on's saves.
    follow_addon(form, program);
    LaunchInputs inputs = gather_inputs(form, program);
    inputs.demo_in_addon = addon_recording_exists(program, demo_file_name(inputs.txtLmpBox));
    const LaunchPlanResult planned = plan_launch(inputs);
    // The slot a recording from a saved game took stays chosen, so that the
    // next launch checks the same slot whether this one goes on or not.
    if (planned.slot_taken) form.combo_box("cmboSavedGame").set_list_index(*planned.slot_taken);
    if (!planned.ok()) {
        show_refusal(program, *planned.refusal);
        return;
    }
    const LaunchPlan& plan = *planned.plan;
    // Taken before the extraction changes the labels.
    const Choices choices = gather_choices(form, program);

    WhereWeStand where(program);
    if (dos::Status there = where.go_to(plan.work_directory); !there) {
        where.restore();
        program.app.bell();
        program.app.msg_box("Can't Launch: The DOOM Directory " + plan.work_directory +
                            " Is Not There.");
        return;
    }
    // A game another ZORPEL started from here holds its hand-off batch and
    // choices until it ends: this launch would replace them.
    if (dos::hand_off_held(program.dos, kHandoffBatchName)) {
        const std::string here = program.dos.current_directory();
        where.restore();
        program.app.bell();
        program.app.msg_box("Can't Launch: Another ZORPEL's Game Is Running In " + here + ".");
        return;
    }
    // The game must be there before anything is extracted or written.
    auto prepared = dos::prepare_exec(program.dos, plan.game_command);
    if (!prepared) {
        const std::string here = program.dos.current_directory();
        where.restore();
        program.app.bell();
        if (prepared.error() == dos::DosError::FileNotFound) {
            program.app.msg_box("Can't Find " + plan.executable + " In " + here + ".");
        } else {
            program.app.msg_box("Can't Start " + plan.executable + ": " + prepared.message() + ".");
        }
        return;
    }
    // A loose file is not extracted, so nothing else would find it gone.
    for (const std::string& path : plan.loose_paths) {
        if (dos::file_exists(program.dos, path)) continue;
        where.restore();
        program.app.bell();
        program.app.msg_box("Can't Launch: " + path + " Is Not There.");
        return;
    }
    if (const std::string refusal = record_level_refusal(program, plan); !refusal.empty()) {
        where.restore();
        program.app.bell();
        program.app.msg_box(refusal);
        return;
    }
    if (!may_record_over(form, program, plan)) {
        where.restore();
        return;
    }

    const ExtractionReport report = LauncherExtraction(form, program, plan, multi_wad).run();
    if (!report.ok) {
        where.restore();
        show_extraction_error(program);
        return;
    }
    if (dos::Status kept =
            keep_host_options(program, plan, ui::launch_engine(program, program.addon_archive));
        !kept) {
        remove_created(program, plan, report);
        const std::string here = program.dos.current_directory();
        where.restore();
        const std::string what =
            plan.save_directory.empty()
                ? std::string(kHostOptionsFileName) + " Can't Be Removed"
                : "The Save Directory " + plan.save_directory + " Can't Be Made";
        program.app.msg_box("Can't Launch: " + what + " In " + here + ": " + kept.message() + ".");
        return;
    }
    if (dos::Status written = dos::write_text_lines(program.dos, kHandoffBatchName,
                                                    handoff_batch_lines(plan, report.created));
        !written) {
        remove_created(program, plan, report);
        if (dos::file_exists(program.dos, kHostOptionsFileName))
            (void)dos::remove_file(program.dos, kHostOptionsFileName);
        const std::string here = program.dos.current_directory();
        where.restore();
        program.app.msg_box("Can't Write " + std::string(kHandoffBatchName) + " In " + here + ": " +
                            written.message() + ".");
        return;
    }
    select_slot(form, plan);
    // Beside the batch, for the next start; the game starts even without it.
    if (dos::Status kept = keep_choices(program, choices); !kept) {
        program.app.msg_box("Your Choices Can't Be Kept For The Next Start: " + kept.message() +
                            ".");
    }
    if (dos::Status kept = keep_recent_launch(program, choices); !kept) {
        program.app.msg_box("This Launch Can't Be Kept Among The Recent Ones: " + kept.message() +
                            ".");
    }

    // No way back from here: the windows go and the game takes our place.
    form.hide();
    if (forms::Form* main = program.app.main_form(); main && main->loaded()) main->hide();
    // The game holds the batch's lock until it ends, however it ends. A
    // batch that cannot be locked is still run; it is only left unguarded.
    auto lock = dos::HandOffLock::take(program.dos, kHandoffBatchName);
    if (lock) lock->pass_to_exec();
    if (dos::Status started = program.start_game(*prepared); !started) {
        hand_off_failure(program, plan, report, started.message());
    }
    program.app.quit();
}

// The game executable in the DOOM directory (the current one when none is
// configured), looked up without changing any directory.
bool executable_in_work_directory(const ui::Program& program, const std::string& executable) {
    const std::string work = program.values.doom_directory();
    const auto resolved = program.dos.resolve(
        work.empty() ? executable : join_dos_path(work, executable), dos::Lookup::Existing);
    return resolved && resolved->exists && !resolved->is_directory;
}

// The preview row's look-up of the game executable, which it makes after
// every key: answered again as before while the question is the same and
// the directories the DOS layer read for it have not changed.
class ExecutableLookup {
  public:
    bool exists(const ui::Program& program, const std::string& executable) {
        std::string question = question_of(program, executable);
        if (question == question_ && stamp_.unchanged()) return found_;
        // The stamp before the look-up: a change while it runs shows next time.
        stamp_ = work_directory_stamp(program);
        found_ = executable_in_work_directory(program, executable);
        question_ = std::move(question);
        return found_;
    }

  private:
    // Everything the DOS path depends on besides the disk: the work
    // directory as configured, and the current directory where that is
    // relative.
    static std::string question_of(const ui::Program& program, const std::string& executable) {
        const std::string work = dos::trim_blanks(program.values.DoomPath);
        std::string question = work + '\n' + executable;
        const bool absolute =
            work.size() >= 3 && work[1] == ':' && (work[2] == '\\' || work[2] == '/');
        if (!absolute) question += '\n' + program.dos.current_directory();
        return question;
    }

    static dos::DirectoryStamp work_directory_stamp(const ui::Program& program) {
        const std::string work = dos::trim_blanks(program.values.DoomPath);
        const auto dir = program.dos.resolve(work.empty() ? program.dos.current_directory() : work,
                                             dos::Lookup::Existing);
        if (!dir || !dir->is_directory) return {};
        const dos::Drive* drive = program.dos.drives().find(dir->drive);
        if (drive == nullptr) return {};
        return dos::DirectoryStamp::of(drive->host_root, dir->host_path);
    }

    std::string question_;
    bool found_ = false;
    dos::DirectoryStamp stamp_;
};

// The preview row: what Launch would run now, or why it would refuse.
void update_command_preview(forms::Form& form, ui::Program& program, ExecutableLookup& lookup) {
    const LaunchChecks checks{[&program, &lookup](const std::string& executable) {
        return lookup.exists(program, executable);
    }};
    forms::Label& row = form.label("lblCommandLine");
    row.set_caption(command_preview(plan_launch(gather_inputs(form, program), checks),
                                    static_cast<std::size_t>(row.width()),
                                    ui::launch_engine(program, program.addon_archive)));
}

}  // namespace

std::optional<LaunchEngine> launch_engine_kind(ui::Program& program) {
    const auto run = ui::launch_engine(program, program.addon_archive);
    const engines::EngineEntry* entry = run ? program.engine_list.find(run->engine) : nullptr;
    if (entry == nullptr) return std::nullopt;
    return LaunchEngine{entry->name, engines::engine_kind(entry->path).reads_pk3};
}

void install_zipcont_launch(forms::Form& form, ui::Program& program) {
    form.button("cmdLaunch").on_click = [&form, &program] { launch(form, program); };
    // Every repaint brings the row up to date, whatever changed the launch.
    program.app.before_repaint = [&form, &program, lookup = std::make_shared<ExecutableLookup>()] {
        if (!form.loaded()) return;
        follow_addon(form, program);
        // The level lists first: the preview reads the warp they hold.
        show_level_lists_of_launch(form, program);
        update_command_preview(form, program, *lookup);
        ui::show_launch_game(program);
    };
}

void forget_host_options(ui::Program& program) {
    const std::string doom = program.values.doom_directory();
    const std::string path = doom.empty() ? std::string(kHostOptionsFileName)
                                          : join_dos_path(doom, kHostOptionsFileName);
    if (dos::file_exists(program.dos, path)) (void)dos::remove_file(program.dos, path);
}

}  // namespace zorpel::launcher
