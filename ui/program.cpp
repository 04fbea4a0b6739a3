#include "ui/program.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "zorpel/command/comspec.h"
#include "zorpel/command/interpreter.h"
#include "zorpel/dos/devices.h"

namespace zorpel::ui {

namespace {

const std::string kLineBreak(forms::msgbox::kLineBreak);

bool trimmed_empty(std::string_view line) {
    return line.find_first_not_of(" \t") == std::string_view::npos;
}

std::string comspec_setting() {
    const char* value = std::getenv("COMSPEC");
    return value != nullptr ? value : "";
}

// While a command runs under a screen that stays up (its output redirected,
// the wait box showing), what it writes to its error output is discarded
// like the rest of its output: on a real terminal it would land on the
// program's screen and stay there.
class QuietErrorOutput {
  public:
    explicit QuietErrorOutput(bool quiet) {
        if (!quiet) return;
        std::fflush(stderr);
        saved_ = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
        const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (saved_ >= 0 && null >= 0) ::dup2(null, STDERR_FILENO);
        if (null >= 0) ::close(null);
    }
    ~QuietErrorOutput() {
        if (saved_ < 0) return;
        std::fflush(stderr);
        ::dup2(saved_, STDERR_FILENO);
        ::close(saved_);
    }
    QuietErrorOutput(const QuietErrorOutput&) = delete;
    QuietErrorOutput& operator=(const QuietErrorOutput&) = delete;

  private:
    int saved_ = -1;
};

// The host's speaker, made at its first tune: making it looks for an audio
// player, which a run that never plays need not do.
struct HostSpeaker {
    std::unique_ptr<dos::Speaker> speaker;
    dos::Speaker& get() {
        if (!speaker) speaker = std::make_unique<dos::Speaker>();
        return *speaker;
    }
};

}  // namespace

CommandRunner interpreter_runner(dos::DosState& dos, std::string_view comspec) {
    const std::size_t first = comspec.find_first_not_of(" \t");
    if (first == std::string_view::npos) {
        return [&dos](std::string_view line) {
            command::Interpreter interpreter(dos);
            return interpreter.run_line(line);
        };
    }
    const std::size_t last = comspec.find_last_not_of(" \t");
    return [&dos,
            comspec = std::string(comspec.substr(first, last - first + 1))](std::string_view line) {
        const auto code = command::run_through_comspec(dos, comspec, line);
        if (code) return *code;
        std::string text = "Bad command or file name" + kLineBreak + kLineBreak +
                           "The command interpreter that COMSPEC names cannot be started (" +
                           code.message() + ")." + kLineBreak;
        text += trimmed_empty(line) ? std::string("The DOS prompt was not opened.")
                                    : "Not run: " + std::string(line);
        throw CommandNotRun(text);
    };
}

Program::Program(forms::Application& application, dos::DosState& dos_state)
    : app(application), dos(dos_state), runner(interpreter_runner(dos_state, comspec_setting())) {
    auto host = std::make_shared<HostSpeaker>();
    play_music = [host](std::string_view macro) { return host->get().play(macro); };
    stop_music = [host] {
        if (host->speaker) host->speaker->stop();
    };
}

int Program::run_command(std::string_view line, forms::OutsideMode mode) {
    commands_run_.emplace_back(line);
    int exit_code = 0;
    std::string not_run;
    app.run_outside(
        [&] {
            const QuietErrorOutput quiet(mode == forms::OutsideMode::KeepScreen);
            try {
                exit_code = runner(line);
            } catch (const CommandNotRun& failure) {
                not_run = failure.what();
                exit_code = -1;
            }
        },
        mode);
    // The command may have changed the disk behind the DOS layer's back.
    dos.forget_cached_names();
    if (!not_run.empty()) app.msg_box(not_run);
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
