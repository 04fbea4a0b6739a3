#pragma once
// A file to add, as a libzip source of data that is deflated already:
// libzip's own compression layer runs zlib at memory level 9, a quarter
// slower than Info-ZIP's zip at the same level for no smaller archive. This
// source deflates the file with zlib as `zip -6` does (level 6, memory level
// 8) and reports the data as deflated, with its CRC-32 and size once read,
// so that libzip writes it as it is.

#include <zip.h>

#include <filesystem>

namespace zorpel::archive {

// A source for zip_file_add() or zip_file_replace(); null with `error` set
// when the file cannot be looked up. A file that does not shrink and fits in
// one read block (256 KB) is stored instead, as Info-ZIP's zip stores it.
zip_source_t* deflated_file_source(const std::filesystem::path& path, zip_error_t* error);

}  // namespace zorpel::archive
