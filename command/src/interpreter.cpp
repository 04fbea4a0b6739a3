// Our COMMAND.COM: its set-up and the public calls. What a line does is in
// line.cpp, the built-ins in builtins.cpp, program lookup in programs.cpp,
// batch files in batch.cpp.
#include "zorpel/command/interpreter.h"

#include <unistd.h>

#include "interpreter_impl.h"

namespace zorpel::command {

Interpreter::Impl::Impl(dos::DosState& state, InterpreterOptions options)
    : state(state), options(std::move(options)) {
    // The parameter has been moved from by now and hides the member of the same name, so this-> is
    // needed throughout.
    if (!this->options.console)
        this->options.console = [](std::string_view text) {
            // The empty function is never called, because Output uses its console only when the
            // descriptor is negative. Output keeps a reference to it, which is valid just until
            // the end of this statement.
            Output(std::function<void(std::string_view)>(), STDOUT_FILENO).write(text);
        };
    if (!this->options.set_screen_lines)
        this->options.set_screen_lines = [](int lines) {
            // Only a terminal gets the escape sequence; output sent to a file or pipe stays free
            // of it.
            if (::isatty(STDOUT_FILENO)) {
                std::string request = "\x1b[8;" + std::to_string(lines) + ";t";
                ssize_t ignored = ::write(STDOUT_FILENO, request.data(), request.size());
                (void)ignored;
            }
        };
    if (!this->options.clear_screen)
        this->options.clear_screen = [] {
            if (::isatty(STDOUT_FILENO)) {
                // 7 is the length in bytes: three for the first sequence and four for the second.
                ssize_t ignored = ::write(STDOUT_FILENO, "\x1b[H\x1b[2J", 7);
                (void)ignored;
            }
        };
    if (!this->options.program_dirs) {
        fs::path own = own_binary_dir();
        this->options.program_dirs =
            own.empty() ? std::vector<fs::path>{} : std::vector<fs::path>{own};
    }
    environment_ = this->options.environment;
}

std::map<std::string, std::string>& Interpreter::Impl::environment() {
    // Later calls return this same map, so a change made through the reference reaches the
    // children started afterwards.
    if (!environment_) environment_ = process_environment();
    return *environment_;
}

Interpreter::Interpreter(dos::DosState& state, InterpreterOptions options)
    : state_(state), impl_(std::make_unique<Impl>(state, std::move(options))) {}

Interpreter::~Interpreter() = default;

int Interpreter::run_line(std::string_view line) {
    impl_->exit_requested = false;
    impl_->exit_code = 0;
    impl_->echo = true;
    // The three resets above come first, so each line starts afresh. An empty line opens the
    // shell.
    if (trim(line).empty()) return impl_->interactive_shell();
    impl_->execute(line, false);
    return impl_->exit_code;
}

std::map<std::string, std::string>& Interpreter::environment() {
    return impl_->environment();
}
bool Interpreter::echo_on() const {
    return impl_->echo;
}
int Interpreter::last_exit_code() const {
    return impl_->exit_code;
}

}  // namespace zorpel::command
