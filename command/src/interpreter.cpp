#include "zorpel/command/interpreter.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>

#include "zorpel/command/batch_text.h"
#include "zorpel/command/redirection.h"
#include "zorpel/dos/devices.h"
#include "zorpel/dos/exec.h"
#include "zorpel/dos/files.h"
#include "zorpel/dos/listing.h"
#include "zorpel/dos/names.h"
#include "zorpel/dos/process.h"

extern char** environ;

namespace zorpel::command {

namespace fs = std::filesystem;
using dos::DosError;
using dos::ProgramKind;

namespace {

constexpr const char* kBadCommand = "Bad command or file name";
constexpr int kMaxCallDepth = 32;

bool is_blank(char c) { return c == ' ' || c == '\t'; }

std::string_view trim_left(std::string_view text) {
    while (!text.empty() && is_blank(text.front())) text.remove_prefix(1);
    return text;
}

std::string_view trim(std::string_view text) {
    text = trim_left(text);
    while (!text.empty() && (is_blank(text.back()) || text.back() == '\r' || text.back() == '\n'))
        text.remove_suffix(1);
    return text;
}

std::vector<std::string> split_blanks(std::string_view text) {
    std::vector<std::string> words;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && is_blank(text[i])) ++i;
        std::size_t start = i;
        while (i < text.size() && !is_blank(text[i])) ++i;
        if (i > start) words.emplace_back(text.substr(start, i - start));
    }
    return words;
}

// Where a built-in's output goes: the console sink or a redirected file.
class Output {
public:
    Output(const std::function<void(std::string_view)>& console, int fd) : console_(console), fd_(fd) {}
    void write(std::string_view text) const {
        if (fd_ < 0) {
            console_(text);
            return;
        }
        while (!text.empty()) {
            ssize_t n = ::write(fd_, text.data(), text.size());
            if (n < 0) {
                if (errno == EINTR) continue;
                return;
            }
            text.remove_prefix(static_cast<std::size_t>(n));
        }
    }
    void line(std::string_view text) const {
        write(text);
        write("\r\n");
    }

private:
    const std::function<void(std::string_view)>& console_;
    int fd_;
};

class FdGuard {
public:
    FdGuard() = default;
    explicit FdGuard(int fd) : fd_(fd) {}
    ~FdGuard() {
        if (fd_ >= 0) ::close(fd_);
    }
    FdGuard(const FdGuard&) = delete;
    FdGuard& operator=(const FdGuard&) = delete;
    int get() const { return fd_; }
    void reset(int fd) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = fd;
    }

private:
    int fd_ = -1;
};

fs::path own_binary_dir() {
    std::error_code error;
    fs::path exe = fs::read_symlink("/proc/self/exe", error);
    return error ? fs::path() : exe.parent_path();
}

std::map<std::string, std::string> process_environment() {
    std::map<std::string, std::string> env;
    for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
        std::string_view text = *entry;
        std::size_t eq = text.find('=');
        if (eq == std::string_view::npos || eq == 0) continue;
        env.emplace(std::string(text.substr(0, eq)), std::string(text.substr(eq + 1)));
    }
    return env;
}

std::string error_text(const dos::Failure& failure) {
    switch (failure.error) {
        case DosError::InvalidDrive: return "Invalid drive";
        case DosError::PathNotFound:
        case DosError::NotADirectory: return "Path not found";
        case DosError::FileNotFound: return "File not found";
        case DosError::AccessDenied:
        case DosError::IsADirectory: return "Access denied";
        default: return dos::failure_message(failure);
    }
}

}  // namespace

struct Interpreter::Impl {
    Impl(dos::DosState& state, InterpreterOptions options) : state(state), options(std::move(options)) {
        if (!this->options.console)
            this->options.console = [](std::string_view text) {
                Output(std::function<void(std::string_view)>(), STDOUT_FILENO).write(text);
            };
        if (!this->options.set_screen_lines)
            this->options.set_screen_lines = [](int lines) {
                if (::isatty(STDOUT_FILENO)) {
                    std::string request = "\x1b[8;" + std::to_string(lines) + ";t";
                    ssize_t ignored = ::write(STDOUT_FILENO, request.data(), request.size());
                    (void)ignored;
                }
            };
        if (!this->options.clear_screen)
            this->options.clear_screen = [] {
                if (::isatty(STDOUT_FILENO)) {
                    ssize_t ignored = ::write(STDOUT_FILENO, "\x1b[H\x1b[2J", 7);
                    (void)ignored;
                }
            };
        if (!this->options.program_dirs) {
            fs::path own = own_binary_dir();
            this->options.program_dirs = own.empty() ? std::vector<fs::path>{} : std::vector<fs::path>{own};
        }
        environment = this->options.environment ? *this->options.environment : process_environment();
    }

