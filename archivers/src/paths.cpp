// Paths of the command line are DOS paths, resolved through the DOS state the
// process was started with (drive table, current drive and directories).
#include "paths.h"

#include <algorithm>
#include <map>
#include <optional>

#include "zorpel/dos/devices.h"
#include "zorpel/dos/names.h"
#include "zorpel/dos/state.h"

namespace zorpel::archive {

namespace {

// A path that names something in or below the current directory: no other
// drive, not from the root, and no ".." that climbs out of it.
bool is_below_current_directory(std::string_view dos_path, char current_drive) {
    const auto [letter, rest] = dos::split_drive(dos_path);
    if (letter != '\0' && letter != current_drive) return false;
    if (rest.empty() || rest.front() == '\\' || rest.front() == '/') return false;
    std::size_t start = 0;
    while (start <= rest.size()) {
        const std::size_t end = std::min(rest.find_first_of("\\/", start), rest.size());
        if (rest.substr(start, end - start) == "..") return false;
        start = end + 1;
    }
    return true;
}

}  // namespace

// The current directory is the host directory this process runs in. When a
// drive holds it, names in and below it are looked up from that host
// directory, never through the DOS names of the directories above it: those
// can be aliases (C:\TMP\LONGDI~1) whose numbers shift while we run, when
// another process adds or removes a sibling, and a path through a shifted
// alias would lead into another directory.
struct PathResolver::State {
    dos::DosState dos = dos::DosState::from_environment();
    std::filesystem::path current_host;          // empty until known
    std::optional<dos::DosState> below_current;  // one drive, rooted at current_host
    std::optional<dos::DirectoryNames> current_names;
    std::map<std::string, std::filesystem::path> created;  // by upper-cased name

    State() {
        std::error_code error;
        std::filesystem::path here = std::filesystem::current_path(error);
        if (error || dos.current_drive() == '\0' ||
            dos.drives().drive_for_host(here) != dos.current_drive())
            return;
        current_host = std::move(here);
        dos::DriveTable table;
        table.mount(dos.current_drive(), current_host);
        below_current.emplace(std::move(table));
    }
};

PathResolver::PathResolver(std::unique_ptr<State> state) : state_(std::move(state)) {}
PathResolver::~PathResolver() = default;
PathResolver::PathResolver(PathResolver&&) noexcept = default;

PathResolver PathResolver::from_environment() {
    return PathResolver(std::make_unique<State>());
}

Outcome<FoundPath> PathResolver::resolve(std::string_view dos_path, PathUse use) const {
    const bool below =
        state_->below_current && is_below_current_directory(dos_path, state_->dos.current_drive());
    const dos::DosState& dos = below ? *state_->below_current : state_->dos;
    const dos::Result<dos::ResolvedPath> resolved = dos.resolve(
        dos_path, use == PathUse::Existing ? dos::Lookup::Existing : dos::Lookup::Creatable);
    if (!resolved) return Error{ErrorKind::NoMember, resolved.message()};
    FoundPath found;
    found.host = resolved->host_path;
    found.dos_path = resolved->dos_path;
    if (below && resolved->device == dos::Device::None) {
        // "C:\X.ZIP" of the one-drive view is "C:\WADS\X.ZIP" of the real one.
        std::string directory = state_->dos.current_directory();
        if (!directory.ends_with('\\')) directory += '\\';
        found.dos_path = directory + resolved->dos_path.substr(
                                         std::min<std::size_t>(3, resolved->dos_path.size()));
    }
    found.exists = resolved->exists;
    found.is_directory = resolved->is_directory;
    found.is_device = resolved->device != dos::Device::None;
    return found;
}

Outcome<FoundPath> PathResolver::resolve_in_current_directory(std::string_view name) {
    FoundPath found;
    found.dos_path = dos::to_upper_ascii(name);
    if (dos::device_for_name(name) != dos::Device::None) {
        found.exists = true;
        found.is_device = true;
        return found;
    }
    if (name.empty() || std::any_of(name.begin(), name.end(), dos::is_forbidden_name_char))
        return Error{ErrorKind::Usage, "Invalid file name: " + std::string(name)};
    State& state = *state_;
    if (!state.current_names) {
        if (state.current_host.empty()) {
            const dos::Result<std::filesystem::path> here = state.dos.current_host_directory();
            if (!here) return Error{ErrorKind::WriteFailed, here.message()};
            state.current_host = *here;
        }
        state.current_names = dos::read_directory_names(state.current_host);
        if (!state.current_names)
            return Error{ErrorKind::WriteFailed,
                         "Cannot read the directory " + state.dos.current_directory()};
    }
    if (const auto made = state.created.find(found.dos_path); made != state.created.end()) {
        found.host = made->second;
        found.exists = true;
        return found;
    }
    const dos::NameEntry* entry = state.current_names->find_dos(name);
    if (entry == nullptr) entry = state.current_names->find_host(name);
    found.host = state.current_host / (entry != nullptr ? entry->host_name : std::string(name));
    found.exists = entry != nullptr;
    found.is_directory = entry != nullptr && entry->is_directory;
    return found;
}

void PathResolver::note_created(std::string_view name, const std::filesystem::path& host) {
    state_->created.emplace(dos::to_upper_ascii(name), host);
}

}  // namespace zorpel::archive
