#include "rules/launch_plan.h"

#include <algorithm>

#include "rules/addon_saves.h"
#include "rules/launcher_texts.h"
#include "rules/listing.h"
#include "rules/loose_files.h"
#include "zorpel/dos/names.h"

namespace zorpel::launcher {
namespace {

constexpr std::string_view kJustDoom = "Just DOOM";

// Leaves plan empty, which is what makes ok() false. slot_taken is not set here, so a caller that
// refuses after the builder has run must copy it over itself.
LaunchPlanResult refuse(LaunchRefusalKind kind, std::string message, std::string title = {},
                        bool bell = false) {
    LaunchPlanResult result;
    result.refusal = LaunchRefusal{kind, std::move(message), std::move(title), bell};
    return result;
}

// With no dot, find returns npos and substr keeps the whole text: "DEMO1.LMP" and "DEMO1" both
// give "DEMO1", while ".LMP" gives an empty string.
std::string before_first_dot(std::string_view text) {
    return std::string(text.substr(0, text.find('.')));
}

// The WADs the launch passes, with their level kinds, in WAD order.
std::vector<LaunchWad> launch_wads(const LaunchInputs& in) {
    std::vector<LaunchWad> wads;
    auto levels_of = [&in](std::size_t i) {
        return i < in.wad_level_kinds.size() ? in.wad_level_kinds[i] : std::nullopt;
    };
    auto card_of = [&in](std::size_t i) {
        return i < in.card_games.size() ? in.card_games[i] : std::nullopt;
    };
    if (in.MultiWad) {
        for (std::size_t i = 0; i < in.lstWadSelection.size(); ++i)
            wads.push_back({dos::trim_blanks(in.lstWadSelection[i]), levels_of(i), card_of(i)});
    } else if (wad_label_names_a_wad(in.lblWadBox)) {
        wads.push_back({dos::trim_blanks(in.lblWadBox), levels_of(0), card_of(0)});
    }
    return wads;
}

// A name on the game's command line: the game would read "-CONFIG" as an
// option, whatever file it stands for.
std::optional<LaunchRefusal> reads_as_option(const std::string& name) {
    if (!name.starts_with('-')) return std::nullopt;
    return LaunchRefusal{LaunchRefusalKind::BadName,
                         "Can't launch with \"" + name +
                             "\": a name that begins with \"-\" would be read as an option.",
                         {},
                         false};
}

// A member to extract: id files, names that are no DOS names and names the
// game would take for options are refused.
std::optional<LaunchRefusal> check_member(const std::string& member, const std::string& archive) {
    if (is_id_file(member)) {
        return LaunchRefusal{LaunchRefusalKind::IdFile, std::string(kIdFilesMessage),
                             std::string(kIdFilesTitle), false};
    }
    if (!dos::is_valid_short_name(member)) {
        return LaunchRefusal{LaunchRefusalKind::BadName,
                             "Can't launch with \"" + member + "\": not a DOS file name.",
                             {},
                             false};
    }
    if (auto option = reads_as_option(member)) return option;
    if (!archive.empty() && !dos::is_valid_short_name(archive)) {
        return LaunchRefusal{LaunchRefusalKind::BadName,
                             "Can't extract from \"" + archive + "\": not a DOS file name.",
                             {},
                             false};
    }
    return std::nullopt;
}

struct PlanBuilder {
    const LaunchInputs& in;
    bool doom2 = false;  // the launch's game is DOOM II
    LaunchPlan plan;
    std::optional<LaunchRefusal> refusal;
    std::optional<int> slot_taken;  // slot 0, taken for recording with no slot chosen
    // Where the last file name of the option string ends (WAD, demo or
    // record name): a cut of the arguments before it would change a name.
    std::size_t names_end = 0;

    // Needs plan.archive_directory to be set already, because the command is built from it here.
    // An empty archive leaves the command empty, and extract_members then only checks that the
    // file is there.
    void add_extraction(MemberRole role, std::string archive, std::string member) {
        if (refusal) return;
        // The assignment inside the condition is intended: it stores the result of the check and
        // tests it in one go.
        if ((refusal = check_member(member, archive))) return;
        MemberExtraction extraction{role, std::move(archive), std::move(member), {}};
        if (!extraction.archive.empty()) {
            const auto command = extract_member_command(plan.archive_directory, extraction.archive,
                                                        extraction.member);
            if (!command) {
                refusal = LaunchRefusal{LaunchRefusalKind::BadName,
                                        "Can't extract from the directory \"" +
                                            plan.archive_directory + "\": not a DOS path.",
                                        {},
                                        false};
                return;
            }
            extraction.command = *command;
        }
        plan.extractions.push_back(std::move(extraction));
    }