    // ---- what a line does -------------------------------------------------

    struct Batch {
        fs::path host_path;
        std::vector<std::string> lines;
        std::vector<std::string> arguments;
    };

    // A batch named without CALL inside a batch: the running batch stops and
    // this one takes its place.
    struct Chain {
        fs::path host_path;
        std::vector<std::string> arguments;
    };

    struct Found {
        fs::path host_path;
        ProgramKind kind = ProgramKind::Unusable;
    };

    using Builtin = void (Impl::*)(std::string_view rest, const Output& out);
    struct BuiltinEntry {
        const char* name;
        Builtin handler;
    };

    dos::DosState& state;
    InterpreterOptions options;
    std::map<std::string, std::string> environment;
    bool echo = true;
    bool exit_requested = false;
    int exit_code = 0;
    int call_depth = 0;
    std::optional<Chain> chain;

    static const BuiltinEntry* find_builtin(std::string_view name) {
        static const BuiltinEntry table[] = {
            {"ECHO", &Impl::do_echo},   {"CLS", &Impl::do_cls},     {"DEL", &Impl::do_del},
            {"ERASE", &Impl::do_del},   {"MODE", &Impl::do_mode},   {"CD", &Impl::do_cd},
            {"CHDIR", &Impl::do_cd},    {"EXIT", &Impl::do_exit},
        };
        for (const BuiltinEntry& entry : table)
            if (dos::iequals_ascii(entry.name, name)) return &entry;
        return nullptr;
    }

    void say(std::string_view text) { Output(options.console, -1).line(text); }

    // Runs one line. in_batch: lines echo when ECHO is on and may chain.
    void execute(std::string_view line, bool in_batch) {
        line = trim(line);
        bool quiet = false;
        while (!line.empty() && line.front() == '@') {
            quiet = true;
            line = trim_left(line.substr(1));
        }
        if (line.empty() || line.front() == ':') return;  // empty lines and labels
        if (in_batch && echo && !quiet) say(state.current_directory() + ">" + shown_safely(line));
        execute_command(line, in_batch, false);
    }

    void execute_command(std::string_view line, bool in_batch, bool called) {
        line = trim(line);
        if (line.empty()) return;
        auto [word, rest] = first_word(line);
        std::string upper = dos::to_upper_ascii(word);

        // These look at the raw line: their own words may hold '<' or '>'
        // that belong to the command they carry.
        if (upper == "REM") return;
        if (upper == "IF") return do_if(rest, in_batch);
        if (upper == "CALL") return execute_command(rest, in_batch, true);

        Redirections redirections = parse_redirections(line);
        if ((redirections.output && redirections.output->empty()) ||
            (redirections.input && redirections.input->empty())) {
            say("Syntax error");
            exit_code = 1;
            return;
        }
        FdGuard input, output;
        if (redirections.input && !open_input(*redirections.input, input)) return;
        if (redirections.output && !open_output(*redirections.output, redirections.append, output)) return;

        std::string_view command = trim(redirections.command);
        if (command.empty()) return;
        std::tie(word, rest) = first_word(command);
        upper = dos::to_upper_ascii(word);
        Output out(options.console, output.get());

        if (upper.size() == 2 && upper[1] == ':' && dos::normalise_drive_letter(upper[0]) != '\0' &&
            trim(rest).empty()) {
            if (auto changed = state.set_current_drive(upper[0]); !changed) {
                out.line("Invalid drive");
                exit_code = 1;
            }
            return;
        }
        // Built-ins leave ERRORLEVEL alone, as in DOS, except to report a failure.
        if (const BuiltinEntry* builtin = find_builtin(word)) {
            (this->*builtin->handler)(rest, out);
            return;
        }
        // "ECHO." and "CD.." : DOS reads a built-in's name up to a delimiter.
        for (const char* name : {"ECHO", "CD", "CHDIR"}) {
            std::string_view n = name;
            if (upper.size() > n.size() && upper.compare(0, n.size(), n) == 0 &&
                std::string_view(".\\/:").find(upper[n.size()]) != std::string_view::npos) {
                std::string tail = std::string(word.substr(n.size())) + std::string(rest);
                if (n == "ECHO")
                    do_echo(tail, out);
                else
                    do_cd(tail, out);
                return;
            }
        }
        run_external(word, rest, input.get(), output.get(), in_batch, called);
    }

