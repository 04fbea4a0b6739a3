#pragma once
// The drive table: DOS drive letters mapped to host directories, each drive
// with its own current directory, like a mount table.
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "zorpel/dos/result.h"

namespace zorpel::dos {

struct Drive {
    std::filesystem::path host_root;  // absolute, lexically normal, no trailing '/' (except "/")
    // The current directory as DOS text when it was set, "\" or "\WADS\NEW".
    // Aliases in it can renumber when siblings come and go, so DosState
    // reports and resolves the current directory from current_host when that
    // is known, and falls back to this text only when it is not.
    std::string current_dir = "\\";
    // The current directory's host path below host_root, spelled as the host
    // spells it ("Doom Wads/New"); nullopt at the root or when unknown.
    std::optional<std::filesystem::path> current_host{};
    bool operator==(const Drive&) const = default;
};

class DriveTable {
  public:
    // An empty table; every letter is a drive that does not exist.
    DriveTable() = default;

    // C: = host root "/": the table used when nothing is configured.
    static DriveTable host_default();

    // Parses a ZORPEL_DRIVES value: "C=/srv/dos/c;D=/srv/games". Letters are
    // case-insensitive; "C:=/x" is accepted too; empty items are skipped; a
    // relative host directory or a bad letter is InvalidName.
    static Result<DriveTable> parse(std::string_view text);

    // ZORPEL_DRIVES from the process environment, else host_default(). A
    // value that does not parse falls back to host_default() too;
    // check_environment() says why, for the binaries to print.
    static DriveTable from_environment();
    static Status check_environment();

    // Maps (or remaps) a letter; the drive's current directory becomes "\".
    void mount(char letter, std::filesystem::path host_root);
    void unmount(char letter);

    bool has(char letter) const;
    const Drive* find(char letter) const;  // nullptr: no such drive
    Drive* find(char letter);

    // Mapped letters, upper case, in alphabetical order.
    std::vector<char> letters() const;

    // Round trip with parse(): "C=/srv/dos/c;D=/srv/games".
    std::string to_mapping_text() const;

    // The drive whose root holds host_path (the deepest root wins), with the
    // host path's part below that root; nullopt-like '\0' when none does.
    char drive_for_host(const std::filesystem::path& host_path,
                        std::filesystem::path* below_root = nullptr) const;

    bool operator==(const DriveTable&) const = default;

  private:
    std::map<char, Drive> drives_;
};

// 'c' -> 'C'; anything that is not a letter -> '\0'.
char normalise_drive_letter(char letter);

}  // namespace zorpel::dos
