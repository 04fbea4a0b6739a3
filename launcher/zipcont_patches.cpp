/*
 * Remembers which patch members each listed archive holds and works out the patches that go with
 * the WADs about to be played. A listing fills one table, a pick by hand is stored beside it, and
 * launch_patches reads both, the pick by hand winning. All of this lives in program.patches, whose
 * maps are keyed by the archive name trimmed and in upper case, so each lookup has to build its
 * key the same way.
 */
#include "launcher/zipcont_patches.h"

#include "rules/launch_plan.h"
#include "rules/listing.h"
#include "rules/patches.h"
#include "ui/program.h"
#include "zorpel/dos/names.h"
#include "zorpel/forms/form.h"

namespace zorpel::launcher {
namespace {

// The archive the single WAD came from: the one it was picked from, else
// the archive on show (as the launch takes it).
std::string single_wad_archive(forms::Form& form, const ui::Program& program) {
    return program.single_wad_archive.empty() ? form.label("lblFileName").caption()
                                              : program.single_wad_archive;
}

std::optional<std::string> listed_patch_for(const ui::Program& program, const std::string& archive,
                                            const std::string& wad) {
    const auto listed = program.patches.listed.find(dos::to_upper_ascii(dos::trim_blanks(archive)));
    // An archive that was not listed has no entry, so its WAD gets no patch from here.
    if (listed == program.patches.listed.end()) return std::nullopt;
    return patch_for_wad(dos::trim_blanks(wad), listed->second);
}

}  // namespace

void remember_listed_patches(forms::Form& form, ui::Program& program) {
    const std::string archive =
        dos::to_upper_ascii(dos::trim_blanks(form.label("lblFileName").caption()));
    if (archive.empty()) return;
    std::vector<std::string> members;
    for (const std::string& item : form.list_box("ZipList").items())
        members.push_back(dos::trim_blanks(item));
    // Assignment replaces the older entry, so members that left the archive are forgotten at the
    // next listing.
    program.patches.listed[archive] = patch_members(members);
}

void choose_patch(forms::Form& form, ui::Program& program, const std::string& member,
                  const std::string& archive) {
    if (program.flags.MultiWad) {
        program.patches.multi[dos::to_upper_ascii(dos::trim_blanks(archive))] = member;
        return;
    }
    // The label and the WAD's archive are stored with the pick so that launch_patches can tell
    // whether it still belongs to the WAD on show.
    program.patches.single = ui::PatchChoices::Single{
        form.label("lblWadBox").caption(), single_wad_archive(form, program), archive, member};
}

void drop_chosen_patches(ui::Program& program) {
    program.patches.single.reset();
    program.patches.multi.clear();
}

std::vector<LaunchInputs::Patch> launch_patches(forms::Form& form, const ui::Program& program) {
    std::vector<LaunchInputs::Patch> patches;
    if (program.flags.MultiWad) {
        const std::vector<std::string> wads = form.list_box("lstWadSelection").items();
        const std::vector<std::string> archives = form.list_box("lstZipSelection").items();
        // Entry i of one list belongs to entry i of the other, and the shorter list ends the loop.
        for (std::size_t i = 0; i < wads.size() && i < archives.size(); ++i) {
            const std::string archive = dos::trim_blanks(archives[i]);
            // The key is the archive alone, so one pick serves each WAD collected from it.
            if (const auto chosen = program.patches.multi.find(dos::to_upper_ascii(archive));
                chosen != program.patches.multi.end()) {
                patches.push_back({archive, chosen->second});
            } else if (const auto patch = listed_patch_for(program, archive, wads[i])) {
                patches.push_back({archive, *patch});
            }
        }
        return patches;
    }
    const std::string label = form.label("lblWadBox").caption();
    const std::string wad_archive = single_wad_archive(form, program);
    if (const auto& single = program.patches.single;
        single && single->wad_label == label && single->wad_archive == wad_archive) {
        // The patch's own archive is passed on, which may differ from the WAD's.
        patches.push_back({single->archive, single->member});
    } else if (wad_label_names_a_wad(label)) {
        if (const auto patch = listed_patch_for(program, wad_archive, label))
            patches.push_back({wad_archive, *patch});
    }
    return patches;
}

}  // namespace zorpel::launcher
