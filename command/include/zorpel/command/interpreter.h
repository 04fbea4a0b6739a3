#pragma once
// Our COMMAND.COM: runs DOS command lines and batch files over a DosState.
// Lines are parsed here and programs started directly (fork/execve), never
// through a host shell, so nothing in a line is interpreted twice.
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "zorpel/dos/state.h"

namespace zorpel::command {

struct InterpreterOptions {
    // Where the interpreter's own messages and built-in output go when not
    // redirected. Default: standard output.
    std::function<void(std::string_view)> console;
    // MODE CON LINES=n. Default: asks an xterm-compatible terminal on
    // standard output to resize (nothing when it is not a terminal).
    std::function<void(int lines)> set_screen_lines;
    // CLS. Default: clears a terminal on standard output.
    std::function<void()> clear_screen;
    // Host directories searched after the current directory and the DOS
    // PATH, before the host PATH. Default: the directory of the running
    // binary (so pkzip, pkunzip, ZORPEL.BAT and zorpel-shell beside it are
    // found).
    std::optional<std::vector<std::filesystem::path>> program_dirs;
    // The environment children get (and PATH, ZORPEL_DOS_PATH, SHELL are
    // read from). Default: this process's environment.
    std::optional<std::map<std::string, std::string>> environment;
};

class Interpreter {
  public:
    // Works on the caller's state: CD, X: and our children handing their
    // state back change it, as the one global DOS state would.
    explicit Interpreter(dos::DosState& state, InterpreterOptions options = {});
    ~Interpreter();
    Interpreter(const Interpreter&) = delete;
    Interpreter& operator=(const Interpreter&) = delete;

    // One command line, as COMMAND /C. An empty (or all-blank) line starts
    // the user's interactive shell ($SHELL, else /bin/sh) in the current
    // directory. A batch named on the line runs to its end (or EXIT).
    // Returns the exit code of the last command (DOS errorlevel).
    int run_line(std::string_view line);

    // Runs a batch file named by a DOS path (or a host path holding '/').
    int run_batch(std::string_view path, const std::vector<std::string>& arguments = {});

    std::map<std::string, std::string>& environment();
    dos::DosState& state() { return state_; }
    bool echo_on() const;
    int last_exit_code() const;

  private:
    struct Impl;
    dos::DosState& state_;
    std::unique_ptr<Impl> impl_;
};

}  // namespace zorpel::command
