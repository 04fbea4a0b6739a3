#pragma once
// How archive members are named in DOS terms. A member is known by its base
// name (no directory part): a valid 8.3 name upper-cased, any other name a
// short alias STEM~N.EXT. Names are unique within one archive and depend
// only on the set of stored names, never on the order of the directory.

#include <string>
#include <string_view>
#include <vector>

namespace zorpel::archive {

// Upper-cases ASCII letters; other bytes are kept.
std::string dos_upper(std::string_view name);

// True when `name` equals `other` ignoring ASCII case.
bool same_dos_name(std::string_view name, std::string_view other);

// The part of a stored name after its last '/', '\' or ':'.
std::string_view base_name(std::string_view stored_name);

// A valid short name: 1-8 characters, optionally a dot and 1-3 more, all of
// them letters, digits or _ - ~ @ ^ (the characters of the DOS layer's
// names), and no device name (CON, PRN, AUX, NUL, COM1-9, LPT1-9) as its
// stem. Case is not significant.
bool is_valid_short_name(std::string_view name);

// The DOS names of the members whose stored names are given, in the same
// order. Valid short names keep their name (upper-cased); where several
// members fold to one name, the one whose stored name sorts first by bytes
// keeps it. Every other member gets the first free alias STEM~N.EXT, handed
// out in byte order of the stored names: STEM and EXT are the name's letters
// (leading dots dropped) cut to fit, as the DOS layer makes aliases of files.
std::vector<std::string> assign_dos_names(const std::vector<std::string>& stored_names);

}  // namespace zorpel::archive
