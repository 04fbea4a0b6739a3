/*
 * Recognises DOS device names, prints text through a host command and rings the bell; the
 * functions share no state. Printing spools the whole text to a temporary file, which becomes the
 * command's standard input, and blocks until the command ends.
 */
#include "zorpel/dos/devices.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "zorpel/dos/exec.h"
#include "zorpel/dos/names.h"
#include "zorpel/dos/process.h"

namespace zorpel::dos {

Device device_for_name(std::string_view last_component) {
    // Cut at the first '.' or ':', so "lpt1.txt" and "LPT1:" both leave "LPT1"; with neither, the
    // whole name stays.
    std::string_view base = last_component.substr(0, last_component.find_first_of(".:"));
    std::string name = to_upper_ascii(base);
    if (name == "NUL") return Device::Nul;
    if (name == "CON") return Device::Console;
    if (name == "PRN" || name == "LPT1" || name == "LPT2" || name == "LPT3") return Device::Printer;
    return Device::None;
}

Status print_text(std::string_view text, const std::vector<std::string>& command) {
    if (command.empty()) return Failure{DosError::DeviceError, "no print command"};
    std::filesystem::path program = command[0].find('/') != std::string::npos
                                        ? std::filesystem::path(command[0])
                                        : find_on_host_path(command[0]);
    if (program.empty())
        return Failure{DosError::DeviceError,
                       "cannot print: the print command " + command[0] + " is not installed"};
    std::FILE* spool = std::tmpfile();
    if (spool == nullptr) return Failure{DosError::DeviceError, "cannot print: no temporary file"};
    // The child reads the descriptor, not this FILE's buffer, hence the flush; it shares the file
    // offset too, so without the seek it would start at the end and read nothing.
    bool written = std::fwrite(text.data(), 1, text.size(), spool) == text.size() &&
                   std::fflush(spool) == 0 && std::fseek(spool, 0, SEEK_SET) == 0;
    if (!written) {
        std::fclose(spool);
        return Failure{DosError::DeviceError, "cannot print: spooling failed"};
    }
    SpawnOptions options;
    options.stdin_fd = fileno(spool);
    auto code = run_process(program, command, options);
    std::fclose(spool);
    if (!code) return Failure{DosError::DeviceError, "cannot print: " + code.message()};
    // A command ended by a signal lands here too: SIGTERM (15) gives 128 + 15 = 143.
    if (*code != 0)
        return Failure{DosError::DeviceError, "printing failed: " + command[0] +
                                                  " ended with code " + std::to_string(*code)};
    return {};
}

void ring_bell() {
    // Opening /dev/tty reaches the terminal even when standard error is redirected; it fails when
    // the process has no controlling terminal.
    int fd = ::open("/dev/tty", O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (fd >= 0) {
        ssize_t ignored = ::write(fd, "\a", 1);
        (void)ignored;
        ::close(fd);
        return;
    }
    ssize_t ignored = ::write(STDERR_FILENO, "\a", 1);
    (void)ignored;
}

}  // namespace zorpel::dos
