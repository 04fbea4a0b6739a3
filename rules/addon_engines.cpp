/*
 * Remembers which engine and level each archive was given, turns that list into text and back, and
 * decides what a launch runs. Lookups compare names through archive_key, so entries have to be
 * stored in that form; both set and the parser see to it. A stored choice is checked again against
 * the engine list at launch, because the list may no longer hold that engine. For a card,
 * engine_need reads the wanted feature level first, and proposed_engine then looks for a listed
 * engine to meet it.
 */
#include "rules/addon_engines.h"

#include <algorithm>
#include <array>

#include "zorpel/dos/names.h"

namespace zorpel::engines {

namespace {

std::string archive_key(std::string_view archive) {
    return dos::to_upper_ascii(dos::trim_blanks(archive));
}

// Splits at each blank without merging runs: two blanks in a row give an empty word between them,
// and an empty text gives one empty word. The parser thus counts a doubled blank as an extra word.
std::vector<std::string_view> words_of(std::string_view text) {
    std::vector<std::string_view> words;
    for (std::size_t start = 0;;) {
        const auto blank = text.find(' ', start);
        // For the last word blank is npos, and substr cuts the huge length down to what is left.
        words.push_back(text.substr(start, blank - start));
        if (blank == std::string_view::npos) return words;
        start = blank + 1;
    }
}

std::string lower(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// "complevel 21", "-complevel 11", "complevel: 9", "cl21": the number after it.
std::optional<EngineNeed> complevel_named(std::string_view text) {
    // A number other than 9, 11 or 21 does not end the search: "complevel 2, cl 9" passes over the
    // 2 and gives Boom. The text must already be in lower case.
    for (std::string_view word : {"complevel", "cl"}) {
        for (auto at = text.find(word); at != std::string_view::npos;
             at = text.find(word, at + 1)) {
            std::size_t i = at + word.size();
            while (i < text.size() && (text[i] == ' ' || text[i] == ':' || text[i] == '=')) ++i;
            std::size_t end = i;
            while (end < text.size() && text[end] >= '0' && text[end] <= '9') ++end;
            // The whole run of digits is compared, so "cl 210" does not count as 21.
            const std::string_view number = text.substr(i, end - i);
            if (number == "9") return EngineNeed::Boom;
            if (number == "11") return EngineNeed::Mbf;
            if (number == "21") return EngineNeed::Mbf21;
        }
    }
    return std::nullopt;
}

}  // namespace

// The pointer leads into the vector, so a later set or forget can leave it dangling.
const AddonEngine* AddonEngines::find(std::string_view archive) const {
    const std::string key = archive_key(archive);
    for (const AddonEngine& addon : addons)
        if (addon.archive == key) return &addon;
    return nullptr;
}

void AddonEngines::set(AddonEngine addon) {
    // Must come before the loop, which compares stored keys exactly. A match replaces the whole
    // entry, its old level included.
    addon.archive = archive_key(addon.archive);
    for (AddonEngine& kept : addons) {
        if (kept.archive == addon.archive) {
            kept = std::move(addon);
            return;
        }
    }
    addons.push_back(std::move(addon));
}

void AddonEngines::forget(std::string_view archive) {
    const std::string key = archive_key(archive);
    std::erase_if(addons, [&key](const AddonEngine& addon) { return addon.archive == key; });
}

std::optional<AddonEngines> parse_addon_engines(std::string_view text, std::string* problem) {
    AddonEngines addons;
    int number = 0;
    auto damaged = [&](std::string why) -> std::optional<AddonEngines> {
        if (problem) *problem = "line " + std::to_string(number) + ": " + why;
        return std::nullopt;
    };
    while (!text.empty()) {
        // Counted before comments and blank lines are skipped, so a reported number matches the
        // line in the file.
        ++number;
        const std::string_view line = take_line(text);
        if (line.empty() || line.front() == ';') continue;
        if (!line.starts_with("addon=")) return damaged("a line that is not addon=");
        const std::vector<std::string_view> words = words_of(line.substr(6));
        if (words.size() < 2 || words.size() > 3)
            return damaged("not an archive, an engine and a level");
        if (!dos::is_valid_short_name(words[0])) return damaged("an archive that is no DOS name");
        if (!is_engine_name(words[1])) return damaged("a bad engine name");
        const std::string_view level = words.size() == 3 ? words[2] : std::string_view{};
        if (words.size() == 3 && !takes_complevel(engine_kind(words[1]), level))
            return damaged("a level the engine does not take");
        // find ignores case, so "levels.zip" after "LEVELS.ZIP" is a duplicate.
        if (addons.find(words[0])) return damaged("an archive named twice");
        addons.addons.push_back({archive_key(words[0]), std::string(words[1]), std::string(level)});
    }
    return addons;
}

std::string addon_engines_text(const AddonEngines& addons) {
    // The leading semicolon makes the parser skip this line. Other comments are not kept in
    // AddonEngines, so they are lost when a parsed file is written again.
    std::string text = "; ZORPEL's add-on engines: addon=ARCHIVE ENGINE [LEVEL]\r\n";
    for (const AddonEngine& addon : addons.addons) {
        text += "addon=" + addon.archive + " " + addon.engine;
        if (!addon.complevel.empty()) text += " " + addon.complevel;
        text += "\r\n";
    }
    return text;
}

std::optional<EngineRun> engine_for_launch(const EngineList& list, const AddonEngines& addons,
                                           std::string_view archive) {
    // An empty key means the plain game and skips the lookup; an engine missing from the list
    // falls through to the default.
    if (const AddonEngine* own = archive_key(archive).empty() ? nullptr : addons.find(archive);
        own && list.find(own->engine)) {
        const bool level = takes_complevel(engine_kind(own->engine), own->complevel);
        return EngineRun{own->engine, level ? own->complevel : std::string(), true};
    }
    if (const EngineEntry* fallback = list.default_entry()) return EngineRun{fallback->name, {}};
    return std::nullopt;
}

EngineNeed engine_need(std::string_view advanced_engine) {
    const std::string text = lower(advanced_engine);
    if (const auto named = complevel_named(text)) return *named;
    // Has to precede the plain "mbf" test, which "mbf21" would also satisfy. Likewise "mbf"
    // precedes "boom", so a text naming both gives Mbf.
    if (text.find("mbf21") != std::string::npos || text.find("mbf 21") != std::string::npos)
        return EngineNeed::Mbf21;
    if (text.find("mbf") != std::string::npos) return EngineNeed::Mbf;
    if (text.find("boom") != std::string::npos) return EngineNeed::Boom;
    return EngineNeed::None;
}

std::optional<EngineRun> proposed_engine(const launcher::ArchiveCard& card,
                                         const EngineList& list) {
    const EngineNeed need = engine_need(card.advanced_engine);
    if (need == EngineNeed::None) return std::nullopt;
    constexpr std::array<std::string_view, 6> kPreferred = {"dsda-doom",   "prboom-plus", "woof",
                                                            "nugget-doom", "glboom-plus", "prboom"};
    // The order here decides, not the list's: with woof and prboom-plus both listed, a card asking
    // for MBF gets prboom-plus at level 11.
    for (std::string_view name : kPreferred) {
        if (!list.find(name)) continue;
        const bool woof = engine_kind(name).family == Family::Woof;
        std::string_view level;
        switch (need) {
            case EngineNeed::Boom: level = woof ? "boom" : "9"; break;
            case EngineNeed::Mbf: level = woof ? "mbf" : "11"; break;
            case EngineNeed::Mbf21: level = woof ? "mbf21" : "21"; break;
            case EngineNeed::None: break;
        }
        return EngineRun{std::string(name), std::string(level), true};
    }
    return std::nullopt;
}

}  // namespace zorpel::engines
