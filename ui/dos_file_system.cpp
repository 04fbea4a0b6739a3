/*
 * Each query is passed on to the DOS state it refers to and no result is kept here, so that state
 * must outlive the view.
 */
#include "ui/dos_file_system.h"

#include "zorpel/dos/listing.h"

namespace zorpel::ui {

std::vector<char> DosFileSystemView::drives() const {
    return dos::list_drives(state_);
}

char DosFileSystemView::current_drive() const {
    return state_.current_drive();
}

std::optional<std::string> DosFileSystemView::current_dir(char drive) const {
    auto dir = state_.current_directory(drive);
    if (!dir) return std::nullopt;
    return *dir;
}

// A path that resolves to a plain file gives nullopt, just like one that does not resolve; a
// directory comes back under its DOS path.
std::optional<std::string> DosFileSystemView::resolve_dir(std::string_view path) const {
    auto resolved = state_.resolve(path);
    if (!resolved || !resolved->is_directory) return std::nullopt;
    return resolved->dos_path;
}

// A failed listing becomes an empty list, so callers see it as a directory without subdirectories.
std::vector<std::string> DosFileSystemView::list_dirs(std::string_view dos_dir) const {
    auto dirs = dos::list_subdirectories(state_, dos_dir);
    return dirs ? std::move(*dirs) : std::vector<std::string>{};
}

std::vector<std::string> DosFileSystemView::list_files(std::string_view dos_dir,
                                                       std::string_view pattern) const {
    auto files = dos::list_files(state_, dos_dir, pattern);
    return files ? std::move(*files) : std::vector<std::string>{};
}

}  // namespace zorpel::ui
