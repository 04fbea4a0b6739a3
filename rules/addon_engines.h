#pragma once
// Every add-on its own engine: the engine and compatibility level the
// player gave an archive, kept in the small CR LF file `zaddons.txt` of the
// DOOM directory; the engine a launch of an archive runs, checked against
// the DOOM directory's engine list; and what an archive's card proposes
// (docs/engines.md).

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "rules/archive_card.h"
#include "rules/engines.h"

namespace zorpel::engines {

inline constexpr std::string_view kAddonEnginesFileName = "zaddons.txt";
// Neither file of engines is ever near this size; a longer one is not read.
inline constexpr std::size_t kMaxEngineFileBytes = 64 * 1024;

struct AddonEngine {
    std::string archive;    // the archive's DOS name in capitals ("LEVELS.ZIP")
    std::string engine;     // an engine name (is_engine_name)
    std::string complevel;  // one the engine takes, or "" for its own default
    friend bool operator==(const AddonEngine&, const AddonEngine&) = default;
};

struct AddonEngines {
    std::vector<AddonEngine> addons;  // in the file's order, an archive once
    // The archive's entry, its name in any case and with blanks around it.
    const AddonEngine* find(std::string_view archive) const;
    // Gives `addon.archive` this engine, in its place or at the end.
    void set(AddonEngine addon);
    void forget(std::string_view archive);
};

// The file's grammar, one archive a line, CR LF written, LF read too:
//   ; a comment
//   addon=ARCHIVE ENGINE
//   addon=ARCHIVE ENGINE LEVEL
// ARCHIVE a DOS file name (taken in capitals), ENGINE an engine name, LEVEL
// a compatibility level that ENGINE's kind takes (engine_kind), one blank
// between them. A blank line is skipped. Any other line, or an archive
// named twice, makes the whole file damaged: nullopt, and `problem` (when
// given) says which line and why.
std::optional<AddonEngines> parse_addon_engines(std::string_view text,
                                                std::string* problem = nullptr);
std::string addon_engines_text(const AddonEngines& addons);

// The engine a launch runs and the level it gives it.
struct EngineRun {
    std::string engine;     // a name of the engine list
    std::string complevel;  // "" for none
    bool own = false;       // the archive's own engine, not the list's default
    friend bool operator==(const EngineRun&, const EngineRun&) = default;
};

// For a launch of `archive` ("" for the plain game): the archive's own
// engine when the list holds it, with its level when that engine's kind
// takes it; otherwise the list's default engine with no level. nullopt when
// the list holds no engine.
std::optional<EngineRun> engine_for_launch(const EngineList& list, const AddonEngines& addons,
                                           std::string_view archive);

// What an archive card's "Advanced engine needed" asks for.
enum class EngineNeed { None, Boom, Mbf, Mbf21 };
// "Boom-compatible", "PrBoom+ -complevel 11", "MBF21" ...; "complevel N"
// with N 9, 11 or 21 names its need whatever else the field says.
EngineNeed engine_need(std::string_view advanced_engine);

// The engine of the list that a card asking for Boom, MBF or MBF21 proposes,
// in the order dsda-doom, prboom-plus, woof, nugget-doom, glboom-plus,
// prboom, with the level of that need (9, 11, 21; Woof's family boom, mbf,
// mbf21). nullopt when the card asks for none of them or the list has no
// such engine.
std::optional<EngineRun> proposed_engine(const launcher::ArchiveCard& card, const EngineList& list);

}  // namespace zorpel::engines
