/*
 * Lists directories and finds entries by DOS name or wildcard. Each search resolves the directory,
 * takes its name table from the cache in DosState, and filters the entries by kind and pattern.
 * Callers get either full entries with DOS and host paths or, for the simple file and subdirectory
 * lists, the DOS names alone. A search by plain name resolves the path directly and then consults
 * the listing for the entry.
 */
#include "zorpel/dos/listing.h"

namespace zorpel::dos {

namespace {

bool wanted(EntryKind kind, bool is_directory) {
    switch (kind) {
        case EntryKind::Files: return !is_directory;
        case EntryKind::Directories: return is_directory;
        case EntryKind::Both: return true;
    }
    return true;
}

std::string child_path(const std::string& dir, const std::string& name) {
    return (!dir.empty() && dir.back() == '\\') ? dir + name : dir + "\\" + name;
}

}  // namespace

namespace {

// The name table of a DOS directory, or why there is none.
Result<std::pair<ResolvedPath, const DirectoryNames*>> directory_names(const DosState& state,
                                                                       std::string_view dos_dir) {
    auto dir = state.resolve(dos_dir, Lookup::Existing);
    if (!dir) {
        // Here the missing name is the directory itself. The distinction matters to callers, as
        // `find` treats FileNotFound for a plain name as an empty result but passes PathNotFound
        // on.
        if (dir.error() == DosError::FileNotFound)
            return Failure{DosError::PathNotFound, std::string(dos_dir)};
        return dir.failure();
    }
    if (dir->device != Device::None || !dir->is_directory)
        return Failure{DosError::NotADirectory, std::string(dos_dir)};
    // The table is borrowed from the cache, so it is used up within the calling function and not
    // kept.
    const DirectoryNames* names = state.names().get(dir->host_path);
    if (names == nullptr) return Failure{DosError::AccessDenied, dir->dos_path};
    return std::pair{std::move(*dir), names};
}

// Only the DOS names of the matching entries: the file box of a directory of
// thousands of archives needs nothing else, and building their paths as well
// cost time and, at the peak, more memory than the names themselves.
Result<std::vector<std::string>> matching_names(const DosState& state, std::string_view dos_dir,
                                                std::string_view pattern, EntryKind kind) {
    auto dir = directory_names(state, dos_dir);
    if (!dir) return dir.failure();
    // Room for every entry at once: grown by doubling, the vector held
    // three halves of the names' size at its peak.
    std::vector<std::string> names;
    names.reserve(dir->second->entries().size());
    const WildcardPattern wildcard(pattern);
    for (const NameEntry& entry : dir->second->entries())
        if (wanted(kind, entry.is_directory) && wildcard.matches(entry.dos_name))
            names.push_back(entry.dos_name);
    // The room was reserved for the whole directory. If 10 of 1000 entries match, the unused part
    // is given back; from half upwards a reallocation is not made.
    if (names.size() < names.capacity() / 2) names.shrink_to_fit();
    return names;
}

}  // namespace

Result<std::vector<DirEntry>> list_directory(const DosState& state, std::string_view dos_dir,
                                             std::string_view pattern, EntryKind kind) {
    auto found = directory_names(state, dos_dir);
    if (!found) return found.failure();
    // Both names refer into `found`, which must stay alive for the loop.
    const auto& [dir, names] = *found;
    std::vector<DirEntry> result;
    const WildcardPattern wildcard(pattern);
    for (const NameEntry& entry : names->entries()) {
        if (!wanted(kind, entry.is_directory) || !wildcard.matches(entry.dos_name)) continue;
        result.push_back(DirEntry{entry.dos_name, child_path(dir.dos_path, entry.dos_name),
                                  dir.host_path / entry.host_name, entry.is_directory});
    }
    return result;
}

Result<std::vector<DirEntry>> find(const DosState& state, std::string_view dos_pattern,
                                   EntryKind kind) {
    auto [drive, rest] = split_drive(dos_pattern);
    std::size_t cut = rest.find_last_of("\\/");
    std::string_view last = cut == std::string_view::npos ? rest : rest.substr(cut + 1);
    std::string dir = drive != '\0' ? std::string(dos_pattern.substr(0, 2)) : std::string();
    if (cut == std::string_view::npos)
        dir += ".";
    else if (cut == 0)
        dir += "\\";
    else
        dir += std::string(rest.substr(0, cut));
    // A pattern that ends in a separator, or is only a drive, names no entry.
    if (last.empty()) return Failure{DosError::FileNotFound, std::string(dos_pattern)};
    if (has_wildcards(last)) return list_directory(state, dir, last, kind);

    auto resolved = state.resolve(dos_pattern, Lookup::Existing);
    if (!resolved) {
        // A plain name that matches nothing gives an empty list, like a wildcard without matches;
        // other errors are passed on.
        if (resolved.error() == DosError::FileNotFound) return std::vector<DirEntry>{};
        return resolved.failure();
    }
    if (resolved->device != Device::None || !wanted(kind, resolved->is_directory))
        return std::vector<DirEntry>{};
    std::string name = resolved->dos_path.substr(resolved->dos_path.find_last_of('\\') + 1);
    DirEntry entry{name, resolved->dos_path, resolved->host_path, resolved->is_directory};
    // Prefers the entry as the directory listing has it, so that a plain name and a wildcard give
    // the same fields. If the listing fails or has no match, the entry built from the resolved
    // path stands.
    if (auto listed = list_directory(state, dir, name, kind); listed && !listed->empty())
        entry = listed->front();
    return std::vector<DirEntry>{entry};
}

std::vector<char> list_drives(const DosState& state) {
    return state.drives().letters();
}

Result<std::vector<std::string>> list_subdirectories(const DosState& state,
                                                     std::string_view dos_dir) {
    return matching_names(state, dos_dir, "*", EntryKind::Directories);
}

Result<std::vector<std::string>> list_files(const DosState& state, std::string_view dos_dir,
                                            std::string_view pattern) {
    return matching_names(state, dos_dir, pattern, EntryKind::Files);
}

}  // namespace zorpel::dos
