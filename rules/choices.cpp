/*
 * Turns the player's choices into "key=value" lines and back. The writer puts the header first and
 * then the keys in a fixed order, while the parser looks each key up in a table of readers bound
 * to the fields of two local structs and hands them out only after the last line was accepted.
 * Keys may come in any order, and a missing key leaves its field at the default. A key added to
 * the writer needs a reader too, since one unknown key makes the parser refuse the whole file.
 */
#include "rules/choices.h"

#include <functional>
#include <map>

namespace zorpel::launcher {
namespace {

// A value stays on its line.
std::string on_one_line(std::string_view text) {
    // A line break inside a value would start a new line, which the parser would refuse or take
    // for another key. Each such character becomes one blank, so CR LF turns into two.
    std::string value(text);
    for (char& c : value) {
        if (c == '\r' || c == '\n') c = ' ';
    }
    return value;
}

std::string flag(bool on) {
    return on ? "1" : "0";
}

std::string pair_text(const ChosenMember& chosen) {
    // The parser splits at the first blank, so a blank in the member survives the round trip but
    // one in the archive name would move the split.
    return chosen.archive + " " + chosen.member;
}

}  // namespace

std::vector<std::string> choices_lines(const Choices& c) {
    std::vector<std::string> lines{std::string(kChoicesHeader)};
    auto put = [&lines](std::string_view key, std::string_view value) {
        lines.push_back(std::string(key) + "=" + on_one_line(value));
    };
    put("directory", c.directory);
    put("archive", c.archive);
    put("multi", flag(c.multi_wad));
    put("wad", c.wad);
    put("wad.archive", c.wad_archive);
    // One line per WAD, in list order; the parser appends them as they come, which keeps that
    // order.
    for (const ChosenMember& wad : c.collected) put("collected", pair_text(wad));
    // Without a patch the key is left out, because the parser refuses an empty pair.
    if (c.patch) put("patch", pair_text(*c.patch));
    for (const ChosenMember& patch : c.multi_patches) put("multi.patch", pair_text(patch));
    put("view", c.view_member);
    put("demo", c.demo);
    put("run", flag(c.run_checked));
    put("run.on", flag(c.run_demo));
    put("record", flag(c.record_checked));
    put("record.on", flag(c.record_demo));
    put("record.name", c.record_name);
    put("maxdemo", flag(c.max_demo));
    put("maxdemo.size", c.max_demo_size);
    put("loadgame", flag(c.load_game));
    put("slot", std::to_string(c.slot));
    put("warp", flag(c.warp));
    put("episode", c.episode);
    put("mission", c.mission);
    put("skill.on", flag(c.skill_on));
    put("skill", c.skill);
    put("nomonsters", flag(c.no_monsters));
    put("respawn", flag(c.respawn));
    put("fast", flag(c.fast));
    put("music", flag(c.music));
    put("effects", flag(c.sound_effects));
    put("nomouse", flag(c.no_mouse));
    put("nojoystick", flag(c.no_joystick));
    put("turbo", flag(c.turbo));
    put("autowarp", flag(c.auto_warp));
    // The mere presence of a "config." key tells the parser that these choices exist, so none is
    // written when there are none.
    if (c.configure) {
        const ConfigureChoices& k = *c.configure;
        put("config.skill", k.skill);
        put("config.doompath", k.doom_path);
        put("config.wadpath", k.wad_path);
        put("config.version", std::to_string(k.doom_version));
        put("config.music", flag(k.music));
        put("config.effects", flag(k.sound_effects));
        put("config.nomonsters", flag(k.no_monsters));
        put("config.respawn", flag(k.respawn));
        put("config.autowarp", flag(k.auto_warp));
        put("config.viewer", k.viewer);
        put("config.mapeditor", k.map_editor);
        put("config.lines", k.screen_lines);
    }
    return lines;
}

ChoicesParse parse_choices(const std::vector<std::string>& lines) {
    ChoicesParse result;
    // The emptiness test has to come first, as front() of an empty vector is undefined.
    if (lines.empty() || lines.front() != kChoicesHeader) {
        result.problem = "it does not begin with \"" + std::string(kChoicesHeader) + "\"";
        return result;
    }
    // The readers fill these two locals, not the result, so a bad line further down leaves
    // result.choices unset.
    Choices c;
    ConfigureChoices k;
    bool configure_seen = false;
    using Reader = std::function<bool(const std::string&)>;
    // Each reader keeps a reference to its field, so the table must not outlive c and k. Any text
    // is accepted, the empty one included.
    auto text = [](std::string& field) -> Reader {
        return [&field](const std::string& value) {
            field = value;
            return true;
        };
    };
    auto boolean = [](bool& field) -> Reader {
        return [&field](const std::string& value) {
            if (value != "0" && value != "1") return false;
            field = value == "1";
            return true;
        };
    };
    auto member_pair = [](auto&& store) -> Reader {
        return [store](const std::string& value) {
            const auto blank = value.find(' ');
            // Both halves must be there: "A.ZIP", " B.WAD" and "A.ZIP " are refused, while "A.ZIP
            // B C" gives the archive "A.ZIP" and the member "B C".
            if (blank == std::string::npos || blank == 0 || blank + 1 >= value.size()) return false;
            store(ChosenMember{value.substr(0, blank), value.substr(blank + 1)});
            return true;
        };
    };
    // Wraps another reader and notes that a Configure key was met. The note is made even if the
    // value is then refused, which does not matter because the whole parse fails in that case.
    auto configure = [&configure_seen](Reader reader) -> Reader {
        return [&configure_seen, reader](const std::string& value) {
            configure_seen = true;
            return reader(value);
        };
    };
    // A plain key that comes twice keeps its last value, whereas "collected" and "multi.patch" add
    // an entry each time.
    const std::map<std::string, Reader, std::less<>> readers = {
        {"directory", text(c.directory)},
        {"archive", text(c.archive)},
        {"multi", boolean(c.multi_wad)},
        {"wad", text(c.wad)},
        {"wad.archive", text(c.wad_archive)},
        {"collected", member_pair([&c](ChosenMember m) { c.collected.push_back(std::move(m)); })},
        {"patch", member_pair([&c](ChosenMember m) { c.patch = std::move(m); })},
        {"multi.patch",
         member_pair([&c](ChosenMember m) { c.multi_patches.push_back(std::move(m)); })},
        {"view", text(c.view_member)},
        {"demo", text(c.demo)},
        {"run", boolean(c.run_checked)},
        {"run.on", boolean(c.run_demo)},
        {"record", boolean(c.record_checked)},
        {"record.on", boolean(c.record_demo)},
        {"record.name", text(c.record_name)},
        {"maxdemo", boolean(c.max_demo)},
        {"maxdemo.size", text(c.max_demo_size)},
        {"loadgame", boolean(c.load_game)},
        {"slot",
         [&c](const std::string& value) {
             // Looking up the exact text refuses "6", "05" and "+1" alike and needs no number
             // conversion that could throw.
             static const std::map<std::string, int, std::less<>> slots = {
                 {"-1", -1}, {"0", 0}, {"1", 1}, {"2", 2}, {"3", 3}, {"4", 4}, {"5", 5}};
             const auto found = slots.find(value);
             if (found == slots.end()) return false;
             c.slot = found->second;
             return true;
         }},
        {"warp", boolean(c.warp)},
        {"episode", text(c.episode)},
        {"mission", text(c.mission)},
        {"skill.on", boolean(c.skill_on)},
        {"skill", text(c.skill)},
        {"nomonsters", boolean(c.no_monsters)},
        {"respawn", boolean(c.respawn)},
        {"fast", boolean(c.fast)},
        {"music", boolean(c.music)},
        {"effects", boolean(c.sound_effects)},
        {"nomouse", boolean(c.no_mouse)},
        {"nojoystick", boolean(c.no_joystick)},
        {"turbo", boolean(c.turbo)},
        {"autowarp", boolean(c.auto_warp)},
        {"config.skill", configure(text(k.skill))},
        {"config.doompath", configure(text(k.doom_path))},
        {"config.wadpath", configure(text(k.wad_path))},
        {"config.version", configure([&k](const std::string& value) {
             if (value != "1" && value != "2") return false;
             k.doom_version = value == "1" ? 1 : 2;
             return true;
         })},
        {"config.music", configure(boolean(k.music))},
        {"config.effects", configure(boolean(k.sound_effects))},
        {"config.nomonsters", configure(boolean(k.no_monsters))},
        {"config.respawn", configure(boolean(k.respawn))},
        {"config.autowarp", configure(boolean(k.auto_warp))},
        {"config.viewer", configure(text(k.viewer))},
        {"config.mapeditor", configure(text(k.map_editor))},
        {"config.lines", configure([&k](const std::string& value) {
             // The value stays text, and only these three spellings pass, so an empty one is
             // refused.
             if (value != "25" && value != "43" && value != "50") return false;
             k.screen_lines = value;
             return true;
         })},
    };
    // Starts after the header, which was checked above.
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        if (line.empty()) continue;
        // Only the first "=" divides, so "view=A=B" gives the key "view" and the value "A=B".
        const auto eq = line.find('=');
        const auto reader =
            eq == std::string::npos ? readers.end() : readers.find(line.substr(0, eq));
        // For a line without "=" the first test already holds, so the reader is not called and eq
        // + 1, which would wrap to 0, is not used.
        if (reader == readers.end() || !reader->second(line.substr(eq + 1))) {
            result.problem = "line " + std::to_string(i + 1) + " reads \"" + line + "\"";
            return result;
        }
    }
    // k goes in only if one of its keys was read; keys that were missing then show the defaults of
    // ConfigureChoices.
    if (configure_seen) c.configure = k;
    result.choices = std::move(c);
    return result;
}

}  // namespace zorpel::launcher
