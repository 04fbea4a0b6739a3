/*
 * Runs DOS command lines, games and music for the rest of the program and works out the host
 * directories it uses. A command goes from run_command through run_outside to `runner`, which is
 * either the built-in interpreter or the one COMSPEC names; a failure to start comes back as
 * CommandNotRun and ends as a message box. Program's constructor sets up the runner and the two
 * music functions, which share one speaker made on demand.
 */
#include "ui/program.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "rules/addon_saves.h"
#include "rules/listing.h"
#include "zorpel/command/comspec.h"
#include "zorpel/command/interpreter.h"
#include "zorpel/dos/devices.h"

namespace zorpel::ui {

namespace {

// A std::string, because the messages below join it to string literals with +.
const std::string kLineBreak(forms::msgbox::kLineBreak);

bool trimmed_empty(std::string_view line) {
    return line.find_first_not_of(" \t") == std::string_view::npos;
}

// An unset COMSPEC reads as an empty one, and both select the built-in interpreter.
std::string comspec_setting() {
    const char* value = std::getenv("COMSPEC");
    return value != nullptr ? value : "";
}

// While a command runs under a screen that stays up (its output redirected,
// the wait box showing), whatever still goes to this process's output or
// error output (the interpreter's own complaints, such as "File creation
// error - temp.txt", and the programs' messages) is discarded: on a real
// terminal it would land on the program's screen and stay there.
class QuietOutput {
  public:
    explicit QuietOutput(bool quiet) {
        if (!quiet) return;
        // Text already buffered belongs on the real output, so it is flushed before the
        // descriptors change.
        std::fflush(nullptr);
        const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        for (std::size_t i = 0; i < kFds.size(); ++i) {
            // The copies start at descriptor 3, clear of the standard streams, and close on exec,
            // so the programs started do not inherit the real terminal through them. The
            // descriptors that dup2 replaces stay open across exec, which silences those programs
            // too.
            saved_[i] = ::fcntl(kFds[i], F_DUPFD_CLOEXEC, 3);
            if (saved_[i] >= 0 && null >= 0) ::dup2(null, kFds[i]);
        }
        if (null >= 0) ::close(null);
    }
    ~QuietOutput() {
        // Flushed while the descriptors still point to /dev/null; afterwards the buffered text
        // would reach the screen.
        std::fflush(nullptr);
        for (std::size_t i = 0; i < kFds.size(); ++i) {
            // -1 marks a descriptor that was not saved, as when `quiet` was false, so there is
            // nothing to put back.
            if (saved_[i] < 0) continue;
            ::dup2(saved_[i], kFds[i]);
            ::close(saved_[i]);
        }
    }
    QuietOutput(const QuietOutput&) = delete;
    QuietOutput& operator=(const QuietOutput&) = delete;

  private:
    static constexpr std::array<int, 2> kFds{STDOUT_FILENO, STDERR_FILENO};
    std::array<int, 2> saved_{-1, -1};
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

// The returned runner refers to `dos`, which must outlive it.
CommandRunner interpreter_runner(dos::DosState& dos, std::string_view comspec) {
    const std::size_t first = comspec.find_first_not_of(" \t");
    if (first == std::string_view::npos) {
        return [&dos](std::string_view line) {
            // Each line gets a new interpreter, so what has to last between commands must live in
            // `dos`.
            command::Interpreter interpreter(dos);
            return interpreter.run_line(line);
        };
    }
    const std::size_t last = comspec.find_last_not_of(" \t");
    // The trimmed name is copied into the runner, because Program's constructor passes a temporary
    // string. " abc " has first 1 and last 3, which gives the three characters "abc".
    return [&dos,
            comspec = std::string(comspec.substr(first, last - first + 1))](std::string_view line) {
        const auto code = command::run_through_comspec(dos, comspec, line);
        if (code) return *code;
        std::string text = "Bad command or file name" + kLineBreak + kLineBreak +
                           "The command interpreter that COMSPEC names cannot be started (" +
                           code.message() + ")." + kLineBreak;
        // A blank line is a request for the DOS prompt, so there is no command to quote.
        text += trimmed_empty(line) ? std::string("The DOS prompt was not opened.")
                                    : "Not run: " + std::string(line);
        throw CommandNotRun(text);
    };
}

Program::Program(forms::Application& application, dos::DosState& dos_state)
    : app(application), dos(dos_state), runner(interpreter_runner(dos_state, comspec_setting())) {
    // Shared by both functions below, so that stopping reaches the speaker that plays, and kept
    // alive by them.
    auto host = std::make_shared<HostSpeaker>();
    play_music = [host](std::string_view macro) { return host->get().play(macro); };
    stop_music = [host] {
        // Stopping before the first tune makes no speaker.
        if (host->speaker) host->speaker->stop();
    };
}

int Program::run_command(std::string_view line, forms::OutsideMode mode) {
    commands_run_.emplace_back(line);
    int exit_code = 0;
    std::string not_run;
    app.run_outside(
        [&] {
            // Lives inside the callback, so the real output is back before run_outside goes on.
            const QuietOutput quiet(mode == forms::OutsideMode::KeepScreen);
            try {
                exit_code = runner(line);
            } catch (const CommandNotRun& failure) {
                // Only noted here: the message box needs the program's screen, which is back once
                // run_outside returns. The caller gets -1 as the exit code.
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
    // A set exec_game takes the game in place of exec_in_place, and its result is returned
    // unchanged.
    if (exec_game) return exec_game(game);
    return dos::exec_in_place(dos, game, restore_terminal);
}

// Two equal looks suggest an unchanged file. The change time helps where a program has set the
// modification time back, and device and inode tell a replaced file from the old one. Links are
// followed.
std::optional<FileLook> look_of(const std::filesystem::path& file) {
    struct stat st {};
    if (stat(file.c_str(), &st) != 0) return std::nullopt;
    auto ns = [](const struct timespec& t) {
        // Seconds and nanoseconds in one number: 2 s and 5 ns give 2000000005.
        return static_cast<std::int64_t>(t.tv_sec) * 1'000'000'000LL + t.tv_nsec;
    };
    return FileLook{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino),
                    static_cast<std::uint64_t>(st.st_size), ns(st.st_mtim), ns(st.st_ctim)};
}

std::filesystem::path Program::current_host_directory() const {
    auto dir = dos.current_host_directory();
    // An empty path stands for a current directory that cannot be had; callers must test for it.
    return dir ? *dir : std::filesystem::path();
}

std::filesystem::path Program::saves_directory() const {
    const std::string doom = values.doom_directory();
    const std::optional<std::string> own = launcher::addon_directory(addon_archive);
    if (!own && doom.empty()) return current_host_directory();
    // The line above has dealt with neither being set. An add-on's own directory lies below the
    // DOOM directory, or stands alone when none is configured.
    const std::string path = !own           ? doom
                             : doom.empty() ? *own
                                            : launcher::join_dos_path(doom, *own);
    const auto resolved = dos.resolve(path, dos::Lookup::Existing);
    // Nothing is created here: a saves directory that does not exist yet gives an empty path.
    if (!resolved || !resolved->exists || !resolved->is_directory) return {};
    return resolved->host_path;
}

}  // namespace zorpel::ui
