/*
 * Remembers which level kinds were read for each WAD and combines them with the launcher's current
 * choices to tell which DOOM a launch would start. The results sit in a map in Program under a key
 * made of archive and member name. launch_doom_version collects them for the chosen WADs and
 * leaves the decision to the launch rules, and show_launch_game turns the answer into the state of
 * one check box.
 */
#include "ui/launch_game_view.h"

#include "rules/launch_plan.h"
#include "ui/archive_cards.h"
#include "ui/form_names.h"
#include "ui/program.h"
#include "zorpel/dos/names.h"
#include "zorpel/forms/form.h"

namespace zorpel::ui {
namespace {

// Storing and looking up both use this key, so case makes no difference: "maps.zip" and "e1.wad"
// give "MAPS.ZIP\E1.WAD". An empty archive leaves the backslash in front.
std::string key_of(std::string_view archive, std::string_view member) {
    return dos::to_upper_ascii(dos::trim_blanks(archive)) + "\\" +
           dos::to_upper_ascii(dos::trim_blanks(member));
}

}  // namespace

std::optional<launcher::WadLevelKinds> known_wad_levels(const Program& program,
                                                        std::string_view archive,
                                                        std::string_view member) {
    const auto found = program.wad_level_kinds.find(key_of(archive, member));
    // No value means that nothing was remembered for this WAD, which differs from remembered kinds
    // that are empty.
    if (found == program.wad_level_kinds.end()) return std::nullopt;
    return found->second;
}

void remember_wad_levels(Program& program, std::string_view archive, std::string_view member,
                         const launcher::WadLevelKinds& levels) {
    program.wad_level_kinds[key_of(archive, member)] = levels;
}

std::vector<std::optional<launcher::WadLevelKinds>> chosen_wad_levels(const Program& program,
                                                                      forms::Form& launcher) {
    std::vector<std::optional<launcher::WadLevelKinds>> levels;
    forms::Form* z = &launcher;
    if (program.flags.MultiWad) {
        const auto& wads = z->list_box("lstWadSelection").items();
        const auto& archives = z->list_box("lstZipSelection").items();
        for (std::size_t i = 0; i < wads.size(); ++i) {
            // The two lists run in parallel. With three WADs and two archives the third WAD is
            // looked up under an empty archive, so the result still has one entry for each WAD.
            const std::string archive = i < archives.size() ? archives[i] : std::string();
            levels.push_back(known_wad_levels(program, archive, wads[i]));
        }
        return levels;
    }
    const std::string archive = program.single_wad_archive.empty()
                                    ? z->label("lblFileName").caption()
                                    : program.single_wad_archive;
    levels.push_back(known_wad_levels(program, archive, z->label("lblWadBox").caption()));
    return levels;
}

int launch_doom_version(Program& program) {
    launcher::LaunchInputs in;
    in.values = program.values;
    in.MultiWad = program.flags.MultiWad;
    // Without a launcher form the answer rests on the configured values and the MultiWad flag
    // alone.
    if (forms::Form* z = program.app.find_form(kLauncherForm)) {
        in.lblWadBox = z->label("lblWadBox").caption();
        in.lstWadSelection = z->list_box("lstWadSelection").items();
        in.wad_level_kinds = chosen_wad_levels(program, *z);
        in.card_games = chosen_card_games(program, *z);
    }
    return launcher::launch_game_of(in).doom_version;
}

}  // namespace zorpel::ui

namespace zorpel::ui {

void show_launch_game(Program& program) {
    if (forms::Form* edit = program.app.find_form(kEditGameForm))
        edit->check_box("chkSuperShotgun").set_enabled(launch_doom_version(program) == 2);
}

}  // namespace zorpel::ui
