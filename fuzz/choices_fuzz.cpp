// The choices file: any text is taken whole or refused whole; what is taken
// is written back as lines that read back the same; and the launch made
// from what the restore puts back carries no option, and no value, that the
// choices did not lawfully choose.
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "rules/choices.h"
#include "rules/launch_plan.h"
#include "zorpel/dos/names.h"

namespace {

using namespace zorpel::launcher;
namespace dos = zorpel::dos;

// Traps rather than asserts, so a broken rule stops the run in builds with NDEBUG too.
void check(bool holds) {
    if (!holds) __builtin_trap();
}

// The launcher's controls after the restore, as Launch reads them: texts the
// boxes refuse keep their start-up values ("1", "1", skill "3", no size).
LaunchInputs restored_inputs(const Choices& c, int version) {
    // What is refused depends on the version, so the same version must go into DoomVersion below.
    // A refused text is simply not assigned and the field keeps its initial value.
    const std::vector<KeptText> refused = unlawful_texts(c, version);
    auto lawful = [&refused](KeptText text) {
        for (KeptText r : refused) {
            if (r == text) return false;
        }
        return true;
    };
    LaunchInputs in;
    in.values.DoomVersion = static_cast<std::int16_t>(version);
    in.values.DoomPath = "C:\\DOOM";
    in.values.ScreenLines = c.configure && !c.configure->screen_lines.empty()
                                ? c.configure->screen_lines
                                : std::string("50");
    in.DirectoryBox = c.directory;
    in.lblFileName = c.archive;
    in.MultiWad = c.multi_wad;
    if (c.multi_wad) {
        in.lblWadBox = " Multi Wads";
        for (const ChosenMember& wad : c.collected) {
            // Both lists grow together, so one index names a WAD and the archive it comes from.
            in.lstWadSelection.push_back(wad.member);
            in.lstZipSelection.push_back(wad.archive);
        }
        for (const ChosenMember& patch : c.multi_patches)
            in.patches.push_back({patch.archive, patch.member});
    } else {
        in.lblWadBox = c.wad.empty() ? std::string("Just DOOM") : c.wad;
        in.wad_archive = c.wad_archive;
        if (c.patch) in.patches.push_back({c.patch->archive, c.patch->member});
    }
    in.txtLmpBox = c.demo;
    in.RunDemo = c.run_demo;
    in.RecordDemo = c.record_demo;
    in.txtRecordDemo = c.record_name;
    in.MaxDemoOn = c.max_demo;
    if (lawful(KeptText::MaxDemoSize)) in.txtMaxDemo = c.max_demo_size;
    in.LoadGameOn = c.load_game;
    // All six items hold the same text, so item 0 below serves for whichever slot was chosen; a
    // negative slot means none.
    in.saved_game_items.assign(6, "A SAVED GAME");
    if (c.slot >= 0) in.saved_game_slot = c.slot;
    in.cmboSavedGame = c.slot >= 0 ? in.saved_game_items[0] : std::string("         [none]");
    in.WarpOn = c.warp;
    if (lawful(KeptText::Episode)) in.Episode = c.episode;
    if (lawful(KeptText::Mission)) in.Mission = c.mission;
    in.SkillOn = c.skill_on;
    if (lawful(KeptText::Skill)) in.cmboSkillLevel = c.skill;
    // Assigns only the GameSwitches base part of `in`; the fields set above stay as they are.
    static_cast<GameSwitches&>(in) = c.switches;
    return in;
}

bool digits(std::string_view word) {
    if (word.empty()) return false;
    for (char ch : word) {
        if (ch < '0' || ch > '9') return false;
    }
    return true;
}

// A leading '-' is refused because the word would read as an option.
bool a_name(std::string_view word) {
    return dos::is_valid_short_name(word) && !word.starts_with('-');
}

// The file a -file or -deh word names: the word itself, or for a loose file
// of the WAD directory, which is named where it lies, the DOS name after
// that directory's "\"; "" when it is neither.
std::string file_of(const std::string& word, const std::string& directory) {
    // With directory C:\DOOM\WADS, the word C:\DOOM\WADS\A.WAD gives A.WAD. The directory must
    // match exactly, case included.
    if (a_name(word)) return word;
    const std::size_t slash = word.rfind('\\');
    if (slash == std::string::npos || word.substr(0, slash) != directory) return {};
    const std::string name = word.substr(slash + 1);
    return a_name(name) ? name : std::string();
}

// DEMO1.LMP gives DEMO1; without a dot, find returns npos and the whole text is kept.
std::string before_first_dot(const std::string& text) {
    return text.substr(0, text.find('.'));
}

// Only the chosen text is trimmed, since the words were split at whitespace and hold none.
bool same_name(std::string_view word, std::string_view chosen) {
    return dos::iequals_ascii(word, dos::trim_blanks(chosen));
}

// Every word of the option string, checked against what the inputs chose.
void check_options(const LaunchInputs& in, const std::string& options,
                   const std::string& directory) {
    // Splitting at whitespace means that a value with a blank inside falls apart into extra words,
    // which then fail the checks below.
    std::istringstream words(options);
    std::vector<std::string> all;
    for (std::string word; words >> word;) all.push_back(word);
    std::map<std::string, int> seen;
    std::map<std::string, bool, std::less<>> switches;
    for (const GameSwitch& s : kGameSwitches) switches[std::string(s.option)] = in.*s.field;
    std::size_t i = 0;
    // An option at the end without its value traps here instead of reading past the list.
    auto value = [&all, &i]() -> std::string {
        check(i < all.size());
        return all[i++];
    };
    // Takes words up to the next option and may return none; the -deh branch rejects that, the
    // -file branch accepts it.
    auto names = [&all, &i]() {
        std::vector<std::string> found;
        while (i < all.size() && !all[i].starts_with('-')) found.push_back(all[i++]);
        return found;
    };
    while (i < all.size()) {
        const std::string option = all[i++];
        // Counts before comparing, so the second appearance of an option yields 2 and traps.
        check(++seen[option] == 1);
        if (const auto found = switches.find(option); found != switches.end()) {
            check(found->second);
        } else if (option == "-file") {
            for (const std::string& word : names()) {
                const std::string wad = file_of(word, directory);
                check(!wad.empty());
                // restored_inputs() fills the WAD list only for a multi-WAD choice; otherwise the
                // label is the one name allowed. Its "Just DOOM" contains a blank and so matches
                // no word.
                bool chosen = !in.MultiWad && same_name(wad, in.lblWadBox);
                for (const std::string& listed : in.lstWadSelection)
                    chosen = chosen || same_name(wad, listed);
                check(chosen);
            }
        } else if (option == "-deh") {
            const std::vector<std::string> patches = names();
            check(!patches.empty());
            for (const std::string& word : patches) {
                const std::string patch = file_of(word, directory);
                check(!patch.empty());
                bool chosen = false;
                for (const LaunchInputs::Patch& p : in.patches)
                    chosen = chosen || same_name(patch, p.member);
                check(chosen);
            }
        } else if (option == "-playdemo") {
            const std::string demo = value();
            check(in.RunDemo && a_name(demo));
            // The demo is passed without its extension: a box text of DEMO1.LMP must appear as
            // DEMO1.
            check(dos::iequals_ascii(demo, before_first_dot(dos::trim_blanks(in.txtLmpBox))));
        } else if (option == "-record" || option == "-recordfrom") {
            check(in.RecordDemo);
            // -recordfrom carries a slot number before the name, so this value must be consumed
            // first; plain -record has the name alone.
            if (option == "-recordfrom") check(in.LoadGameOn && digits(value()));
            const std::string name = value();
            check(a_name(name) && same_name(name, before_first_dot(in.txtRecordDemo)));
        } else if (option == "-maxdemo") {
            check(in.MaxDemoOn && value() == dos::trim_blanks(in.txtMaxDemo));
        } else if (option == "-loadgame") {
            check(in.LoadGameOn && digits(value()));
        } else if (option == "-warp") {
            check(in.WarpOn);
            // Version 2 takes the mission alone, as in "-warp 3"; otherwise the episode comes
            // first, as in "-warp 1 3".
            if (in.values.DoomVersion != 2) check(value() == dos::trim_blanks(in.Episode));
            check(value() == dos::trim_blanks(in.Mission));
        } else if (option == "-skill") {
            check(in.SkillOn && value() == dos::trim_blanks(in.cmboSkillLevel));
        } else {
            check(false);  // no other option may appear
        }
    }
}

}  // namespace