    static std::pair<std::string_view, std::string_view> first_word(std::string_view line) {
        line = trim_left(line);
        std::size_t end = 0;
        while (end < line.size() && !is_blank(line[end])) ++end;
        std::string_view rest = line.substr(end);
        return {line.substr(0, end), rest};
    }

    // ---- redirection ------------------------------------------------------

    bool open_input(const std::string& name, FdGuard& fd) {
        auto resolved = state.resolve(name, dos::Lookup::Existing);
        if (!resolved || (resolved->device == dos::Device::None && resolved->is_directory)) {
            say("File not found - " + name);
            exit_code = 1;
            return false;
        }
        if (resolved->device == dos::Device::Console) return true;
        const char* host = resolved->device == dos::Device::None ? resolved->host_path.c_str() : "/dev/null";
        fd.reset(::open(host, O_RDONLY | O_CLOEXEC));
        if (fd.get() < 0) {
            say("Access denied - " + name);
            exit_code = 1;
            return false;
        }
        return true;
    }

    bool open_output(const std::string& name, bool append, FdGuard& fd) {
        auto resolved = state.resolve(name, dos::Lookup::Creatable);
        if (!resolved) {
            say(resolved.error() == DosError::InvalidDrive ? "Invalid drive"
                                                            : "File creation error - " + name);
            exit_code = 1;
            return false;
        }
        switch (resolved->device) {
            case dos::Device::Console: return true;
            case dos::Device::Nul: fd.reset(::open("/dev/null", O_WRONLY | O_CLOEXEC)); return fd.get() >= 0;
            case dos::Device::Printer:
                say("Printer redirection is not supported - use the program's print command");
                exit_code = 1;
                return false;
            case dos::Device::None: break;
        }
        int flags = O_WRONLY | O_CREAT | O_CLOEXEC | (append ? O_APPEND : O_TRUNC);
        fd.reset(::open(resolved->host_path.c_str(), flags, 0666));
        state.names().invalidate(resolved->host_path.parent_path());
        if (fd.get() < 0) {
            say("File creation error - " + name);
            exit_code = 1;
            return false;
        }
        return true;
    }

    // ---- built-ins ----------------------------------------------------------

    // rest: what follows the name ECHO; its first character is the
    // delimiter ("ECHO text", "ECHO.", "ECHO:"), the rest is printed as given.
    void do_echo(std::string_view rest, const Output& out) {
        if (trim(rest).empty() && (rest.empty() || is_blank(rest.front()))) {
            out.line(echo ? "ECHO is on" : "ECHO is off");
            return;
        }
        std::string_view text = rest.substr(1);
        if (is_blank(rest.front())) {
            if (dos::iequals_ascii(trim(text), "OFF")) {
                echo = false;
                return;
            }
            if (dos::iequals_ascii(trim(text), "ON")) {
                echo = true;
                return;
            }
        }
        out.line(text);
    }

    void do_cls(std::string_view, const Output&) { options.clear_screen(); }

    void do_exit(std::string_view rest, const Output&) {
        exit_requested = true;
        std::string_view code = trim(rest);
        if (!code.empty()) exit_code = std::atoi(std::string(code).c_str());
    }

