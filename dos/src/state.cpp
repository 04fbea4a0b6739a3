/*
 * Holds the mounted drives with a current directory for each, and translates between DOS paths and
 * host paths. resolve walks a DOS path component by component through the name cache, and
 * dos_path_for_host goes the other way. A drive's current directory is kept as DOS text and, when
 * known, as a host path below the root, which takes precedence. serialise and hand_back pass the
 * state on as one line of text, and from_environment rebuilds it through deserialise or, failing
 * that, from the drive table's environment settings.
 */
#include "zorpel/dos/state.h"

#include <cstdlib>
#include <system_error>

#include "zorpel/dos/devices.h"
#include "zorpel/dos/files.h"
#include "zorpel/dos/names.h"

namespace zorpel::dos {

namespace fs = std::filesystem;

// "C:FOO" gives 'C' and "FOO". With a bad letter the whole text comes back with '\0', so a caller
// that must tell this from "no drive given" checks for the colon itself, as resolve does. The view
// points into the argument.
std::pair<char, std::string_view> split_drive(std::string_view dos_path) {
    if (dos_path.size() >= 2 && dos_path[1] == ':') {
        char letter = normalise_drive_letter(dos_path[0]);
        if (letter != '\0') return {letter, dos_path.substr(2)};
    }
    return {'\0', dos_path};
}

namespace {

bool is_separator(char c) {
    return c == '\\' || c == '/';
}

std::vector<std::string> split_components(std::string_view text) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    // Runs one step past the end to flush the last component. Empty components are dropped, so
    // "\A\\B\" gives A and B, and the caller must test for a leading separator separately.
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || is_separator(text[i])) {
            if (i > start) parts.emplace_back(text.substr(start, i - start));
            start = i + 1;
        }
    }
    return parts;
}

// "FOO." names FOO, as DOS read it; "." and ".." stay.
std::string strip_trailing_dots(std::string component) {
    if (component == "." || component == "..") return component;
    while (component.size() > 1 && component.back() == '.') component.pop_back();
    return component;
}

// No parts gives the root, "C:\"; otherwise there is no trailing backslash. Callers rely on the
// first two characters being the drive and colon.
std::string join_dos(char drive, const std::vector<std::string>& parts) {
    std::string path(1, drive);
    path += ":\\";
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) path += '\\';
        path += parts[i];
    }
    return path;
}

// Checked just for a name about to be created; existing host names aren't held to it.
bool valid_new_component(std::string_view name) {
    if (name.empty() || name == "." || name == "..") return false;
    for (char c : name)
        if (is_forbidden_name_char(c)) return false;
    return true;
}

// Encodes what would break the state line: the separators ';' and '=', '%' itself, blanks and
// control characters. "A B;C" becomes "A%20B%3BC". Bytes from 128 up pass unchanged.
std::string escape(std::string_view text) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (char c : text) {
        auto u = static_cast<unsigned char>(c);
        if (u < 33 || u == 127 || c == '%' || c == ';' || c == '=') {
            out += '%';
            out += hex[u >> 4];
            out += hex[u & 15];
        } else {
            out += c;
        }
    }
    return out;
}

std::optional<std::string> unescape(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        // Both digits must be present: in "%41" the last index is 2 and passes, while "%4" is
        // refused.
        if (i + 2 >= text.size()) return std::nullopt;
        auto digit = [](char c) -> int {
            if (c >= '0' && c <= '9') return c - '0';
            if (c >= 'A' && c <= 'F') return c - 'A' + 10;
            if (c >= 'a' && c <= 'f') return c - 'a' + 10;
            return -1;
        };
        int high = digit(text[i + 1]), low = digit(text[i + 2]);
        if (high < 0 || low < 0) return std::nullopt;
        out += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return out;
}

}  // namespace

DosState::DosState(DriveTable drives)
    : drives_(std::move(drives)), names_(std::make_unique<NameCache>()) {
    // C is preferred, then the first mounted letter. With no drives, current_drive_ keeps its
    // initial value.
    auto letters = drives_.letters();
    if (drives_.has('C'))
        current_drive_ = 'C';
    else if (!letters.empty())
        current_drive_ = letters.front();
}

DosState::~DosState() = default;
// The copy starts with an empty name cache of its own. The cache can be rebuilt from the host, so
// it isn't part of the state.
DosState::DosState(const DosState& other)
    : drives_(other.drives_),
      current_drive_(other.current_drive_),
      names_(std::make_unique<NameCache>()) {}
