#include "ui/program.h"

#include "zorpel/command/interpreter.h"

namespace zorpel::ui {

namespace {

CommandRunner interpreter_runner(dos::DosState& dos) {
    return [&dos](std::string_view line) {
        command::Interpreter interpreter(dos);
        return interpreter.run_line(line);
    };
}

}  // namespace

Program::Program(forms::Application& application, dos::DosState& dos_state)
    : app(application), dos(dos_state), runner(interpreter_runner(dos_state)) {}

int Program::run_command(std::string_view line, forms::OutsideMode mode) {
    commands_run_.emplace_back(line);
    int exit_code = 0;
    app.run_outside([&] { exit_code = runner(line); }, mode);
    // The command may have changed the disk behind the DOS layer's back.
    dos.forget_cached_names();
    return exit_code;
}

void Program::end_program() {
    (void)dos.hand_back();
    app.quit();
}

dos::Status Program::start_game(const dos::PreparedExec& game) {
    if (exec_game) return exec_game(game);
    return dos::exec_in_place(dos, game, restore_terminal);
}

std::filesystem::path Program::current_host_directory() const {
    auto dir = dos.current_host_directory();
    return dir ? *dir : std::filesystem::path();
}

}  // namespace zorpel::ui
