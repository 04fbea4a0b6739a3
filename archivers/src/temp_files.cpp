/*
 * Creates temporary files under unique names and removes them if a signal ends the process. The
 * creating function and the signal handler share a fixed table of paths: a name is entered before
 * its file is created and cleared by forget_temporary_file(). The handlers do nothing until
 * remove_temporary_files_on_signals() has installed them.
 */
#include "temp_files.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>
#include <string>

#include "zorpel/dos/names.h"

namespace zorpel::archive {
namespace {

// A few slots are plenty: each tool writes one temporary file at a time.
// A slot is filled before it is marked used, so a handler only reads
// finished paths.
struct Slot {
    std::atomic<bool> used{false};
    // A fixed buffer lets the handler use the path without allocating, which is not allowed in a
    // signal handler.
    char path[PATH_MAX] = {};
};
std::array<Slot, 8> g_slots;

constexpr std::array kEndingSignals = {SIGTERM, SIGHUP, SIGINT, SIGQUIT};
constexpr std::array kWriteSignals = {SIGXFSZ, SIGPIPE};

// Restoring the default action and raising the signal again lets the parent see a death by that
// signal. The signal is blocked while its handler runs, so the raised one takes effect on return.
extern "C" void on_ending_signal(int sig) {
    for (Slot& slot : g_slots)
        if (slot.used.load()) ::unlink(slot.path);
    struct sigaction dfl {};
    dfl.sa_handler = SIG_DFL;
    ::sigemptyset(&dfl.sa_mask);
    ::sigaction(sig, &dfl, nullptr);
    ::raise(sig);
}

extern "C" void on_write_signal(int) {}

void remember(const std::filesystem::path& path) {
    const std::string& text = path.native();
    if (text.size() >= PATH_MAX) return;
    for (Slot& slot : g_slots) {
        if (slot.used.load()) continue;
        // The extra byte is the terminating zero, which unlink() and the comparison in
        // forget_temporary_file() depend on.
        std::memcpy(slot.path, text.c_str(), text.size() + 1);
        slot.used.store(true);
        return;
    }
}

}  // namespace

int create_temporary_file(const std::filesystem::path& directory, std::string_view tool,
                          mode_t mode, std::filesystem::path& path) {
    static unsigned counter = 0;
    const std::string stem = std::string(dos::kTemporaryPrefix) + std::string(tool) + "-" +
                             std::to_string(::getpid()) + "-";
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::filesystem::path candidate = directory / (stem + std::to_string(counter++));
        // Known before it exists, so that no signal finds it there unknown.
        remember(candidate);
        // O_EXCL makes the call fail with EEXIST if the name is taken, and the next number is
        // tried.
        const int fd = ::open(candidate.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0) {
            path = std::move(candidate);
            return fd;
        }
        const int saved = errno;
        forget_temporary_file(candidate);
        errno = saved;
        if (errno != EEXIST) return -1;
    }
    return -1;
}

// Compares the whole path text, so pass the path exactly as create_temporary_file() set it; an
// unknown path changes nothing.
void forget_temporary_file(const std::filesystem::path& path) {
    for (Slot& slot : g_slots)
        if (slot.used.load() && path.native() == slot.path) slot.used.store(false);
}

void remove_temporary_files_on_signals() {
    static bool armed = false;
    if (armed) return;
    armed = true;
    auto install = [](int sig, void (*handler)(int)) {
        struct sigaction current {};
        ::sigaction(sig, nullptr, &current);
        if (current.sa_handler == SIG_IGN) return;
        struct sigaction action {};
        action.sa_handler = handler;
        ::sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        ::sigaction(sig, &action, nullptr);
    };
    for (const int sig : kEndingSignals) install(sig, on_ending_signal);
    for (const int sig : kWriteSignals) install(sig, on_write_signal);
}

}  // namespace zorpel::archive
