/*
 * Keeps the list of past launches and turns it into text lines and back. Every entry passes
 * through recent_entry, whether it is added, written or read, so entries compare equal exactly
 * when their file texts mean the same choices. with_launch builds the new list, recent_lines
 * writes it under one header, and parse_recent splits such lines at the choices headers and takes
 * all of them or nothing. recent_summary is separate and only words one entry for display.
 */
#include "rules/recent_launches.h"

#include <algorithm>

#include "rules/launcher_texts.h"

namespace zorpel::launcher {
namespace {

std::size_t text_bytes(const std::vector<std::string>& lines) {
    std::size_t bytes = 0;
    for (const std::string& line : lines) bytes += line.size() + 2;  // CR LF
    return bytes;
}

std::string pair_text(const std::string& archive, const std::string& member) {
    return archive.empty() ? member : archive + " " + member;
}

std::string wads_text(const Choices& c) {
    if (!c.multi_wad) return c.wad.empty() ? "the plain game" : pair_text(c.wad_archive, c.wad);
    std::string text;
    for (const ChosenMember& wad : c.collected)
        text += (text.empty() ? "" : " + ") + pair_text(wad.archive, wad.member);
    return text.empty() ? "the plain game" : text;
}

std::string warp_text(const Choices& c) {
    std::string text = "warp";
    // A part that is empty or equal to kNoEpisodeText adds nothing, so a mission alone gives "warp
    // 6" and both parts give "warp 2 6".
    for (const std::string& part : {c.episode, c.mission}) {
        if (!part.empty() && part != kNoEpisodeText) text += " " + part;
    }
    return text;
}

}  // namespace

Choices recent_entry(const Choices& launch) {
    Choices entry = launch;
    entry.configure.reset();
    entry.view_member.clear();
    // Writing the entry out and parsing it again gives each value the form the file would return,
    // which the equality test in with_launch relies on. If the text does not parse, the entry is
    // kept as it stands.
    ChoicesParse read_back = parse_choices(choices_lines(entry));
    return read_back.choices ? std::move(*read_back.choices) : entry;
}

std::vector<Choices> with_launch(std::vector<Choices> recent, const Choices& launch) {
    const Choices entry = recent_entry(launch);
    // Both sides are normalised before comparing, so repeating an old launch moves it to the front
    // instead of listing it twice.
    std::erase_if(recent, [&entry](const Choices& c) { return recent_entry(c) == entry; });
    recent.insert(recent.begin(), entry);
    if (recent.size() > kMaxRecentLaunches) recent.resize(kMaxRecentLaunches);
    // The oldest go first when the entries' texts are too long for the reader.
    while (recent.size() > 1 && text_bytes(recent_lines(recent)) > kMaxChoicesFileBytes)
        recent.pop_back();
    return recent;
}

std::vector<std::string> recent_lines(const std::vector<Choices>& recent) {
    std::vector<std::string> lines{std::string(kRecentHeader)};
    for (const Choices& c : recent) {
        const std::vector<std::string> entry = choices_lines(recent_entry(c));
        lines.insert(lines.end(), entry.begin(), entry.end());
    }
    return lines;
}

RecentParse parse_recent(const std::vector<std::string>& lines) {
    RecentParse result;
    if (lines.empty() || lines.front() != kRecentHeader) {
        result.problem = "it does not begin with \"" + std::string(kRecentHeader) + "\"";
        return result;
    }
    // Each entry runs from its header line to the next one.
    std::vector<std::size_t> starts;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        if (lines[i] == kChoicesHeader) {
            starts.push_back(i);
        } else if (starts.empty() && !lines[i].empty()) {
            // Blank lines before the first entry are let through; other text there has no entry to
            // belong to. The index counts from 0, hence the + 1 for the player.
            result.problem = "line " + std::to_string(i + 1) + " stands before the first launch";
            return result;
        }
    }
    if (starts.size() > kMaxRecentLaunches) {
        result.problem = "it holds more than " + std::to_string(kMaxRecentLaunches) + " launches";
        return result;
    }
    std::vector<Choices> launches;
    for (std::size_t n = 0; n < starts.size(); ++n) {
        const std::size_t end = n + 1 < starts.size() ? starts[n + 1] : lines.size();
        const std::vector<std::string> entry(lines.begin() + static_cast<std::ptrdiff_t>(starts[n]),
                                             lines.begin() + static_cast<std::ptrdiff_t>(end));
        ChoicesParse parsed = parse_choices(entry);
        const std::string where = "launch " + std::to_string(n + 1) + ", ";
        if (!parsed.choices) {
            result.problem = where + parsed.problem;
            return result;
        }
        if (parsed.choices->configure) {
            result.problem = where + "it has Configure's lines";
            return result;
        }
        // As the writer keeps it: a View member written by hand is dropped.
        launches.push_back(recent_entry(*parsed.choices));
    }
    // Set only after every entry has passed, so a failure leaves it without a value, while a file
    // holding just its header gives an empty list.
    result.launches = std::move(launches);
    return result;
}

std::string recent_summary(const Choices& c) {
    std::string text = wads_text(c);
    if (c.warp) text += ", " + warp_text(c);
    if (c.skill_on && !c.skill.empty()) text += ", skill " + c.skill;
    // The game takes the demo's name without its extension.
    if (c.run_demo && !c.demo.empty()) text += ", demo " + c.demo.substr(0, c.demo.find('.'));
    if (c.record_demo && !c.record_name.empty()) text += ", record " + c.record_name;
    if (c.load_game)
        text += c.slot >= 0 ? ", saved game " + std::to_string(c.slot) : ", saved game";
    return text;
}

}  // namespace zorpel::launcher
