#pragma once
// Finding an archive in the file box: a search over each archive's DOS
// name, the host's long name and its card title; a filter that keeps only
// the matches; the orders the box can show. Plain data, no forms: the
// launcher's file box wiring (zipcont_files) drives it.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace zorpel::launcher {

// The mark after a loose WAD's or PK3's name in the file box (code page 437
// character 4, a diamond), in the column after the longest DOS name and a
// blank, so that the marks line up.
inline constexpr char kLooseFileMark = '\x04';

// What a file box row shows for `name`: the name, and the mark for a loose
// WAD or PK3 (rules/loose_files.h).
std::string file_box_label(std::string_view name);

// What the file box knows of one archive.
struct FileBoxEntry {
    std::string dos_name;   // "FREEDO~1.ZIP"
    std::string long_name;  // "FreeDoom Phase 1.zip"
    std::string title;      // the archive card's Title; "" while none is known
    std::int64_t mtime_ns = 0;
    std::uint64_t size = 0;
};

// Name: A to Z by DOS name (the design's order). Date: newest first.
// Size: largest first. Equal dates or sizes keep the name order.
enum class FileOrder { Name, Date, Size };
FileOrder next_order(FileOrder order);  // Name, Date, Size, Name...

class FileCatalog {
  public:
    FileCatalog() = default;
    explicit FileCatalog(std::vector<FileBoxEntry> entries);

    const FileBoxEntry* find(std::string_view dos_name) const;
    // True when `search`, ASCII case ignored, is part of the DOS name, the
    // long name (both without their extension) or the title of the entry
    // `dos_name`. An empty search
    // matches every name; a name the catalog does not know matches by its
    // DOS name alone.
    bool matches(std::string_view dos_name, std::string_view search) const;
    // `names` (as listed, A to Z) in `order`, and only the matches of
    // `filter` when one is given.
    std::vector<std::string> arrange(std::vector<std::string> names, FileOrder order,
                                     const std::string* filter) const;
    // The index of the first of `names` at `from` or after it, wrapping
    // round, that matches `search`; nothing when none does.
    std::optional<int> next_match(const std::vector<std::string>& names, int from,
                                  std::string_view search) const;

  private:
    bool contains(std::string_view dos_name, const std::string& folded_search) const;
    std::vector<FileBoxEntry> entries_;
    std::vector<std::string> folded_;  // DOS name, long name and title, upper-cased, '\n' between
    std::unordered_map<std::string, std::size_t> by_name_;
};

}  // namespace zorpel::launcher
