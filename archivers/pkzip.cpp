#include <malloc.h>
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
    // With TZ unset, every local-time conversion (one per member inside
    // libzip) stats /etc/localtime again; naming the zone once avoids that.
    ::setenv("TZ", ":/etc/localtime", 0);
    // zlib allocates and frees its stream state (a few hundred KB for
    // deflate) once per member; with the default thresholds the heap is
    // given back to the system after every member and faulted in again for
    // the next. Keeping it makes a hundred small members cost what one does.
    ::mallopt(M_TRIM_THRESHOLD, 64 << 20);
    ::mallopt(M_MMAP_THRESHOLD, 16 << 20);
    std::ios::sync_with_stdio(false);
    const std::vector<std::string> args(argv + 1, argv + argc);
    return zorpel::archive::run_pkzip(args, {std::cin, std::cout, std::cerr, ::isatty(0) == 1});
}
