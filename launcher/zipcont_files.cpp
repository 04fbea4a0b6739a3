#include "launcher/zipcont_files.h"

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "launcher/file_search.h"
#include "launcher/zipcont_patches.h"
#include "rules/listing.h"
#include "ui/archive_cards.h"
#include "ui/archive_members.h"
#include "ui/program.h"
#include "zorpel/dos/listing.h"
#include "zorpel/forms/application.h"
#include "zorpel/forms/form.h"

namespace zorpel::launcher {

namespace {

constexpr int kEsc = 27;
constexpr int kBackspace = 8;
constexpr int kEnter = 13;
constexpr int kCtrlF = 6;
constexpr int kCtrlO = 15;
constexpr char kSearchKey = '/';
// The frame's top border has room for this much caption.
constexpr std::size_t kCaptionWidth = 15;

struct FileSearch {
    bool active = false;
    bool filter = false;
    std::string text;
    FileOrder order = FileOrder::Name;
    // The last listing as read (A to Z), and what the catalog knows of it.
    // While the box shows the listing as it is, no copy is kept.
    std::string listed_path;
    std::vector<std::string> listed;
    bool listed_kept = false;
    std::optional<FileCatalog> catalog;
    bool catalog_has_stats = false;
    // The listed directory on the host and its time stamp when it was
    // listed; no stamp: look again at the next key.
    std::filesystem::path host_dir;
    std::optional<std::int64_t> stamp;
};

std::int64_t mtime_ns_of(const struct stat& st) {
    return static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1'000'000'000LL + st.st_mtim.tv_nsec;
}

std::optional<std::int64_t> directory_stamp(const std::filesystem::path& dir) {
    struct stat st {};
    if (stat(dir.c_str(), &st) != 0) return std::nullopt;
    return mtime_ns_of(st);
}

// A stamp that may not move with the next change (coarse file system
// clocks: a change within the same tick) is not trusted.
std::optional<std::int64_t> trusted(std::optional<std::int64_t> stamp) {
    constexpr std::int64_t kRacyWindowNs = 2'000'000'000LL;
    if (!stamp) return std::nullopt;
    const auto now = std::chrono::duration_cast<std::chrono::nanoseconds>(
                         std::chrono::system_clock::now().time_since_epoch())
                         .count();
    if (now - *stamp < kRacyWindowNs) return std::nullopt;
    return stamp;
}

// The DOS and long names of the listed directory's files; their times and
// sizes only when an order needs them (one stat each).
FileCatalog read_catalog(ui::Program& program, const std::string& dos_dir, bool with_stats) {
    std::vector<FileBoxEntry> entries;
    auto listed = dos::list_directory(program.dos, dos_dir, "*.*", dos::EntryKind::Files);
    if (!listed) return FileCatalog{};
    entries.reserve(listed->size());
    for (const auto& found : *listed) {
        FileBoxEntry entry;
        entry.dos_name = found.dos_name;
        entry.long_name = found.host_path.filename().string();
        // The card's title, for the archives whose card this run has read.
        if (const ArchiveCard* card = ui::known_archive_card(program, found.dos_name))
            entry.title = card->title;
        struct stat st {};
        if (with_stats && stat(found.host_path.c_str(), &st) == 0) {
            entry.mtime_ns = mtime_ns_of(st);
            entry.size = static_cast<std::uint64_t>(st.st_size);
        }
        entries.push_back(std::move(entry));
    }
    return FileCatalog(std::move(entries));
}

bool needs_catalog(const FileSearch& s) {
    return s.active || s.order != FileOrder::Name;
}

const FileCatalog& catalog_of(FileSearch& s, ui::Program& program) {
    const bool with_stats = s.order != FileOrder::Name;
    if (!s.catalog || (with_stats && !s.catalog_has_stats)) {
        s.catalog = read_catalog(program, s.listed_path, with_stats);
        s.catalog_has_stats = with_stats;
    }
    return *s.catalog;
}

std::string caption_of(const FileSearch& s) {
    if (!s.active) {
        switch (s.order) {
            case FileOrder::Name: return {};
            case FileOrder::Date: return "By Date";
            case FileOrder::Size: return "By Size";
        }
    }
    std::string caption = s.filter ? "Only:" : "Find:";
    const std::size_t room = kCaptionWidth - caption.size();
    // A long search shows its end, where the player types; an '&' is shown,
    // not taken for the frame's access key.
    const std::size_t first = s.text.size() <= room ? 0 : s.text.size() - room;
    for (char c : std::string_view(s.text).substr(first)) {
        caption += c;
        if (c == '&') caption += '&';
    }
    return caption;
}

class FileBoxSearch {
  public:
    FileBoxSearch(forms::Form& form, ui::Program& program) : form_(form), program_(program) {}

