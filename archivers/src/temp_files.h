#pragma once
// Temporary files of the archivers: hidden names that the DOS layer never
// lists (".zorpel-pkunzip-PID-N", ".zorpel-pkzip-PID-N"), and their removal
// when the process is ended by a signal while writing one.

#include <filesystem>
#include <string_view>

namespace zorpel::archive {

// Creates a new temporary file in `directory` with `mode` (less the umask),
// named from `tool` ("pkunzip"), and registers it for removal on a signal.
// Returns the open descriptor (-1 with errno on failure) and sets `path`.
int create_temporary_file(const std::filesystem::path& directory, std::string_view tool,
                          mode_t mode, std::filesystem::path& path);

// The file is gone or has its final name: no longer removed on a signal.
void forget_temporary_file(const std::filesystem::path& path);

// Arms the handlers, once per process: SIGTERM, SIGHUP, SIGINT and SIGQUIT
// remove the registered files and then end the process as they would have;
// SIGXFSZ and SIGPIPE are caught and do nothing, so that a write past the
// file-size limit or into a closed pipe fails with an error and takes the
// ordinary way out, which removes the file too. Signals that the parent
// set to be ignored stay ignored.
void remove_temporary_files_on_signals();

}  // namespace zorpel::archive