    void do_del(std::string_view rest, const Output& out) {
        std::vector<std::string> patterns;
        for (std::string& word : split_blanks(rest))
            if (word.front() != '/') patterns.push_back(std::move(word));  // /P and friends: not asked
        if (patterns.empty()) {
            out.line("Required parameter missing");
            exit_code = 1;
            return;
        }
        for (const std::string& pattern : patterns) {
            auto found = dos::find(state, pattern, dos::EntryKind::Files);
            if (!found) {
                out.line(error_text(found.failure()));
                exit_code = 1;
                continue;
            }
            if (found->empty()) {
                out.line("File not found");
                exit_code = 1;
                continue;
            }
            for (const dos::DirEntry& entry : *found) {
                if (auto removed = dos::remove_file(state, entry.dos_path); !removed) {
                    out.line(error_text(removed.failure()) + " - " + entry.dos_name);
                    exit_code = 1;
                }
            }
        }
    }

    void do_mode(std::string_view rest, const Output& out) {
        std::string text = dos::to_upper_ascii(rest);
        std::vector<std::string> words = split_blanks(text);
        std::size_t lines_at = text.find("LINES");
        if (words.empty() || (words[0] != "CON" && words[0] != "CON:") || lines_at == std::string::npos) {
            out.line("Invalid parameter");
            exit_code = 1;
            return;
        }
        std::string_view after = trim_left(std::string_view(text).substr(lines_at + 5));
        if (after.empty() || after.front() != '=') {
            out.line("Invalid parameter");
            exit_code = 1;
            return;
        }
        after = trim_left(after.substr(1));
        int lines = 0;
        std::size_t digits = 0;
        while (digits < after.size() && after[digits] >= '0' && after[digits] <= '9' && lines < 1000)
            lines = lines * 10 + (after[digits++] - '0');
        if (digits == 0 || lines < 1 || lines > 255) {
            out.line("Invalid parameter");
            exit_code = 1;
            return;
        }
        options.set_screen_lines(lines);
    }

    void do_cd(std::string_view rest, const Output& out) {
        std::string_view target = trim(rest);
        if (target.empty()) {
            out.line(state.current_directory());
            return;
        }
        if (target.size() == 2 && target[1] == ':') {
            auto dir = state.current_directory(target[0]);
            if (!dir) {
                out.line("Invalid drive");
                exit_code = 1;
                return;
            }
            out.line(*dir);
            return;
        }
        if (auto changed = state.change_directory(target); !changed) {
            out.line(changed.error() == DosError::InvalidDrive ? "Invalid drive"
                                                                : "Invalid directory");
            exit_code = 1;
        }
    }

    void do_if(std::string_view rest, bool in_batch) {
        std::string_view condition_text = trim_left(rest);
        auto [word, tail] = first_word(condition_text);
        bool negate = false;
        if (dos::iequals_ascii(word, "NOT")) {
            negate = true;
            condition_text = trim_left(tail);
            std::tie(word, tail) = first_word(condition_text);
        }
        bool condition = false;
        std::string_view command;
        if (dos::iequals_ascii(word, "EXIST")) {
            auto [pattern, after] = first_word(tail);
            condition = exists(pattern);
            command = after;
        } else if (dos::iequals_ascii(word, "ERRORLEVEL")) {
            auto [number, after] = first_word(tail);
            condition = exit_code >= std::atoi(std::string(number).c_str());
            command = after;
        } else if (std::size_t eq = condition_text.find("=="); eq != std::string_view::npos && eq > 0) {
            // IF a==b command: compared as written, as DOS does.
            std::string_view left = trim(condition_text.substr(0, eq));
            auto [right, after] = first_word(condition_text.substr(eq + 2));
            condition = left == right;
            command = after;
        } else {
            say("Syntax error");
            exit_code = 1;
            return;
        }
        if (trim(command).empty()) {
            say("Syntax error");
            exit_code = 1;
            return;
        }
        if (condition != negate) execute_command(command, in_batch, false);
    }

    bool exists(std::string_view pattern) {
        if (pattern.empty()) return false;
        if (dos::has_wildcards(pattern)) {
            auto found = dos::find(state, pattern, dos::EntryKind::Both);
            return found && !found->empty();
        }
        return dos::exists(state, pattern);
    }

    // ---- programs -----------------------------------------------------------

