#pragma once
// Temporary files of the archivers: hidden names that the DOS layer never
// lists (".zorpel-pkunzip-PID-START-N", ".zorpel-pkzip-PID-START-N", see
// zorpel/dos/temporary.h), their removal when a signal ends the process
// while writing one, and the sweep of those that ended processes left.

#include <filesystem>
#include <string_view>

namespace zorpel::archive {

// Creates a new temporary file in `directory` with `mode` (less the umask),
// named from `tool` ("pkunzip"), and registers it for removal on a signal.
// The first one in a directory removes there the temporary files of `tool`
// that ended processes left (SIGKILL). Returns the open descriptor (-1 with errno on
// failure) and sets `path`.
int create_temporary_file(const std::filesystem::path& directory, std::string_view tool,
                          mode_t mode, std::filesystem::path& path);

// The file is gone or has its final name: no longer removed on a signal.
void forget_temporary_file(const std::filesystem::path& path);

// Arms the handlers, once per process: every signal whose default action
// ends the process removes the registered files and then ends the process
// as it would have (dos::remove_files_on_ending_signals); SIGXFSZ and
// SIGPIPE are caught and do nothing, so that a write past the file-size
// limit or into a closed pipe fails with an error and takes the ordinary way
// out, which removes the file too. Signals that the parent set to be ignored
// stay ignored.
void remove_temporary_files_on_signals();

}  // namespace zorpel::archive
