#include "zorpel/setup/setup.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <istream>
#include <iterator>
#include <map>
#include <ostream>
#include <set>
#include <sstream>
#include <system_error>
#include <tuple>
#include <utility>

#include "rules/config_record.h"
#include "rules/wad.h"
#include "zorpel/dos/display.h"
#include "zorpel/dos/drives.h"
#include "zorpel/dos/names.h"
#include "zorpel/dos/state.h"

namespace zorpel::setup {
namespace fs = std::filesystem;

namespace {

// Engines by the names their packages install them under.
constexpr std::array<const char*, 14> kEngineNames = {
    "chocolate-doom", "crispy-doom", "dsda-doom",   "prboom-plus", "prboom",
    "glboom-plus",    "woof",        "nugget-doom", "gzdoom",      "lzdoom",
    "zandronum",      "doomretro",   "odamex",      "eternity"};

std::string env(const char* name) {
    const char* value = std::getenv(name);
    return value == nullptr ? std::string() : std::string(value);
}

void add_list(std::vector<fs::path>& dirs, const std::string& list, const std::string& below = "") {
    std::stringstream items(list);
    std::string item;
    while (std::getline(items, item, ':')) {
        if (item.empty() || item.front() != '/') continue;
        dirs.push_back(below.empty() ? fs::path(item) : fs::path(item) / below);
    }
}

bool executable_file(const fs::path& path) {
    std::error_code error;
    return fs::is_regular_file(path, error) && ::access(path.c_str(), X_OK) == 0;
}

// Words for the shell: 'text', with ' written as '\''.
std::string quoted(const std::string& text) {
    std::string out = "'";
    for (char c : text) {
        if (c == '\'')
            out += "'\\''";
        else
            out += c;
    }
    return out + "'";
}

const char* game_name(Game game) {
    return game == Game::Doom ? "DOOM" : "DOOM II";
}

// Turns the DOS game's command line into the engine's. -recordfrom SLOT
// NAME has no counterpart and becomes -loadgame SLOT -record NAME; DOOM II's
// -warp takes only the map, so an episode word in front of it is dropped;
// -turbo reads a following word as its percentage, so one that is not a
// number gets the default 200; a demo is looked up as its file, ignoring case.
constexpr const char* kTranslate = R"SH(is_number() { case "$1" in ''|*[!0-9]*) return 1 ;; esac; }
demo_file() {
  local name="$1" want f
  want="$(printf '%s' "$name" | tr 'A-Z' 'a-z')"
  case "$want" in *.lmp) ;; *) want="$want.lmp" ;; esac
  for f in *; do
    if [ -f "$f" ] && [ "$(printf '%s' "$f" | tr 'A-Z' 'a-z')" = "$want" ]; then printf '%s' "$f"; return; fi
  done
  printf '%s' "$name"
}
args=()
while [ $# -gt 0 ]; do
  case "$(printf '%s' "$1" | tr 'A-Z' 'a-z')" in
    -recordfrom)
      if [ $# -ge 3 ]; then args+=(-loadgame "$2" -record "$3"); shift 3; continue; fi ;;
    -playdemo|-timedemo)
      if [ $# -ge 2 ]; then args+=("$1" "$(demo_file "$2")"); shift 2; continue; fi ;;
    -warp)
      if [ "$game" = doom2 ] && [ $# -ge 3 ] && ! is_number "$2" && is_number "$3"; then
        args+=(-warp "$3"); shift 3; continue
      fi ;;
    -turbo)
      args+=("$1"); shift
      if [ $# -ge 1 ] && ! is_number "$1"; then args+=(200); fi
      continue ;;
  esac
  args+=("$1"); shift
done
)SH";

// ---- prompts ----------------------------------------------------------------

struct Cancelled {};

