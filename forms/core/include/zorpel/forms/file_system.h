#pragma once
// The directory view behind the drive, directory and file list boxes. The
// DOS layer implements it for the program; HostFileSystemView maps one drive
// letter onto a host directory, enough for tests and the demo.

#include <filesystem>
#include <map>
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

// DOS wildcard match of a file name against "*.ZIP", "DOOMSAV?.DSG", "*.*":
// ignoring case, '*' and '?' within the name and the extension separately.
bool dos_wildcard_match(std::string_view pattern, std::string_view name);

// Drive letters onto host directories; names shown upper-case. Host names
// that are not valid 8.3 names are left out (the DOS layer gives them
// aliases; this view only serves tests and the demo).
class HostFileSystemView final : public FileSystemView {
public:
    // `root` becomes drive C:, its current directory the root.
    explicit HostFileSystemView(std::filesystem::path root);
    void map_drive(char letter, std::filesystem::path root);
    // Sets the drive's current directory (a full DOS path); false if missing.
    bool change_dir(std::string_view dos_path);
    void set_current_drive(char letter);

    std::vector<char> drives() const override;
    char current_drive() const override { return current_drive_; }
    std::optional<std::string> current_dir(char drive) const override;
    std::optional<std::string> resolve_dir(std::string_view path) const override;
    std::vector<std::string> list_dirs(std::string_view dos_dir) const override;
    std::vector<std::string> list_files(std::string_view dos_dir,
                                        std::string_view pattern) const override;
    // Host directory of a full DOS path, if it exists.
    std::optional<std::filesystem::path> host_path(std::string_view dos_dir) const;

private:
    struct Drive {
        std::filesystem::path root;
        std::string current = "\\";  // "\GAMES\DOOM"
    };
    std::map<char, Drive> drives_;
    char current_drive_ = 'C';
};

}  // namespace zorpel::forms
