/*
 * Answers questions about DOOM engines from a built-in table and converts the engine list between
 * text and EngineList. engine_kind reduces a path to its file name, looks it up, and falls back to
 * a generic kind; takes_complevel then works on the kind it returned. parse_engine_list draws
 * lines through take_line, checks names with is_engine_name and accepts the text whole or not at
 * all, while engine_list_text produces the same grammar. Only text passes in and out here; no file
 * is opened.
 */
#include "rules/engines.h"

#include <algorithm>
#include <array>

namespace zorpel::engines {

namespace {

// The table's complevels spans point into these arrays and are copied out with each EngineKind, so
// the arrays need static storage.
constexpr std::array<std::string_view, 6> kBoomLevels = {"2", "3", "4", "9", "11", "21"};
constexpr std::array<std::string_view, 10> kWoofLevels = {"vanilla", "boom", "mbf", "mbf21", "2",
                                                          "3",       "4",    "9",   "11",    "21"};

// clang-format off
const std::array<EngineKind, 14> kKnown = {{
    //  name            family             save        endoom  pk3    complevels
    {"chocolate-doom", Family::Chocolate, "-savedir", true,   false, {}},
    {"crispy-doom",    Family::Chocolate, "-savedir", true,   false, {}},
    {"dsda-doom",      Family::Boom,      "-save",    false,  false, kBoomLevels},
    {"prboom-plus",    Family::Boom,      "-save",    false,  false, kBoomLevels},
    {"glboom-plus",    Family::Boom,      "-save",    false,  false, kBoomLevels},
    {"prboom",         Family::Boom,      "-save",    false,  false, kBoomLevels},
    {"woof",           Family::Woof,      "-save",    false,  true,  kWoofLevels},
    {"nugget-doom",    Family::Woof,      "-save",    false,  true,  kWoofLevels},
    {"gzdoom",         Family::ZDoom,     "-savedir", false,  true,  {}},
    {"lzdoom",         Family::ZDoom,     "-savedir", false,  true,  {}},
    {"eternity",       Family::Eternity,  "-save",    false,  true,  {}},
    {"zandronum",      Family::ZDoom,     "-savedir", false,  true,  {}},
    {"doomretro",      Family::Other,     "-savedir", false,  false, {}},
    {"odamex",         Family::Other,     "-savedir", false,  false, {}},
}};
// clang-format on

std::string_view file_name(std::string_view path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

bool has_control(std::string_view text) {
    return std::any_of(text.begin(), text.end(), [](char c) {
        // Without the cast, bytes from 0x80 up could be negative where char is signed and would
        // count as control characters, refusing paths with non-ASCII letters.
        const auto u = static_cast<unsigned char>(c);
        return u < 0x20 || u == 0x7F;
    });
}

}  // namespace

std::span<const EngineKind> known_engines() {
    return kKnown;
}

// The returned line is a view into the caller's buffer. Each call on non-empty text consumes at
// least one character, which is what ends the loop in parse_engine_list. "a\r\nb" gives "a" and
// leaves "b"; a last line without a line feed is returned whole and leaves the text empty.
std::string_view take_line(std::string_view& text) {
    const auto end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    if (line.ends_with('\r')) line.remove_suffix(1);
    return line;
}

EngineKind engine_kind(std::string_view program_name) {
    const std::string_view name = file_name(program_name);
    for (const EngineKind& kind : kKnown)
        if (kind.name == name) return kind;
    // For an unknown program the name is a view into program_name, so that string must outlive the
    // returned kind.
    return {name, Family::Other, "-savedir", false, false, {}};
}

bool takes_complevel(const EngineKind& kind, std::string_view level) {
    // Levels are compared as text, not as numbers, so "02" does not match "2".
    return std::find(kind.complevels.begin(), kind.complevels.end(), level) !=
           kind.complevels.end();
}

// Blanks are refused, which the list format relies on: the first blank after "engine=" ends the
// name. Capital letters are refused too.
bool is_engine_name(std::string_view name) {
    if (name.empty() || name.size() > 32 || name.front() == '-' || name.front() == '.')
        return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
               c == '.' || c == '+';
    });
}

// The pointer leads into the engines vector and becomes invalid once an entry is added or removed.
const EngineEntry* EngineList::find(std::string_view name) const {
    for (const EngineEntry& entry : engines)
        if (entry.name == name) return &entry;
    return nullptr;
}

const EngineEntry* EngineList::default_entry() const {
    // An empty default_engine matches no parsed entry, since parsed names are never empty, so the
    // first engine is used.
    if (const EngineEntry* named = find(default_engine)) return named;
    return engines.empty() ? nullptr : &engines.front();
}

std::optional<EngineList> parse_engine_list(std::string_view text, std::string* problem) {
    EngineList list;
    bool saw_default = false;
    int number = 0;
    // number is captured by reference, so the message names the line being read at the time of the
    // call.
    auto damaged = [&](std::string why) -> std::optional<EngineList> {
        if (problem) *problem = "line " + std::to_string(number) + ": " + why;
        return std::nullopt;
    };
    while (!text.empty()) {
        ++number;
        const std::string_view line = take_line(text);
        if (line.empty() || line.front() == ';') continue;
        if (line.starts_with("default=")) {
            const std::string_view name = line.substr(8);
            if (saw_default || !is_engine_name(name)) return damaged("a bad default");
            list.default_engine = name;
            saw_default = true;
        } else if (line.starts_with("engine=")) {
            const std::string_view rest = line.substr(7);
            // Only the first blank separates, so a path may contain blanks itself: "engine=woof
            // /opt/my games/woof" gives the path "/opt/my games/woof". A second blank right after
            // the name makes the path start with a blank, and it is refused.
            const auto blank = rest.find(' ');
            if (blank == std::string_view::npos) return damaged("an engine without a path");
            const std::string_view name = rest.substr(0, blank), path = rest.substr(blank + 1);
            if (!is_engine_name(name)) return damaged("a bad engine name");
            if (!path.starts_with('/') || has_control(path))
                return damaged("an engine path that is not absolute");
            if (list.find(name)) return damaged("an engine named twice");
            list.engines.push_back({std::string(name), std::string(path)});
        } else {
            return damaged("a line that is neither default= nor engine=");
        }
    }
    // Checked only after the last line because default= may stand before the engine it names, as
    // engine_list_text writes it.
    if (saw_default && !list.find(list.default_engine))
        return damaged("a default that names no engine");
    return list;
}

// Nothing is checked here: entries must already meet the rules of parse_engine_list for the text
// to be readable again. The heading starts with ';' so that the parser skips it.
std::string engine_list_text(const EngineList& list) {
    std::string text = "; ZORPEL's engines: engine=NAME PATH, default=NAME\r\n";
    if (!list.default_engine.empty()) text += "default=" + list.default_engine + "\r\n";
    for (const EngineEntry& entry : list.engines)
        text += "engine=" + entry.name + " " + entry.path + "\r\n";
    return text;
}

}  // namespace zorpel::engines