    std::vector<fs::path> search_dirs() {
        std::vector<fs::path> dirs;
        if (auto here = state.current_host_directory()) dirs.push_back(*here);
        if (auto path = environment.find("ZORPEL_DOS_PATH"); path != environment.end()) {
            std::string_view list = path->second;
            while (!list.empty()) {
                std::size_t semi = list.find(';');
                std::string_view item = trim(list.substr(0, semi));
                list = semi == std::string_view::npos ? std::string_view() : list.substr(semi + 1);
                if (item.empty()) continue;
                auto resolved = state.resolve(item);
                if (resolved && resolved->is_directory && resolved->device == dos::Device::None)
                    dirs.push_back(resolved->host_path);
            }
        }
        for (const fs::path& dir : *options.program_dirs) dirs.push_back(dir);
        if (auto path = environment.find("PATH"); path != environment.end()) {
            std::string_view list = path->second;
            while (!list.empty()) {
                std::size_t colon = list.find(':');
                std::string_view item = list.substr(0, colon);
                list = colon == std::string_view::npos ? std::string_view() : list.substr(colon + 1);
                if (!item.empty() && item.front() == '/') dirs.emplace_back(std::string(item));
            }
        }
        return dirs;
    }

    std::optional<Found> usable(const fs::path& path) {
        ProgramKind kind = dos::classify_program(path);
        if (kind == ProgramKind::Unusable) return std::nullopt;
        return Found{path, kind};
    }

    std::optional<Found> find_in(const fs::path& dir, std::string_view name) {
        const dos::DirectoryNames* names = state.names().get(dir);
        if (names == nullptr) return std::nullopt;
        auto lookup = [&](std::string_view candidate) -> std::optional<Found> {
            const dos::NameEntry* entry = names->find_dos(candidate);
            if (entry == nullptr) entry = names->find_host(candidate);
            if (entry == nullptr || entry->is_directory) return std::nullopt;
            return usable(dir / entry->host_name);
        };
        if (name.find('.') != std::string_view::npos) return lookup(name);
        for (const char* ext : {".COM", ".EXE", ".BAT"})
            if (auto found = lookup(std::string(name) + ext)) return found;
        return lookup(name);
    }