    // A file the game is given, and the name the command line gives it: a
    // member is extracted into the work directory and named as it is; a
    // loose file is named where it lies in the archive directory.
    std::string add_file(MemberRole role, const std::string& archive, const std::string& member) {
        if (!is_loose_file(archive)) {
            add_extraction(role, archive, member);
            return member;
        }
        if (refusal || (refusal = check_member(member, archive))) return member;
        if (!is_dos_path(plan.archive_directory)) {
            refusal = LaunchRefusal{LaunchRefusalKind::BadName,
                                    "Can't launch from the directory \"" + plan.archive_directory +
                                        "\": not a DOS path.",
                                    {},
                                    false};
            return member;
        }
        plan.loose_paths.push_back(join_dos_path(plan.archive_directory, member));
        return plan.loose_paths.back();
    }

    // A PK3 needs an engine that reads one.
    void check_pk3(const std::string& wad) {
        if (refusal || !is_pk3(wad) || (in.engine && in.engine->reads_pk3)) return;
        const std::string message =
            in.engine ? "Can't Launch: " + in.engine->name + " Can't Read " + wad + "."
                      : "Can't Launch: No Engine List Tells Which Engine Reads " + wad + ".";
        refusal = LaunchRefusal{LaunchRefusalKind::NoPk3Engine, message, {}, false};
    }

    void add_wad(const std::string& archive, const std::string& wad) {
        check_pk3(wad);
        plan.options += add_file(MemberRole::Wad, archive, wad);
        names_end = plan.options.size();
    }

    void wads() {
        if (in.MultiWad) {
            plan.options = " -file ";
            for (std::size_t i = 0; i < in.lstWadSelection.size(); ++i) {
                const std::string wad = dos::trim_blanks(in.lstWadSelection[i]);
                const std::string archive = i < in.lstZipSelection.size()
                                                ? dos::trim_blanks(in.lstZipSelection[i])
                                                : std::string();
                add_wad(archive, wad);
                plan.options += " ";
            }
            return;
        }
        const std::string wad = dos::trim_blanks(in.lblWadBox);
        if (!wad_label_names_a_wad(in.lblWadBox)) return;
        plan.options = " -file ";
        add_wad(dos::trim_blanks(in.wad_archive.empty() ? in.lblFileName : in.wad_archive), wad);
    }

    // An extraction into the work directory must not replace a loose file
    // the launch passes from there (the WAD directory is the DOOM directory).
    void check_loose_files_kept() {
        if (refusal || plan.work_directory.empty()) return;
        for (const MemberExtraction& extraction : plan.extractions) {
            const std::string lands = join_dos_path(plan.work_directory, extraction.member);
            for (const std::string& loose : plan.loose_paths) {
                if (!dos::iequals_ascii(lands, loose)) continue;
                refusal =
                    LaunchRefusal{LaunchRefusalKind::ReplacesLooseFile,
                                  "Can't Launch: " + extraction.member + " Of " +
                                      extraction.archive + " Would Replace Your " + loose + ".",
                                  {},
                                  false};
                return;
            }
        }
    }

    void patches() {
        std::vector<std::string> seen;
        std::string names;
        for (const LaunchInputs::Patch& patch : in.patches) {
            const std::string member = dos::trim_blanks(patch.member);
            const std::string archive = dos::trim_blanks(patch.archive);
            if (member.empty()) continue;
            const std::string key =
                dos::to_upper_ascii(archive) + "\\" + dos::to_upper_ascii(member);
            if (std::find(seen.begin(), seen.end(), key) != seen.end()) continue;
            seen.push_back(key);
            names += " " + add_file(MemberRole::Patch, archive, member);
        }
        if (names.empty()) return;
        plan.options += " -deh" + names;
        names_end = plan.options.size();
    }

    // The demo comes from the archive now shown, in either mode, unless it
    // is a recording of the add-on's own directory.
    void demo_to_play(bool run_demo) {
        if (!run_demo) return;
        const std::string demo = demo_file_name(in.txtLmpBox);
        // A loose file on show has no demo in it: the demo lies in the work directory.
        const std::string shown = dos::trim_blanks(in.lblFileName);
        if (!in.demo_in_addon)
            add_extraction(MemberRole::Demo, is_loose_file(shown) ? std::string() : shown, demo);
        plan.options += " -playdemo " + before_first_dot(demo);
        names_end = plan.options.size();
    }

    int chosen_slot() const { return in.saved_game_slot.value_or(0); }

    // The text the saved-game check reads: the combo's own text, except
    // that recording from a saved game with no slot chosen selects slot 0
    // first, so that an empty slot 0 is refused there. Loading selects
    // slot 0 only after the check, and loads it whatever it holds.
    std::string checked_slot_text() const {
        if (in.saved_game_slot || !in.RecordDemo) return in.cmboSavedGame;
        return in.saved_game_items.empty() ? std::string() : in.saved_game_items.front();
    }

