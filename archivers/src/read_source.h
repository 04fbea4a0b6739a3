#pragma once
// A libzip source that reads an archive file in large blocks.

#include <zip.h>

#include <filesystem>

namespace zorpel::archive {

// Opens `path` for reading as a libzip source. libzip asks for its data in
// small pieces with a seek before each (about 8 KB when inflating); this
// source answers them from a block of the file read with one pread, so a
// member costs a system call per block instead of two per piece. Null when
// `path` is not a regular file that can be opened; the caller then opens it
// the usual way, which gives its own error.
zip_source_t* open_read_source(const std::filesystem::path& path);

}  // namespace zorpel::archive
