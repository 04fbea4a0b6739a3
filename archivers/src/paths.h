#pragma once
// How the archivers turn the DOS paths of their command lines into host
// files: one function, so that the rest never sees how drives and names map.

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "zorpel/archive/result.h"

namespace zorpel::archive {

struct FoundPath {
    std::filesystem::path host;  // empty for a device
    std::string dos_path;        // canonical, for messages
    bool exists = false;
    bool is_directory = false;
    bool is_device = false;
};

enum class PathUse {
    Existing,   // the file must be there
    Creatable,  // the parent directory must be there; the file may be new
};

class PathResolver {
  public:
    // The DOS state this process was started with.
    static PathResolver from_environment();
    ~PathResolver();
    PathResolver(PathResolver&&) noexcept;

    // Errors: no_archive-style lookups report ErrorKind::NoMember so that the
    // caller picks the kind that fits; the message names the path.
    Outcome<FoundPath> resolve(std::string_view dos_path, PathUse use) const;

    // A bare file name in the current directory: a file this run reads,
    // creates or replaces. The directory is read once per run (adding or
    // extracting a hundred files must not re-read every directory on the way
    // a hundred times); note_created() tells the resolver about the files
    // written since.
    Outcome<FoundPath> resolve_in_current_directory(std::string_view name);
    void note_created(std::string_view name, const std::filesystem::path& host);

  private:
    struct State;
    explicit PathResolver(std::unique_ptr<State> state);
    std::unique_ptr<State> state_;
};

}  // namespace zorpel::archive
