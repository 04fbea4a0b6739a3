/*
 * Finds the patch files among an archive's members and matches one to a WAD by base name, falling
 * back on a sole patch.
 */
#include "rules/patches.h"

#include "rules/listing.h"
#include "zorpel/dos/names.h"

namespace zorpel::launcher {
namespace {

std::string base_name(std::string_view name) {
    // Without a point, find gives npos and the whole name is kept.
    return dos::to_upper_ascii(name.substr(0, name.find('.')));
}

}  // namespace

bool is_patch_member(std::string_view member) {
    if (member.size() < 4) return false;
    const std::string tail = dos::to_upper_ascii(member.substr(member.size() - 4));
    return tail == ".DEH" || tail == ".BEX";
}

std::vector<std::string> patch_members(const std::vector<std::string>& members) {
    std::vector<std::string> patches;
    for (const std::string& member : members) {
        if (is_patch_member(member)) patches.push_back(member);
    }
    return patches;
}

std::optional<std::string> patch_for_wad(std::string_view wad,
                                         const std::vector<std::string>& archive_patches) {
    const std::string wanted = base_name(wad);
    for (const std::string& patch : archive_patches) {
        // An empty base name, as of ".WAD", must not match a patch called ".DEH".
        if (!wanted.empty() && base_name(patch) == wanted) return patch;
    }
    // With two or more patches and no match, choosing one would be a guess.
    if (archive_patches.size() == 1) return archive_patches.front();
    return std::nullopt;
}

}  // namespace zorpel::launcher
