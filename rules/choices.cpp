/*
 * Converts a Choices record to "key=value" lines and back, and reads such lines from a host file.
 * A single table, built by make_keys, pairs a write and a read function for each key:
 * choices_lines walks it in order, while parse_choices looks up each line's key in it. Parsing
 * fills a separate record that is handed out only after every line has been taken.
 * read_choices_file fetches the bytes under a size limit and splits them with choices_text_lines,
 * giving the form parse_choices takes. unlawful_texts then checks the free-text fields that
 * parsing accepts without judging them.
 */
#include "rules/choices.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <functional>
#include <set>

#include "rules/launcher_texts.h"
#include "zorpel/dos/names.h"

namespace zorpel::launcher {
namespace {

// The cast matters where char is signed: bytes from 128 up would be negative and count as
// controls, though they are ordinary code page characters.
bool is_control(char c) {
    const auto u = static_cast<unsigned char>(c);
    return u < 32 || u == 127;
}

// A value stays on its line, and reads back as it was written.
std::string without_controls(std::string_view text) {
    std::string value(text);
    // A line feed inside a value would split it into two lines, and parse_choices refuses any line
    // with a control character. Each one becomes a blank, so the length stays the same.
    std::replace_if(value.begin(), value.end(), is_control, ' ');
    return value;
}

// The line as the problem message quotes it: no control character reaches
// the screen.
std::string quoted_line(std::string_view line) {
    std::string shown(line);
    for (char& c : shown) {
        if (is_control(c) || static_cast<unsigned char>(c) >= 128) c = '?';
    }
    return "\"" + shown + "\"";
}

// One key of the file: how its values are written from the choices and
// read into them. A value `read` refuses makes the file damaged; `write`
// gives only values `read` takes, so the two directions are one grammar.
struct Key {
    // A view, not a copy: the table lives until the program ends, so the name must come from a
    // literal or another lasting table.
    std::string_view name;
    // Exempts the key from the check for duplicates in parse_choices.
    bool repeats = false;
    bool configure = false;  // one of the `config.` keys: all of them or none
    // Gives one entry for each line to write; an empty list leaves the key out of the file.
    std::function<std::vector<std::string>(const Choices&)> write;
    // Receives everything after the first "=" and returns false to refuse it.
    std::function<bool(Choices&, const std::string&)> read;
};

using Values = std::vector<std::string>;

// The first `config.` line read creates the record with its defaults. That it exists is what makes
// parse_choices demand the rest of those keys.
ConfigureChoices& configure_of(Choices& c) {
    if (!c.configure) c.configure.emplace();
    return *c.configure;
}

// A value from a fixed set, or `fallback` when the field holds another.
template <typename Field>
Key one_of(std::string_view name, Field field, std::vector<std::string> allowed,
           std::string fallback) {
    // `field` is any object with get and set working on strings; both functions keep their own
    // copy of it.
    return {name, false, false,
            [field, allowed, fallback](const Choices& c) {
                const std::string value = field.get(c);
                return Values{std::find(allowed.begin(), allowed.end(), value) != allowed.end()
                                  ? value
                                  : fallback};
            },
            [field, allowed](Choices& c, const std::string& value) {
                // Refusing before set is called means set only sees listed values, so the adapters
                // that call std::stoi get nothing but known numbers.
                if (std::find(allowed.begin(), allowed.end(), value) == allowed.end()) return false;
                field.set(c, value);
                return true;
            }};
}

Key text(std::string_view name, std::string Choices::*field) {
    return {name, false, false,
            [field](const Choices& c) { return Values{without_controls(c.*field)}; },
            [field](Choices& c, const std::string& value) {
                c.*field = value;
                return true;
            }};
}

// A game switch, written as its check mark.
Key switch_key(const GameSwitch& s) {
    struct Mark {
        // The key table holds this pointer for good, so the switch must be an element of a lasting
        // table and not a temporary.
        const GameSwitch* s;
        std::string get(const Choices& c) const {
            return switch_checked(*s, c.switches) ? "1" : "0";
        }
        void set(Choices& c, const std::string& v) const { set_switch(*s, c.switches, v == "1"); }
    };
    return one_of(s.choices_key, Mark{&s}, {"0", "1"}, "0");
}

Key flag(std::string_view name, bool Choices::*field) {
    struct Flag {
        bool Choices::*field;
        std::string get(const Choices& c) const { return c.*field ? "1" : "0"; }
        void set(Choices& c, const std::string& v) const { c.*field = v == "1"; }
    };
    return one_of(name, Flag{field}, {"0", "1"}, "0");
}

// "ARCHIVE MEMBER": the archive one word, the member the rest.
std::optional<ChosenMember> member_pair(const std::string& value) {
    const auto blank = value.find(' ');
    // Refuses "A.ZIP", " X.WAD" and "A.ZIP ", where one half would be missing. Only the first
    // blank divides, so "A.ZIP MY MAP.WAD" has the member "MY MAP.WAD".
    if (blank == std::string::npos || blank == 0 || blank + 1 >= value.size()) return std::nullopt;
    return ChosenMember{value.substr(0, blank), value.substr(blank + 1)};
}

Values pair_texts(const std::vector<ChosenMember>& chosen) {
    Values values;
    for (const ChosenMember& m : chosen) {
        const ChosenMember written{without_controls(m.archive), without_controls(m.member)};
        std::string value = written.archive + " " + written.member;
        // Reads the text back and keeps it only if it gives the same pair. The archive "MY
        // WADS.ZIP" with member "A.WAD" would come back as "MY" and "WADS.ZIP A.WAD", so that pair
        // is left out.
        if (member_pair(value) == written) values.push_back(std::move(value));
    }
    return values;
}

Key pairs(std::string_view name, std::vector<ChosenMember> Choices::*field) {
    return {name, true, false, [field](const Choices& c) { return pair_texts(c.*field); },
            [field](Choices& c, const std::string& value) {
                const auto pair = member_pair(value);
                // Each line appends one pair, so the order of the lines in the file is the order
                // of the list.
                if (pair) (c.*field).push_back(*pair);
                return pair.has_value();
            }};
}

Key configure_text(std::string_view name, std::string ConfigureChoices::*field) {
    return {name, false, true,
            [field](const Choices& c) { return Values{without_controls((*c.configure).*field)}; },
            [field](Choices& c, const std::string& value) {
                configure_of(c).*field = value;
                return true;
            }};
}

// One of Configure's keys: there all together or not at all.
Key for_configure(Key key) {
    // one_of and flag build keys with this mark off, so keys made through them need it set here.
    key.configure = true;
    return key;
}

Key configure_flag(std::string_view name, bool ConfigureChoices::*field) {
    struct Flag {
        bool ConfigureChoices::*field;
        std::string get(const Choices& c) const { return (*c.configure).*field ? "1" : "0"; }
        void set(Choices& c, const std::string& v) const { configure_of(c).*field = v == "1"; }
    };
    return for_configure(one_of(name, Flag{field}, {"0", "1"}, "0"));
}

// The file's keys in the order they are written: the game switches come
// from their own table.
std::vector<Key> make_keys() {
    // The small structs are adapters for one_of, turning numbers and the optional Configure record
    // into the strings it compares.
    struct Slot {
        std::string get(const Choices& c) const { return std::to_string(c.slot); }
        void set(Choices& c, const std::string& v) const { c.slot = std::stoi(v); }
    };
    struct Version {
        std::string get(const Choices& c) const {
            return std::to_string(c.configure->doom_version);
        }
        void set(Choices& c, const std::string& v) const {
            configure_of(c).doom_version = std::stoi(v);
        }
    };
    struct Lines {
        std::string get(const Choices& c) const { return c.configure->screen_lines; }
        void set(Choices& c, const std::string& v) const { configure_of(c).screen_lines = v; }
    };
    const std::vector<Key> level_and_before = {
        text("directory", &Choices::directory),
        text("archive", &Choices::archive),
        flag("multi", &Choices::multi_wad),
        text("wad", &Choices::wad),
        text("wad.archive", &Choices::wad_archive),
        pairs("collected", &Choices::collected),
        {"patch", false, false,
         [](const Choices& c) { return c.patch ? pair_texts({*c.patch}) : Values{}; },
         [](Choices& c, const std::string& value) {
             c.patch = member_pair(value);
             return c.patch.has_value();
         }},
        pairs("multi.patch", &Choices::multi_patches),
        text("view", &Choices::view_member),
        text("demo", &Choices::demo),
        flag("run", &Choices::run_checked),
        flag("run.on", &Choices::run_demo),
        flag("record", &Choices::record_checked),
        flag("record.on", &Choices::record_demo),
        text("record.name", &Choices::record_name),
        flag("maxdemo", &Choices::max_demo),
        text("maxdemo.size", &Choices::max_demo_size),
        flag("loadgame", &Choices::load_game),
        one_of("slot", Slot{}, {"-1", "0", "1", "2", "3", "4", "5"}, "-1"),
        flag("warp", &Choices::warp),
        text("episode", &Choices::episode),
        text("mission", &Choices::mission),
        flag("skill.on", &Choices::skill_on),
        text("skill", &Choices::skill),
    };
    const std::vector<Key> after_switches = {
        flag("autowarp", &Choices::auto_warp),
        configure_text("config.skill", &ConfigureChoices::skill),
        configure_text("config.doompath", &ConfigureChoices::doom_path),
        configure_text("config.wadpath", &ConfigureChoices::wad_path),
        for_configure(one_of("config.version", Version{}, {"1", "2"}, "1")),
        configure_flag("config.music", &ConfigureChoices::music),
        configure_flag("config.effects", &ConfigureChoices::sound_effects),
        configure_flag("config.nomonsters", &ConfigureChoices::no_monsters),
        configure_flag("config.respawn", &ConfigureChoices::respawn),
        configure_flag("config.autowarp", &ConfigureChoices::auto_warp),
        for_configure(one_of("config.lines", Lines{}, {"25", "43", "50", ""}, "")),
    };
    std::vector<Key> all = level_and_before;
    // Bound by reference, because switch_key stores the address of the element; a copy in the loop
    // would leave the key pointing at a dead object.
    for (const GameSwitch& s : kGameSwitches) all.push_back(switch_key(s));
    all.insert(all.end(), after_switches.begin(), after_switches.end());
    return all;
}

const std::vector<Key>& keys() {
    // Built on the first call and never changed after that, so the pointers find_key returns and
    // the views of key names stay valid.
    static const std::vector<Key> table = make_keys();
    return table;
}

const Key* find_key(std::string_view name) {
    for (const Key& key : keys()) {
        if (key.name == name) return &key;
    }
    return nullptr;
}

}  // namespace

std::vector<std::string> choices_lines(const Choices& c) {
    std::vector<std::string> lines{std::string(kChoicesHeader)};
    for (const Key& key : keys()) {
        // Also guards the Configure writers, which would otherwise dereference an empty optional.
        if (key.configure && !c.configure) continue;
        for (const std::string& value : key.write(c))
            lines.push_back(std::string(key.name) + "=" + value);
    }
    return lines;
}

ChoicesParse parse_choices(const std::vector<std::string>& lines) {
    ChoicesParse result;
    if (lines.empty() || lines.front() != kChoicesHeader) {
        result.problem = "it does not begin with \"" + std::string(kChoicesHeader) + "\"";
        return result;
    }
    Choices c;
    // Holds the names from the key table rather than from the lines, whose cut-out parts are
    // temporaries.
    std::set<std::string_view> seen;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        if (line.empty()) continue;
        const auto eq = line.find('=');
        // A line without "=" gets no key, and is refused below together with lines whose key is
        // unknown.
        const Key* key = eq == std::string::npos ? nullptr : find_key(line.substr(0, eq));
        // The order counts: the key is tested before it is used, and read runs last, so a
        // duplicate or a line with control characters never changes the record. Repeating keys
        // bypass `seen` altogether.
        const bool taken = key && (key->repeats || seen.insert(key->name).second) &&
                           std::none_of(line.begin(), line.end(), is_control) &&
                           key->read(c, line.substr(eq + 1));
        if (!taken) {
            result.problem = "line " + std::to_string(i + 1) + " reads " + quoted_line(line);
            return result;
        }
    }
    // This has to wait until all lines are in, since keys may come in any order. Other keys may be
    // absent and then keep the defaults of Choices.
    for (const Key& key : keys()) {
        if (c.configure && key.configure && !seen.contains(key.name)) {
            result.problem = "it has Configure's lines without \"" + std::string(key.name) + "\"";
            return result;
        }
    }
    result.choices = std::move(c);
    return result;
}

