// zorpel-shell: the ZORPEL program. Normally started by the wrapper batch
// ZORPEL.BAT (through `zorpel`), which runs the hand-off batch _zorpel_.bat
// the program leaves behind; started alone it works the same, and the
// hand-off batch simply stays in the directory it was written to.

#include <malloc.h>
#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <memory>
#include <string_view>

#include "app/program_forms.h"
#include "launcher/recent.h"
#include "rules/launch_plan.h"
#include "ui/config_loader.h"
#include "ui/dos_file_system.h"
#include "ui/form_names.h"
#include "ui/program.h"
#include "zorpel/dos/display.h"
#include "zorpel/dos/hand_off_lock.h"
#include "zorpel/dos/state.h"
#include "zorpel/dos/temporary.h"
#include "zorpel/forms/application.h"
#include "zorpel/forms/form.h"
#include "zorpel/terminal/curses_driver.h"

namespace {

// A drive table handed over by the interpreter was checked by whoever set it
// up; only a table read from ZORPEL_DRIVES by this process is reported.
void report_bad_drive_table() {
    if (const char* handed = std::getenv(zorpel::dos::kStateVariable); handed && *handed) return;
    if (auto drives = zorpel::dos::DriveTable::check_environment(); !drives)
        std::fprintf(stderr, "zorpel-shell: %s\n", drives.message().c_str());
}

// `zorpel-shell --hand-off-held`, for the wrapper batch: exit code 1 when a
// game started by a ZORPEL holds the hand-off batch of the current directory
// (the wrapper then neither deletes nor runs it: it belongs to the wrapper
// that started that game), 0 otherwise. Nothing is shown.
bool asks_whether_hand_off_held(int argc, char** argv) {
    return argc == 2 && std::string_view(argv[1]) == "--hand-off-held";
}

// `zorpel-shell --again`, from `zorpel --again` through the wrapper: after
// the start-up the last launch is put back and launched at once.
bool asks_to_launch_again(int argc, char** argv) {
    return argc == 2 && std::string_view(argv[1]) == "--again";
}

// Ctrl+C in the terminal does nothing here: it is how a game is ended, and
// a second press, or one a moment early, must not end the program with the
// player's choices. Caught rather than ignored, so that the game and every
// command get the default action back when they start. Set again after the
// terminal driver armed its own handlers.
extern "C" void on_interrupt(int) {}

void ignore_interrupts() {
    struct sigaction action {};
    action.sa_handler = on_interrupt;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
}

}  // namespace

int main(int argc, char** argv) {
    using namespace zorpel;
    if (asks_whether_hand_off_held(argc, argv))
        return dos::hand_off_held(dos::DosState::from_environment(), launcher::kHandoffBatchName)
                   ? 1
                   : 0;
    report_bad_drive_table();
    // Before the terminal driver arms its own handlers, which then end in
    // this one: the state files of the programs it runs go on any signal.
    dos::remove_files_on_ending_signals();
    ignore_interrupts();
    dos::DosState dos = dos::DosState::from_environment();
    // One heap: the read-ahead thread would otherwise get an arena of its own,
    // and keep its pages, for one directory listing.
    mallopt(M_ARENA_MAX, 1);
    // Large blocks (a big directory's listing) go back to the system when
    // freed: with the threshold left to rise on its own, a listing read again
    // came from the heap beside the old one's free space, and the peak grew.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    config::read_ahead_wad_directory(dos);
    try {
        terminal::CursesDriver driver;
        ignore_interrupts();
        terminal::SteadyClock clock;
        forms::Application app(driver, clock);
        app.set_file_system(std::make_shared<ui::DosFileSystemView>(dos));
        ui::Program program(app, dos);
        std::error_code no_link;
        program.program_directory =
            std::filesystem::read_symlink("/proc/self/exe", no_link).parent_path();
        // Before the game is exec'd in the program's place.
        program.restore_terminal = [&driver] { driver.restore_terminal(); };
        app::register_program_forms(program);
        // Touching the main window loads it: its Load handler is the start-up.
        app.form(ui::kMainForm).show();
        if (asks_to_launch_again(argc, argv)) launcher::launch_again(program);
        app.run();
    } catch (const std::exception& e) {
        // The driver's destructor has given the terminal back by now.
        std::fprintf(stderr, "zorpel-shell: %s\n", zorpel::dos::shown_safely(e.what()).c_str());
        return 1;
    }
    return 0;
}
