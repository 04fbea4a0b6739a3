#pragma once
// How archive members are named in DOS terms. A member is known by its base
// name (no directory part): a name that may stand as it is in the DOS layer
// (dos::is_valid_short_name) upper-cased, any other name a short alias
// STEM~N.EXT made as the DOS layer makes them (dos::short_alias). Names are
// unique within one archive and depend only on the set of stored names,
// never on the order of the directory.

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zorpel::archive {

// The part of a stored name after its last '/', '\' or ':'.
std::string_view base_name(std::string_view stored_name);

// The DOS names of the members whose stored names are given, in the same
// order. Valid short names keep their name (upper-cased); where several
// members fold to one name, the one whose stored name sorts first by bytes
// keeps it. Every other member gets the first free alias STEM~N.EXT, handed
// out in byte order of the stored names, as the DOS layer names the files
// of a directory.
std::vector<std::string> assign_dos_names(std::span<const std::string_view> stored_names);
std::vector<std::string> assign_dos_names(const std::vector<std::string>& stored_names);

}  // namespace zorpel::archive
