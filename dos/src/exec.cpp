/*
 * Finds the program a DOS command line names and runs it in place of the current process.
 * prepare_exec looks the name up in the current directory, has the file classified by extension
 * and first bytes, and turns the result into a host argument vector, going through dosbox for DOS
 * code. Nothing is changed up to that point, so a failure there leaves the session as it was.
 * exec_in_place then hands back the state, restores the terminal and replaces the process.
 */
#include "zorpel/dos/exec.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "zorpel/dos/names.h"

namespace zorpel::dos {

namespace fs = std::filesystem;

// The order of the tests decides the answer. A .BAT file is a batch file whatever it contains, and
// DOS binaries are recognised before the execute permission is looked at, so they do not need it.
// stat follows symbolic links, so a link to a regular file is judged by its target.
ProgramKind classify_program(const fs::path& host_path) {
    struct stat st {};
    if (::stat(host_path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return ProgramKind::Unusable;
    std::string ext = to_upper_ascii(host_path.extension().string());
    if (ext == ".BAT") return ProgramKind::Batch;
    char magic[4] = {};
    std::ifstream in(host_path, std::ios::binary);
    in.read(magic, sizeof magic);
    std::streamsize got = in.gcount();
    // The count guards against short files: two bytes are enough for "MZ" or "#!", while the ELF
    // mark needs all four.
    if (got >= 2 && ((magic[0] == 'M' && magic[1] == 'Z') || (magic[0] == 'Z' && magic[1] == 'M')))
        return ProgramKind::DosBinary;
    // A .COM file has no header: unless it is one of ours, it is DOS code.
    bool ours =
        got >= 2 &&
        ((magic[0] == '#' && magic[1] == '!') ||
         (got == 4 && magic[0] == '\x7f' && magic[1] == 'E' && magic[2] == 'L' && magic[3] == 'F'));
    if (ext == ".COM" && !ours) return ProgramKind::DosBinary;
    bool executable = ::access(host_path.c_str(), X_OK) == 0;
    if (!executable) return ProgramKind::Unusable;
    // ELF, "#!" scripts and anything else the host may know how to run.
    return ProgramKind::Native;
}

// Returns the first regular, executable match in PATH order, or an empty path. Empty PATH elements
// are skipped, so the working directory is not searched through them.
fs::path find_on_host_path(std::string_view name) {
    const char* path = std::getenv("PATH");
    std::string_view dirs = path != nullptr ? path : "/usr/local/bin:/usr/bin:/bin";
    while (true) {
        std::size_t colon = dirs.find(':');
        std::string_view dir = dirs.substr(0, colon);
        if (!dir.empty()) {
            fs::path candidate = fs::path(std::string(dir)) / std::string(name);
            struct stat st {};
            if (::stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
                ::access(candidate.c_str(), X_OK) == 0)
                return candidate;
        }
        // Must come before the prefix is removed: npos + 1 wraps to 0, and the last directory
        // would be searched forever.
        if (colon == std::string_view::npos) break;
        dirs.remove_prefix(colon + 1);
    }
    return {};
}

Result<std::vector<std::string>> host_command_for(const fs::path& host_path, ProgramKind kind,
                                                  const std::vector<std::string>& arguments) {
    std::vector<std::string> argv;
    switch (kind) {
        case ProgramKind::Native:
            argv.push_back(host_path.string());
            argv.insert(argv.end(), arguments.begin(), arguments.end());
            return argv;
        case ProgramKind::DosBinary: {
            fs::path dosbox = find_on_host_path("dosbox");
            if (dosbox.empty())
                return Failure{DosError::NotExecutable,
                               host_path.filename().string() +
                                   " is a DOS program and needs dosbox, which is not installed"};
            // The bare file name is enough because its parent directory is mounted as C:. For
            // /srv/dos/GAME.EXE with arguments A and B, dosbox gets MOUNT C "/srv/dos", then C:,
            // then GAME.EXE A B, then EXIT.
            std::string line = host_path.filename().string();
            for (const std::string& argument : arguments) line += " " + argument;
            // Each -c is one argv element: dosbox reads it as a DOS line, no
            // host shell is involved.
            argv = {dosbox.string(),
                    "-c",
                    "MOUNT C \"" + host_path.parent_path().string() + "\"",
                    "-c",
                    "C:",
                    "-c",
                    line,
                    "-c",
                    "EXIT"};
            return argv;
        }
        case ProgramKind::Batch:
            return Failure{
                DosError::NotExecutable,
                host_path.filename().string() + " is a batch file for the command interpreter"};
        case ProgramKind::Unusable: break;
    }
    return Failure{DosError::NotExecutable, host_path.filename().string() + " is not a program"};
}

namespace {

// Runs of blanks and tabs count as one separator, so no empty words arise. Quotes have no meaning
// here and stay in the words.
std::vector<std::string> split_blanks(std::string_view text) {
    std::vector<std::string> words;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
        std::size_t start = i;
        while (i < text.size() && text[i] != ' ' && text[i] != '\t') ++i;
        if (i > start) words.emplace_back(text.substr(start, i - start));
    }
    return words;
}

}  // namespace

Result<PreparedExec> prepare_exec(const DosState& state, std::string_view command_line) {
    while (!command_line.empty() && command_line.front() == ' ') command_line.remove_prefix(1);
    std::size_t blank = command_line.find(' ');
    std::string name(command_line.substr(0, blank));
    std::string_view rest =
        blank == std::string_view::npos ? std::string_view() : command_line.substr(blank + 1);
    // Longer argument text is cut at the limit, not refused.
    if (rest.size() > kMaxArgumentText) rest = rest.substr(0, kMaxArgumentText);
    if (name.empty()) return Failure{DosError::FileNotFound, "no program named"};
    // The forbidden characters include '\\', '/' and ':', so a name that passes cannot carry a
    // path or a drive; only the current directory is searched.
    for (char c : name)
        if (is_forbidden_name_char(c)) return Failure{DosError::InvalidName, name};

    auto dir = state.current_host_directory();
    if (!dir) return dir.failure();
    // The table belongs to the name cache, and found will point into it. The host name must be
    // copied out before this directory is invalidated or read again.
    const DirectoryNames* names = state.names().get(*dir);
    if (names == nullptr) return Failure{DosError::PathNotFound, state.current_directory()};
    bool has_extension = name.find('.') != std::string::npos;
    // "PLAY" is tried as PLAY.EXE and then as PLAY; a name with a dot is tried only as typed.
    std::vector<std::string> candidates = {has_extension ? name : name + ".EXE"};
    if (!has_extension) candidates.push_back(name);
    const NameEntry* found = nullptr;
    for (const std::string& candidate : candidates) {
        // The DOS name has priority; the host name is the second chance, so a long name can also
        // be typed.
        found = names->find_dos(candidate);
        if (found == nullptr) found = names->find_host(candidate);
        if (found != nullptr && !found->is_directory) break;
        // Drops a directory match, which would otherwise pass for a program after the last
        // candidate.
        found = nullptr;
    }
    if (found == nullptr)
        return Failure{DosError::FileNotFound, to_upper_ascii(candidates.front()) + " is not in " +
                                                   state.current_directory()};

    PreparedExec prepared;
    prepared.program = *dir / found->host_name;
    prepared.working_dir = *dir;
    auto argv =
        host_command_for(prepared.program, classify_program(prepared.program), split_blanks(rest));
    if (!argv) return argv.failure();
    prepared.argv = std::move(argv).value();
    return prepared;
}

// Returns only on failure. If handing back the state fails, the terminal has not been touched;
// after any later failure it is already restored, and the caller has to set it up again to go on.
Status exec_in_place(const DosState& state, const PreparedExec& prepared,
                     const std::function<void()>& restore_terminal) {
    if (auto handed = state.hand_back(); !handed) return handed;
    if (restore_terminal) restore_terminal();
    if (::chdir(prepared.working_dir.c_str()) != 0)
        return Failure{DosError::PathNotFound, prepared.working_dir.string()};
    std::vector<char*> args;
    // execv takes non-const pointers but does not write through them. They point into
    // prepared.argv, which must hold at least the program, as prepare_exec ensures.
    for (const std::string& arg : prepared.argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    ::execv(args.front(), args.data());
    return Failure{DosError::NotExecutable,
                   prepared.program.string() + ": " + std::strerror(errno)};
}

}  // namespace zorpel::dos
