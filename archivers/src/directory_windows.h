#pragma once
// The central directory of a large archive, cut into windows of members for
// the listing: libzip holds every directory entry of an archive it opens
// (about 0.47 KB a member), so pkunzip -v of tens of thousands of members
// shows libzip one window at a time instead, each as an archive of its own
// that ends in a copy of the real end record naming only that window.

#include <zip.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace zorpel::archive {

struct DirectoryWindow {
    zip_uint64_t start = 0;  // offset of its first directory entry
    zip_uint64_t end = 0;    // offset just past its last one
    zip_uint64_t members = 0;
};

struct DirectoryLayout {
    std::vector<DirectoryWindow> windows;
    std::string end_record;  // the archive's end record and comment, as stored
};

// The windows of at most `most_members` each, in directory order. Nothing
// when the archive has no more members than that, or when anything about it
// is not plain: a ZIP64 or multi-disk end record, data between the directory
// and the end record, an entry without its signature or running past the
// directory, or a count that does not match. Such an archive is opened
// whole, and libzip judges it as always.
std::optional<DirectoryLayout> directory_windows(const std::filesystem::path& path,
                                                 zip_uint64_t most_members);

// The end record that names `window` alone: the archive's own, with the
// window's member count, size and offset.
std::string window_end_record(const DirectoryLayout& layout, const DirectoryWindow& window);

}  // namespace zorpel::archive
