#include "zorpel/archive/member_names.h"

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <unordered_map>
#include <unordered_set>

#include "zorpel/dos/names.h"

namespace zorpel::archive {

std::string_view base_name(std::string_view stored_name) {
    // "DOCS/README.TXT" gives "README.TXT"; a name ending in a separator gives an empty string.
    const std::size_t cut = stored_name.find_last_of("/\\:");
    return cut == std::string_view::npos ? stored_name : stored_name.substr(cut + 1);
}

std::vector<std::string> assign_dos_names(std::span<const std::string_view> stored_names) {
    // Indices of 32 bits and sorted lists instead of a set of every name:
    // a listing of tens of thousands of members keeps its memory small.
    const auto count = static_cast<std::uint32_t>(stored_names.size());
    std::vector<std::uint32_t> order(count);  // byte order of the stored names
    std::iota(order.begin(), order.end(), std::uint32_t{0});
    std::stable_sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
        return stored_names[a] < stored_names[b];
    });
    std::vector<std::uint32_t> rank(count);
    for (std::uint32_t i = 0; i < count; ++i) rank[order[i]] = i;

    // Valid short names stand upper-cased; of several that fold to one name,
    // the first in byte order keeps it.
    std::vector<std::string> names(count);
    std::vector<std::uint32_t> standing;
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::string_view base = base_name(stored_names[i]);
        if (!dos::is_valid_short_name(base)) continue;
        names[i] = dos::to_upper_ascii(base);
        standing.push_back(i);
    }
    std::sort(standing.begin(), standing.end(), [&](std::uint32_t a, std::uint32_t b) {
        return names[a] != names[b] ? names[a] < names[b] : rank[a] < rank[b];
    });
    std::size_t kept = 0;
    for (const std::uint32_t i : standing) {
        if (kept > 0 && names[standing[kept - 1]] == names[i])
            names[i].clear();
        else
            standing[kept++] = i;
    }
    standing.resize(kept);
    const auto stands = [&](const std::string& name) {
        const auto at = std::lower_bound(
            standing.begin(), standing.end(), name,
            [&](std::uint32_t i, const std::string& value) { return names[i] < value; });
        return at != standing.end() && names[*at] == name;
    };

    // Every other member gets the first free alias, in byte order. The next
    // number to try is kept per alias pattern, so that many long names
    // sharing a stem do not rescan the numbers already handed out.
    std::unordered_set<std::string> aliases;
    std::unordered_map<std::string, unsigned> next_number;
    for (const std::uint32_t i : order) {
        if (!names[i].empty()) continue;
        const std::string_view base = base_name(stored_names[i]);
        unsigned& number = next_number.try_emplace(dos::short_alias(base, 1), 1u).first->second;
        for (;; ++number) {
            std::string alias = dos::short_alias(base, number);
            if (!stands(alias) && aliases.insert(alias).second) {
                names[i] = std::move(alias);
                break;
            }
        }
    }
    return names;
}

std::vector<std::string> assign_dos_names(const std::vector<std::string>& stored_names) {
    const std::vector<std::string_view> views(stored_names.begin(), stored_names.end());
    return assign_dos_names(views);
}

}  // namespace zorpel::archive
