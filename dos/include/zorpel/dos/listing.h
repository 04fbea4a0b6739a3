#pragma once
// Directory search over DOS names: what the drive, directory and file list
// boxes show, and what DEL and the archivers expand wildcards with.
#include <string>
#include <string_view>
#include <vector>

#include "zorpel/dos/names.h"
#include "zorpel/dos/result.h"
#include "zorpel/dos/state.h"

namespace zorpel::dos {

enum class EntryKind { Files, Directories, Both };

struct DirEntry {
    std::string dos_name;             // "LEVELS.ZIP"
    std::string dos_path;             // "C:\WADS\LEVELS.ZIP"
    std::filesystem::path host_path;  // a file's size and time: ask the host
    bool is_directory = false;
};

// Entries of a DOS directory whose DOS names match the pattern (see
// wildcard_match), sorted by DOS name. "." and ".." are never listed.
Result<std::vector<DirEntry>> list_directory(const DosState& state, std::string_view dos_dir,
                                             std::string_view pattern = "*.*",
                                             EntryKind kind = EntryKind::Both);

// A search path with the pattern in its last component: "C:\WADS\*.ZIP",
// "*.*", "doomsav?.dsg". A path without wildcards finds that one entry.
// No match is an empty list, not an error; a missing directory is.
Result<std::vector<DirEntry>> find(const DosState& state, std::string_view dos_pattern,
                                   EntryKind kind = EntryKind::Files);

// The three views of the list boxes.
std::vector<char> list_drives(const DosState& state);  // 'C', 'D', ...
Result<std::vector<std::string>> list_subdirectories(const DosState& state,
                                                     std::string_view dos_dir);
Result<std::vector<std::string>> list_files(const DosState& state, std::string_view dos_dir,
                                            std::string_view pattern = "*.*");

}  // namespace zorpel::dos