    void demo_to_record() {
        if (refusal || !in.RecordDemo) return;
        const std::string name = dos::trim_blanks(before_first_dot(in.txtRecordDemo));
        if (name.empty()) {
            refusal = LaunchRefusal{
                LaunchRefusalKind::NeedDemoFilename, "Need Demo Filename.", {}, false};
            return;
        }
        if (!dos::is_valid_short_name(name)) {
            refusal = LaunchRefusal{LaunchRefusalKind::BadName,
                                    "Can't record \"" + name + "\": not a DOS file name.",
                                    {},
                                    false};
            return;
        }
        if ((refusal = reads_as_option(name))) return;
        plan.record_name = name;
        if (in.LoadGameOn) {
            if (!in.saved_game_slot) slot_taken = chosen_slot();
            plan.saved_game_slot = chosen_slot();
            plan.options += " -recordfrom " + std::to_string(chosen_slot()) + " " + name;
        } else {
            plan.options += " -record " + name;
        }
        names_end = plan.options.size();
        const std::string max_demo = dos::trim_blanks(in.txtMaxDemo);
        if (in.MaxDemoOn && is_digits(max_demo)) plan.options += " -maxdemo " + max_demo;
    }

    void saved_game() {
        if (refusal || !in.LoadGameOn) return;
        if (checked_slot_text().find("[EMPTY]") != std::string::npos) {
            refusal = LaunchRefusal{
                LaunchRefusalKind::NoSavedGame, "There Is No Saved Game To Run.", {}, false};
            return;
        }
        // demo_to_record has already written -recordfrom with the slot, so only the check above
        // applies when recording; going on would add a -loadgame as well.
        if (in.RecordDemo) return;
        plan.saved_game_slot = chosen_slot();
        plan.options += " -loadgame " + std::to_string(chosen_slot());
    }

    // Each value is one word of digits, whatever road it came by: a blank
    // in it would hand the game options nobody chose.
    void level_values() {
        if (refusal) return;
        if (in.WarpOn) {
            const bool episode_ok = doom2 || is_digits(dos::trim_blanks(in.Episode));
            if (!episode_ok || !is_digits(dos::trim_blanks(in.Mission))) {
                refusal = LaunchRefusal{LaunchRefusalKind::BadOption,
                                        "Can't Launch: The Warp Needs A Number For Episode And "
                                        "Mission.",
                                        {},
                                        false};
                return;
            }
        }
        const std::string skill = dos::trim_blanks(in.cmboSkillLevel);
        if (in.SkillOn && !skill.empty() && !is_digits(skill)) {
            refusal = LaunchRefusal{LaunchRefusalKind::BadOption,
                                    "Can't Launch: The Skill Must Be A Number.",
                                    {},
                                    false};
        }
    }

