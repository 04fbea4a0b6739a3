/*
 * Answers help and version requests first, and only otherwise prepares the process and passes the
 * arguments after the program name to run_pkzip together with the standard streams, whose result
 * becomes the exit status.
 */
#include <unistd.h>

#include <cstdlib>
#include <iostream>

#include "zorpel/archive/tools.h"
#include "zorpel/cli/info.h"

constexpr zorpel::cli::ProgramInfo kInfo{
    "pkzip",
    "Usage: pkzip [-z] [-m] ARCHIVE [FILE...]\n"
    "Adds FILEs to the ZIP archive ARCHIVE (made when missing), replacing members\n"
    "of the same name. ARCHIVE and FILEs are DOS paths (C:\\WADS\\LEVELS.ZIP);\n"
    "an ARCHIVE without an extension gets .ZIP.\n"
    "  -z   set the archive comment from standard input\n"
    "  -m   move: delete each FILE once it is in the archive\n"
    "  --help, /?   show this text      --version   show the version\n",
    true};

int main(int argc, char** argv) {
    if (auto answered = zorpel::cli::answer_information_request(argc, argv, kInfo))
        return *answered;
    zorpel::archive::prepare_tool_process();
    const std::vector<std::string> args(argv + 1, argv + argc);
    // The last value tells whether standard input is a terminal, which is where -z takes the
    // comment from.
    return zorpel::archive::run_pkzip(args, {std::cin, std::cout, std::cerr, ::isatty(0) == 1});
}
