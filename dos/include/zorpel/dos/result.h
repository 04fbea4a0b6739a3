#pragma once
// Typed results of the DOS layer: every operation that can fail returns a
// Result<T> (or Status) carrying a DosError and a short readable detail.
#include <cassert>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

namespace zorpel::dos {

enum class DosError {
    InvalidDrive,   // the letter has no mapping in the drive table
    PathNotFound,   // a directory on the way does not exist
    FileNotFound,   // the last component does not exist
    NotADirectory,  // a directory was wanted, a file stands there
    IsADirectory,   // a file was wanted, a directory stands there
    InvalidName,    // a component DOS cannot hold (wildcards, forbidden characters)
    AccessDenied,   // the host refused (permissions, read-only)
    FileExists,     // creating something that is already there
    DiskFull,       // no space left on the host file system
    DeviceError,    // a device (printer, audio) failed or is missing
    NotExecutable,  // a program cannot be run (not found in place, DOS binary without emulator)
    IoError,        // any other host failure
};

// A fixed English name of the error, e.g. "Invalid drive".
std::string_view describe(DosError error);

struct Failure {
    DosError error;
    std::string detail;  // what was being done, e.g. the path; may be empty
};

template <class T>
class [[nodiscard]] Result {
  public:
    Result(T value) : data_(std::move(value)) {}
    Result(Failure failure) : data_(std::move(failure)) {}
    Result(DosError error, std::string detail = {}) : data_(Failure{error, std::move(detail)}) {}

    bool ok() const { return data_.index() == 0; }
    explicit operator bool() const { return ok(); }

    T& value() & {
        assert(ok());
        return std::get<0>(data_);
    }
    const T& value() const& {
        assert(ok());
        return std::get<0>(data_);
    }
    T&& value() && {
        assert(ok());
        return std::get<0>(std::move(data_));
    }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }
    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }

    const Failure& failure() const {
        assert(!ok());
        return std::get<1>(data_);
    }
    DosError error() const { return failure().error; }
    // "Path not found: C:\NOPE" style text for messages and logs.
    std::string message() const;

  private:
    std::variant<T, Failure> data_;
};

template <>
class [[nodiscard]] Result<void> {
  public:
    Result() = default;
    Result(Failure failure) : failure_(std::move(failure)), ok_(false) {}
    Result(DosError error, std::string detail = {})
        : failure_{error, std::move(detail)}, ok_(false) {}

    bool ok() const { return ok_; }
    explicit operator bool() const { return ok_; }
    const Failure& failure() const {
        assert(!ok_);
        return failure_;
    }
    DosError error() const { return failure().error; }
    std::string message() const;

  private:
    Failure failure_{DosError::IoError, {}};
    bool ok_ = true;
};

using Status = Result<void>;

std::string failure_message(const Failure& failure);

template <class T>
std::string Result<T>::message() const {
    return ok() ? std::string() : failure_message(failure());
}
inline std::string Result<void>::message() const {
    return ok_ ? std::string() : failure_message(failure_);
}

}  // namespace zorpel::dos