DosState& DosState::operator=(const DosState& other) {
    if (this != &other) {
        drives_ = other.drives_;
        current_drive_ = other.current_drive_;
        names_ = std::make_unique<NameCache>();
    }
    return *this;
}
// A moved-from state is left without a cache; names() makes a new one if it is used again.
DosState::DosState(DosState&&) noexcept = default;
DosState& DosState::operator=(DosState&&) noexcept = default;

// Compares drives and current drive but not the cache, so looking up names never makes two states
// differ.
bool DosState::operator==(const DosState& other) const {
    return drives_ == other.drives_ && current_drive_ == other.current_drive_;
}

DosState DosState::from_environment() {
    // Text that is empty or doesn't parse falls through to the drive table built from the
    // environment.
    if (const char* handed = std::getenv(kStateVariable); handed != nullptr && *handed != '\0') {
        auto state = deserialise(handed);
        if (state) {
            // The parent starts us in the host directory of its current DOS
            // directory. When we run somewhere else (a user's shell started
            // from the interpreter passes the variable on), the host working
            // directory wins for the current drive and directory.
            std::error_code error;
            fs::path here = fs::current_path(error);
            auto expected = state->current_host_directory();
            // equivalent() compares the directories themselves, so a different spelling through a
            // symbolic link doesn't count as having moved. A handed directory that no longer
            // resolves counts as moved.
            if (!error && (!expected || !fs::equivalent(*expected, here, error))) {
                // If the working directory lies on none of the drives, the handed-over directory
                // stays.
                if (auto dos = state->dos_path_for_host(here)) {
                    auto [letter, rest] = split_drive(*dos);
                    state->current_drive_ = letter;
                    // change_directory sets the directory of the drive named in the path but not
                    // the current drive, hence the assignment before it. If it fails, the DOS text
                    // alone is stored.
                    if (!state->change_directory(*dos))
                        state->drives_.find(letter)->current_dir = std::string(rest);
                }
            }
            return std::move(state).value();
        }
    }
    DosState state(DriveTable::from_environment());
    std::error_code error;
    fs::path here = fs::current_path(error);
    if (!error) {
        auto dos = state.dos_path_for_host(here);
        if (dos) {
            auto [letter, rest] = split_drive(*dos);
            state.current_drive_ = letter;
            if (!state.change_directory(*dos))
                state.drives_.find(letter)->current_dir = std::string(rest);
        }
    }
    return state;
}

Status DosState::set_current_drive(char letter) {
    char normal = normalise_drive_letter(letter);
    if (normal == '\0' || !drives_.has(normal))
        return Failure{DosError::InvalidDrive, std::string(1, letter) + ":"};
    current_drive_ = normal;
    return {};
}

// Rebuilds the text from the host names, because the DOS names given to them can change while the
// directory stays current. An unset current_host means the root or a directory never matched to
// the host, and then the stored text is the answer.
std::string DosState::current_dir_text(const Drive& drive) const {
    if (!drive.current_host) return drive.current_dir;
    fs::path host = drive.host_root;
    std::string text;
    for (const fs::path& component : *drive.current_host) {
        const DirectoryNames* names = this->names().get(host);
        const NameEntry* entry = names ? names->find_host(component.string()) : nullptr;
        // Gone (or now a file): the last name it had is all there is to show.
        if (entry == nullptr || entry->host_name != component.string() || !entry->is_directory)
            return drive.current_dir;
        text += '\\';
        text += entry->dos_name;
        host /= component;
    }
    // No components means the drive's root, shown as a single backslash.
    return text.empty() ? std::string("\\") : text;
}

// Expects the result of a successful resolve to a directory, and updates both forms together.
void DosState::set_current(const ResolvedPath& directory) {
    Drive* drive = drives_.find(directory.drive);
    if (drive == nullptr) return;
    // Drops the drive and colon: "C:\WORK" is stored as "\WORK".
    drive->current_dir = directory.dos_path.substr(2);
    // With root /srv/d, the host path /srv/d/a/b becomes a/b, and the root itself becomes ".",
    // which is stored as unset.
    fs::path below = directory.host_path.lexically_relative(drive->host_root);
    if (below.empty() || below == ".")
        drive->current_host.reset();
    else
        drive->current_host = std::move(below);
}

std::string DosState::current_directory() const {
    const Drive* drive = drives_.find(current_drive_);
    if (drive == nullptr) return {};
    return std::string(1, current_drive_) + ":" + current_dir_text(*drive);
}

Result<std::string> DosState::current_directory(char letter) const {
    char normal = normalise_drive_letter(letter);
    const Drive* drive = drives_.find(normal);
    if (drive == nullptr) return Failure{DosError::InvalidDrive, std::string(1, letter) + ":"};
    return std::string(1, normal) + ":" + current_dir_text(*drive);
}

