#pragma once
// A thin owner of a libzip handle. Destroying it discards every change;
// only commit() writes, and libzip writes the new archive to a temporary file
// beside the old one and renames it into place when it is complete, so a
// failed commit leaves the old archive as it was.

#include <zip.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "zorpel/archive/result.h"

namespace zorpel::archive {

enum class OpenMode {
    Read,           // read only; the file must exist
    Update,         // read and change; the file must exist
    UpdateOrCreate  // read and change; a missing file is created on commit
};

class ZipArchive {
  public:
    static Outcome<ZipArchive> open(const std::filesystem::path& path, OpenMode mode);

    ZipArchive(ZipArchive&& other) noexcept;
    ZipArchive& operator=(ZipArchive&& other) noexcept;
    ZipArchive(const ZipArchive&) = delete;
    ZipArchive& operator=(const ZipArchive&) = delete;
    ~ZipArchive();

    // Writes all changes. On failure nothing changed on disk and the handle
    // stays open (and is discarded by the destructor).
    Status commit();

    zip_t* handle() const { return handle_; }
    const std::filesystem::path& path() const { return path_; }

    // The archive comment as stored (code page 437 bytes), empty when none.
    std::string comment() const;
    Status set_comment(std::string_view comment);

    // The last libzip error of this archive, as text.
    std::string last_error() const;

  private:
    ZipArchive(zip_t* handle, std::filesystem::path path)
        : handle_(handle), path_(std::move(path)) {}

    zip_t* handle_ = nullptr;
    std::filesystem::path path_;
};

// Text of a libzip error code (with errno where libzip gives one).
std::string zip_error_text(int zip_error_code, int system_error_code = 0);

// DOS date and time fields of a host time stamp, in local time, and back.
struct DosTimestamp {
    std::uint16_t time = 0;
    std::uint16_t date = 0;
};
DosTimestamp to_dos_timestamp(std::time_t when);

}  // namespace zorpel::archive