std::vector<std::string> choices_text_lines(std::string_view text) {
    // Without a Ctrl-Z, find gives npos and the text is kept whole.
    text = text.substr(0, text.find('\x1a'));
    std::vector<std::string> lines;
    std::size_t start = 0;
    // A line feed at the very end adds no empty line: "A\r\nB\r\n" gives "A" and "B".
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string line(text.substr(start, end - start));
        // Drops a single CR; one left elsewhere in the line is a control character, for which
        // parse_choices refuses the file.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(std::move(line));
        start = end + 1;
    }
    return lines;
}

ChoicesFile read_choices_file(const std::filesystem::path& host_path) {
    ChoicesFile file;
    struct stat st {};
    // lstat looks at the name itself, so a symlink is reported as not regular instead of being
    // followed to its target.
    if (::lstat(host_path.c_str(), &st) != 0) {
        file.status = errno == ENOENT ? ChoicesFileStatus::Missing : ChoicesFileStatus::Unreadable;
        return file;
    }
    file.status = ChoicesFileStatus::NotRegular;
    if (!S_ISREG(st.st_mode)) return file;
    // Swapped for a FIFO or a symlink since the lstat: still not waited on.
    const int fd = ::open(host_path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        // With O_NOFOLLOW, opening a symlink fails with ELOOP, which gives the same status as a
        // symlink found by lstat.
        file.status =
            errno == ELOOP ? ChoicesFileStatus::NotRegular : ChoicesFileStatus::Unreadable;
        return file;
    }
    // Asks about the object actually opened, which may differ from the one lstat saw under that
    // name.
    const bool looked = ::fstat(fd, &st) == 0;
    if (!looked || !S_ISREG(st.st_mode)) {
        ::close(fd);
        file.status = looked ? ChoicesFileStatus::NotRegular : ChoicesFileStatus::Unreadable;
        return file;
    }
    // Stands for every failure from here on, until the whole text has been read and measured.
    file.status = ChoicesFileStatus::Unreadable;
    std::string text;
    std::array<char, 4096> buffer{};
    bool failed = false;
    // Goes on while the text is exactly at the limit, so a file of 65536 bytes reaches its end and
    // is accepted, while a longer one overshoots by at most one buffer and is recognised as too
    // long.
    while (text.size() <= kMaxChoicesFileBytes) {
        const ssize_t got = ::read(fd, buffer.data(), buffer.size());
        // A signal interrupted the call before it read anything; it is simply made again.
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) failed = true;
        if (got <= 0) break;
        text.append(buffer.data(), static_cast<std::size_t>(got));
    }
    ::close(fd);
    // The text gathered before an error is dropped, so a partial file is never passed on as a
    // complete one.
    if (failed) return file;
    if (text.size() > kMaxChoicesFileBytes) {
        file.status = ChoicesFileStatus::TooLong;
        return file;
    }
    file.status = ChoicesFileStatus::Read;
    file.lines = choices_text_lines(text);
    return file;
}