class Prompter {
  public:
    explicit Prompter(Streams streams) : s_(streams) {}
    // A line from the player; Cancelled at the end of the input.
    std::string ask(const std::string& question) {
        s_.out << question << std::flush;
        std::string line;
        if (!std::getline(s_.in, line)) {
            s_.out << '\n';
            throw Cancelled{};
        }
        if (::isatty(STDIN_FILENO) != 1)
            s_.out << dos::shown_safely(line) << '\n';  // answers read from a file show in the log
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
        std::size_t start = line.find_first_not_of(' ');
        return start == std::string::npos ? std::string() : line.substr(start);
    }
    // A number from 0 (when allowed) or 1 to `count`; Enter takes `fallback`.
    int choose(const std::string& question, int count, int fallback, bool zero_allowed) {
        for (;;) {
            std::string answer = ask(question + " [" + std::to_string(fallback) + "]: ");
            if (answer.empty()) return fallback;
            char* end = nullptr;
            long n = std::strtol(answer.c_str(), &end, 10);
            if (*end == '\0' && n >= (zero_allowed ? 0 : 1) && n <= count)
                return static_cast<int>(n);
            s_.out << "   Please type a number from " << (zero_allowed ? 0 : 1) << " to " << count
                   << ".\n";
        }
    }
    // Yes only for y or yes; the end of the input is no.
    bool yes(const std::string& question) {
        try {
            const std::string answer = ask(question + " [y/N]: ");
            return dos::iequals_ascii(answer, "y") || dos::iequals_ascii(answer, "yes");
        } catch (const Cancelled&) {
            return false;
        }
    }

  private:
    Streams s_;
};

// ---- options ----------------------------------------------------------------

struct Options {
    std::optional<std::string> doom_dir, wad_dir, engine, doom_iwad, doom2_iwad;
    char drive = 'D';
    bool help = false;
};

constexpr const char* kSetupHelp =
    "Usage: zorpel --setup [OPTION...]\n"
    "Makes a DOOM directory for a DOOM engine installed on this machine: DOOM.EXE\n"
    "and DOOM2.EXE start the engine on the IWADs you choose, with the saved games\n"
    "in that directory; zorpel3.cfg, the manual ZORPEL.TXT and start-zorpel.sh go\n"
    "beside them. It asks before it replaces a file. Each option answers one\n"
    "question; the others are asked with numbered choices (Enter takes the one in\n"
    "brackets).\n"
    "  --doom-dir DIR     the DOOM directory (default ~/games/DOOM)\n"
    "  --wad-dir DIR      the WAD directory for add-on archives (default WADS\n"
    "                     beside the DOOM directory)\n"
    "  --engine PROGRAM   the engine (a path, or a name on the PATH)\n"
    "  --doom-iwad FILE   the IWAD for DOOM.EXE, or none\n"
    "  --doom2-iwad FILE  the IWAD for DOOM2.EXE, or none\n"
    "  --drive LETTER     the drive letter for the DOOM directory's parent when\n"
    "                     ZORPEL_DRIVES does not hold it already (default D)\n"
    "Engines are looked for on the PATH and in /usr/games and /usr/local/games;\n"
    "IWADs in $DOOMWADDIR, $DOOMWADPATH, the XDG data directories (games/doom and\n"
    "doom below each) and /usr/share/games/doom.\n";

std::optional<Options> parse_options(const std::vector<std::string>& args, std::ostream& err) {
    Options options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--help") {
            options.help = true;
            continue;
        }
        std::optional<std::string>* target = a == "--doom-dir"     ? &options.doom_dir
                                             : a == "--wad-dir"    ? &options.wad_dir
                                             : a == "--engine"     ? &options.engine
                                             : a == "--doom-iwad"  ? &options.doom_iwad
                                             : a == "--doom2-iwad" ? &options.doom2_iwad
                                                                   : nullptr;
        if (target == nullptr && a != "--drive") {
            err << "zorpel --setup: unknown option " << dos::shown_safely(a)
                << " (see zorpel --setup --help)\n";
            return std::nullopt;
        }
        if (i + 1 == args.size() || args[i + 1].empty()) {
            err << "zorpel --setup: " << dos::shown_safely(a) << " needs a value\n";
            return std::nullopt;
        }
        const std::string& value = args[++i];
        if (target != nullptr) {
            *target = value;
        } else {
            char letter = value.size() == 1 || (value.size() == 2 && value[1] == ':')
                              ? dos::normalise_drive_letter(value[0])
                              : '\0';
            if (letter == '\0') {
                err << "zorpel --setup: --drive takes one letter, not " << dos::shown_safely(value)
                    << "\n";
                return std::nullopt;
            }
            options.drive = letter;
        }
    }
    return options;
}

