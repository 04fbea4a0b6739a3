#pragma once

#include <filesystem>
#include <string_view>

#include "zorpel/archive/members.h"
#include "zorpel/archive/result.h"
#include "zorpel/archive/zip_archive.h"

namespace zorpel::archive {

// Refuses a member whose data cannot be read: an encrypted one, or one whose
// compression method libzip cannot inflate.
Status check_readable(const MemberInfo& member);

// Writes the member's data to `target`: first into a temporary file in the
// same directory, which is renamed over `target` only once every byte was
// written and the CRC-32 checked. On any failure the temporary file is
// removed and `target` is left exactly as it was. Messages name the file
// `shown_name` (its DOS name), else by its host name.
Status extract_to_file(const ZipArchive& archive, const MemberInfo& member,
                       const std::filesystem::path& target, std::string_view shown_name = {});

}  // namespace zorpel::archive
