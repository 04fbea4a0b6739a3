// zorpel-shell: the ZORPEL program. Normally started by the wrapper batch
// ZORPEL.BAT (through `zorpel`), which runs the hand-off batch _zorpel_.bat
// the program leaves behind; started alone it works the same, and the
// hand-off batch simply stays in the directory it was written to.

#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>

#include "app/program_forms.h"
#include "ui/config_loader.h"
#include "ui/dos_file_system.h"
#include "ui/form_names.h"
#include "ui/program.h"
#include "zorpel/dos/state.h"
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

}  // namespace

int main() {
    using namespace zorpel;
    report_bad_drive_table();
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
        terminal::SteadyClock clock;
        forms::Application app(driver, clock);
        app.set_file_system(std::make_shared<ui::DosFileSystemView>(dos));
        ui::Program program(app, dos);
        // Before the game is exec'd in the program's place.
        program.restore_terminal = [&driver] { driver.restore_terminal(); };
        app::register_program_forms(program);
        // Touching the main window loads it: its Load handler is the start-up.
        app.form(ui::kMainForm).show();
        app.run();
    } catch (const std::exception& e) {
        // The driver's destructor has given the terminal back by now.
        std::fprintf(stderr, "zorpel-shell: %s\n", e.what());
        return 1;
    }
    return 0;
}
