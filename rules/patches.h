#pragma once
// DeHackEd patches that come with add-on WADs: which member of an archive
// is a patch, and which patch goes with a WAD. No forms here.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zorpel::launcher {

// A member whose name ends in ".DEH" or ".BEX" (any case).
bool is_patch_member(std::string_view member);

// The patch members among an archive's members, in listing order.
std::vector<std::string> patch_members(const std::vector<std::string>& members);

// The patch that goes with `wad` from its archive's patches: the one whose
// base name (before the first ".") is the WAD's, ignoring case; otherwise
// the archive's only patch; otherwise none.
std::optional<std::string> patch_for_wad(std::string_view wad,
                                         const std::vector<std::string>& archive_patches);

}  // namespace zorpel::launcher
