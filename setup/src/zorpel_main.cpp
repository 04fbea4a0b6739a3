// zorpel: what the user types. Runs the wrapper batch ZORPEL.BAT that stands
// beside this binary through the command interpreter (`zorpel --again`: its
// twin ZAGAIN.BAT, whose zorpel-shell starts the last launch at once);
// `zorpel --setup` makes a DOOM directory for an installed engine instead,
// and a first start where nothing is set up offers that set-up before the
// full screen.
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "zorpel/cli/info.h"
#include "zorpel/command/interpreter.h"
#include "zorpel/dos/display.h"
#include "zorpel/dos/state.h"
#include "zorpel/dos/temporary.h"
#include "zorpel/setup/setup.h"

namespace {
constexpr zorpel::cli::ProgramInfo kInfo{
    "zorpel",
    "Usage: zorpel                      start ZORPEL in the current directory\n"
    "       zorpel --again              start the last launch made from here again\n"
    "       zorpel --setup [OPTION...]  make a DOOM directory for an installed\n"
    "                                   engine (zorpel --setup --help: options)\n"
    "ZORPEL is a full-screen front-end for DOOM and DOOM II in a terminal of at\n"
    "least 40 x 12; its screen is 80 x 50, and a smaller terminal shows a window\n"
    "onto it that follows the focus. It runs the wrapper batch ZORPEL.BAT of its\n"
    "program directory, which starts zorpel-shell and, when it or the game has\n"
    "ended, the hand-off batch _zorpel_.bat. It reads zorpel3.cfg in the current\n"
    "directory and sees the disk through the drive letters of ZORPEL_DRIVES\n"
    "(\"C=/srv/dos/c;D=/home\"; without it C: is /). Started where nothing is set\n"
    "up (no zorpel3.cfg, DOOM.EXE or DOOM2.EXE, no ZORPEL_DRIVES), it offers to\n"
    "run the set-up first.\n"
    "The manual is ZORPEL.TXT in the program directory (/usr/libexec/zorpel when\n"
    "installed as a package) and in the DOOM directory that zorpel --setup makes.\n"
    "See also zorpel(6).\n"
    "  --again     start the last launch of the DOOM directory at once (its\n"
    "              archive, WADs and options, from zrecent.txt), as Launch would;\n"
    "              after the game ZORPEL comes back as after any launch\n"
    "  --help      show this text\n"
    "  --version   show the version\n",
    false};

// After the set-up the player asked for at a first start, ZORPEL starts as
// the set-up's start-zorpel.sh would: in the DOOM directory, with its drive
// letters. False when the set-up did not finish (its messages say why).
bool start_where_set_up(const zorpel::setup::SetupOutcome& outcome) {
    if (outcome.status != 0 || outcome.doom_dir.empty()) {
        std::cerr << "zorpel: the set-up did not finish, so ZORPEL is not started. Run\n"
                     "zorpel --setup again, or start zorpel in a DOOM directory.\n";
        return false;
    }
    std::cout << "\nPress Enter to start ZORPEL in " << outcome.doom_dir.string() << ": "
              << std::flush;
    std::string line;
    if (!std::getline(std::cin, line)) std::cout << '\n';
    if (::setenv(zorpel::dos::kDrivesVariable, outcome.drives.c_str(), 1) != 0 ||
        ::chdir(outcome.doom_dir.c_str()) != 0) {
        std::cerr << "zorpel: cannot change to " << outcome.doom_dir.string()
                  << "; run its start-zorpel.sh\n";
        return false;
    }
    return true;
}

// Ctrl+C ends the game, never the wrapper: a press while the wrapper goes
// from the game back to ZORPEL would otherwise end the whole loop. Every
// program the interpreter starts gets the default action back.
void keep_wrapper_through_interrupts() {
    std::signal(SIGINT, SIG_IGN);
}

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
    const bool again = argc == 2 && std::string(argv[1]) == "--again";
    if (argc >= 2 && !again) {
        std::cerr << "zorpel: unknown option " << dos::shown_safely(argv[1])
                  << " (see zorpel --help)\n";
        return 2;
    }
    // --again: the wrapper's twin, whose zorpel-shell starts the last launch.
    std::filesystem::path wrapper = own_dir / (again ? "ZAGAIN.BAT" : "ZORPEL.BAT");
    if (error || !std::filesystem::is_regular_file(wrapper)) {
        std::cerr << "zorpel: cannot find the wrapper batch " << dos::shown_safely(wrapper.string())
                  << "\n";
        return 1;
    }
    std::filesystem::path here = std::filesystem::current_path(error);
    if (!error && setup::nothing_set_up(here)) {
        if (auto outcome = setup::offer_setup(here, {std::cin, std::cout, std::cerr}, own_dir);
            outcome && !start_where_set_up(*outcome))
            return outcome->status != 0 ? outcome->status : 1;
    }
    if (auto drives = dos::DriveTable::check_environment(); !drives)
        std::cerr << "zorpel: " << drives.message() << "\n";
    dos::DosState state = dos::DosState::from_environment();
    keep_wrapper_through_interrupts();
    command::Interpreter interpreter(state);
    int code = interpreter.run_batch(wrapper.string());
    if (auto handed = state.hand_back(); !handed)
        std::cerr << "zorpel: " << handed.message() << "\n";
    return code;
}
