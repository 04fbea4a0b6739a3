// zorpel-command: our COMMAND.COM.
//   zorpel-command /C LINE...     runs one command line
//   zorpel-command BATCH [ARGS]   runs a batch file (DOS or host path)
//   zorpel-command                the user's interactive shell
#include <unistd.h>

#include <string>
#include <string_view>
#include <vector>

#include "zorpel/cli/info.h"
#include "zorpel/command/interpreter.h"
#include "zorpel/dos/names.h"
#include "zorpel/dos/state.h"
#include "zorpel/dos/temporary.h"

namespace {
constexpr zorpel::cli::ProgramInfo kInfo{
    "zorpel-command",
    "Usage: zorpel-command /C LINE...      run one command line and end\n"
    "       zorpel-command BATCH [ARGS...]  run a batch file (a DOS or host path)\n"
    "       zorpel-command                  an interactive shell in the current\n"
    "                                       directory (the player's $SHELL)\n"
    "ZORPEL's command interpreter: DOS drive letters (ZORPEL_DRIVES), built-ins\n"
    "such as CD, DEL, ECHO, IF EXIST, MODE and CLS, redirection, batch files, and\n"
    "programs found in the current directory, beside this program or on the PATH.\n"
    "  --help, /?   show this text      --version   show the version\n",
    true};

// Straight to the descriptor: the interpreter does without the C++ streams,
// whose set-up would cost every run's start.
void report(std::string_view message) {
    const std::string line = "zorpel-command: " + std::string(message) + "\n";
    ssize_t ignored = ::write(STDERR_FILENO, line.data(), line.size());
    (void)ignored;
}
}  // namespace

int main(int argc, char** argv) {
    using namespace zorpel;
    if (auto answered = cli::answer_information_request(argc, argv, kInfo)) return *answered;
    std::vector<std::string> args(argv + 1, argv + argc);
    // The state files of the programs it runs go with it on any signal.
    dos::remove_files_on_ending_signals();
    if (auto drives = dos::DriveTable::check_environment(); !drives) report(drives.message());
    dos::DosState state = dos::DosState::from_environment();
    command::Interpreter interpreter(state);
    int code = 0;
    if (!args.empty() && args[0].size() >= 2 && args[0][0] == '/' &&
        (args[0][1] == 'C' || args[0][1] == 'c')) {
        std::string line = args[0].substr(2);  // "/Cdir" is "/C dir"
        for (std::size_t i = 1; i < args.size(); ++i) {
            if (!line.empty()) line += ' ';
            line += args[i];
        }
        code = interpreter.run_line(line);
    } else if (!args.empty()) {
        std::vector<std::string> batch_args(args.begin() + 1, args.end());
        code = interpreter.run_batch(args[0], batch_args);
    } else {
        code = interpreter.run_line("");
    }
    if (auto handed = state.hand_back(); !handed) report(handed.message());
    return code;
}