fs::path absolute_from_here(const std::string& text) {
    std::string expanded = text;
    if (expanded == "~" || expanded.starts_with("~/")) expanded = env("HOME") + expanded.substr(1);
    std::error_code error;
    fs::path path = fs::absolute(fs::path(expanded), error);
    return (error ? fs::path(expanded) : path).lexically_normal();
}

fs::path without_trailing_slash(fs::path path) {
    std::string text = path.string();
    while (text.size() > 1 && text.back() == '/') text.pop_back();
    return text;
}

// ---- writing ----------------------------------------------------------------

std::optional<std::string> read_whole(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// What happened to one file, for the closing summary.
struct Written {
    fs::path path;
    std::string what;
    std::string outcome;  // "written", "replaced", "unchanged", "kept (you said no)", or an error
};

// Writes `content` to `path` through a temporary file renamed into place;
// an existing file that differs is replaced only when the player says yes.
Written place_file(Prompter& prompter, const fs::path& path, const std::string& content,
                   bool executable, const std::string& what) {
    Written result{path, what, ""};
    std::error_code error;
    bool exists = fs::exists(fs::symlink_status(path, error));
    if (exists) {
        if (fs::is_directory(path, error)) {
            result.outcome = "not written: a directory of that name is in the way";
            return result;
        }
        if (auto old = read_whole(path); old && *old == content) {
            result.outcome = "unchanged";
            return result;
        }
        if (!prompter.yes("   " + path.string() + " exists and differs. Replace it?")) {
            result.outcome = "kept as it was (not replaced)";
            return result;
        }
    }
    fs::path temporary = path;
    temporary += ".zorpel-new";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << content;
        out.flush();
        if (!out) {
            fs::remove(temporary, error);
            result.outcome = "not written: cannot write " + temporary.string();
            return result;
        }
    }
    if (executable) fs::permissions(temporary, fs::perms(0755), fs::perm_options::replace, error);
    fs::rename(temporary, path, error);
    if (error) {
        fs::remove(temporary, error);
        result.outcome = "not written: cannot rename it into place";
        return result;
    }
    result.outcome = exists ? "replaced" : "written";
    return result;
}

// zorpel3.cfg through the program's own save, which writes beside the old
// file and renames, keeping any bytes after the record.
Written place_config(Prompter& prompter, const fs::path& doom_dir,
                     const config::ConfigRecord& record) {
    const config::RecordBytes bytes = config::encode_record(record);
    const std::string content(bytes.begin(), bytes.end());
    std::optional<fs::path> existing = config::find_config_file(doom_dir);
    Written result{existing.value_or(doom_dir / std::string(config::kConfigFileName)),
                   "the ZORPEL configuration", ""};
    if (existing) {
        std::optional<std::string> old = read_whole(*existing);
        if (old && old->substr(0, config::kRecordSize) == content) {
            result.outcome = "unchanged";
            return result;
        }
        if (!prompter.yes("   " + existing->string() +
                          " exists and differs. Replace its settings?")) {
            result.outcome = "kept as it was (not replaced)";
            return result;
        }
    }
    config::SaveResult saved = config::save_config(doom_dir, record);
    result.outcome = saved.ok ? (existing ? "replaced" : "written") : "not written: " + saved.error;
    return result;
}

