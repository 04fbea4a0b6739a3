/*
 * Turns the process's arguments and standard streams into a call of the archive library's
 * extractor and returns its result as the exit code.
 */
#include <unistd.h>

#include <cstdlib>
#include <iostream>

#include "zorpel/archive/tools.h"
#include "zorpel/cli/info.h"

constexpr zorpel::cli::ProgramInfo kInfo{
    "pkunzip",
    "Usage: pkunzip -v ARCHIVE\n"
    "       pkunzip [-e] [-o] ARCHIVE [MEMBER...]\n"
    "Lists the ZIP archive ARCHIVE (-v) or extracts its MEMBERs (all when none is\n"
    "named) into the current directory. ARCHIVE is a DOS path; without an\n"
    "extension it gets .ZIP.\n"
    "  -v   verbose listing: sizes, methods, dates, CRCs and the comment\n"
    "  -e   extract (the default)\n"
    "  -o   overwrite files that exist (without it they are left and reported)\n"
    "  --help, /?   show this text      --version   show the version\n",
    true};

int main(int argc, char** argv) {
    // A request for help or version ends here with its own exit code, before any archive work is
    // set up.
    if (auto answered = zorpel::cli::answer_information_request(argc, argv, kInfo))
        return *answered;
    zorpel::archive::prepare_tool_process();
    // Skips the program name: "pkunzip -v LEVELS" passes on "-v" and "LEVELS".
    const std::vector<std::string> args(argv + 1, argv + argc);
    return zorpel::archive::run_pkunzip(args, {std::cin, std::cout, std::cerr, ::isatty(0) == 1});
}
