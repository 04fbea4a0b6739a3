// Opening the files and devices a line redirects to.
#include <fcntl.h>

#include "interpreter_impl.h"
#include "zorpel/dos/display.h"
#include "zorpel/dos/names.h"

namespace zorpel::command {

using dos::DosError;

// Returns true with `fd` filled, or with `fd` left as it was when the name is the console, so a
// caller must not take true to mean a descriptor was opened. On false the message is already shown
// and `exit_code` is 1.
bool Interpreter::Impl::open_input(const std::string& name, FdGuard& fd) {
    auto resolved = state.resolve(name, dos::Lookup::Existing);
    // A device is never refused as a directory; only a plain name is.
    if (!resolved || (resolved->device == dos::Device::None && resolved->is_directory)) {
        say("File not found - " + dos::shown_safely(name));
        exit_code = 1;
        return false;
    }
    if (resolved->device == dos::Device::Console) return true;
    // Any device other than the console reads as /dev/null, so input ends at once.
    const char* host =
        resolved->device == dos::Device::None ? resolved->host_path.c_str() : "/dev/null";
    fd.reset(::open(host, O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0) {
        say("Access denied - " + dos::shown_safely(name));
        exit_code = 1;
        return false;
    }
    return true;
}

// Follows `open_input` in leaving `fd` alone for the console, but the file need not exist yet.
bool Interpreter::Impl::open_output(const std::string& name, bool append, FdGuard& fd) {
    auto resolved = state.resolve(name, dos::Lookup::Creatable);
    if (!resolved) {
        say(resolved.error() == DosError::InvalidDrive
                ? "Invalid drive"
                : "File creation error - " + dos::shown_safely(name));
        exit_code = 1;
        return false;
    }
    switch (resolved->device) {
        case dos::Device::Console: return true;
        case dos::Device::Nul:
            fd.reset(::open("/dev/null", O_WRONLY | O_CLOEXEC));
            return fd.get() >= 0;
        case dos::Device::Printer:
            say("Printer redirection is not supported - use the program's print command");
            exit_code = 1;
            return false;
        case dos::Device::None: break;
    }
    // Without `append`, an existing file is emptied here, before anything is written.
    int flags = O_WRONLY | O_CREAT | O_CLOEXEC | (append ? O_APPEND : O_TRUNC);
    fd.reset(::open(resolved->host_path.c_str(), flags, 0666));
    // The open may have added a file to this directory, so its names are invalidated before the
    // result is checked.
    state.names().invalidate(resolved->host_path.parent_path());
    if (fd.get() < 0) {
        say("File creation error - " + dos::shown_safely(name));
        exit_code = 1;
        return false;
    }
    return true;
}

}  // namespace zorpel::command
