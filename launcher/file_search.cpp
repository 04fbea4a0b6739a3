/*
 * Searches and orders the names of a file box, working on plain data. The catalog is built once
 * from its entries: each gets one upper-cased search text at the same index, and a map from DOS
 * name to that index ties the two together. A search folds the typed text once and then tests
 * names one by one against these texts, while ordering finds each name's date or size through the
 * same map.
 */
#include "launcher/file_search.h"

#include <algorithm>

#include "rules/loose_files.h"
#include "zorpel/dos/names.h"

namespace zorpel::launcher {

std::string file_box_label(std::string_view name) {
    std::string label(name);
    if (!is_loose_file(name)) return label;
    constexpr std::size_t kMarkColumn = 13;  // 8.3 is at most 12 characters
    // At least one blank comes before the mark: a 9-character name is padded to 13, while one of
    // 15 grows to 16 instead of being cut.
    label.resize(std::max(label.size() + 1, kMarkColumn), ' ');
    return label + kLooseFileMark;
}

FileOrder next_order(FileOrder order) {
    switch (order) {
        case FileOrder::Name: return FileOrder::Date;
        case FileOrder::Date: return FileOrder::Size;
        case FileOrder::Size: break;
    }
    return FileOrder::Name;
}

namespace {

// Cuts at the last dot only, so "A.B.ZIP" gives "A.B"; a dot in first place starts no extension,
// so ".ZIP" stays whole.
std::string stem(std::string_view name) {
    const auto dot = name.rfind('.');
    return std::string(dot == std::string_view::npos || dot == 0 ? name : name.substr(0, dot));
}

}  // namespace

FileCatalog::FileCatalog(std::vector<FileBoxEntry> entries) : entries_(std::move(entries)) {
    folded_.reserve(entries_.size());
    by_name_.reserve(entries_.size());
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        const FileBoxEntry& e = entries_[i];
        // Names without their extension: every archive's ".ZIP" would
        // match a search for "z". A typed search holds no line feed, so no
        // match spans two fields.
        folded_.push_back(
            dos::to_upper_ascii(stem(e.dos_name) + '\n' + stem(e.long_name) + '\n' + e.title));
        // An existing key is left alone, so of two entries with one DOS name the first is found.
        by_name_.emplace(e.dos_name, i);
    }
}

const FileBoxEntry* FileCatalog::find(std::string_view dos_name) const {
    const auto it = by_name_.find(std::string(dos_name));
    return it == by_name_.end() ? nullptr : &entries_[it->second];
}

bool FileCatalog::matches(std::string_view dos_name, std::string_view search) const {
    return contains(dos_name, dos::to_upper_ascii(search));
}

// Expects the search already upper-cased, so that arrange and next_match fold it once and not for
// each name.
bool FileCatalog::contains(std::string_view dos_name, const std::string& folded_search) const {
    if (folded_search.empty()) return true;
    const auto it = by_name_.find(std::string(dos_name));
    if (it == by_name_.end())
        return dos::to_upper_ascii(stem(dos_name)).find(folded_search) != std::string::npos;
    return folded_[it->second].find(folded_search) != std::string::npos;
}

std::vector<std::string> FileCatalog::arrange(std::vector<std::string> names, FileOrder order,
                                              const std::string* filter) const {
    if (filter) {
        const std::string wanted = dos::to_upper_ascii(*filter);
        std::erase_if(names, [&](const std::string& name) { return !contains(name, wanted); });
    }
    if (order == FileOrder::Name) return names;
    // Each name's key looked up once, not at every comparison.
    std::vector<std::pair<std::uint64_t, std::string>> keyed;
    keyed.reserve(names.size());
    for (auto& name : names) {
        const FileBoxEntry* e = find(name);
        // A name without an entry keeps key 0 and sorts behind those with a larger key.
        std::uint64_t key = 0;
        if (e) key = order == FileOrder::Date ? static_cast<std::uint64_t>(e->mtime_ns) : e->size;
        keyed.emplace_back(key, std::move(name));
    }
    // Sizes 5, 9, 5 for A, B, C give B, A, C.
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    for (std::size_t i = 0; i < names.size(); ++i) names[i] = std::move(keyed[i].second);
    return names;
}

std::optional<int> FileCatalog::next_match(const std::vector<std::string>& names, int from,
                                           std::string_view search) const {
    const int count = static_cast<int>(names.size());
    if (count == 0) return std::nullopt;
    const std::string wanted = dos::to_upper_ascii(search);
    // A negative start counts as 0 and one past the end wraps: with 5 names, 7 starts at 2 and
    // tries 2, 3, 4, 0, 1.
    const int start = std::max(from, 0) % count;
    for (int step = 0; step < count; ++step) {
        const int i = (start + step) % count;
        if (contains(names[static_cast<std::size_t>(i)], wanted)) return i;
    }
    return std::nullopt;
}

}  // namespace zorpel::launcher
