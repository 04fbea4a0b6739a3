// The DOOM directory's engine list and the add-ons' engines: any text is
// taken whole or refused whole; what is taken writes text that reads back
// the same; and what a launch runs, and writes for the game scripts, is an
// engine of the list with a level its family takes, in lines without a
// control byte.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "rules/addon_engines.h"
#include "rules/addon_saves.h"
#include "rules/engines.h"

namespace {

using namespace zorpel::engines;

void check(bool holds) {
    if (!holds) __builtin_trap();
}

bool clean(std::string_view line) {
    for (char c : line) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7F) return false;
    }
    return true;
}

// A list of every engine known by name, so that each add-on's engine can run.
EngineList every_known_engine() {
    EngineList list;
    for (const EngineKind& kind : known_engines())
        list.engines.push_back({std::string(kind.name), "/usr/games/" + std::string(kind.name)});
    return list;
}

void check_launches(const EngineList& list, const AddonEngines& addons) {
    for (const AddonEngine& addon : addons.addons) {
        const auto run = engine_for_launch(list, addons, addon.archive);
        if (!run) continue;
        check(list.find(run->engine) != nullptr);
        check(run->complevel.empty() || takes_complevel(engine_kind(run->engine), run->complevel));
        for (const std::string& line : zorpel::launcher::host_options_lines("ADDONS/A", run))
            check(clean(line));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    std::string problem;
    if (const auto list = parse_engine_list(text, &problem)) {
        const std::string written = engine_list_text(*list);
        const auto back = parse_engine_list(written);
        check(back && engine_list_text(*back) == written);
    } else {
        check(problem.starts_with("line "));
    }

    problem.clear();
    if (const auto addons = parse_addon_engines(text, &problem)) {
        const std::string written = addon_engines_text(*addons);
        const auto back = parse_addon_engines(written);
        check(back && back->addons == addons->addons);
        check_launches(every_known_engine(), *addons);
        if (const auto list = parse_engine_list(text)) check_launches(*list, *addons);
    } else {
        check(problem.starts_with("line "));
    }

    // The text as a card's "Advanced engine needed".
    zorpel::launcher::ArchiveCard card;
    card.advanced_engine = std::string(text.substr(0, 200));
    if (const auto proposed = proposed_engine(card, every_known_engine()))
        check(takes_complevel(engine_kind(proposed->engine), proposed->complevel));
    return 0;
}
