/*
 * Turns error codes into user-facing text, with the failure's detail appended when there is one.
 */
#include "zorpel/dos/result.h"

namespace zorpel::dos {

// The views point at string literals, so they stay valid for the whole run. A value outside the
// listed ones falls out of the switch to the last return.
std::string_view describe(DosError error) {
    switch (error) {
        case DosError::InvalidDrive: return "Invalid drive";
        case DosError::PathNotFound: return "Path not found";
        case DosError::FileNotFound: return "File not found";
        case DosError::NotADirectory: return "Not a directory";
        case DosError::IsADirectory: return "Is a directory";
        case DosError::InvalidName: return "Invalid file name";
        case DosError::AccessDenied: return "Access denied";
        case DosError::FileExists: return "File exists";
        case DosError::DiskFull: return "Insufficient disk space";
        case DosError::DeviceError: return "Device error";
        case DosError::NotExecutable: return "Cannot run program";
        case DosError::IoError: return "Input/output error";
    }
    return "Unknown error";
}

// PathNotFound with detail "C:\X" gives "Path not found: C:\X"; an empty detail leaves out the
// colon.
std::string failure_message(const Failure& failure) {
    std::string text(describe(failure.error));
    if (!failure.detail.empty()) {
        text += ": ";
        text += failure.detail;
    }
    return text;
}

}  // namespace zorpel::dos
