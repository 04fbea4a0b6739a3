/*
 * Presents host directories as DOS drives, each letter holding a host root and a current directory
 * kept as an upper-case path that starts with a backslash. Path arguments go through resolve_dir,
 * which turns relative or drive-prefixed text into a full form such as C:\DOCS and checks on the
 * disk that its directories exist. host_path walks that form back to a host path, and the listing
 * methods read the directory it gives. An unknown drive or directory comes back as nullopt, false
 * or an empty list.
 */
#include "zorpel/forms/file_system.h"

#include <algorithm>
#include <cctype>
#include <system_error>

namespace zorpel::forms {

namespace fs = std::filesystem;

namespace {

// The inner cast matters: toupper is undefined for a negative char, which a byte above 127 can be.
std::string upper(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

// '*' any run, '?' one character or none at the end of the part.
bool match_part(std::string_view pattern, std::string_view name) {
    // An exhausted pattern accepts only an exhausted name, so "A" does not match "AB".
    if (pattern.empty()) return name.empty();
    if (pattern[0] == '*') {
        // Tries the star against every length from an empty run to the whole rest, backtracking on
        // failure; "*" therefore matches an empty extension too.
        for (std::size_t i = 0; i <= name.size(); ++i)
            if (match_part(pattern.substr(1), name.substr(i))) return true;
        return false;
    }
    if (pattern[0] == '?') {
        if (name.empty()) return match_part(pattern.substr(1), name);
        return match_part(pattern.substr(1), name.substr(1));
    }
    if (name.empty() || std::toupper(static_cast<unsigned char>(pattern[0])) !=
                            std::toupper(static_cast<unsigned char>(name[0])))
        return false;
    return match_part(pattern.substr(1), name.substr(1));
}

// Splits at the last dot. "README" and "README." both give an empty extension, so callers that
// care about the dot must look for it themselves.
std::pair<std::string_view, std::string_view> split_ext(std::string_view name) {
    const auto dot = name.rfind('.');
    if (dot == std::string_view::npos) return {name, {}};
    return {name.substr(0, dot), name.substr(dot + 1)};
}

bool valid_dos_name(std::string_view name) {
    if (name.empty() || name == "." || name == "..") return false;
    const auto dot = name.find('.');
    // Without a dot both searches return npos and compare equal, so only a name with two or more
    // dots fails here.
    if (dot != name.rfind('.')) return false;
    const auto base = dot == std::string_view::npos ? name : name.substr(0, dot);
    const auto ext = dot == std::string_view::npos ? std::string_view{} : name.substr(dot + 1);
    if (base.empty() || base.size() > 8 || ext.size() > 3) return false;
    for (char c : name) {
        const auto u = static_cast<unsigned char>(c);
        // Drops control characters, the space, DEL and all non-ASCII bytes.
        if (u <= ' ' || u >= 127) return false;
        if (std::string_view("\"*+,/:;<=>?[\\]|").find(c) != std::string_view::npos) return false;
    }
    return true;
}

}  // namespace

bool dos_wildcard_match(std::string_view pattern, std::string_view name) {
    if (pattern == "*.*" || pattern == "*") return true;
    auto [pbase, pext] = split_ext(pattern);
    auto [nbase, next] = split_ext(name);
    // A pattern without a dot leaves the extension open: "READ*" matches README.TXT, while
    // "READ*." asks for an empty extension and does not.
    if (pattern.find('.') == std::string_view::npos) pext = "*";
    return match_part(pbase, nbase) && match_part(pext, next);
}

HostFileSystemView::HostFileSystemView(fs::path root) { map_drive('C', std::move(root)); }

void HostFileSystemView::map_drive(char letter, fs::path root) {
    letter = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
    // Mapping a letter again replaces its root and also puts its current directory back to the
    // top.
    drives_[letter] = Drive{std::move(root), "\\"};
}

void HostFileSystemView::set_current_drive(char letter) {
    letter = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
    if (drives_.count(letter)) current_drive_ = letter;
}

std::vector<char> HostFileSystemView::drives() const {
    std::vector<char> out;
    for (const auto& [letter, drive] : drives_) out.push_back(letter);
    return out;
}

std::optional<std::string> HostFileSystemView::current_dir(char drive) const {
    drive = static_cast<char>(std::toupper(static_cast<unsigned char>(drive)));
    auto it = drives_.find(drive);
    if (it == drives_.end()) return std::nullopt;
    return std::string(1, drive) + ":" + it->second.current;
}

std::optional<std::string> HostFileSystemView::resolve_dir(std::string_view path) const {
    char drive = current_drive_;
    // "D:" alone leaves an empty path, which then resolves to the current directory of D.
    if (path.size() >= 2 && path[1] == ':') {
        drive = static_cast<char>(std::toupper(static_cast<unsigned char>(path[0])));
        path.remove_prefix(2);
    }
    auto it = drives_.find(drive);
    if (it == drives_.end()) return std::nullopt;
    std::vector<std::string> parts;
    auto push_components = [&](std::string_view text) {
        std::size_t pos = 0;
        // The bound includes size() so that an empty text still ends normally; after the last part
        // pos becomes size() + 1 and the loop stops.
        while (pos <= text.size()) {
            auto next = text.find_first_of("\\/", pos);
            if (next == std::string_view::npos) next = text.size();
            const auto part = text.substr(pos, next - pos);
            if (part == "..") {
                // At the top there is nothing to pop, so "\.." is simply the root.
                if (!parts.empty()) parts.pop_back();
            } else if (!part.empty() && part != ".") {
                parts.push_back(upper(part));
            }
            pos = next + 1;
        }
    };
    // The current directory goes in first so that ".." can remove its parts: from \DOCS\OLD,
    // "..\NEW" becomes DOCS, NEW.
    if (path.empty() || (path[0] != '\\' && path[0] != '/')) push_components(it->second.current);
    push_components(path);
    // Look every component up ignoring case.
    fs::path host = it->second.root;
    std::error_code ec;
    if (!fs::is_directory(host, ec)) return std::nullopt;
    for (const auto& part : parts) {
        std::optional<fs::path> found;
        for (const auto& entry : fs::directory_iterator(host, ec)) {
            if (upper(entry.path().filename().string()) == part && entry.is_directory(ec)) {
                found = entry.path();
                break;
            }
        }
        if (!found) return std::nullopt;
        host = *found;
    }
    // Only the bare root ends in a backslash. host_path and change_dir cut this string at fixed
    // offsets, so its "X:\" start must stay.
    std::string out = std::string(1, drive) + ":\\";
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i) out += '\\';
        out += parts[i];
    }
    return out;
}

