/*
 * Opens ZIP archives through libzip, reads and sets the archive comment, and saves changes,
 * reporting failures as Error values whose kinds map to process exit codes. A ZipArchive owns one
 * libzip handle: open obtains it, set_comment changes it in memory, and commit writes the file and
 * gives the handle up. A handle still held at destruction is discarded, so changes without a
 * commit are lost. After a successful commit the object has no handle left, and the comment calls
 * must not be used on it.
 */
#include "zorpel/archive/zip_archive.h"

#include <algorithm>
#include <cerrno>
#include <ctime>

#include "file_source.h"
#include "read_source.h"

namespace zorpel::archive {

int exit_code(ErrorKind kind) {
    switch (kind) {
        case ErrorKind::Usage: return 1;
        case ErrorKind::NoArchive: return 2;
        case ErrorKind::NotZip: return 3;
        case ErrorKind::NoMember: return 4;
        case ErrorKind::BadMember: return 5;
        case ErrorKind::ReadFailed: return 6;
        case ErrorKind::WriteFailed: return 7;
    }
    // Reached only by a value outside the enumerators; with no default case, the compiler can warn
    // when a new kind has no exit code.
    return 1;
}

std::string zip_error_text(int zip_error_code, int system_error_code) {
    zip_error_t error;
    zip_error_init_with_code(&error, zip_error_code);
    // Initialising from a code alone takes the system part from the current errno, so a system
    // error saved by the caller has to be set explicitly.
    if (system_error_code != 0 && zip_error_system_type(&error) == ZIP_ET_SYS) {
        zip_error_fini(&error);
        zip_error_init(&error);
        zip_error_set(&error, zip_error_code, system_error_code);
    }
    // The text belongs to the error object, so it is copied before zip_error_fini releases it.
    std::string text = zip_error_strerror(&error);
    zip_error_fini(&error);
    return text;
}

namespace {

// Through our own file source, so that the new archive is written under a
// hidden temporary name that is removed should a signal end the process.
zip_t* open_for_update(const std::filesystem::path& path, int flags, int& code) {
    zip_error_t error;
    zip_error_init(&error);
    zip_t* handle = nullptr;
    if (zip_source_t* source = archive_file_source(path, &error)) {
        handle = zip_open_from_source(source, flags, &error);
        // libzip takes over the source only when the open succeeds; after a failure it is still
        // ours to free.
        if (handle == nullptr) zip_source_free(source);
    }
    code = zip_error_code_zip(&error);
    // The system half of the error travels back in errno, where open picks it up for its message.
    errno = zip_error_code_system(&error);
    zip_error_fini(&error);
    return handle;
}

}  // namespace

Outcome<ZipArchive> ZipArchive::open(const std::filesystem::path& path, OpenMode mode) {
    int flags = 0;
    switch (mode) {
        case OpenMode::Read: flags = ZIP_RDONLY; break;
        case OpenMode::Update: flags = 0; break;
        case OpenMode::UpdateOrCreate: flags = ZIP_CREATE; break;
    }
    int code = 0;
    zip_t* handle = nullptr;
    if (mode == OpenMode::Read) {
        // A failure on this first attempt is not reported: the error is dropped, handle stays null
        // and zip_open tries the path again to supply the code.
        if (zip_source_t* source = open_read_source(path)) {
            zip_error_t error;
            zip_error_init(&error);
            handle = zip_open_from_source(source, flags, &error);
            if (handle == nullptr) zip_source_free(source);
            zip_error_fini(&error);
        }
    }
    // Whatever the block source could not open gets its error from here.
    if (handle == nullptr)
        handle = mode == OpenMode::Read ? zip_open(path.c_str(), flags, &code)
                                        : open_for_update(path, flags, code);
    if (handle == nullptr) {
        const std::string name = path.filename().string();
        switch (code) {
            case ZIP_ER_NOENT: return Error{ErrorKind::NoArchive, "Archive not found: " + name};
            case ZIP_ER_NOZIP:
            case ZIP_ER_INCONS:
            case ZIP_ER_SEEK:
                return Error{ErrorKind::NotZip, name + " is not a ZIP archive or is damaged"};
            case ZIP_ER_OPEN:
            case ZIP_ER_READ:
                return Error{ErrorKind::ReadFailed,
                             "Cannot read " + name + ": " + zip_error_text(code, errno)};
            default:
                return Error{ErrorKind::NotZip,
                             "Cannot open " + name + ": " + zip_error_text(code)};
        }
    }
    return ZipArchive(handle, path);
}

// The moved-from object is left with a null handle, so its destructor discards nothing.
ZipArchive::ZipArchive(ZipArchive&& other) noexcept
    : handle_(std::exchange(other.handle_, nullptr)), path_(std::move(other.path_)) {}

ZipArchive& ZipArchive::operator=(ZipArchive&& other) noexcept {
    if (this != &other) {
        // Uncommitted changes in the archive being replaced are dropped here, not written.
        if (handle_ != nullptr) zip_discard(handle_);
        handle_ = std::exchange(other.handle_, nullptr);
        path_ = std::move(other.path_);
    }
    return *this;
}

ZipArchive::~ZipArchive() {
    if (handle_ != nullptr) zip_discard(handle_);
}

Status ZipArchive::commit() {
    // A failed zip_close leaves the handle open, so last_error can still read from it and the
    // destructor later discards it.
    if (zip_close(handle_) != 0) {
        // A source file that vanished or cannot be read fails the same commit.
        const int code = zip_error_code_zip(zip_get_error(handle_));
        if (code == ZIP_ER_READ || code == ZIP_ER_OPEN || code == ZIP_ER_NOENT ||
            code == ZIP_ER_CHANGED)
            return Error{ErrorKind::ReadFailed, "Cannot read a file to add: " + last_error()};
        return Error{ErrorKind::WriteFailed,
                     "Cannot write " + path_.filename().string() + ": " + last_error()};
    }
    // zip_close has already freed the handle; clearing it keeps the destructor from discarding it
    // a second time.
    handle_ = nullptr;
    return success();
}

std::string ZipArchive::comment() const {
    int length = 0;
    const char* text = zip_get_archive_comment(handle_, &length, ZIP_FL_ENC_RAW);
    // A missing comment and an empty one both come back as an empty string.
    if (text == nullptr || length <= 0) return {};
    return std::string(text, static_cast<std::size_t>(length));
}

Status ZipArchive::set_comment(std::string_view comment) {
    // The length must fit 16 bits: 65,535 bytes pass, while 65,536 would be cast to 0 below.
    if (comment.size() > 0xFFFF) return Error{ErrorKind::Usage, "Comment too long"};
    if (zip_set_archive_comment(handle_, comment.data(),
                                static_cast<zip_uint16_t>(comment.size())) != 0) {
        return Error{ErrorKind::Usage, "Comment not accepted: " + last_error()};
    }
    return success();
}

std::string ZipArchive::last_error() const {
    return zip_error_strerror(zip_get_error(handle_));
}

// Packs local time into two 16-bit words with two-second steps. 1995-03-17 14:35:21 gives time
// 0x746A (14, 35, 10) and date 0x1E71 (15, 3, 17), so the odd second is lost.
DosTimestamp to_dos_timestamp(std::time_t when) {
    std::tm local{};
    localtime_r(&when, &local);
    if (local.tm_year < 80) {  // DOS dates start in 1980
        // Earlier times become midnight on 1 January 1980; the day is set because a cleared tm
        // holds day 0.
        local = std::tm{};
        local.tm_year = 80;
        local.tm_mday = 1;
    }
    // The year has seven bits, so 2107 is the last; without the cap, 2108 would shift to 65,536
    // and wrap round to 1980.
    local.tm_year = std::min(local.tm_year, 80 + 127);
    DosTimestamp stamp;
    stamp.time = static_cast<std::uint16_t>((local.tm_hour << 11) | (local.tm_min << 5) |
                                            (local.tm_sec / 2));
    stamp.date = static_cast<std::uint16_t>(((local.tm_year - 80) << 9) |
                                            ((local.tm_mon + 1) << 5) | local.tm_mday);
    return stamp;
}

}  // namespace zorpel::archive
