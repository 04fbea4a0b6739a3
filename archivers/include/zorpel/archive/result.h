#pragma once
// Typed results of the archive layer: every failure carries its kind, which
// decides the program's exit code, and a message for the user.

#include <string>
#include <utility>
#include <variant>

namespace zorpel::archive {

enum class ErrorKind {
    Usage,        // bad command line
    NoArchive,    // the archive does not exist
    NotZip,       // the file is not a readable ZIP archive
    NoMember,     // no member of that name / no such source file
    BadMember,    // member data corrupt, CRC mismatch, unsupported method
    ReadFailed,   // a source file or the archive could not be read
    WriteFailed,  // an output could not be written (full disk, permissions)
};

struct Error {
    ErrorKind kind;
    std::string message;
};

// Exit code of pkzip / pkunzip for an error kind; 0 is success.
int exit_code(ErrorKind kind);

// A value or an error.
template <class T>
class Outcome {
  public:
    Outcome(T value) : state_(std::move(value)) {}
    Outcome(Error error) : state_(std::move(error)) {}

    bool ok() const { return std::holds_alternative<T>(state_); }
    explicit operator bool() const { return ok(); }
    T& value() { return std::get<T>(state_); }
    const T& value() const { return std::get<T>(state_); }
    T* operator->() { return &value(); }
    T& operator*() { return value(); }
    const Error& error() const { return std::get<Error>(state_); }

  private:
    std::variant<T, Error> state_;
};

// Result of an operation without a value: success or an error.
struct Done {};
using Status = Outcome<Done>;
inline Status success() {
    return Done{};
}

}  // namespace zorpel::archive
