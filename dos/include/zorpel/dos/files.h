#pragma once
// File services over DOS paths. Every path goes through DosState::resolve;
// relative paths are taken from the current directory of their drive. Writes
// that replace a whole file go through a temporary file and a rename, so a
// failure never leaves a half-written file behind.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "zorpel/dos/result.h"
#include "zorpel/dos/state.h"

namespace zorpel::dos {

using Bytes = std::vector<std::uint8_t>;

// Whole-file and random-access binary reads. read_at returns fewer bytes than
// asked when the file ends first (none at or past the end).
Result<Bytes> read_file(const DosState& state, std::string_view dos_path);
Result<Bytes> read_at(const DosState& state, std::string_view dos_path, std::uint64_t offset,
                      std::size_t count);

// Writes bytes over the file at an offset, in place (the rest of the file is
// kept; writing past the end extends it). The file must exist
// (FileNotFound otherwise): random access is for editing files.
Status write_at(const DosState& state, std::string_view dos_path, std::uint64_t offset,
                std::span<const std::uint8_t> bytes);

// Creates or replaces the whole file (safe replace). A new file keeps the
// spelling given; an existing one keeps its host name.
Status write_file(const DosState& state, std::string_view dos_path,
                  std::span<const std::uint8_t> bytes);

// Text files: each line followed by CR LF; bytes are written as given (code
// page 437 text stays as it is). Creates or replaces (safe replace).
Status write_text_lines(const DosState& state, std::string_view dos_path,
                        const std::vector<std::string>& lines);
// Lines split at LF with a trailing CR dropped; a last line without LF counts;
// a Ctrl-Z (26) ends the text, as DOS editors wrote it.
Result<std::vector<std::string>> read_text_lines(const DosState& state, std::string_view dos_path);

Status remove_file(const DosState& state, std::string_view dos_path);  // files only
Status make_directory(const DosState& state, std::string_view dos_path);
Status remove_directory(const DosState& state, std::string_view dos_path);  // empty only
Status rename_file(const DosState& state, std::string_view from_dos, std::string_view to_dos);

bool exists(const DosState& state, std::string_view dos_path);  // file, directory or device
bool file_exists(const DosState& state, std::string_view dos_path);
bool directory_exists(const DosState& state, std::string_view dos_path);
Result<std::uint64_t> file_size(const DosState& state, std::string_view dos_path);

// Host-level safe replace used by the services above and by other layers
// (configuration file, saved games): writes a temporary file beside the
// target, flushes it, and renames it over the target. Keeps the target's
// permission bits when it exists.
Status replace_file_atomically(const std::filesystem::path& host_path,
                               std::span<const std::uint8_t> bytes);
Status replace_file_atomically(const std::filesystem::path& host_path, std::string_view bytes);
// The same with the contents written by `fill` into the temporary file's
// descriptor (for a file too large to hold in memory); a failure it returns
// removes the temporary file and leaves the target as it was.
Status replace_file_atomically(const std::filesystem::path& host_path,
                               const std::function<Status(int fd)>& fill);

// Writes all `size` bytes to `fd`, writing on after a short write or an
// interrupted call; false, with errno set, when a write fails. The one such
// loop for every program of the system that writes to a descriptor.
bool write_all(int fd, const void* data, std::size_t size);
inline bool write_all(int fd, std::string_view text) {
    return write_all(fd, text.data(), text.size());
}

// Maps a failed host call (errno) onto a DosError.
DosError error_from_errno(int error_number);

}  // namespace zorpel::dos
