#include "temp_files.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <set>
#include <string>

#include "zorpel/dos/names.h"
#include "zorpel/dos/temporary.h"

namespace zorpel::archive {
namespace {

constexpr std::array kWriteSignals = {SIGXFSZ, SIGPIPE};

extern "C" void on_write_signal(int) {}

std::string prefix_of(std::string_view tool) {
    return std::string(dos::kTemporaryPrefix) + std::string(tool) + "-";
}

// Once per directory and process: a run that extracts many members reads
// the directory for it once.
void sweep_temporary_files(const std::filesystem::path& directory, std::string_view tool) {
    static std::set<std::string> swept;
    if (swept.insert(directory.native()).second) dos::sweep_stale_files(directory, prefix_of(tool));
}

}  // namespace

int create_temporary_file(const std::filesystem::path& directory, std::string_view tool,
                          mode_t mode, std::filesystem::path& path) {
    sweep_temporary_files(directory, tool);
    static unsigned counter = 0;
    const std::string stem = dos::owned_name_stem(prefix_of(tool));
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::filesystem::path candidate = directory / (stem + std::to_string(counter++));
        dos::remove_on_signal(candidate);
        const int fd = ::open(candidate.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0) {
            path = std::move(candidate);
            return fd;
        }
        const int saved = errno;
        dos::forget_on_signal(candidate);
        errno = saved;
        if (errno != EEXIST) return -1;
    }
    return -1;
}

void forget_temporary_file(const std::filesystem::path& path) {
    dos::forget_on_signal(path);
}

void remove_temporary_files_on_signals() {
    dos::remove_files_on_ending_signals();
    // A write past the file-size limit or into a closed pipe fails instead,
    // and takes the ordinary way out, which removes the file too.
    // Set and read back in one call; an ignored signal gets SIG_IGN back.
    struct sigaction action {};
    action.sa_handler = on_write_signal;
    ::sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int sig : kWriteSignals) {
        struct sigaction previous {};
        if (::sigaction(sig, &action, &previous) == 0 && previous.sa_handler == SIG_IGN)
            ::sigaction(sig, &previous, nullptr);
    }
}

}  // namespace zorpel::archive