std::optional<fs::path> HostFileSystemView::host_path(std::string_view dos_dir) const {
    auto resolved = resolve_dir(dos_dir);
    if (!resolved) return std::nullopt;
    auto it = drives_.find((*resolved)[0]);
    fs::path host = it->second.root;
    // Skips "C:\", leaving for example DOCS\OLD, which the loop takes one component at a time; the
    // root leaves nothing and returns at once.
    std::string_view rest = std::string_view(*resolved).substr(3);
    std::error_code ec;
    while (!rest.empty()) {
        auto next = rest.find('\\');
        const auto part = std::string(rest.substr(0, next));
        for (const auto& entry : fs::directory_iterator(host, ec))
            if (upper(entry.path().filename().string()) == part) {
                host = entry.path();
                break;
            }
        if (next == std::string_view::npos) break;
        rest.remove_prefix(next + 1);
    }
    return host;
}

bool HostFileSystemView::change_dir(std::string_view dos_path) {
    auto resolved = resolve_dir(dos_path);
    if (!resolved) return false;
    // Offset 2 keeps the leading backslash: "C:\DOCS" is stored as "\DOCS". The current drive
    // stays as it was, even when the path names another one.
    drives_[(*resolved)[0]].current = resolved->substr(2);
    return true;
}

std::vector<std::string> HostFileSystemView::list_dirs(std::string_view dos_dir) const {
    std::vector<std::string> out;
    auto host = host_path(dos_dir);
    if (!host) return out;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(*host, ec)) {
        const auto name = entry.path().filename().string();
        if (entry.is_directory(ec) && valid_dos_name(name)) out.push_back(upper(name));
    }
    // Directory iteration has no defined order, so the upper-cased names are sorted to give a
    // stable list.
    std::sort(out.begin(), out.end());
    return out;
}

std::vector<std::string> HostFileSystemView::list_files(std::string_view dos_dir,
                                                        std::string_view pattern) const {
    std::vector<std::string> out;
    auto host = host_path(dos_dir);
    if (!host) return out;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(*host, ec)) {
        const auto name = entry.path().filename().string();
        // Host names that do not fit the 8.3 form are left out, not shortened.
        if (entry.is_regular_file(ec) && valid_dos_name(name) && dos_wildcard_match(pattern, name))
            out.push_back(upper(name));
    }
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace zorpel::forms
