/*
 * Tells loose WAD and PK3 files by the end of their names and builds the member list that such a
 * file shows. A PK3 is listed alone; a WAD also brings the patches that share its base name.
 */
#include "rules/loose_files.h"

#include "zorpel/dos/names.h"

namespace zorpel::launcher {
namespace {

bool ends_with_ignoring_case(std::string_view name, std::string_view tail) {
    // The length test comes first: for a shorter name the subtraction would wrap and substr would
    // throw.
    return name.size() >= tail.size() &&
           dos::iequals_ascii(name.substr(name.size() - tail.size()), tail);
}

std::string_view base_name(std::string_view name) {
    return name.substr(0, name.find('.'));
}

}  // namespace

bool is_pk3(std::string_view name) {
    return ends_with_ignoring_case(name, ".PK3");
}

bool is_loose_file(std::string_view name) {
    return ends_with_ignoring_case(name, ".WAD") || is_pk3(name);
}

std::vector<std::string> loose_members(std::string_view file,
                                       const std::vector<std::string>& directory_patches) {
    std::vector<std::string> members{std::string(file)};
    if (is_pk3(file)) return members;
    for (const std::string& patch : directory_patches) {
        if (dos::iequals_ascii(base_name(patch), base_name(file))) members.push_back(patch);
    }
    return members;
}

}  // namespace zorpel::launcher
