#pragma once
// A test double of the directory view behind the drive, directory and file
// list boxes: drive letters mapped onto host directories, without the DOS
// layer's drive table or state. Names and patterns follow the DOS layer's
// rules: host names that may stand as they are (dos::is_valid_short_name)
// shown upper-cased, every other name left out (the DOS layer would give it
// an alias), and dos::wildcard_match for the patterns.

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "zorpel/dos/names.h"
#include "zorpel/forms/file_system.h"

namespace zorpel::testing {

class HostFileSystemView final : public forms::FileSystemView {
  public:
    // `root` becomes drive C:, its current directory the root.
    explicit HostFileSystemView(std::filesystem::path root) { map_drive('C', std::move(root)); }

    void map_drive(char letter, std::filesystem::path root) {
        drives_[dos::to_upper_ascii(letter)] = Drive{std::move(root), "\\"};
    }

    std::vector<char> drives() const override {
        std::vector<char> out;
        for (const auto& entry : drives_) out.push_back(entry.first);
        return out;
    }
    char current_drive() const override { return current_drive_; }
    std::optional<std::string> current_dir(char drive) const override {
        drive = dos::to_upper_ascii(drive);
        const auto it = drives_.find(drive);
        if (it == drives_.end()) return std::nullopt;
        return std::string(1, drive) + ":" + it->second.current;
    }
    std::optional<std::string> resolve_dir(std::string_view path) const override {
        const auto found = find(path);
        if (!found) return std::nullopt;
        return found->dos_path;
    }
    std::vector<std::string> list_dirs(std::string_view dos_dir) const override {
        return names_in(dos_dir,
                        [](const std::filesystem::directory_entry& entry, const std::string&) {
                            std::error_code ec;
                            return entry.is_directory(ec);
                        });
    }
    std::vector<std::string> list_files(std::string_view dos_dir,
                                        std::string_view pattern) const override {
        return names_in(dos_dir, [pattern](const std::filesystem::directory_entry& entry,
                                           const std::string& name) {
            std::error_code ec;
            return entry.is_regular_file(ec) && dos::wildcard_match(pattern, name);
        });
    }

  private:
    struct Drive {
        std::filesystem::path root;
        std::string current = "\\";  // "\GAMES\DOOM"
    };
    struct Found {
        std::string dos_path;  // "C:\GAMES"
        std::filesystem::path host;
    };

    // `path` (absolute, relative to its drive's current directory, or "D:")
    // as an existing directory, every component looked up ignoring case.
    std::optional<Found> find(std::string_view path) const {
        char drive = current_drive_;
        if (path.size() >= 2 && path[1] == ':') {
            drive = dos::to_upper_ascii(path[0]);
            path.remove_prefix(2);
        }
        const auto it = drives_.find(drive);
        if (it == drives_.end()) return std::nullopt;
        std::vector<std::string> parts;
        auto push_components = [&parts](std::string_view text) {
            while (!text.empty()) {
                const std::size_t cut = std::min(text.find_first_of("\\/"), text.size());
                const std::string_view part = text.substr(0, cut);
                if (part == "..") {
                    if (!parts.empty()) parts.pop_back();
                } else if (!part.empty() && part != ".") {
                    parts.push_back(dos::to_upper_ascii(part));
                }
                text.remove_prefix(std::min(cut + 1, text.size()));
            }
        };
        if (path.empty() || (path[0] != '\\' && path[0] != '/'))
            push_components(it->second.current);
        push_components(path);
        Found found{std::string(1, drive) + ":\\", it->second.root};
        std::error_code ec;
        if (!std::filesystem::is_directory(found.host, ec)) return std::nullopt;
        for (std::size_t i = 0; i < parts.size(); ++i) {
            const auto host = dos::find_host_ignoring_case(found.host, parts[i]);
            if (!host || !std::filesystem::is_directory(*host, ec)) return std::nullopt;
            found.host = *host;
            found.dos_path += (i ? "\\" : "") + parts[i];
        }
        return found;
    }

    template <typename Wanted>
    std::vector<std::string> names_in(std::string_view dos_dir, Wanted wanted) const {
        std::vector<std::string> out;
        const auto found = find(dos_dir);
        if (!found) return out;
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(found->host, ec)) {
            const std::string name = entry.path().filename().string();
            if (!dos::is_valid_short_name(name)) continue;
            const std::string shown = dos::to_upper_ascii(name);
            if (wanted(entry, shown)) out.push_back(shown);
        }
        std::sort(out.begin(), out.end());
        return out;
    }

    std::map<char, Drive> drives_;
    char current_drive_ = 'C';
};

}  // namespace zorpel::testing
