#pragma once
// The directory view behind the drive, directory and file list boxes. The
// program gives the toolkit its DOS layer's view; without one the lists show
// no drives. The toolkit itself knows no DOS names or patterns.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zorpel::forms {

class FileSystemView {
  public:
    virtual ~FileSystemView() = default;
    // Drive letters that exist, upper-case, in order ('C', 'D').
    virtual std::vector<char> drives() const = 0;
    // The drive whose current directory a relative path starts from.
    virtual char current_drive() const = 0;
    // Full DOS path of a drive's current directory ("C:\GAMES"), if the drive exists.
    virtual std::optional<std::string> current_dir(char drive) const = 0;
    // `path` (absolute, relative to the current directory, or "D:") as a
    // full DOS path of an existing directory, upper-case, without a trailing
    // backslash except for a root ("C:\"); nothing when there is no such directory.
    virtual std::optional<std::string> resolve_dir(std::string_view path) const = 0;
    // Subdirectory names of a full DOS path, sorted; "." and ".." not listed.
    virtual std::vector<std::string> list_dirs(std::string_view dos_dir) const = 0;
    // File names of a full DOS path matching a DOS wildcard pattern, sorted.
    virtual std::vector<std::string> list_files(std::string_view dos_dir,
                                                std::string_view pattern) const = 0;
};

}  // namespace zorpel::forms