std::vector<KeptText> unlawful_texts(const Choices& c, int doom_version) {
    std::vector<KeptText> refused;
    // An empty box names no level and is let go, as the form lets it go;
    // the skill check empties a box it refuses, so an empty one is kept too.
    auto level_ok = [doom_version](const std::string& text, auto check) {
        // A box holding only blanks counts as empty here, whereas the skill below is compared
        // untrimmed.
        return dos::trim_blanks(text).empty() || check(text, doom_version, false);
    };
    if (!level_ok(c.episode, episode_text_ok)) refused.push_back(KeptText::Episode);
    if (!level_ok(c.mission, mission_text_ok)) refused.push_back(KeptText::Mission);
    if (!c.skill.empty() && !skill_text_ok(c.skill)) refused.push_back(KeptText::Skill);
    // No exception for an empty text here: max_demo_text_ok alone decides.
    if (!max_demo_text_ok(c.max_demo_size)) refused.push_back(KeptText::MaxDemoSize);
    return refused;
}

std::string_view kept_text_name(KeptText text) {
    switch (text) {
        case KeptText::Episode: return "Episode";
        case KeptText::Mission: return "Mission";
        case KeptText::Skill: return "Skill";
        case KeptText::MaxDemoSize: return "Max Demo";
    }
    // Reached only by a value outside the enumerators, since each of them returns above.
    return "";
}

}  // namespace zorpel::launcher
