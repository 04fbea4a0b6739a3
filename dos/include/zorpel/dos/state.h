#pragma once
// The DOS state of a process: drive table, current drive and the current
// directory of each drive, and the one canonicaliser every DOS path goes
// through. The state is plain data owned by whoever runs DOS work (the
// program, the interpreter, an archiver); it never touches the process's own
// working directory. It travels to child processes in ZORPEL_DOS_STATE and
// back from our own programs through the file named by ZORPEL_DOS_STATE_FILE
// (see docs/dos.md).
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "zorpel/dos/drives.h"
#include "zorpel/dos/result.h"

namespace zorpel::dos {

class NameCache;

enum class Device { None, Nul, Console, Printer };

enum class Lookup {
    Existing,   // every component must exist (open, delete, change directory)
    Creatable,  // the parent must exist; the last component may be missing (create, mkdir)
};

struct ResolvedPath {
    char drive = '\0';
    // Canonical DOS path with DOS names: "C:\WADS\LONGNA~1.ZIP". For a new
    // last component, the spelling given, upper-cased ("C:\WADS\TEMP.TXT").
    std::string dos_path;
    // The host file. For a new last component, with the spelling given
    // ("/srv/wads/temp.txt"). Empty for devices.
    std::filesystem::path host_path;
    Device device = Device::None;
    bool exists = false;
    bool is_directory = false;
};

// Environment variables of the hand-over between processes.
inline constexpr const char* kStateVariable = "ZORPEL_DOS_STATE";
inline constexpr const char* kStateFileVariable = "ZORPEL_DOS_STATE_FILE";
inline constexpr const char* kDrivesVariable = "ZORPEL_DRIVES";

class DosState {
  public:
    // Takes the table; the current drive is C: if mapped, else the first
    // mapped letter, else none (every path is then InvalidDrive).
    explicit DosState(DriveTable drives = DriveTable::host_default());
    ~DosState();
    DosState(const DosState&);
    DosState& operator=(const DosState&);
    DosState(DosState&&) noexcept;
    DosState& operator=(DosState&&) noexcept;

    // What a process starts with: ZORPEL_DOS_STATE when set and valid (handed
    // over by the parent), else ZORPEL_DRIVES (or C: = "/") with the current
    // drive and directory taken from the host working directory when a drive
    // holds it.
    static DosState from_environment();

    const DriveTable& drives() const { return drives_; }
    DriveTable& drives() { return drives_; }

    char current_drive() const { return current_drive_; }
    Status set_current_drive(char letter);  // InvalidDrive when unmapped

    // "C:\WADS": the full path of the current drive's current directory.
    std::string current_directory() const;
    // "D:\GAMES": the full path of another drive's current directory.
    Result<std::string> current_directory(char letter) const;
    // Host directory of the current drive's current directory.
    Result<std::filesystem::path> current_host_directory() const;

    // Changes the current directory of the drive the path names (the current
    // drive when it names none); the current drive does not change.
    // Errors: InvalidDrive, PathNotFound, NotADirectory.
    Status change_directory(std::string_view dos_path);

    // The canonicaliser. Accepts "X:", "\", "/" (also a separator), ".", "..",
    // relative and absolute DOS paths; devices (NUL, CON, PRN, LPT1, with any
    // extension, in any directory, with or without ':') come first; every
    // component is looked up ignoring case, by DOS name (8.3 or alias) and by
    // host name. Errors: InvalidDrive, PathNotFound, FileNotFound,
    // NotADirectory (a file used as a directory), InvalidName.
    Result<ResolvedPath> resolve(std::string_view dos_path, Lookup lookup = Lookup::Existing) const;

    // The DOS path of a host path, when some drive holds it ("/srv/games/doom"
    // -> "C:\SRV\GAMES\DOOM"); components get their DOS names. InvalidDrive
    // when no drive holds it, FileNotFound when it does not exist.
    Result<std::string> dos_path_for_host(const std::filesystem::path& host_path) const;

    // Forget cached directory listings (after another process may have
    // changed the disk). Writes through the DOS layer invalidate on their own.
    void forget_cached_names() const;
    NameCache& names() const;

    // One line of text for ZORPEL_DOS_STATE and state files; round trips.
    std::string serialise() const;
    static Result<DosState> deserialise(std::string_view text);

    // Hands the state back to the interpreter that started this process:
    // writes it to the file named by ZORPEL_DOS_STATE_FILE when that is set
    // (does nothing otherwise), and sets ZORPEL_DOS_STATE in this process's
    // environment for a program exec'd in its place.
    Status hand_back() const;

    bool operator==(const DosState& other) const;

  private:
    // The current directory of a drive as DOS text, with the present DOS
    // names of its host directory when that is known and still there.
    std::string current_dir_text(const Drive& drive) const;
    // Makes a resolved directory the current directory of its drive.
    void set_current(const ResolvedPath& directory);

    DriveTable drives_;
    char current_drive_ = '\0';
    mutable std::unique_ptr<NameCache>
        names_;  // made on first use; a moved-from state gets a new one
};

// Splits "C:\A\B" style text: drive letter ('\0' if none) and the rest.
std::pair<char, std::string_view> split_drive(std::string_view dos_path);

}  // namespace zorpel::dos
