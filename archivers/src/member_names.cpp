#include "zorpel/archive/member_names.h"

#include <algorithm>
#include <numeric>
#include <unordered_map>
#include <unordered_set>

#include "zorpel/dos/names.h"

namespace zorpel::archive {

std::string_view base_name(std::string_view stored_name) {
    const std::size_t cut = stored_name.find_last_of("/\\:");
    return cut == std::string_view::npos ? stored_name : stored_name.substr(cut + 1);
}

std::vector<std::string> assign_dos_names(std::span<const std::string_view> stored_names) {
    std::vector<std::size_t> order(stored_names.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return stored_names[a] < stored_names[b];
    });

    std::vector<std::string> names(stored_names.size());
    std::unordered_set<std::string> taken;
    for (std::size_t i : order) {
        const std::string_view base = base_name(stored_names[i]);
        if (!dos::is_valid_short_name(base)) continue;
        std::string name = dos::to_upper_ascii(base);
        if (taken.insert(name).second) names[i] = std::move(name);
    }
    // Next number to try per alias pattern, so that many long names sharing a
    // stem do not rescan the numbers already handed out.
    std::unordered_map<std::string, unsigned> next_number;
    for (std::size_t i : order) {
        if (!names[i].empty()) continue;
        const std::string_view base = base_name(stored_names[i]);
        unsigned& number = next_number.try_emplace(dos::short_alias(base, 1), 1u).first->second;
        for (;; ++number) {
            std::string alias = dos::short_alias(base, number);
            if (taken.insert(alias).second) {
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