    void level_and_switches() {
        if (in.WarpOn) {
            // DOOM II levels are numbered by map only: "-warp N/A 5" would
            // start MAP01.
            plan.options += " -warp ";
            if (!doom2) plan.options += dos::trim_blanks(in.Episode) + " ";
            plan.options += dos::trim_blanks(in.Mission);
        }
        const std::string skill = dos::trim_blanks(in.cmboSkillLevel);
        if (in.SkillOn && !skill.empty()) plan.options += " -skill " + skill;
        for (const GameSwitch& s : kGameSwitches) {
            if (in.*s.field) plan.options += " " + std::string(s.option);
        }
    }
};

}  // namespace

std::string_view just_doom_caption(int doom_version) {
    return doom_version == 2 ? "Just DOOM II" : kJustDoom;
}

bool wad_label_names_a_wad(std::string_view caption) {
    // "Just DOOM" is also the start of "Just DOOM II".
    return !caption.starts_with(kJustDoom) && !dos::trim_blanks(caption).empty();
}

std::string demo_file_name(std::string_view txtLmpBox) {
    const std::string text = dos::trim_blanks(txtLmpBox);
    if (text.size() >= 4 && dos::to_upper_ascii(text.substr(text.size() - 4)) == ".LMP")
        return text;
    return dos::to_upper_ascii(text) + ".LMP";
}

LaunchGame launch_game_of(const LaunchInputs& inputs) {
    return launch_game(launch_wads(inputs), inputs.values.DoomVersion);
}

LaunchPlanResult plan_launch(const LaunchInputs& inputs, const LaunchChecks& checks) {
    const LaunchGame game = launch_game_of(inputs);
    if (game.mixed()) return refuse(LaunchRefusalKind::MixedGames, mixed_games_message(game));
    PlanBuilder builder{inputs, game.doom_version == 2, {}, {}, {}};
    LaunchPlan& plan = builder.plan;
    plan.work_directory = inputs.values.doom_directory();
    plan.archive_directory = dos::trim_blanks(inputs.DirectoryBox);
    plan.screen_lines = dos::trim_blanks(inputs.values.ScreenLines);
    // The value goes into a batch line: only a number may stand there.
    if (!is_digits(plan.screen_lines)) plan.screen_lines.clear();
    plan.program = builder.doom2 ? "doom2" : "doom";
    plan.executable = dos::to_upper_ascii(plan.program) + ".EXE";
    plan.save_directory = addon_directory(launch_addon(inputs)).value_or("");

    builder.wads();
    builder.patches();
    builder.demo_to_play(inputs.RunDemo && !dos::trim_blanks(inputs.txtLmpBox).empty());
    builder.check_loose_files_kept();
    builder.demo_to_record();
    builder.saved_game();
    builder.level_values();
    if (builder.refusal) {
        LaunchPlanResult result;
        result.refusal = std::move(builder.refusal);
        result.slot_taken = builder.slot_taken;
        return result;
    }
    builder.level_and_switches();

    // The game receives at most 127 characters of arguments; the rest is
    // dropped, as the start of a DOS program drops it. A cut through or
    // before a file name would start the game on a file it cannot find (or
    // record under another name), so that launch is refused instead.
    std::string arguments = plan.options.empty() ? std::string() : plan.options.substr(1);
    if (arguments.size() > kMaxGameArgumentChars) {
        if (builder.names_end > kMaxGameArgumentChars + 1) {
            LaunchPlanResult result =
                refuse(LaunchRefusalKind::CommandTooLong,
                       "Too Much To Launch: The Game Takes At Most 127 Characters Of Options.");
            result.slot_taken = builder.slot_taken;
            return result;
        }
        arguments.resize(kMaxGameArgumentChars);
        plan.arguments_cut = true;
    }
    plan.arguments = std::move(arguments);
    plan.game_command = plan.arguments.empty() ? plan.program : plan.program + " " + plan.arguments;
    if (checks.game_executable_present && !checks.game_executable_present(plan.executable)) {
        const std::string where =
            plan.work_directory.empty() ? "the current directory" : plan.work_directory;
        LaunchPlanResult result =
            refuse(LaunchRefusalKind::GameExecutableMissing,
                   "Can't Find " + plan.executable + " In " + where + ".", {}, true);
        result.slot_taken = builder.slot_taken;
        return result;
    }
    LaunchPlanResult result;
    result.slot_taken = builder.slot_taken;
    result.plan = std::move(plan);
    return result;
}

ExtractionReport extract_members(const LaunchPlan& plan, const ExtractionHooks& hooks) {
    ExtractionReport report;
    for (const MemberExtraction& extraction : plan.extractions) {
        // Must be asked before the extraction runs; afterwards a file of the player's own could
        // not be told from one this launch created, and would be deleted.
        const bool existed_before = hooks.file_exists(extraction.member);
        const bool ran = extraction.command.empty() || hooks.run_extraction(extraction);
        // When the command could not run, the file is not even looked up, so an older file of the
        // same name is not mistaken for the member.
        const bool present = ran && hooks.file_exists(extraction.member);
        if (!present) {
            report.ok = false;
            report.failed = extraction;
            // created has an entry for each earlier success and none for the failed member, so its
            // indexes still match plan.extractions. Files that were there beforehand are left
            // alone.
            for (std::size_t i = 0; i < report.created.size(); ++i) {
                if (!report.created[i]) continue;
                hooks.remove_file(plan.extractions[i].member);
                report.removed.push_back(plan.extractions[i].member);
            }
            return report;
        }
        // If two entries name the same member, the second finds the file already there and stores
        // false, so the batch gets one del line for it.
        report.created.push_back(!existed_before);
    }
    return report;
}

std::vector<std::string> handoff_batch_lines(const LaunchPlan& plan,
                                             const std::vector<bool>& created) {
    std::vector<std::string> lines;
    // Stops at the shorter of the two lists, so an extraction without a flag gets no del line.
    for (std::size_t i = 0; i < plan.extractions.size() && i < created.size(); ++i) {
        if (created[i]) lines.push_back("del " + plan.extractions[i].member);
    }
    lines.push_back("mode con lines = " + plan.screen_lines);
    // Has to be the last line: DOS does not come back to a batch file that starts another one
    // without CALL, so lines after it would not run.
    lines.push_back("ZORPEL.BAT");
    return lines;
}

std::string handoff_batch_text(const LaunchPlan& plan, const std::vector<bool>& created) {
    std::string text;
    for (const std::string& line : handoff_batch_lines(plan, created)) text += line + "\r\n";
    return text;
}

}  // namespace zorpel::launcher
