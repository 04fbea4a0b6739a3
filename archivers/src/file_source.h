#pragma once
// The archive file as a libzip source that pkzip writes through: libzip's
// own file source writes its new archive to "NAME.ZIP.XXXXXX" beside the old
// one, a name every listing shows and nothing removes when the process is
// ended by a signal. This one writes to a hidden temporary file
// (temp_files.h) and renames it over the archive when libzip commits.

#include <zip.h>

#include <filesystem>

namespace zorpel::archive {

// A source for zip_open_from_source(); null with `error` set on failure. A
// missing file reads as "no such file", so ZIP_CREATE makes a new archive.
zip_source_t* archive_file_source(const std::filesystem::path& path, zip_error_t* error);

}  // namespace zorpel::archive
