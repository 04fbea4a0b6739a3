/*
 * Maps drive letters to host directories, taking the mapping from the ZORPEL_DRIVES variable or
 * falling back to C: on the host root. Text such as "C=/;D=/srv/dos" is split by parse, and each
 * pair goes through mount, which brings letter and root into one form. Lookups put the letter into
 * that form again, so callers may pass either case. The reverse search compares cleaned paths part
 * by part and depends on the roots having been cleaned on entry.
 */
#include "zorpel/dos/drives.h"

#include <cstdlib>

namespace zorpel::dos {

namespace fs = std::filesystem;

// Yields '\0' for whatever is not an ASCII letter; callers use that as the "no drive" value.
char normalise_drive_letter(char letter) {
    if (letter >= 'a' && letter <= 'z') return static_cast<char>(letter - 'a' + 'A');
    if (letter >= 'A' && letter <= 'Z') return letter;
    return '\0';
}

namespace {

// Normalising keeps a trailing slash, which would count as an extra path part in drive_for_host,
// so "/srv/dos/" becomes "/srv/dos". The size test leaves "/" itself whole.
fs::path clean_root(fs::path root) {
    root = root.lexically_normal();
    std::string text = root.string();
    while (text.size() > 1 && text.back() == '/') text.pop_back();
    return fs::path(text);
}

std::string_view trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

}  // namespace

DriveTable DriveTable::host_default() {
    DriveTable table;
    table.mount('C', "/");
    return table;
}

Result<DriveTable> DriveTable::parse(std::string_view text) {
    DriveTable table;
    while (!text.empty()) {
        std::size_t end = text.find(';');
        std::string_view item = trim(text.substr(0, end));
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        // Empty items are skipped, so a trailing or doubled ';' is accepted.
        if (item.empty()) continue;
        std::size_t equals = item.find('=');
        if (equals == std::string_view::npos)
            return Failure{DosError::InvalidName,
                           "drive mapping without '=': " + std::string(item)};
        std::string_view letter_text = trim(item.substr(0, equals));
        // Both "D=/x" and "D:=/x" are accepted.
        if (letter_text.size() == 2 && letter_text[1] == ':') letter_text.remove_suffix(1);
        char letter = letter_text.size() == 1 ? normalise_drive_letter(letter_text[0]) : '\0';
        if (letter == '\0')
            return Failure{DosError::InvalidName,
                           "not a drive letter: " + std::string(letter_text)};
        std::string_view root = trim(item.substr(equals + 1));
        if (root.empty() || root.front() != '/')
            return Failure{DosError::InvalidName, "drive " + std::string(1, letter) +
                                                      ": needs an absolute host directory"};
        table.mount(letter, fs::path(std::string(root)));
    }
    return table;
}

DriveTable DriveTable::from_environment() {
    const char* value = std::getenv("ZORPEL_DRIVES");
    if (value == nullptr || *value == '\0') return host_default();
    auto parsed = parse(value);
    // Text such as ";" parses without error but maps nothing, hence the separate test for an empty
    // table.
    if (!parsed || parsed->letters().empty()) return host_default();
    return std::move(parsed).value();
}

// Repeats the tests of from_environment, but reports why the default was chosen instead of
// silently using it.
Status DriveTable::check_environment() {
    const char* value = std::getenv("ZORPEL_DRIVES");
    if (value == nullptr || *value == '\0') return {};
    auto parsed = parse(value);
    if (!parsed)
        return Failure{parsed.error(),
                       "ZORPEL_DRIVES: " + parsed.failure().detail + "; using C: = /"};
    if (parsed->letters().empty())
        return Failure{DosError::InvalidName, "ZORPEL_DRIVES maps no drive; using C: = /"};
    return {};
}

void DriveTable::mount(char letter, fs::path host_root) {
    letter = normalise_drive_letter(letter);
    if (letter == '\0') return;
    // Mounting a letter again replaces its whole entry, so a later item in the mapping text wins.
    drives_[letter] = Drive{clean_root(std::move(host_root)), "\\"};
}

void DriveTable::unmount(char letter) {
    // A bad letter becomes '\0', which mount never stores, so nothing is erased.
    drives_.erase(normalise_drive_letter(letter));
}

bool DriveTable::has(char letter) const {
    return find(letter) != nullptr;
}

const Drive* DriveTable::find(char letter) const {
    auto it = drives_.find(normalise_drive_letter(letter));
    return it == drives_.end() ? nullptr : &it->second;
}

Drive* DriveTable::find(char letter) {
    auto it = drives_.find(normalise_drive_letter(letter));
    return it == drives_.end() ? nullptr : &it->second;
}

std::vector<char> DriveTable::letters() const {
    std::vector<char> result;
    for (const auto& [letter, drive] : drives_) result.push_back(letter);
    return result;
}

std::string DriveTable::to_mapping_text() const {
    std::string text;
    for (const auto& [letter, drive] : drives_) {
        if (!text.empty()) text += ';';
        text += letter;
        text += '=';
        text += drive.host_root.string();
    }
    return text;
}

// The deepest root containing the path wins. With C=/ and D=/srv/dos, "/srv/dos/games" lies under
// both; the roots have 1 and 3 parts, so D is chosen and below_root becomes "games". On equal
// depth the drive met first stays. Without a match the result is '\0' and below_root is emptied.
char DriveTable::drive_for_host(const fs::path& host_path, fs::path* below_root) const {
    fs::path target = clean_root(host_path);
    char best = '\0';
    std::size_t best_depth = 0;
    fs::path best_rest;
    for (const auto& [letter, drive] : drives_) {
        fs::path rest = target.lexically_relative(drive.host_root);
        // An empty result means the paths cannot be related; a leading ".." means the target lies
        // outside this root.
        if (rest.empty() || *rest.begin() == "..") continue;
        std::size_t depth = std::distance(drive.host_root.begin(), drive.host_root.end());
        if (best == '\0' || depth > best_depth) {
            best = letter;
            best_depth = depth;
            best_rest = rest == "." ? fs::path() : rest;
        }
    }
    if (below_root != nullptr) *below_root = best_rest;
    return best;
}

}  // namespace zorpel::dos
