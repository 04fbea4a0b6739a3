#pragma once
// Add-ons that lie loose in the WAD directory beside the archives: a WAD or
// a PK3 that the launcher lists in its file box, shows as its own one member
// and passes to the game where it lies, never extracted and never deleted.

#include <string>
#include <string_view>
#include <vector>

namespace zorpel::launcher {

// What the file box lists: the archives and the loose add-ons.
inline constexpr std::string_view kFileBoxPattern = "*.ZIP;*.WAD;*.PK3";

// A file name ending in ".WAD" or ".PK3" (any case): an add-on that lies
// loose, as the file box lists it. A ".ZIP" is an archive.
bool is_loose_file(std::string_view name);

// A file name ending in ".PK3" (any case).
bool is_pk3(std::string_view name);

// The members a loose file shows: the file itself and, for a WAD, the
// DeHackEd patches of `directory_patches` (the ".DEH" and ".BEX" files
// beside it) whose base name is the WAD's, ignoring case.
std::vector<std::string> loose_members(std::string_view file,
                                       const std::vector<std::string>& directory_patches);

}  // namespace zorpel::launcher
