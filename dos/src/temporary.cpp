#include "zorpel/dos/temporary.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cstring>
#include <fstream>
#include <optional>
#include <vector>

namespace zorpel::dos {
namespace {

// A few slots are plenty: a process has one or two temporary files at a
// time. A slot is filled before it is marked used, so a handler only reads
// finished paths.
struct Slot {
    std::atomic<bool> used{false};
    char path[PATH_MAX] = {};
};
std::array<Slot, 8> g_slots;
std::array<struct sigaction, NSIG> g_previous{};

// Every signal whose default action ends the process, as the terminal
// driver lists them, with SIGPIPE and SIGXFSZ; the real-time signals are
// added when the handlers are armed.
constexpr std::array kEndingSignals = {SIGSEGV,   SIGABRT, SIGBUS,  SIGFPE,  SIGILL,  SIGTERM,
                                       SIGINT,    SIGHUP,  SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM,
                                       SIGVTALRM, SIGPROF, SIGXCPU, SIGTRAP, SIGSYS,  SIGPWR,
                                       SIGSTKFLT, SIGIO,   SIGPIPE, SIGXFSZ};

extern "C" void on_ending_signal(int sig) {
    const struct sigaction& previous = g_previous[static_cast<std::size_t>(sig)];
    // Ignored before the handlers were armed: being put back, and ignored.
    if (previous.sa_handler == SIG_IGN) return;
    for (Slot& slot : g_slots)
        if (slot.used.load()) ::unlink(slot.path);
    ::sigaction(sig, &previous, nullptr);
    // Delivered again once this handler returns, now with the earlier action.
    ::raise(sig);
}

// A process's start time in clock ticks after boot (field 22 of
// /proc/PID/stat); nullopt when it cannot be read.
std::optional<unsigned long long> start_ticks(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string text;
    if (!std::getline(in, text)) return std::nullopt;
    // The command name in parentheses may hold blanks and parentheses.
    const std::size_t close = text.rfind(')');
    if (close == std::string::npos) return std::nullopt;
    std::size_t at = close + 1;
    for (int field = 3; field <= 22; ++field) {
        at = text.find_first_not_of(' ', at);
        if (at == std::string::npos) return std::nullopt;
        const std::size_t end = std::min(text.find(' ', at), text.size());
        if (field == 22) {
            unsigned long long ticks = 0;
            const auto [ptr, error] = std::from_chars(text.data() + at, text.data() + end, ticks);
            if (error != std::errc() || ptr != text.data() + end) return std::nullopt;
            return ticks;
        }
        at = end;
    }
    return std::nullopt;
}

// Reads a decimal number followed by '-' from the front of `text`.
std::optional<unsigned long long> take_number(std::string_view& text) {
    unsigned long long value = 0;
    const auto [ptr, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || ptr == text.data() || ptr == text.data() + text.size() ||
        *ptr != '-')
        return std::nullopt;
    text.remove_prefix(static_cast<std::size_t>(ptr - text.data()) + 1);
    return value;
}

// The file of process `pid` started at `ticks` (0: not known) can no longer
// be written by it. A process of another user still runs (EPERM).
bool maker_gone(pid_t pid, unsigned long long ticks) {
    if (::kill(pid, 0) != 0) return errno == ESRCH;
    if (ticks == 0) return false;
    const std::optional<unsigned long long> now = start_ticks(pid);
    return now && *now != ticks;
}

}  // namespace

std::string owned_name_stem(std::string_view prefix) {
    static const unsigned long long ticks = start_ticks(::getpid()).value_or(0);
    return std::string(prefix) + std::to_string(::getpid()) + "-" + std::to_string(ticks) + "-";
}

void sweep_stale_files(const std::filesystem::path& directory, std::string_view prefix) {
    DIR* dir = ::opendir(directory.c_str());
    if (dir == nullptr) return;
    const uid_t me = ::geteuid();
    std::vector<std::string> stale;
    while (const dirent* entry = ::readdir(dir)) {
        std::string_view rest = entry->d_name;
        if (!rest.starts_with(prefix)) continue;
        rest.remove_prefix(prefix.size());
        const std::optional<unsigned long long> pid = take_number(rest);
        const std::optional<unsigned long long> ticks = pid ? take_number(rest) : std::nullopt;
        if (!ticks || *pid == 0 || *pid > static_cast<unsigned long long>(INT_MAX)) continue;
        struct stat info {};
        if (::fstatat(::dirfd(dir), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISREG(info.st_mode) || info.st_uid != me)
            continue;
        if (maker_gone(static_cast<pid_t>(*pid), *ticks)) stale.emplace_back(entry->d_name);
    }
    for (const std::string& name : stale) ::unlinkat(::dirfd(dir), name.c_str(), 0);
    ::closedir(dir);
}

void remove_files_on_ending_signals() {
    static bool armed = false;
    if (armed) return;
    armed = true;
    std::vector<int> signals(kEndingSignals.begin(), kEndingSignals.end());
    for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) signals.push_back(sig);
    struct sigaction action {};
    action.sa_handler = on_ending_signal;
    ::sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    // One call a signal sets the handler and takes the earlier action; the
    // rare ignored signal gets its SIG_IGN back at once (one arriving in
    // between finds the handler, which leaves it ignored).
    for (const int sig : signals) {
        struct sigaction& previous = g_previous[static_cast<std::size_t>(sig)];
        if (::sigaction(sig, &action, &previous) != 0) continue;
        if (previous.sa_handler == SIG_IGN) ::sigaction(sig, &previous, nullptr);
    }
}

void remove_on_signal(const std::filesystem::path& path) {
    const std::string& text = path.native();
    if (text.size() >= PATH_MAX) return;
    for (Slot& slot : g_slots) {
        if (slot.used.load()) continue;
        std::memcpy(slot.path, text.c_str(), text.size() + 1);
        slot.used.store(true);
        return;
    }
}

void forget_on_signal(const std::filesystem::path& path) {
    for (Slot& slot : g_slots)
        if (slot.used.load() && path.native() == slot.path) slot.used.store(false);
}

}  // namespace zorpel::dos
