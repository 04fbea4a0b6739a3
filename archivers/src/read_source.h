#pragma once
// A libzip source that reads an archive file in large blocks.

#include <zip.h>

#include <filesystem>
#include <string>

namespace zorpel::archive {

// Opens `path` for reading as a libzip source. libzip asks for its data in
// small pieces with a seek before each (about 8 KB when inflating); this
// source answers them from a block of the file read with one pread, so a
// member costs a system call per block instead of two per piece. Null when
// `path` is not a regular file that can be opened; the caller then opens it
// the usual way, which gives its own error.
zip_source_t* open_read_source(const std::filesystem::path& path);

// The same over the first `length` bytes of the file followed by `tail`:
// one window of a large directory as libzip is shown it for the listing
// (directory_windows.h).
zip_source_t* open_read_source(const std::filesystem::path& path, zip_uint64_t length,
                               std::string tail);

}  // namespace zorpel::archive
