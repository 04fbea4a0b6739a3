// Program lookup (current directory, the DOS PATH, the program
// directories, the host PATH) and starting programs with the DOS state.
#include <stdlib.h>
#include <unistd.h>

#include <fstream>

#include "interpreter_impl.h"
#include "zorpel/dos/display.h"
#include "zorpel/dos/names.h"
#include "zorpel/dos/process.h"

namespace zorpel::command {

using dos::ProgramKind;

namespace {

constexpr const char* kBadCommand = "Bad command or file name";

}  // namespace

fs::path own_binary_dir() {
    std::error_code error;
    fs::path exe = fs::read_symlink("/proc/self/exe", error);
    // An empty path tells the Impl constructor to leave the list of program directories empty.
    return error ? fs::path() : exe.parent_path();
}

// The order of the list is the order of preference, as find_program stops at the first directory
// that has the program. The list is built anew on each call, so it follows changes of directory
// and environment.
std::vector<fs::path> Interpreter::Impl::search_dirs() {
    std::vector<fs::path> dirs;
    if (auto here = state.current_host_directory()) dirs.push_back(*here);
    if (auto path = environment().find("ZORPEL_DOS_PATH"); path != environment().end()) {
        std::string_view list = path->second;
        while (!list.empty()) {
            std::size_t semi = list.find(';');
            // Without a ';' the position is npos, and substr then takes all that is left; the next
            // line empties the list and ends the loop.
            std::string_view item = trim(list.substr(0, semi));
            list = semi == std::string_view::npos ? std::string_view() : list.substr(semi + 1);
            if (item.empty()) continue;
            auto resolved = state.resolve(item);
            // Entries that do not resolve to a real directory are passed over without a message.
            if (resolved && resolved->is_directory && resolved->device == dos::Device::None)
                dirs.push_back(resolved->host_path);
        }
    }
    // The constructor fills in program_dirs when the caller gave none, so there is a value to
    // dereference.
    for (const fs::path& dir : *options.program_dirs) dirs.push_back(dir);
    if (auto path = environment().find("PATH"); path != environment().end()) {
        std::string_view list = path->second;
        while (!list.empty()) {
            std::size_t colon = list.find(':');
            std::string_view item = list.substr(0, colon);
            list = colon == std::string_view::npos ? std::string_view() : list.substr(colon + 1);
            // Only absolute entries count. Empty and relative ones, which a host shell would read
            // against its working directory, are left out.
            if (!item.empty() && item.front() == '/') dirs.emplace_back(std::string(item));
        }
    }
    return dirs;
}

std::optional<Interpreter::Impl::Found> Interpreter::Impl::usable(const fs::path& path) {
    ProgramKind kind = dos::classify_program(path);
    if (kind == ProgramKind::Unusable) return std::nullopt;
    return Found{path, kind};
}

std::optional<Interpreter::Impl::Found> Interpreter::Impl::find_in(const fs::path& dir,
                                                                   std::string_view name) {
    const dos::DirectoryNames* names = state.names().get(dir);
    if (names == nullptr) return std::nullopt;
    auto lookup = [&](std::string_view candidate) -> std::optional<Found> {
        const dos::NameEntry* entry = names->find_dos(candidate);
        // The DOS name has precedence; the host name is tried only when no DOS name matches.
        if (entry == nullptr) entry = names->find_host(candidate);
        if (entry == nullptr || entry->is_directory) return std::nullopt;
        return usable(dir / entry->host_name);
    };
    // A name with a dot is looked up just as written. "GAME" is tried as GAME.COM, GAME.EXE and
    // GAME.BAT, then bare; a candidate that exists but is unusable does not stop the search.
    if (name.find('.') != std::string_view::npos) return lookup(name);
    for (const char* ext : {".COM", ".EXE", ".BAT"})
        if (auto found = lookup(std::string(name) + ext)) return found;
    return lookup(name);
}

std::optional<Interpreter::Impl::Found> Interpreter::Impl::find_program(std::string_view name) {
    // A '/' marks a host path. A relative one is taken from the DOS current directory, and no
    // extension is added to it.
    if (name.find('/') != std::string_view::npos) {
        fs::path path(std::string{name});
        if (path.is_relative())
            if (auto here = state.current_host_directory()) path = *here / path;
        return usable(path);
    }
    for (char c : name)
        if (c == '*' || c == '?' || c == '"' || c == '|' || c == '<' || c == '>')
            return std::nullopt;
    if (name.find_first_of("\\:") != std::string_view::npos) {
        // A DOS path: look for the name in the directory it names.
        std::size_t cut = name.find_last_of("\\:");
        std::string dir(name.substr(0, cut + 1));
        // The closing backslash goes, except where it names a root: "C:\GAMES\RUN" gives
        // "C:\GAMES", while "C:\RUN" keeps "C:\" and "\RUN" keeps "\".
        if (dir.size() > 1 && dir.back() == '\\' && dir[dir.size() - 2] != ':') dir.pop_back();
        // "C:RUN" leaves "C:", which becomes "C:." to mean the current directory of that drive.
        if (dir.size() == 2 && dir[1] == ':') dir += '.';
        auto resolved = state.resolve(dir);
        if (!resolved || !resolved->is_directory || resolved->device != dos::Device::None)
            return std::nullopt;
        return find_in(resolved->host_path, name.substr(cut + 1));
    }
    for (const fs::path& dir : search_dirs())
        if (auto found = find_in(dir, name)) return found;
    return std::nullopt;
}

// Runs a host program with the DOS state handed over, and takes back the
// state our own programs leave in the state file.
int Interpreter::Impl::spawn(const std::vector<std::string>& argv, int input, int output,
                             bool take_state_back) {
    auto here = state.current_host_directory();
    // The child starts in this directory, so without one nothing is run and no state file is made.
    if (!here) {
        say(dos::shown_safely(error_text(here.failure())));
        return 1;
    }
    // Declared at function level so that the file exists while the child runs and until take_back
    // has read it; it is removed on return. Left unset, it makes child_environment get an empty
    // path and name no file.
    std::optional<StateFile> state_file;
    if (take_state_back) state_file.emplace();
    const std::vector<std::string> env =
        child_environment(environment(), state, state_file ? state_file->path() : fs::path());
    dos::SpawnOptions spawn_options;
    spawn_options.working_dir = *here;
    spawn_options.stdin_fd = input;
    spawn_options.stdout_fd = output;
    // Only a pointer is passed, so env must live until run_process returns.
    spawn_options.environment = &env;
    auto code = dos::run_process(argv.front(), argv, spawn_options);
    // The child may have created, renamed or deleted files, so cached directory listings can no
    // longer be relied on. This happens even if the program could not be started.
    state.forget_cached_names();
    if (state_file) state_file->take_back(state);
    if (!code) {
        say(kBadCommand);
        return 1;
    }
    return *code;
}

void Interpreter::Impl::run_external(std::string_view word, std::string_view rest, int input,
                                     int output, bool in_batch, bool called) {
    auto found = find_program(word);
    if (!found) {
        say(kBadCommand);
        exit_code = 1;
        return;
    }
    std::vector<std::string> arguments = split_blanks(rest);
    if (found->kind == ProgramKind::Batch) {
        // Only the request is recorded here, and the running batch has to act on it. With CALL, or
        // outside a batch, the file is run below and control comes back here.
        if (in_batch && !called) {
            chain = Chain{found->host_path, std::move(arguments)};
            return;
        }
        run_batch_file(found->host_path, arguments);
        return;
    }
    auto argv = dos::host_command_for(found->host_path, found->kind, arguments);
    if (!argv) {
        say(dos::shown_safely(argv.message()));
        exit_code = 1;
        return;
    }
    // The child's code becomes the value that IF ERRORLEVEL tests.
    exit_code = spawn(*argv, input, output);
}

int Interpreter::Impl::interactive_shell() {
    std::string shell = "/bin/sh";
    // An unset or empty SHELL leaves /bin/sh.
    if (auto it = environment().find("SHELL"); it != environment().end() && !it->second.empty())
        shell = it->second;
    // The shell's own cd cannot be taken back, and programs started from
    // it must not hand their state to us.
    exit_code = spawn({shell}, -1, -1, false);
    return exit_code;
}
}  // namespace zorpel::command