std::string start_script(const std::string& drives, const fs::path& doom_dir,
                         const fs::path& zorpel) {
    return "#!/bin/sh\n"
           "# Starts ZORPEL in its DOOM directory with its drive letters. Written by\n"
           "# zorpel --setup.\n"
           "ZORPEL_DRIVES=" +
           quoted(drives) +
           "\n"
           "export ZORPEL_DRIVES\n"
           "cd " +
           quoted(doom_dir.string()) + " || exit 1\nexec " + quoted(zorpel.string()) + " \"$@\"\n";
}

}  // namespace

// ---- finding ----------------------------------------------------------------

SearchPlaces SearchPlaces::from_environment() {
    SearchPlaces places;
    add_list(places.engine_dirs, env("PATH"));
    places.engine_dirs.emplace_back("/usr/games");
    places.engine_dirs.emplace_back("/usr/local/games");

    if (std::string dir = env("DOOMWADDIR"); !dir.empty()) add_list(places.iwad_dirs, dir);
    add_list(places.iwad_dirs, env("DOOMWADPATH"));
    std::string data_home = env("XDG_DATA_HOME");
    if (data_home.empty() && !env("HOME").empty()) data_home = env("HOME") + "/.local/share";
    std::string data_dirs = env("XDG_DATA_DIRS");
    if (data_dirs.empty()) data_dirs = "/usr/local/share:/usr/share";
    for (const char* below : {"games/doom", "doom"}) {
        add_list(places.iwad_dirs, data_home, below);
        add_list(places.iwad_dirs, data_dirs, below);
    }
    places.iwad_dirs.emplace_back("/usr/share/games/doom");
    return places;
}

std::vector<Engine> find_engines(const std::vector<fs::path>& dirs) {
    std::vector<Engine> engines;
    std::set<fs::path> seen;
    for (const fs::path& dir : dirs) {
        for (const char* name : kEngineNames) {
            fs::path candidate = dir / name;
            if (!executable_file(candidate)) continue;
            std::error_code error;
            fs::path real = fs::canonical(candidate, error);
            if (!seen.insert(error ? candidate : real).second) continue;
            engines.push_back({name, candidate});
        }
    }
    return engines;
}

std::optional<Game> iwad_game(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    char magic[4];
    if (!in.read(magic, sizeof magic) || std::string_view(magic, sizeof magic) != "IWAD")
        return std::nullopt;
    // The launcher's own level scan: a MAPnn level makes a DOOM II IWAD,
    // otherwise an E?M? one a DOOM IWAD.
    const launcher::LevelMarkerResult level =
        launcher::find_level_marker(file, launcher::LevelGame::Doom2);
    if (!level.ok()) return std::nullopt;
    return level.marker.map ? Game::Doom2 : Game::Doom;
}

std::vector<Iwad> find_iwads(const std::vector<fs::path>& dirs) {
    std::vector<Iwad> iwads;
    std::set<fs::path> seen;
    for (const fs::path& dir : dirs) {
        std::error_code error;
        std::vector<fs::path> files;
        for (fs::directory_iterator it(dir, error), end; !error && it != end; it.increment(error))
            if (dos::iequals_ascii(it->path().extension().string(), ".wad"))
                files.push_back(it->path());
        std::sort(files.begin(), files.end());
        for (const fs::path& file : files) {
            fs::path real = fs::canonical(file, error);
            if (error || !seen.insert(real).second) continue;
            if (auto game = iwad_game(file)) iwads.push_back({file, *game});
        }
    }
    return iwads;
}

std::string save_option(const std::string& engine_name) {
    static const std::set<std::string> with_save = {
        "prboom-plus", "prboom", "glboom-plus", "dsda-doom", "woof", "nugget-doom", "eternity"};
    return with_save.contains(engine_name) ? "-save" : "-savedir";
}

