// The first start of zorpel in a directory where nothing is set up: the
// player is told so on the terminal, before the full screen, and offered the
// set-up that fixes it.
#include <unistd.h>

#include <cstdlib>
#include <istream>
#include <ostream>

#include "rules/config_record.h"
#include "zorpel/dos/names.h"
#include "zorpel/dos/state.h"
#include "zorpel/setup/setup.h"

namespace zorpel::setup {
namespace fs = std::filesystem;

namespace {

// Enter is yes; nullopt at the end of the input.
std::optional<bool> ask_yes_by_default(Streams s, const std::string& question) {
    for (;;) {
        s.out << question << " [Y/n]: " << std::flush;
        std::string line;
        if (!std::getline(s.in, line)) {
            s.out << '\n';
            return std::nullopt;
        }
        if (::isatty(STDIN_FILENO) != 1) s.out << line << '\n';  // answers from a file show
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const std::string answer = dos::trim_blanks(line);
        if (answer.empty() || dos::iequals_ascii(answer, "y") || dos::iequals_ascii(answer, "yes"))
            return true;
        if (dos::iequals_ascii(answer, "n") || dos::iequals_ascii(answer, "no")) return false;
        s.out << "   Please answer y or n.\n";
    }
}

}  // namespace

bool nothing_set_up(const fs::path& dir) {
    const char* drives = std::getenv(dos::kDrivesVariable);
    if (drives != nullptr && *drives != '\0') return false;
    if (config::find_config_file(dir)) return false;
    return !dos::find_host_ignoring_case(dir, "DOOM.EXE") &&
           !dos::find_host_ignoring_case(dir, "DOOM2.EXE");
}

std::optional<SetupOutcome> offer_setup(const fs::path& dir, Streams s,
                                        const fs::path& program_dir) {
    s.out << "ZORPEL finds nothing set up in " << dir.string()
          << ":\n"
             "no zorpel3.cfg, no DOOM.EXE or DOOM2.EXE, and ZORPEL_DRIVES is not set.\n"
             "zorpel --setup makes a DOOM directory for a DOOM engine installed on this\n"
             "machine, and ZORPEL then starts there.\n";
    const std::optional<bool> yes = ask_yes_by_default(s, "Run the set-up now?");
    if (!yes || !*yes) {
        s.out << "Starting ZORPEL here as it is; zorpel --setup can be run at any time.\n";
        return std::nullopt;
    }
    s.out << '\n';
    return perform_setup({}, s, program_dir);
}

}  // namespace zorpel::setup
