// Paths of the command line are DOS paths, resolved through the DOS state the
// process was started with (drive table, current drive and directories).
#include "paths.h"

#include "zorpel/dos/state.h"

namespace zorpel::archive {

struct PathResolver::State {
  dos::DosState dos = dos::DosState::from_environment();
};

PathResolver::PathResolver(std::unique_ptr<State> state) : state_(std::move(state)) {}
PathResolver::~PathResolver() = default;
PathResolver::PathResolver(PathResolver&&) noexcept = default;

PathResolver PathResolver::from_environment() { return PathResolver(std::make_unique<State>()); }

Outcome<FoundPath> PathResolver::resolve(std::string_view dos_path, PathUse use) const {
  const dos::Result<dos::ResolvedPath> resolved =
      state_->dos.resolve(dos_path, use == PathUse::existing ? dos::Lookup::Existing : dos::Lookup::Creatable);
  if (!resolved) return Error{ErrorKind::no_member, resolved.message()};
  FoundPath found;
  found.host = resolved->host_path;
  found.dos_path = resolved->dos_path;
  found.exists = resolved->exists;
  found.is_directory = resolved->is_directory;
  found.is_device = resolved->device != dos::Device::None;
  return found;
}

}  // namespace zorpel::archive