// A directory with a known host path is checked on the host directly, without a name lookup. The
// root is tested first so that a missing drive is reported as such and not as a missing directory.
Result<fs::path> DosState::current_host_directory() const {
    const Drive* drive = drives_.find(current_drive_);
    if (drive != nullptr && drive->current_host) {
        std::error_code error;
        if (!fs::is_directory(drive->host_root, error))
            return Failure{DosError::InvalidDrive, std::string(1, current_drive_) + ": (" +
                                                       drive->host_root.string() + " is missing)"};
        fs::path host = drive->host_root / *drive->current_host;
        if (!fs::is_directory(host, error))
            return Failure{DosError::PathNotFound, current_directory()};
        return host;
    }
    auto resolved = resolve(current_directory());
    if (!resolved) return resolved.failure();
    return resolved->host_path;
}

// Works on the drive named in the path: "D:\X" changes D's directory and leaves the current drive
// alone. Only set_current writes here, after the checks, so a failure changes nothing.
Status DosState::change_directory(std::string_view dos_path) {
    auto resolved = resolve(dos_path);
    if (!resolved) {
        // For a directory change, a missing last component is reported as a missing path, like one
        // in the middle.
        if (resolved.error() == DosError::FileNotFound)
            return Failure{DosError::PathNotFound, std::string(dos_path)};
        return resolved.failure();
    }
    // Device names resolve successfully but have no directory behind them.
    if (resolved->device != Device::None)
        return Failure{DosError::PathNotFound, std::string(dos_path)};
    if (!resolved->is_directory) return Failure{DosError::NotADirectory, resolved->dos_path};
    set_current(*resolved);
    return {};
}

