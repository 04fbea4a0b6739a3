// Interim resolver over host paths, used until the DOS layer is available:
// backslashes are separators and every component is matched ignoring case.
#include <system_error>

#include "paths.h"
#include "zorpel/archive/member_names.h"

namespace zorpel::archive {

// The resolver keeps no data here, but the type has to be complete before the destructor below,
// because unique_ptr deletes it there.
struct PathResolver::State {};

PathResolver::PathResolver(std::unique_ptr<State> state) : state_(std::move(state)) {}
PathResolver::~PathResolver() = default;
PathResolver::PathResolver(PathResolver&&) noexcept = default;

PathResolver PathResolver::from_environment() { return PathResolver(std::make_unique<State>()); }

namespace {

// An exact spelling wins over a match that ignores case. When neither is found, the name comes
// back as given, so a file still to be created keeps the spelling of the command line.
std::filesystem::path find_ignoring_case(const std::filesystem::path& directory, const std::string& name) {
  std::error_code error;
  if (std::filesystem::exists(directory / name, error)) return directory / name;
  for (const auto& entry : std::filesystem::directory_iterator(directory, error)) {
    if (same_dos_name(entry.path().filename().string(), name)) return entry.path();
  }
  return directory / name;
}

}  // namespace

Outcome<FoundPath> PathResolver::resolve(std::string_view dos_path, PathUse use) const {
  std::string text(dos_path);
  for (char& c : text)
    if (c == '\\') c = '/';
  std::filesystem::path host = text.starts_with('/') ? std::filesystem::path("/") : std::filesystem::path(".");
  std::filesystem::path rest(text);
  std::error_code error;
  // Each component is looked up in the directory found for the one before it: SUB\A.TXT becomes
  // ./sub and then ./sub/a.txt if the disk spells them so.
  for (const auto& part : rest.relative_path()) host = find_ignoring_case(host, part.string());
  FoundPath found;
  // Normalizing drops the leading "./", so a bare name has no parent path left; the parent check
  // below then uses "." instead.
  found.host = host.lexically_normal();
  found.dos_path = std::string(dos_path);
  found.exists = std::filesystem::exists(found.host, error);
  found.is_directory = std::filesystem::is_directory(found.host, error);
  if (!found.exists) {
    if (use == PathUse::existing) return Error{ErrorKind::no_member, "File not found: " + found.dos_path};
    if (!std::filesystem::is_directory(found.host.has_parent_path() ? found.host.parent_path() : ".", error))
      return Error{ErrorKind::no_member, "Path not found: " + found.dos_path};
  }
  return found;
}

}  // namespace zorpel::archive