    // Called by each reload of the file box with what it listed.
    void listed(std::vector<std::string>& names) {
        FileSearch& s = s_;
        const std::string& path = files().path();
        if (path != s.listed_path) {
            // Another directory: its own search.
            s.active = s.filter = false;
            s.text.clear();
        }
        s.listed_path = path;
        s.catalog.reset();
        take_stamp();
        s.listed_kept = needs_catalog(s);
        if (s.listed_kept) {
            s.listed = names;
            names = arranged();
        } else {
            s.listed.clear();
        }
        show_caption();
    }

    // True when the key was the search's.
    bool key_press(int key) {
        FileSearch& s = s_;
        if (key == kCtrlO) {
            s.order = next_order(s.order);
            rearrange();
            return true;
        }
        if (key == kCtrlF) {
            s.filter = !s.filter || !s.active;
            s.active = true;
            rearrange();
            select_match(false);
            return true;
        }
        if (!s.active) {
            if (key != kSearchKey) return false;
            s.active = true;
            show_caption();
            return true;
        }
        if (key == kEsc) {
            end();
            return true;
        }
        if (key == kBackspace) {
            if (s.text.empty()) {
                end();
                return true;
            }
            s.text.pop_back();
            retyped();
            return true;
        }
        if (key >= ' ' && key != 127 && key <= 255) {
            s.text += static_cast<char>(key);
            retyped();
            return true;
        }
        return key != kEnter && key < ' ';  // other control keys do nothing while searching
    }

    void next_match() {
        if (s_.active) select_match(true);
    }

    // The player acts: one stat tells whether the directory moved since it
    // was listed; only then is it read again, the selected name kept. A file
    // changed in place leaves the directory as it was: the chosen archive is
    // looked at (one stat) and listed again when it changed, and in an order
    // by date or size the rows on show are looked at too.
    void follow_disk() {
        FileSearch& s = s_;
        const bool chosen_moved = follow_chosen_archive();
        if (s.host_dir.empty()) return;
        if (!s.stamp || directory_stamp(s.host_dir) != s.stamp) {
            files().refresh();
            return;
        }
        if (s.catalog_has_stats && (chosen_moved || shown_entries_moved())) {
            s.catalog.reset();
            rearrange();
        }
    }

  private:
    forms::FileList& files() { return form_.file_list("FileBox"); }

    // True when the archive on show in lblFileName is no longer the file
    // ListArchive listed: then it is listed again, as choosing it would, or
    // the launcher reset when it is gone.
    bool follow_chosen_archive() {
        const ui::ListedArchive& listed = program_.listed_archive;
        const std::string chosen = form_.label("lblFileName").caption();
        if (chosen.empty() ||
            listed.dos_path != join_dos_path(form_.dir_list("DirectoryBox").path(), chosen)) {
            return false;
        }
        const auto look = ui::look_of(listed.host_path);
        if (look == listed.look) return false;
        ResetLauncher(program_);
        if (!look) {
            program_.listed_archive = {};
            return true;
        }
        form_.label("lblFileName").set_caption(chosen);
        if (ListArchive(program_, chosen)) {
            ParseListing(program_);
            remember_listed_patches(form_, program_);
        }
        return true;
    }

