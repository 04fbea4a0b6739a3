// zorpel: what the user types. Runs the wrapper batch ZORPEL.BAT that stands
// beside this binary through the command interpreter; `zorpel --setup` makes
// a DOOM directory for an installed engine instead.
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "zorpel/cli/info.h"
#include "zorpel/command/interpreter.h"
#include "zorpel/dos/state.h"
#include "zorpel/dos/temporary.h"
#include "zorpel/setup/setup.h"

namespace {
constexpr zorpel::cli::ProgramInfo kInfo{
    "zorpel",
    "Usage: zorpel                      start ZORPEL in the current directory\n"
    "       zorpel --setup [OPTION...]  make a DOOM directory for an installed\n"
    "                                   engine (zorpel --setup --help: options)\n"
    "ZORPEL is a full-screen front-end for DOOM and DOOM II in a terminal of at\n"
    "least 80 x 50. It runs the wrapper batch ZORPEL.BAT beside this program,\n"
    "which starts zorpel-shell and, when it or the game has ended, the hand-off\n"
    "batch _zorpel_.bat. It reads zorpel3.cfg in the current directory and sees\n"
    "the disk through the drive letters of ZORPEL_DRIVES (\"C=/srv/dos/c;D=/home\";\n"
    "without it C: is /). The manual is ZORPEL.TXT beside this program; see also\n"
    "zorpel(6).\n"
    "  --help      show this text\n"
    "  --version   show the version\n",
    false};
}  // namespace

int main(int argc, char** argv) {
    using namespace zorpel;
    if (auto answered = cli::answer_information_request(argc, argv, kInfo)) return *answered;
    // The state files of the programs it runs go with it on any signal.
    dos::remove_files_on_ending_signals();
    std::error_code error;
    const std::filesystem::path own_dir =
        std::filesystem::read_symlink("/proc/self/exe", error).parent_path();
    if (argc >= 2 && std::string(argv[1]) == "--setup")
        return setup::run_setup(std::vector<std::string>(argv + 2, argv + argc),
                                {std::cin, std::cout, std::cerr}, own_dir);
    if (argc >= 2) {
        std::cerr << "zorpel: unknown option " << argv[1] << " (see zorpel --help)\n";
        return 2;
    }
    std::filesystem::path wrapper = own_dir / "ZORPEL.BAT";
    if (error || !std::filesystem::is_regular_file(wrapper)) {
        std::cerr << "zorpel: cannot find the wrapper batch " << wrapper.string() << "\n";
        return 1;
    }
    if (auto drives = dos::DriveTable::check_environment(); !drives)
        std::cerr << "zorpel: " << drives.message() << "\n";
    dos::DosState state = dos::DosState::from_environment();
    command::Interpreter interpreter(state);
    int code = interpreter.run_batch(wrapper.string());
    if (auto handed = state.hand_back(); !handed)
        std::cerr << "zorpel: " << handed.message() << "\n";
    return code;
}