std::string game_script(const Engine& engine, const Iwad& iwad, const fs::path& doom_dir) {
    const bool doom = iwad.game == Game::Doom;
    std::string text = "#!/usr/bin/env bash\n";
    text += std::string("# ") + (doom ? "DOOM.EXE" : "DOOM2.EXE") +
            " for ZORPEL, written by zorpel --setup: " + game_name(iwad.game) + " with " +
            engine.name + " on " + iwad.path.filename().string() +
            ".\n# The saved games stay in the DOOM directory. Replace the engine or the IWAD\n"
            "# below, or run zorpel --setup again.\n";
    text += "engine=" + quoted(engine.path.string()) + "\n";
    text += "iwad=" + quoted(iwad.path.string()) + "\n";
    text += "savedir=" + quoted(doom_dir.string()) + "\n";
    text += std::string("game=") + (doom ? "doom" : "doom2") + "\n";
    text += kTranslate;
    text += "exec \"$engine\" -iwad \"$iwad\" " + save_option(engine.name) +
            " \"$savedir\" \"${args[@]}\"\n";
    return text;
}

// ---- the set-up -----------------------------------------------------------------

namespace {

// Each step tells the player what went wrong on s.err and returns nothing
// when the set-up cannot go on.

// The engine: the one named with --engine (a bare name is looked for on the
// search path), else one of those found, by number.
std::optional<Engine> choose_engine(const Options& options, const SearchPlaces& places,
                                    Prompter& prompter, Streams s) {
    if (options.engine) {
        fs::path given = *options.engine;
        if (given.filename() == *options.engine) {
            std::vector<Engine> named;
            for (const fs::path& dir : places.engine_dirs)
                if (executable_file(dir / given)) named.push_back({given.string(), dir / given});
            if (!named.empty()) given = named.front().path;
        }
        given = absolute_from_here(given.string());
        if (!executable_file(given)) {
            s.err << "zorpel --setup: the engine " << *options.engine
                  << " is not a program that can be run\n";
            return std::nullopt;
        }
        return Engine{given.filename().string(), given};
    }
    std::vector<Engine> engines = find_engines(places.engine_dirs);
    if (engines.empty()) {
        s.err << "zorpel --setup: no DOOM engine found on the PATH or in /usr/games.\n"
                 "Install one (Debian: apt-get install chocolate-doom) or name it with "
                 "--engine.\n";
        return std::nullopt;
    }
    s.out << "\n1. The engine\n";
    for (std::size_t i = 0; i < engines.size(); ++i)
        s.out << "   " << i + 1 << ") " << engines[i].name << "  "
              << dos::shown_safely(engines[i].path.string()) << "\n";
    return engines[prompter.choose("Engine", static_cast<int>(engines.size()), 1, false) - 1];
}

// The IWAD of each game, [0] for DOOM and [1] for DOOM II; either may be none.
using IwadChoice = std::array<std::optional<Iwad>, 2>;

// An IWAD named with --doom-iwad or --doom2-iwad ("none" for none); nothing
// when the file is no IWAD of the wanted game.
std::optional<std::optional<Iwad>> iwad_from_option(const std::string& text, Game wanted,
                                                    Streams s) {
    if (dos::iequals_ascii(text, "none")) return std::optional<Iwad>();
    fs::path path = absolute_from_here(text);
    std::optional<Game> game = iwad_game(path);
    if (!game) {
        s.err << "zorpel --setup: " << dos::shown_safely(text)
              << " is not an IWAD of DOOM or DOOM II\n";
        return std::nullopt;
    }
    if (*game != wanted) {
        s.err << "zorpel --setup: " << dos::shown_safely(text) << " is an IWAD of "
              << game_name(*game) << ", not of " << game_name(wanted) << "\n";
        return std::nullopt;
    }
    return std::optional<Iwad>(Iwad{path, *game});
}

// The IWADs: those named by option, else one of the IWADs found for each
// game, by number (0 for none); at least one game must have one.
std::optional<IwadChoice> choose_iwads(const Options& options, const SearchPlaces& places,
                                       Prompter& prompter, Streams s) {
    IwadChoice chosen;
    const std::optional<std::string>* iwad_options[2] = {&options.doom_iwad, &options.doom2_iwad};
    std::vector<Iwad> iwads;
    bool listed = false;
    for (Game game : {Game::Doom, Game::Doom2}) {
        const std::size_t slot = game == Game::Doom ? 0 : 1;
        if (*iwad_options[slot]) {
            auto taken = iwad_from_option(**iwad_options[slot], game, s);
            if (!taken) return std::nullopt;
            chosen[slot] = *taken;
            continue;
        }
        if (!listed) {
            iwads = find_iwads(places.iwad_dirs);
            listed = true;
            if (!iwads.empty()) {
                s.out << "\n2. The IWADs\n";
                for (std::size_t i = 0; i < iwads.size(); ++i)
                    s.out << "   " << i + 1 << ") "
                          << (iwads[i].game == Game::Doom ? "DOOM   " : "DOOM II") << "  "
                          << dos::shown_safely(iwads[i].path.string()) << "\n";
                s.out << "   0) none\n";
            }
        }
        std::vector<int> fitting;
        for (std::size_t i = 0; i < iwads.size(); ++i)
            if (iwads[i].game == game) fitting.push_back(static_cast<int>(i) + 1);
        if (fitting.empty()) continue;
        const std::string exe = game == Game::Doom ? "DOOM.EXE" : "DOOM2.EXE";
        for (;;) {
            int n = prompter.choose("IWAD for " + exe + " (" + game_name(game) + ")",
                                    static_cast<int>(iwads.size()), fitting.front(), true);
            if (n == 0) break;
            if (iwads[n - 1].game == game) {
                chosen[slot] = iwads[n - 1];
                break;
            }
            s.out << "   That is an IWAD of " << game_name(iwads[n - 1].game) << "; choose one of "
                  << game_name(game) << " or 0.\n";
        }
    }
    if (!chosen[0] && !chosen[1]) {
        s.err << "zorpel --setup: no IWAD of DOOM or DOOM II chosen or found (looked in "
                 "$DOOMWADDIR,\n"
                 "$DOOMWADPATH, the XDG data directories and /usr/share/games/doom).\n"
                 "Install one (Debian: apt-get install freedoom) or name it with --doom-iwad "
                 "or --doom2-iwad.\n";
        return std::nullopt;
    }
    return chosen;
}

struct Directories {
    fs::path doom, wad;
};

// The DOOM and WAD directories, asked for unless given; both are made when
// they are not there yet.
std::optional<Directories> choose_directories(Options& options, Prompter& prompter, Streams s) {
    const std::string home = env("HOME");
    if (!options.doom_dir) {
        std::string fallback = home.empty() ? "games/DOOM" : home + "/games/DOOM";
        std::string answer = prompter.ask("\n3. The DOOM directory [" + fallback + "]: ");
        options.doom_dir = answer.empty() ? fallback : answer;
    }
    Directories dirs;
    dirs.doom = without_trailing_slash(absolute_from_here(*options.doom_dir));
    if (!options.wad_dir) {
        std::string fallback = (dirs.doom.parent_path() / "WADS").string();
        std::string answer =
            prompter.ask("4. The WAD directory, for add-on archives [" + fallback + "]: ");
        options.wad_dir = answer.empty() ? fallback : answer;
    }
    dirs.wad = without_trailing_slash(absolute_from_here(*options.wad_dir));
    for (const fs::path& dir : {dirs.doom, dirs.wad}) {
        std::error_code error;
        fs::create_directories(dir, error);
        if (error || !fs::is_directory(dir)) {
            s.err << "zorpel --setup: cannot make the directory " << dos::shown_safely(dir.string())
                  << " (" << (error ? error.message() : "a file of that name is in the way")
                  << ")\n";
            return std::nullopt;
        }
    }
    return dirs;
}

// The drive letters and the DOS paths of both directories.
struct DosPlaces {
    dos::DriveTable drives;
    bool own_table = false;  // the player's ZORPEL_DRIVES holds both directories
    std::string mapping;     // the drives as ZORPEL_DRIVES spells them
    std::string doom_path, wad_path;
};

// The player's own table when it holds both directories, else one letter
// for the DOOM directory's parent (and the next free one for the WAD
// directory when it lies elsewhere).
std::pair<dos::DriveTable, bool> drive_letters(const Directories& dirs, char drive) {
    if (!env(dos::kDrivesVariable).empty()) {
        if (auto table = dos::DriveTable::parse(env(dos::kDrivesVariable));
            table && table->drive_for_host(dirs.doom) != '\0' &&
            table->drive_for_host(dirs.wad) != '\0')
            return {*table, true};
    }
    dos::DriveTable drives;
    drives.mount(drive, dirs.doom.parent_path());
    if (drives.drive_for_host(dirs.wad) == '\0') {
        char next = drive;
        while (next < 'Z' && drives.has(next)) ++next;
        if (drives.has(next)) next = 'C';
        drives.mount(next, dirs.wad.parent_path());
    }
    return {drives, false};
}

// The DOS path of a directory, which zorpel3.cfg must be able to hold.
std::optional<std::string> dos_path_of(const dos::DosState& state, const fs::path& dir,
                                       const char* what, Streams s) {
    dos::Result<std::string> path = state.dos_path_for_host(dir);
    if (!path) {
        s.err << "zorpel --setup: the " << what << " " << dir.string() << " has no DOS path ("
              << dos::failure_message(path.failure()) << ")\n";
        return std::nullopt;
    }
    if (path->size() > config::offsets::kPathWidth) {
        s.err << "zorpel --setup: the " << what << " " << dir.string() << " is " << *path
              << " for DOS, "
              << "longer than the " << config::offsets::kPathWidth
              << " characters zorpel3.cfg holds.\nChoose a directory with a shorter DOS path "
                 "(or map a drive letter closer to it in ZORPEL_DRIVES).\n";
        return std::nullopt;
    }
    return path.value();
}

std::optional<DosPlaces> dos_places(const Directories& dirs, char drive, Streams s) {
    DosPlaces places;
    std::tie(places.drives, places.own_table) = drive_letters(dirs, drive);
    dos::DosState state(places.drives);
    std::optional<std::string> doom_path = dos_path_of(state, dirs.doom, "DOOM directory", s);
    std::optional<std::string> wad_path = dos_path_of(state, dirs.wad, "WAD directory", s);
    if (!doom_path || !wad_path) return std::nullopt;
    places.doom_path = *doom_path;
    places.wad_path = *wad_path;
    places.mapping = places.drives.to_mapping_text();
    return places;
}

// The configuration: the old file's settings when it has a whole record,
// else the set-up's defaults, with the directories and the game chosen.
config::ConfigRecord setup_record(const fs::path& doom_dir, const DosPlaces& places,
                                  const IwadChoice& iwads) {
    config::ConfigRecord record;
    if (auto old = config::load_config(doom_dir); old.status == config::LoadStatus::Loaded)
        record = old.record;
    else {
        record.skill.store("3");
        record.music = true;
        record.sound_effects = true;
        record.screen_lines.store("50");
        record.auto_warp = true;
    }
    record.doom_path.store(places.doom_path);
    record.wad_path.store(places.wad_path);
    record.game_version = static_cast<std::int16_t>(iwads[0] ? 1 : 2);
    return record;
}

// The files of the DOOM directory: the game scripts, zorpel3.cfg, the
// manual and the start script, each asked for before it replaces a file.
std::vector<Written> write_files(const Engine& engine, const IwadChoice& iwads,
                                 const Directories& dirs, const DosPlaces& places,
                                 const fs::path& program_dir, Prompter& prompter, Streams s) {
    s.out << "\nWriting the DOOM directory " << dirs.doom.string() << " (" << places.doom_path
          << "):\n";
    std::vector<Written> written;
    if (iwads[0])
        written.push_back(
            place_file(prompter, dirs.doom / "DOOM.EXE", game_script(engine, *iwads[0], dirs.doom),
                       true, "starts DOOM: " + engine.name + " -iwad " + iwads[0]->path.string()));
    if (iwads[1])
        written.push_back(place_file(
            prompter, dirs.doom / "DOOM2.EXE", game_script(engine, *iwads[1], dirs.doom), true,
            "starts DOOM II: " + engine.name + " -iwad " + iwads[1]->path.string()));

    written.push_back(place_config(prompter, dirs.doom, setup_record(dirs.doom, places, iwads)));
    written.back().what = "DoomPath " + places.doom_path + ", WadPath " + places.wad_path +
                          ", game " + (iwads[0] ? "DOOM" : "DOOM II");

    if (auto manual = read_whole(program_dir / "ZORPEL.TXT"))
        written.push_back(
            place_file(prompter, dirs.doom / "ZORPEL.TXT", *manual, false, "the player's manual"));
    else
        s.out << "   (the manual ZORPEL.TXT is not beside " << (program_dir / "zorpel").string()
              << "; no copy made)\n";
    written.push_back(
        place_file(prompter, dirs.doom / "start-zorpel.sh",
                   start_script(places.mapping, dirs.doom, program_dir / "zorpel"), true,
                   "sets ZORPEL_DRIVES, changes to the DOOM directory, starts zorpel"));
    return written;
}

// The closing summary: what became of each file and how to start ZORPEL.
// False when a file could not be written.
bool report_outcome(const std::vector<Written>& written, const Directories& dirs,
                    const DosPlaces& places, Streams s) {
    bool failed = false;
    s.out << "\n";
    for (const Written& w : written) {
        s.out << "   " << w.path.filename().string() << ": " << w.outcome << " - " << w.what
              << "\n";
        failed = failed || w.outcome.starts_with("not written");
    }
    s.out << "\nZORPEL sees the disk through drive letters. The line to use:\n"
          << "   export ZORPEL_DRIVES=" << quoted(places.mapping) << "\n"
          << (places.own_table ? "   (your ZORPEL_DRIVES holds both directories already)\n"
                               : "   (put it in ~/.profile to keep it)\n")
          << "Then start ZORPEL in the DOOM directory:\n"
          << "   cd " << quoted(dirs.doom.string()) << " && zorpel\n"
          << "or simply run " << (dirs.doom / "start-zorpel.sh").string() << "\n"
          << "Add-on archives (ZIP files of WADs) go into " << dirs.wad.string() << ".\n";
    return !failed;
}

}  // namespace