// Turns a DOS path into a host path in stages: device name, drive, starting directory, "." and
// "..", then a lookup per component. With a lookup other than Existing, the last component may be
// missing, and the result then has exists set to false.
Result<ResolvedPath> DosState::resolve(std::string_view dos_path, Lookup lookup) const {
    if (dos_path.empty()) return Failure{DosError::InvalidName, "empty path"};
    // Host calls stop at a NUL, so they would act on a shorter path than the one checked here.
    if (dos_path.find('\0') != std::string_view::npos)
        return Failure{DosError::InvalidName, "NUL character in path"};

    auto [given_drive, rest] = split_drive(dos_path);
    std::vector<std::string> raw = split_components(rest);
    if (!raw.empty()) {
        // Looks at the last component alone and comes before the drive checks, so a device is
        // found whatever directory or drive precedes it. Such a result has no host path; callers
        // must test device before using one.
        Device device = device_for_name(raw.back());
        if (device != Device::None) {
            ResolvedPath result;
            result.device = device;
            result.exists = true;
            std::string name = to_upper_ascii(raw.back());
            result.dos_path = name.substr(0, name.find_first_of(".:"));
            return result;
        }
    }
    // The colon is there but split_drive found no letter, so the drive is invalid. Without this
    // test the text would be taken as a relative name.
    if (dos_path.size() >= 2 && dos_path[1] == ':' && given_drive == '\0')
        return Failure{DosError::InvalidDrive, std::string(dos_path.substr(0, 2))};

    char letter = given_drive != '\0' ? given_drive : current_drive_;
    const Drive* drive = drives_.find(letter);
    if (drive == nullptr)
        return Failure{DosError::InvalidDrive, letter == '\0' ? std::string("no current drive")
                                                              : std::string(1, letter) + ":"};

    {
        // The root is looked at on each call, as it can vanish after the drive was mounted.
        std::error_code error;
        if (!fs::is_directory(drive->host_root, error))
            return Failure{DosError::InvalidDrive, std::string(1, letter) + ": (" +
                                                       drive->host_root.string() + " is missing)"};
    }

    // A relative path starts at the current directory: by its host names
    // when they are known (its aliases may have renumbered since it was
    // entered), else by its DOS text.
    struct Part {
        std::string name;
        bool host = false;  // a host name of the current directory, matched exactly
    };
    std::vector<Part> wanted;
    // "C:FOO" and a bare "C:" start at C's current directory; "\FOO" starts at the root.
    if (rest.empty() || !is_separator(rest.front())) {
        if (drive->current_host) {
            for (const fs::path& component : *drive->current_host)
                wanted.push_back({component.string(), true});
        } else {
            for (std::string& part : split_components(drive->current_dir))
                wanted.push_back({std::move(part)});
        }
    }
    for (std::string& part : raw) wanted.push_back({std::move(part)});

    // Collapse "." and ".." first: ".." at the root stays at the root, so no
    // path can leave the drive's host directory.
    std::vector<Part> parts;
    for (Part& part : wanted) {
        // Host names are taken literally: one that ends in a dot must keep it to match.
        if (!part.host) {
            part.name = strip_trailing_dots(std::move(part.name));
            if (part.name == ".") continue;
            if (part.name == "..") {
                // Works on the text before any lookup: from \A\B, "..\C" gives A and C, and
                // "\NONE\..\A" reaches \A without NONE having to exist.
                if (!parts.empty()) parts.pop_back();
                continue;
            }
        }
        parts.push_back(std::move(part));
    }

    ResolvedPath result;
    result.drive = letter;
    fs::path host = drive->host_root;
    std::vector<std::string> dos_parts;
    // With no parts left the path is the root, which is a directory.
    bool is_directory = true;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const std::string& part = parts[i].name;
        bool last = i + 1 == parts.size();
        std::string shown = join_dos(letter, dos_parts);
        // Names taken from the current directory are exempt, since a host name may itself contain
        // such characters.
        if (!parts[i].host && has_wildcards(part))
            return Failure{DosError::InvalidName, std::string(dos_path)};
        const DirectoryNames* names = this->names().get(host);
        // Without a listing, the host tells a directory that can't be read from one that is gone.
        // The failure names the directory, not the component sought in it.
        if (names == nullptr) {
            std::error_code error;
            bool there = fs::is_directory(host, error);
            return Failure{there ? DosError::AccessDenied : DosError::PathNotFound, shown};
        }
        const NameEntry* entry = nullptr;
        if (parts[i].host) {
            // The current directory (or one above it) is gone: say so rather
            // than go into a sibling that took its name.
            entry = names->find_host(part);
            if (entry == nullptr || entry->host_name != part || !entry->is_directory)
                return Failure{DosError::PathNotFound, std::string(dos_path)};
        } else {
            // The DOS name is tried before the host name, so it wins when the text matches one
            // file's DOS name and another's host name.
            entry = names->find_dos(part);
            if (entry == nullptr) entry = names->find_host(part);
        }
        if (entry == nullptr) {
            // Missing in the middle is a missing path, missing at the end a missing file, unless
            // the caller allows a new name.
            if (!last) return Failure{DosError::PathNotFound, std::string(dos_path)};
            if (lookup == Lookup::Existing)
                return Failure{DosError::FileNotFound, std::string(dos_path)};
            if (!valid_new_component(part)) return Failure{DosError::InvalidName, part};
            // The host file keeps the case as typed and the DOS path is upper case: "new.txt"
            // gives host name new.txt and DOS name NEW.TXT.
            host /= part;
            dos_parts.push_back(to_upper_ascii(part));
            result.dos_path = join_dos(letter, dos_parts);
            result.host_path = host;
            result.exists = false;
            result.is_directory = false;
            return result;
        }
        if (!last && !entry->is_directory)
            return Failure{DosError::NotADirectory, std::string(dos_path)};
        // Appends the name as the host spells it, since the text may differ from it in case or be
        // its DOS name.
        host /= entry->host_name;
        dos_parts.push_back(entry->dos_name);
        is_directory = entry->is_directory;
    }
    result.dos_path = join_dos(letter, dos_parts);
    result.host_path = host;
    result.exists = true;
    result.is_directory = is_directory;
    return result;
}

// Finds the drive by comparing paths, then looks up the DOS name of each component below its root.
// A component that isn't listed under exactly its host name, such as a file not yet created, is
// FileNotFound.
Result<std::string> DosState::dos_path_for_host(const fs::path& host_path) const {
    std::error_code error;
    fs::path absolute = fs::absolute(host_path, error).lexically_normal();
    if (error) return Failure{DosError::IoError, host_path.string()};
    fs::path below;
    char letter = drives_.drive_for_host(absolute, &below);
    if (letter == '\0') {
        // The host may spell the same place differently (symbolic links in a
        // drive's root): compare canonical forms too.
        fs::path canonical = fs::weakly_canonical(absolute, error);
        for (char candidate : drives_.letters()) {
            fs::path root = fs::weakly_canonical(drives_.find(candidate)->host_root, error);
            fs::path rest = canonical.lexically_relative(root);
            // A relative path that begins with ".." lies outside this root, and an empty one has
            // no relation to it.
            if (!error && !rest.empty() && *rest.begin() != "..") {
                letter = candidate;
                // "." is the root itself and must become empty, or the loop below would look it up
                // as a name.
                below = rest == "." ? fs::path() : rest;
                break;
            }
        }
    }
    if (letter == '\0') return Failure{DosError::InvalidDrive, host_path.string()};
    fs::path host = drives_.find(letter)->host_root;
    std::vector<std::string> parts;
    for (const fs::path& component : below) {
        const DirectoryNames* names = this->names().get(host);
        const NameEntry* entry = names ? names->find_host(component.string()) : nullptr;
        if (entry == nullptr || entry->host_name != component.string())
            return Failure{DosError::FileNotFound, host_path.string()};
        parts.push_back(entry->dos_name);
        host /= entry->host_name;
    }
    return join_dos(letter, parts);
}