    std::optional<Found> find_program(std::string_view name) {
        if (name.find('/') != std::string_view::npos) {
            fs::path path(std::string{name});
            if (path.is_relative())
                if (auto here = state.current_host_directory()) path = *here / path;
            return usable(path);
        }
        for (char c : name)
            if (c == '*' || c == '?' || c == '"' || c == '|' || c == '<' || c == '>') return std::nullopt;
        if (name.find_first_of("\\:") != std::string_view::npos) {
            // A DOS path: look for the name in the directory it names.
            std::size_t cut = name.find_last_of("\\:");
            std::string dir(name.substr(0, cut + 1));
            if (dir.size() > 1 && dir.back() == '\\' && dir[dir.size() - 2] != ':') dir.pop_back();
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

    std::vector<std::string> child_environment(const fs::path& state_file) {
        std::vector<std::string> env;
        for (const auto& [key, value] : environment) {
            if (key == dos::kStateVariable || key == dos::kStateFileVariable || key == "PWD") continue;
            env.push_back(key + "=" + value);
        }
        env.push_back(std::string(dos::kStateVariable) + "=" + state.serialise());
        if (!state_file.empty()) env.push_back(std::string(dos::kStateFileVariable) + "=" + state_file.string());
        if (auto here = state.current_host_directory()) env.push_back("PWD=" + here->string());
        return env;
    }

    // Runs a host program with the DOS state handed over, and takes back the
    // state our own programs leave in the state file.
    int spawn(const std::vector<std::string>& argv, int input, int output, bool take_state_back = true) {
        auto here = state.current_host_directory();
        if (!here) {
            say(error_text(here.failure()));
            return 1;
        }
        std::string state_file = (fs::temp_directory_path() / "zorpel-state-XXXXXX").string();
        int state_fd = take_state_back ? ::mkstemp(state_file.data()) : -1;
        if (state_fd >= 0) ::close(state_fd);
        fs::path state_path = state_fd >= 0 ? fs::path(state_file) : fs::path();
        std::vector<std::string> env = child_environment(state_path);
        dos::SpawnOptions spawn_options;
        spawn_options.working_dir = *here;
        spawn_options.stdin_fd = input;
        spawn_options.stdout_fd = output;
        spawn_options.environment = &env;
        auto code = dos::run_process(argv.front(), argv, spawn_options);
        state.forget_cached_names();
        if (!state_path.empty()) {
            std::ifstream in(state_path);
            std::string text;
            std::getline(in, text);
            if (!text.empty())
                if (auto handed = dos::DosState::deserialise(text)) state = std::move(handed).value();
            std::error_code ignored;
            fs::remove(state_path, ignored);
        }
        if (!code) {
            say(kBadCommand);
            return 1;
        }
        return *code;
    }

    void run_external(std::string_view word, std::string_view rest, int input, int output, bool in_batch,
                      bool called) {
        auto found = find_program(word);
        if (!found) {
            say(kBadCommand);
            exit_code = 1;
            return;
        }
        std::vector<std::string> arguments = split_blanks(rest);
        if (found->kind == ProgramKind::Batch) {
            if (in_batch && !called) {
                chain = Chain{found->host_path, std::move(arguments)};
                return;
            }
            run_batch_file(found->host_path, arguments);
            return;
        }
        auto argv = dos::host_command_for(found->host_path, found->kind, arguments);
        if (!argv) {
            say(argv.message());
            exit_code = 1;
            return;
        }
        exit_code = spawn(*argv, input, output);
    }

    // ---- batch files ----------------------------------------------------------

    std::optional<Batch> load_batch(const fs::path& host_path, std::vector<std::string> arguments) {
        std::ifstream in(host_path, std::ios::binary);
        if (!in) return std::nullopt;
        Batch batch{host_path, {}, std::move(arguments)};
        const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        batch.lines = batch_lines(text);
        return batch;
    }

    void run_batch_file(fs::path host_path, std::vector<std::string> arguments) {
        if (call_depth >= kMaxCallDepth) {
            say("Batch files nested too deeply");
            exit_code = 1;
            return;
        }
        ++call_depth;
        for (;;) {
            auto batch = load_batch(host_path, std::move(arguments));
            if (!batch) {
                say("Batch file missing");
                exit_code = 1;
                break;
            }
            chain.reset();
            for (const std::string& line : batch->lines) {
                execute(line, true);
                if (exit_requested || chain) break;
            }
            if (exit_requested || !chain) break;
            host_path = chain->host_path;
            arguments = std::move(chain->arguments);
        }
        chain.reset();
        --call_depth;
    }

    int interactive_shell() {
        std::string shell = "/bin/sh";
        if (auto it = environment.find("SHELL"); it != environment.end() && !it->second.empty())
            shell = it->second;
        // The shell's own cd cannot be taken back, and programs started from
        // it must not hand their state to us.
        exit_code = spawn({shell}, -1, -1, false);
        return exit_code;
    }
};

Interpreter::Interpreter(dos::DosState& state, InterpreterOptions options)
    : state_(state), impl_(std::make_unique<Impl>(state, std::move(options))) {}

Interpreter::~Interpreter() = default;

int Interpreter::run_line(std::string_view line) {
    impl_->exit_requested = false;
    impl_->exit_code = 0;
    impl_->echo = true;
    if (trim(line).empty()) return impl_->interactive_shell();
    impl_->execute(line, false);
    return impl_->exit_code;
}

int Interpreter::run_batch(std::string_view path, const std::vector<std::string>& arguments) {
    impl_->exit_requested = false;
    impl_->exit_code = 0;
    impl_->echo = true;
    fs::path host;
    if (path.find('/') != std::string_view::npos) {
        host = fs::path(std::string(path));
    } else {
        auto resolved = state_.resolve(path);
        std::size_t cut = path.find_last_of("\\:");
        std::string_view last = cut == std::string_view::npos ? path : path.substr(cut + 1);
        if (!resolved && last.find('.') == std::string_view::npos)
            resolved = state_.resolve(std::string(path) + ".BAT");  // "ZORPEL" names ZORPEL.BAT
        if (!resolved || resolved->device != dos::Device::None || resolved->is_directory) {
            impl_->say("Batch file missing");
            return impl_->exit_code = 1;
        }
        host = resolved->host_path;
    }
    impl_->run_batch_file(host, arguments);
    return impl_->exit_code;
}

std::map<std::string, std::string>& Interpreter::environment() { return impl_->environment; }
bool Interpreter::echo_on() const { return impl_->echo; }
int Interpreter::last_exit_code() const { return impl_->exit_code; }

}  // namespace zorpel::command
