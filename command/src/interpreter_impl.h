#pragma once
// The interpreter's insides, shared by its source files: interpreter.cpp
// (set-up and the public calls), line.cpp (what a line does), redirect.cpp
// (opening redirected files), builtins.cpp (the built-in commands),
// programs.cpp (program lookup and start) and batch.cpp (batch files).
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "handover.h"
#include "zorpel/command/batch_text.h"
#include "zorpel/command/interpreter.h"
#include "zorpel/dos/exec.h"
#include "zorpel/dos/files.h"
#include "zorpel/dos/result.h"
#include "zorpel/dos/state.h"

namespace zorpel::command {

namespace fs = std::filesystem;

inline bool is_blank(char c) {
    return c == ' ' || c == '\t';
}

inline std::string_view trim_left(std::string_view text) {
    while (!text.empty() && is_blank(text.front())) text.remove_prefix(1);
    return text;
}

inline std::string_view trim(std::string_view text) {
    text = trim_left(text);
    while (!text.empty() && (is_blank(text.back()) || text.back() == '\r' || text.back() == '\n'))
        text.remove_suffix(1);
    return text;
}

std::vector<std::string> split_blanks(std::string_view text);

// The first blank-delimited word of a line and what follows it (its
// leading blanks kept).
std::pair<std::string_view, std::string_view> first_word(std::string_view line);

// The interpreter's message for a DOS failure ("File not found", ...).
std::string error_text(const dos::Failure& failure);

// Where a built-in's output goes: the console sink or a redirected file.
class Output {
  public:
    Output(const std::function<void(std::string_view)>& console, int fd)
        : console_(console), fd_(fd) {}
    void write(std::string_view text) const {
        if (fd_ < 0) {
            console_(text);
            return;
        }
        // A failed write (a full disk) is not reported.
        (void)dos::write_all(fd_, text);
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

struct Interpreter::Impl {
    Impl(dos::DosState& state, InterpreterOptions options);

    // A running batch file: kept open and read a line at a time.
    struct Batch {
        fs::path host_path;
        std::shared_ptr<FdGuard> file;
        BatchLineReader lines;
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
        dos::ProgramKind kind = dos::ProgramKind::Unusable;
    };

    // A built-in is handed the text after its name, where its output goes,
    // and whether it runs from a batch file.
    using Builtin = void (Impl::*)(std::string_view rest, const Output& out, bool in_batch);

    // How the line dispatcher treats a built-in.
    enum BuiltinFlags : unsigned {
        kNoFlags = 0,
        // Takes the line as written, before redirection: its words may hold
        // '<' or '>' that belong to the command it carries (REM, IF, CALL).
        // It is known only as the line's first word.
        kRawLine = 1u << 0,
        // Its name may run straight into its argument at a delimiter, as in
        // "ECHO." and "CD..".
        kNameEndsAtDelimiter = 1u << 1,
    };

    struct BuiltinEntry {
        const char* name;
        Builtin handler;
        unsigned flags;
    };

    static const std::span<const BuiltinEntry> kBuiltins;
    // The built-in of that name, ignoring case; nullptr for none.
    static const BuiltinEntry* find_builtin(std::string_view name);
    // The built-in whose name `word` begins with, followed by a delimiter
    // (".\/:"), among those with kNameEndsAtDelimiter.
    static const BuiltinEntry* find_builtin_at_delimiter(std::string_view word);

    dos::DosState& state;
    InterpreterOptions options;
    // The environment children get; this process's is read at first use,
    // as most lines run no program.
    std::optional<std::map<std::string, std::string>> environment_;
    std::map<std::string, std::string>& environment();
    bool echo = true;
    bool exit_requested = false;
    int exit_code = 0;
    int call_depth = 0;
    std::optional<Chain> chain;

    void say(std::string_view text) { Output(options.console, -1).line(text); }

    // ---- what a line does (line.cpp) ----------------------------------------
    // Runs one line. in_batch: lines echo when ECHO is on and may chain.
    void execute(std::string_view line, bool in_batch);
    void execute_command(std::string_view line, bool in_batch, bool called);
    bool change_drive(std::string_view word, std::string_view rest, const Output& out);

    // ---- redirection (redirect.cpp) -----------------------------------------
    bool open_input(const std::string& name, FdGuard& fd);
    bool open_output(const std::string& name, bool append, FdGuard& fd);

    // ---- built-ins (builtins.cpp) -------------------------------------------
    void do_rem(std::string_view rest, const Output& out, bool in_batch);
    void do_call(std::string_view rest, const Output& out, bool in_batch);
    void do_if(std::string_view rest, const Output& out, bool in_batch);
    void do_echo(std::string_view rest, const Output& out, bool in_batch);
    void do_cls(std::string_view rest, const Output& out, bool in_batch);
    void do_exit(std::string_view rest, const Output& out, bool in_batch);
    void do_del(std::string_view rest, const Output& out, bool in_batch);
    void do_mode(std::string_view rest, const Output& out, bool in_batch);
    void do_cd(std::string_view rest, const Output& out, bool in_batch);
    bool exists(std::string_view pattern);

    // ---- programs (programs.cpp) --------------------------------------------
    std::vector<fs::path> search_dirs();
    std::optional<Found> usable(const fs::path& path);
    std::optional<Found> find_in(const fs::path& dir, std::string_view name);
    std::optional<Found> find_program(std::string_view name);
    // Runs a host program with the DOS state handed over, and takes back the
    // state our own programs leave in the state file.
    int spawn(const std::vector<std::string>& argv, int input, int output,
              bool take_state_back = true);
    void run_external(std::string_view word, std::string_view rest, int input, int output,
                      bool in_batch, bool called);
    int interactive_shell();

    // ---- batch files (batch.cpp) --------------------------------------------
    std::optional<Batch> load_batch(const fs::path& host_path, std::vector<std::string> arguments);
    void run_batch_file(fs::path host_path, std::vector<std::string> arguments);
};

// The binary's own directory: the default of InterpreterOptions (programs.cpp).
fs::path own_binary_dir();

}  // namespace zorpel::command