// A refused text must come with a problem and ends the run. An accepted one goes through the round
// trip, and then through a launch plan for each version.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const ChoicesParse parsed = parse_choices(choices_text_lines(text));
    if (!parsed.choices) {
        check(!parsed.problem.empty());
        return 0;
    }
    const Choices& c = *parsed.choices;
    // One grammar: written back, the choices read back the same.
    const std::vector<std::string> lines = choices_lines(c);
    const ChoicesParse again = parse_choices(lines);
    check(again.choices.has_value() && *again.choices == c);
    // Compares the written lines as well as the values, so writing must be stable and not just
    // readable.
    check(choices_lines(*again.choices) == lines);

    for (int version : {1, 2}) {
        const LaunchInputs in = restored_inputs(c, version);
        const LaunchPlanResult planned = plan_launch(in);
        // A refused plan is a lawful outcome, since the choices may not add up to a launch; only
        // finished plans are checked.
        if (!planned.ok()) continue;
        const LaunchPlan& plan = *planned.plan;
        check_options(in, plan.options, plan.archive_directory);
        // What the game receives is the option string, at most cut short.
        const std::string whole = plan.options.empty() ? std::string() : plan.options.substr(1);
        // The first character of the options is left out of the comparison. Being a prefix allows
        // for the cut at kMaxGameArgumentChars but not for a changed or added word.
        check(whole.starts_with(plan.arguments));
        check(plan.arguments.size() <= kMaxGameArgumentChars);
        // Members to extract must be bare DOS names, so one with a directory in it or a leading
        // '-' traps.
        for (const MemberExtraction& e : plan.extractions) check(a_name(e.member));
    }
    return 0;
}