void DosState::forget_cached_names() const {
    names().clear();
}

// Creates the cache when a move has taken it, so callers can rely on the reference. It does so
// from const methods and without a lock.
NameCache& DosState::names() const {
    if (!names_) names_ = std::make_unique<NameCache>();
    return *names_;
}

// Writes the version, the current drive, then root and directory per drive, as in
// "v1;cur=C;C=/srv/d=\WORK". Directories are written with the DOS names they have now.
std::string DosState::serialise() const {
    std::string text = "v1;cur=";
    if (current_drive_ != '\0') text += current_drive_;
    for (char letter : drives_.letters()) {
        const Drive* drive = drives_.find(letter);
        text += ';';
        text += letter;
        text += '=';
        text += escape(drive->host_root.string());
        text += '=';
        text += escape(current_dir_text(*drive));
    }
    return text;
}

Result<DosState> DosState::deserialise(std::string_view text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.remove_suffix(1);
    auto bad = [&] { return Failure{DosError::InvalidName, "DOS state: " + std::string(text)}; };
    std::vector<std::string_view> fields;
    for (std::size_t start = 0;;) {
        std::size_t end = text.find(';', start);
        // For the last field end is npos, which makes substr take the rest. An empty text still
        // gives one field.
        fields.push_back(text.substr(start, end == std::string_view::npos ? end : end - start));
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    // The first two fields have fixed places; drives follow in any number, even none.
    if (fields.size() < 2 || fields[0] != "v1" || fields[1].substr(0, 4) != "cur=") return bad();
    DriveTable table;
    std::vector<std::pair<char, std::string>> dirs;
    for (std::size_t i = 2; i < fields.size(); ++i) {
        std::string_view field = fields[i];
        std::size_t first = field.find('=');
        std::size_t second = first == std::string_view::npos ? first : field.find('=', first + 1);
        // The drive letter must be one character, so root starts at index 2. In "C=/d=\W" the
        // second '=' is at 4, giving "/d" and "\W". escape() encodes '=' inside the values, so it
        // can't split them wrongly.
        if (first != 1 || second == std::string_view::npos) return bad();
        char letter = normalise_drive_letter(field[0]);
        auto root = unescape(field.substr(2, second - 2));
        auto dir = unescape(field.substr(second + 1));
        // The root must be absolute on the host and the directory must start at the drive's root,
        // so neither depends on where this process runs.
        if (letter == '\0' || !root || !dir || root->empty() || root->front() != '/' ||
            dir->empty() || dir->front() != '\\')
            return bad();
        table.mount(letter, *root);
        dirs.emplace_back(letter, *dir);
    }
    DosState state(std::move(table));
    for (auto& [letter, dir] : dirs) {
        // The text is stored first and stays if the directory can't be resolved, so a directory
        // that has since gone doesn't fail the whole state.
        state.drives_.find(letter)->current_dir = dir;
        // Pin each directory to its host directory now, while the names in
        // the text still mean what they meant to the process that wrote it.
        auto resolved = state.resolve(std::string(1, letter) + ":" + dir);
        if (resolved && resolved->device == Device::None && resolved->is_directory)
            state.set_current(*resolved);
    }
    std::string_view current = fields[1].substr(4);
    if (current.size() == 1) {
        // Comes after the drives are mounted, since a drive that isn't in the table is refused. An
        // empty value keeps the constructor's choice.
        if (!state.set_current_drive(current[0])) return bad();
    } else if (!current.empty()) {
        return bad();
    }
    return state;
}

Status DosState::hand_back() const {
    std::string text = serialise();
    // Reaches processes that inherit this environment from now on; processes already running don't
    // see it.
    setenv(kStateVariable, text.c_str(), 1);
    const char* file = std::getenv(kStateFileVariable);
    // Having no file named is a success. The newline added below is stripped again by deserialise.
    if (file == nullptr || *file == '\0') return {};
    return replace_file_atomically(fs::path(file), text + "\n");
}

}  // namespace zorpel::dos