    // In an order by date or size: whether one of the rows the box shows
    // has another time or size than the order was made with.
    bool shown_entries_moved() {
        FileSearch& s = s_;
        if (!s.catalog) return false;
        forms::FileList& box = files();
        const auto& names = box.items();
        const std::size_t first = static_cast<std::size_t>(std::max(0, box.top_index()));
        const std::size_t end =
            std::min(names.size(), first + static_cast<std::size_t>(box.visible_rows()));
        for (std::size_t i = first; i < end; ++i) {
            const FileBoxEntry* entry = s.catalog->find(names[i]);
            if (!entry) continue;
            struct stat st {};
            if (stat((s.host_dir / entry->long_name).c_str(), &st) != 0) return true;
            if (mtime_ns_of(st) != entry->mtime_ns ||
                static_cast<std::uint64_t>(st.st_size) != entry->size) {
                return true;
            }
        }
        return false;
    }

    void take_stamp() {
        FileSearch& s = s_;
        auto resolved = program_.dos.resolve(s.listed_path);
        s.host_dir = resolved && resolved->is_directory ? resolved->host_path : "";
        s.stamp = s.host_dir.empty() ? std::nullopt : trusted(directory_stamp(s.host_dir));
    }

    void show_caption() { form_.frame("Frame1").set_caption(caption_of(s_)); }

    // The listing in the order and through the filter now chosen.
    std::vector<std::string> arranged() {
        FileSearch& s = s_;
        if (!s.listed_kept) {
            s.listed = files().items();  // still the listing as read
            s.listed_kept = true;
        }
        if (!needs_catalog(s)) return s.listed;
        return catalog_of(s, program_).arrange(s.listed, s.order, s.filter ? &s.text : nullptr);
    }

    void rearrange() {
        files().show_names(arranged());
        show_caption();
    }

    void end() {
        FileSearch& s = s_;
        const bool filtered = s.filter;
        s.active = s.filter = false;
        s.text.clear();
        if (filtered)
            rearrange();
        else
            show_caption();
    }

    void retyped() {
        if (s_.filter)
            rearrange();
        else
            show_caption();
        select_match(false);
    }

    // Onto the next match: from the selected entry on (a longer search that
    // still matches it stays), or from the one after it for F3.
    void select_match(bool after_selected) {
        FileSearch& s = s_;
        forms::FileList& box = files();
        const int from = std::max(0, box.list_index() + (after_selected ? 1 : 0));
        const auto found = catalog_of(s, program_).next_match(box.items(), from, s.text);
        if (!found) {
            if (!s.text.empty()) program_.app.bell();
            return;
        }
        box.set_list_index(*found);
    }

    forms::Form& form_;
    ui::Program& program_;
    FileSearch s_;
};

}  // namespace

void install_file_search(forms::Form& form, ui::Program& program) {
    auto search = std::make_shared<FileBoxSearch>(form, program);
    forms::FileList& files = form.file_list("FileBox");
    files.on_arrange = [search](std::vector<std::string>& names) { search->listed(names); };
    auto enter = files.on_key_press;
    files.on_key_press = [search, enter](int& key_ascii) {
        if (search->key_press(key_ascii)) {
            key_ascii = 0;
            return;
        }
        if (enter) enter(key_ascii);
    };
    auto key_down = files.on_key_down;
    files.on_key_down = [search, key_down](int key_code, int shift) {
        if (key_code == forms::key_code::kF1 + 2 && shift == 0) search->next_match();
        if (key_down) key_down(key_code, shift);
    };
    program.app.before_input = [&form, search] {
        if (form.loaded()) search->follow_disk();
    };
}

}  // namespace zorpel::launcher