int run_setup(const std::vector<std::string>& args, Streams s, const fs::path& program_dir) {
    return perform_setup(args, s, program_dir).status;
}

SetupOutcome perform_setup(const std::vector<std::string>& args, Streams s,
                           const fs::path& program_dir) {
    auto ended = [](int status) { return SetupOutcome{status, {}, {}}; };
    std::optional<Options> parsed = parse_options(args, s.err);
    if (!parsed) return ended(2);
    Options options = *parsed;
    if (options.help) {
        s.out << kSetupHelp;
        return ended(0);
    }
    Prompter prompter(s);
    const SearchPlaces places = SearchPlaces::from_environment();
    try {
        s.out << "ZORPEL set-up: a DOOM directory for a DOOM engine on this machine.\n";
        const std::optional<Engine> engine = choose_engine(options, places, prompter, s);
        if (!engine) return ended(1);
        const std::optional<IwadChoice> iwads = choose_iwads(options, places, prompter, s);
        if (!iwads) return ended(1);
        const std::optional<Directories> dirs = choose_directories(options, prompter, s);
        if (!dirs) return ended(1);
        const std::optional<DosPlaces> dos = dos_places(*dirs, options.drive, s);
        if (!dos) return ended(1);
        const std::vector<Written> written =
            write_files(*engine, *iwads, *dirs, *dos, program_dir, prompter, s);
        const bool complete = report_outcome(written, *dirs, *dos, s);
        return {complete ? 0 : 1, dirs->doom, dos->mapping};
    } catch (const Cancelled&) {
        s.err << "zorpel --setup: cancelled; nothing was written.\n";
        return ended(1);
    }
}

}  // namespace zorpel::setup
