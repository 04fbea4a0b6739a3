#pragma once

#include <cstdint>
#include <filesystem>
#include <limits>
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
// `shown_name` (its DOS name), else by its host name. With `most_bytes`
// below the member's length only that many bytes are read and written (the
// head of a text): nothing past them is inflated, and the CRC-32, which
// covers the whole member, is not checked.
Status extract_to_file(const ZipArchive& archive, const MemberInfo& member,
                       const std::filesystem::path& target, std::string_view shown_name = {},
                       std::uint64_t most_bytes = std::numeric_limits<std::uint64_t>::max());

}  // namespace zorpel::archive
