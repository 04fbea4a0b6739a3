#include "zorpel/setup/setup.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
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

#include "rules/config_record.h"
#include "rules/wad.h"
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
recording=
while [ $# -gt 0 ]; do
  case "$(printf '%s' "$1" | tr 'A-Z' 'a-z')" in
    -record) recording=yes ;;
    -recordfrom)
      if [ $# -ge 3 ]; then args+=(-loadgame "$2" -record "$3"); recording=yes; shift 3; continue; fi ;;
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

// Runs the engine with its output on the terminal as it comes and its error
// output kept as well. When it fails, its last messages stand above a key
// prompt, so that the player reads them before ZORPEL comes back. Standard
// output stays the terminal: Chocolate Doom opens a window for its error
// when it is not. A recording ends with "Demo NAME recorded" and, in
// Chocolate Doom, status 255 (it ends through its error exit); that is the
// normal end of a recording, not a failure.
constexpr const char* kRunEngine =
    R"SH(log="$(mktemp "${TMPDIR:-/tmp}/zorpel-game.XXXXXX" 2>/dev/null)" || log=/dev/null
[ "$log" = /dev/null ] || trap 'rm -f "$log"' EXIT
exec 3>&1
"$engine" "${engine_options[@]}" "${args[@]}" 2>&1 >&3 3>&- | tee "$log" >&2
status=${PIPESTATUS[0]}
exec 3>&-
if [ "$status" -ne 0 ] && [ -n "$recording" ] &&
   grep -v '^[[:space:]]*$' "$log" | tail -n 1 | grep -q '^Demo .* recorded'; then
  status=0
fi
if [ "$status" -ne 0 ]; then
  echo
  if [ -s "$log" ]; then
    echo "$exe: the engine ended with status $status. Its last messages:"
    grep -v '^[[:space:]]*$' "$log" | tail -n 10 | sed 's/^/   /'
  else
    echo "$exe: the engine ended with status $status."
  fi
  echo
  echo "Press any key to go back to ZORPEL."
  if [ -t 0 ]; then read -rsn1 _ || true; fi
fi
exit "$status"
)SH";

// The engines whose exit screen (ENDOOM) waits for a key, turned off in the
// settings file of their own that they read with -extraconfig.
bool has_endoom(const std::string& engine_name) {
    return engine_name == "chocolate-doom" || engine_name == "crispy-doom";
}
fs::path engine_settings_file(const std::string& engine_name, const fs::path& doom_dir) {
    return doom_dir / (engine_name + ".cfg");
}
constexpr const char* kNoEndoom = "show_endoom                   0\n";

// ---- stamps -------------------------------------------------------------------

// The scripts the set-up writes end with a stamp of their text, so that a
// later run can tell a file it may replace (still as written) from one the
// player changed (asked about first).
constexpr std::string_view kStampStart = "# zorpel --setup stamp ";

std::string stamp_of(std::string_view text) {
    std::uint64_t hash = 14695981039346656037ull;  // FNV-1a
    for (unsigned char c : text) hash = (hash ^ c) * 1099511628211ull;
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
    return hex;
}

std::string stamped(const std::string& text) {
    return text + std::string(kStampStart) + stamp_of(text) +
           " (while this file is unchanged, zorpel --setup may replace it)\n";
}

// True when `text` is a stamped file exactly as the set-up wrote it.
bool unchanged_since_written(const std::string& text) {
    std::size_t at = text.rfind(kStampStart);
    if (at == std::string::npos || (at > 0 && text[at - 1] != '\n')) return false;
    const std::string_view body(text.data(), at);
    return text == stamped(std::string(body));
}

// The value of a line NAME='...' that the set-up wrote (quoted as above).
std::optional<std::string> assigned_value(const std::string& text, const std::string& name) {
    std::istringstream lines(text);
    std::string line;
    const std::string start = name + "='";
    while (std::getline(lines, line)) {
        if (!line.starts_with(start) || line.size() < start.size() + 1 || line.back() != '\'')
            continue;
        std::string value = line.substr(start.size(), line.size() - start.size() - 1);
        for (std::size_t at; (at = value.find("'\\''")) != std::string::npos;)
            value.replace(at, 4, "'");
        return value;
    }
    return std::nullopt;
}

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
            s_.out << line << '\n';  // answers read from a file show in the log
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
    bool drive_given = false;
    bool help = false;
};

constexpr const char* kSetupHelp =
    "Usage: zorpel --setup [OPTION...]\n"
    "Makes a DOOM directory for a DOOM engine installed on this machine: DOOM.EXE\n"
    "and DOOM2.EXE start the engine on the IWADs you choose, with the saved games\n"
    "in that directory; zorpel3.cfg, the manual ZORPEL.TXT and start-zorpel.sh go\n"
    "beside them. Run again on that directory, it offers the earlier choices and\n"
    "asks before it replaces a file you changed. Each option answers one\n"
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
            err << "zorpel --setup: unknown option " << a << " (see zorpel --setup --help)\n";
            return std::nullopt;
        }
        if (i + 1 == args.size() || args[i + 1].empty()) {
            err << "zorpel --setup: " << a << " needs a value\n";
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
                err << "zorpel --setup: --drive takes one letter, not " << value << "\n";
                return std::nullopt;
            }
            options.drive = letter;
            options.drive_given = true;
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
    // "written", "replaced", "updated", "unchanged", "kept as it was (not replaced)",
    // or an error
    std::string outcome;
};

// Writes `content` to `path` through a temporary file renamed into place.
// An existing file that differs is replaced only when the player says yes,
// unless it is a stamped file of the set-up that nobody changed.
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
        const std::optional<std::string> old = read_whole(path);
        if (old && *old == content) {
            result.outcome = "unchanged";
            return result;
        }
        const bool ours = old && unchanged_since_written(*old);
        const std::string question = old && old->find(kStampStart) != std::string::npos
                                         ? " was changed since zorpel --setup wrote it. Replace it?"
                                         : " exists and differs. Replace it?";
        if (!ours && !prompter.yes("   " + path.string() + question)) {
            result.outcome = "kept as it was (not replaced)";
            return result;
        }
        if (ours) result.outcome = "updated";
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
    if (result.outcome.empty()) result.outcome = exists ? "replaced" : "written";
    return result;
}

// The engine's own settings file is the player's once it is there (the
// engine writes its settings back into it): only a missing one is made.
Written place_engine_settings(Prompter& prompter, const std::string& engine_name,
                              const fs::path& doom_dir) {
    const fs::path path = engine_settings_file(engine_name, doom_dir);
    const std::string what = engine_name + "'s own settings, read with -extraconfig";
    std::error_code error;
    if (fs::exists(fs::symlink_status(path, error)))
        return {path, what, "kept as it is (the engine's settings are yours)"};
    Written written = place_file(prompter, path, kNoEndoom, false, what);
    written.what += ": no exit screen (show_endoom 0)";
    return written;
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
    return stamped(
        "#!/bin/sh\n"
        "# Starts ZORPEL in its DOOM directory with its drive letters. Written by\n"
        "# zorpel --setup.\n"
        "ZORPEL_DRIVES=" +
        quoted(drives) +
        "\n"
        "export ZORPEL_DRIVES\n"
        "cd " +
        quoted(doom_dir.string()) + " || exit 1\nexec " + quoted(zorpel.string()) + " \"$@\"\n");
}

// What an earlier set-up of the DOOM directory left, to be offered again:
// the engine and IWADs its game scripts start (changed by the player or
// not), the drive letters of its start script and the WAD directory and
// game of its zorpel3.cfg.
struct Earlier {
    std::optional<fs::path> engine;
    std::optional<fs::path> iwad[2];  // DOOM, DOOM II
    std::optional<dos::DriveTable> drives;
    std::optional<config::ConfigRecord> record;
    std::optional<fs::path> wad_dir;
    bool any() const { return engine || iwad[0] || iwad[1] || record; }
};

Earlier read_earlier(const fs::path& doom_dir) {
    Earlier earlier;
    const char* scripts[2] = {"DOOM.EXE", "DOOM2.EXE"};
    for (int slot = 0; slot < 2; ++slot) {
        std::optional<std::string> text = read_whole(doom_dir / scripts[slot]);
        if (!text) continue;
        if (auto engine = assigned_value(*text, "engine"); engine && !earlier.engine)
            earlier.engine = fs::path(*engine);
        if (auto iwad = assigned_value(*text, "iwad")) earlier.iwad[slot] = fs::path(*iwad);
    }
    if (auto text = read_whole(doom_dir / "start-zorpel.sh"))
        if (auto mapping = assigned_value(*text, "ZORPEL_DRIVES"))
            if (auto table = dos::DriveTable::parse(*mapping)) earlier.drives = *table;
    if (auto old = config::load_config(doom_dir); old.status == config::LoadStatus::Loaded) {
        earlier.record = old.record;
        std::optional<dos::DriveTable> table = earlier.drives;
        if (!table && !env(dos::kDrivesVariable).empty())
            if (auto own = dos::DriveTable::parse(env(dos::kDrivesVariable))) table = *own;
        const std::string wad_path = dos::trim_blanks(old.record.wad_path.value());
        if (table && !wad_path.empty()) {
            dos::DosState state(*table);
            if (auto resolved = state.resolve(wad_path); resolved && resolved->is_directory)
                earlier.wad_dir = resolved->host_path;
        }
    }
    return earlier;
}

bool same_file(const fs::path& a, const fs::path& b) {
    std::error_code error;
    return fs::equivalent(a, b, error);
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
    const std::string exe = doom ? "DOOM.EXE" : "DOOM2.EXE";
    std::string text = "#!/usr/bin/env bash\n";
    text += "# " + exe + " for ZORPEL, written by zorpel --setup: " + game_name(iwad.game) +
            " with " + engine.name + " on " + iwad.path.filename().string() +
            ".\n# The saved games stay in the DOOM directory. Change the engine or the IWAD\n"
            "# below, or run zorpel --setup again (it keeps this file once you change it).\n";
    text += "engine=" + quoted(engine.path.string()) + "\n";
    text += "iwad=" + quoted(iwad.path.string()) + "\n";
    text += "savedir=" + quoted(doom_dir.string()) + "\n";
    text += std::string("game=") + (doom ? "doom" : "doom2") + "\n";
    text += "exe=" + exe + "\n";
    text += "engine_options=(-iwad \"$iwad\" " + save_option(engine.name) + " \"$savedir\"";
    if (has_endoom(engine.name))
        text += " -extraconfig " + quoted(engine_settings_file(engine.name, doom_dir).string());
    text += ")\n";
    text += kTranslate;
    text += kRunEngine;
    return stamped(text);
}

// ---- the set-up -----------------------------------------------------------------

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
    SearchPlaces places = SearchPlaces::from_environment();
    try {
        s.out << "ZORPEL set-up: a DOOM directory for a DOOM engine on this machine.\n";

        // The engine named by option, or the engines found (none found
        // ends the set-up before anything is asked).
        std::optional<Engine> given_engine;
        std::vector<Engine> engines;
        if (options.engine) {
            fs::path given = *options.engine;
            if (given.filename() == *options.engine) {
                for (const fs::path& dir : places.engine_dirs)
                    if (executable_file(dir / given)) {
                        given = dir / given;
                        break;
                    }
            }
            given = absolute_from_here(given.string());
            if (!executable_file(given)) {
                s.err << "zorpel --setup: the engine " << *options.engine
                      << " is not a program that can be run\n";
                return ended(1);
            }
            given_engine = Engine{given.filename().string(), given};
        } else {
            engines = find_engines(places.engine_dirs);
            if (engines.empty()) {
                s.err << "zorpel --setup: no DOOM engine found on the PATH or in /usr/games.\n"
                         "Install one (Debian: apt-get install chocolate-doom) or name it with "
                         "--engine.\n";
                return ended(1);
            }
        }

        // 1. The directories. An earlier set-up in the DOOM directory has
        // its choices offered again.
        const std::string home = env("HOME");
        if (!options.doom_dir) {
            std::string fallback = home.empty() ? "games/DOOM" : home + "/games/DOOM";
            std::string answer = prompter.ask("\n1. The DOOM directory [" + fallback + "]: ");
            options.doom_dir = answer.empty() ? fallback : answer;
        }
        const fs::path doom_dir = without_trailing_slash(absolute_from_here(*options.doom_dir));
        const Earlier earlier = read_earlier(doom_dir);
        if (earlier.any())
            s.out << "   It holds an earlier set-up: its choices are offered in brackets.\n";
        if (!options.wad_dir) {
            std::string fallback =
                earlier.wad_dir.value_or(doom_dir.parent_path() / "WADS").string();
            std::string answer =
                prompter.ask("2. The WAD directory, for add-on archives [" + fallback + "]: ");
            options.wad_dir = answer.empty() ? fallback : answer;
        }
        const fs::path wad_dir = without_trailing_slash(absolute_from_here(*options.wad_dir));

        // 3. The engine: the one in use is offered, and listed when it is
        // not among those found.
        Engine engine;
        if (given_engine) {
            engine = *given_engine;
        } else {
            int fallback = 1;
            if (earlier.engine) {
                auto in_use = std::find_if(engines.begin(), engines.end(), [&](const Engine& e) {
                    return same_file(e.path, *earlier.engine);
                });
                if (in_use == engines.end() && executable_file(*earlier.engine))
                    in_use = engines.insert(engines.end(),
                                            {earlier.engine->filename().string(), *earlier.engine});
                if (in_use != engines.end())
                    fallback = static_cast<int>(in_use - engines.begin()) + 1;
            }
            s.out << "\n3. The engine\n";
            for (std::size_t i = 0; i < engines.size(); ++i)
                s.out << "   " << i + 1 << ") " << engines[i].name << "  "
                      << engines[i].path.string() << "\n";
            engine = engines[prompter.choose("Engine", static_cast<int>(engines.size()), fallback,
                                             false) -
                             1];
        }

        // 4. The IWADs: those found, and those in use; each game's in use
        // is offered.
        std::optional<Iwad> chosen[2];
        auto from_option = [&](const std::string& text,
                               Game wanted) -> std::optional<std::optional<Iwad>> {
            if (dos::iequals_ascii(text, "none")) return std::optional<Iwad>();
            fs::path path = absolute_from_here(text);
            std::optional<Game> game = iwad_game(path);
            if (!game) {
                s.err << "zorpel --setup: " << text << " is not an IWAD of DOOM or DOOM II\n";
                return std::nullopt;
            }
            if (*game != wanted) {
                s.err << "zorpel --setup: " << text << " is an IWAD of " << game_name(*game)
                      << ", not of " << game_name(wanted) << "\n";
                return std::nullopt;
            }
            return std::optional<Iwad>(Iwad{path, *game});
        };
        const std::optional<std::string>* iwad_options[2] = {&options.doom_iwad,
                                                             &options.doom2_iwad};
        std::vector<Iwad> iwads;
        bool listed = false;
        int in_use[2] = {0, 0};  // list numbers of the IWADs in use, 0 for none
        for (Game game : {Game::Doom, Game::Doom2}) {
            const int slot = game == Game::Doom ? 0 : 1;
            if (*iwad_options[slot]) {
                auto taken = from_option(**iwad_options[slot], game);
                if (!taken) return ended(1);
                chosen[slot] = *taken;
                continue;
            }
            if (!listed) {
                iwads = find_iwads(places.iwad_dirs);
                for (int other = 0; other < 2; ++other) {
                    const std::optional<fs::path>& used = earlier.iwad[other];
                    if (!used || iwad_game(*used) != (other == 0 ? Game::Doom : Game::Doom2))
                        continue;
                    auto found = std::find_if(iwads.begin(), iwads.end(), [&](const Iwad& i) {
                        return same_file(i.path, *used);
                    });
                    if (found == iwads.end())
                        found = iwads.insert(iwads.end(),
                                             {*used, other == 0 ? Game::Doom : Game::Doom2});
                    in_use[other] = static_cast<int>(found - iwads.begin()) + 1;
                }
                listed = true;
                if (!iwads.empty()) {
                    s.out << "\n4. The IWADs\n";
                    for (std::size_t i = 0; i < iwads.size(); ++i)
                        s.out << "   " << i + 1 << ") "
                              << (iwads[i].game == Game::Doom ? "DOOM   " : "DOOM II") << "  "
                              << iwads[i].path.string() << "\n";
                    s.out << "   0) none\n";
                }
            }
            std::vector<int> fitting;
            for (std::size_t i = 0; i < iwads.size(); ++i)
                if (iwads[i].game == game) fitting.push_back(static_cast<int>(i) + 1);
            if (fitting.empty()) continue;
            const std::string exe = game == Game::Doom ? "DOOM.EXE" : "DOOM2.EXE";
            const int fallback = in_use[slot] != 0 ? in_use[slot] : fitting.front();
            for (;;) {
                int n = prompter.choose("IWAD for " + exe + " (" + game_name(game) + ")",
                                        static_cast<int>(iwads.size()), fallback, true);
                if (n == 0) break;
                if (iwads[n - 1].game == game) {
                    chosen[slot] = iwads[n - 1];
                    break;
                }
                s.out << "   That is an IWAD of " << game_name(iwads[n - 1].game)
                      << "; choose one of " << game_name(game) << " or 0.\n";
            }
        }
        if (!chosen[0] && !chosen[1]) {
            s.err << "zorpel --setup: no IWAD of DOOM or DOOM II chosen or found (looked in "
                     "$DOOMWADDIR,\n"
                     "$DOOMWADPATH, the XDG data directories and /usr/share/games/doom).\n"
                     "Install one (Debian: apt-get install freedoom) or name it with --doom-iwad "
                     "or --doom2-iwad.\n";
            return ended(1);
        }

        for (const fs::path& dir : {doom_dir, wad_dir}) {
            std::error_code error;
            fs::create_directories(dir, error);
            if (error || !fs::is_directory(dir)) {
                s.err << "zorpel --setup: cannot make the directory " << dir.string() << " ("
                      << (error ? error.message() : "a file of that name is in the way") << ")\n";
                return ended(1);
            }
        }

        // The drive letters: the player's own table when it holds both
        // directories, else the earlier set-up's when it does (unless
        // --drive asks for another letter), else one
        // letter for the DOOM directory's parent (and the next free one for
        // the WAD directory when it lies elsewhere).
        auto holds_both = [&](const dos::DriveTable& table) {
            return table.drive_for_host(doom_dir) != '\0' && table.drive_for_host(wad_dir) != '\0';
        };
        dos::DriveTable drives;
        bool own_table = false, earlier_table = false;
        if (!env(dos::kDrivesVariable).empty()) {
            if (auto table = dos::DriveTable::parse(env(dos::kDrivesVariable));
                table && holds_both(*table)) {
                drives = *table;
                own_table = true;
            }
        }
        if (!own_table && !options.drive_given && earlier.drives && holds_both(*earlier.drives)) {
            drives = *earlier.drives;
            earlier_table = true;
        }
        if (!own_table && !earlier_table) {
            drives.mount(options.drive, doom_dir.parent_path());
            if (drives.drive_for_host(wad_dir) == '\0') {
                char next = options.drive;
                while (next < 'Z' && drives.has(next)) ++next;
                if (drives.has(next)) next = 'C';
                drives.mount(next, wad_dir.parent_path());
            }
        }
        dos::DosState state(drives);
        auto dos_path = [&](const fs::path& dir, const char* what) -> std::optional<std::string> {
            dos::Result<std::string> path = state.dos_path_for_host(dir);
            if (!path) {
                s.err << "zorpel --setup: the " << what << " " << dir.string()
                      << " has no DOS path (" << dos::failure_message(path.failure()) << ")\n";
                return std::nullopt;
            }
            if (path->size() > config::offsets::kPathWidth) {
                s.err
                    << "zorpel --setup: the " << what << " " << dir.string() << " is " << *path
                    << " for DOS, "
                    << "longer than the " << config::offsets::kPathWidth
                    << " characters zorpel3.cfg holds.\nChoose a directory with a shorter DOS path "
                       "(or map a drive letter closer to it in ZORPEL_DRIVES).\n";
                return std::nullopt;
            }
            return path.value();
        };
        std::optional<std::string> doom_path = dos_path(doom_dir, "DOOM directory");
        std::optional<std::string> wad_path = dos_path(wad_dir, "WAD directory");
        if (!doom_path || !wad_path) return ended(1);
        const std::string mapping = drives.to_mapping_text();

        // 4. The files.
        s.out << "\nWriting the DOOM directory " << doom_dir.string() << " (" << *doom_path
              << "):\n";
        std::vector<Written> written;
        if (chosen[0])
            written.push_back(place_file(
                prompter, doom_dir / "DOOM.EXE", game_script(engine, *chosen[0], doom_dir), true,
                "starts DOOM: " + engine.name + " -iwad " + chosen[0]->path.string()));
        if (chosen[1])
            written.push_back(place_file(
                prompter, doom_dir / "DOOM2.EXE", game_script(engine, *chosen[1], doom_dir), true,
                "starts DOOM II: " + engine.name + " -iwad " + chosen[1]->path.string()));
        if (has_endoom(engine.name))
            written.push_back(place_engine_settings(prompter, engine.name, doom_dir));

        // An earlier record keeps every setting but the two paths, and its
        // game while that game has a script.
        config::ConfigRecord record;
        const int game_kept =
            earlier.record && (earlier.record->game_version == 1   ? chosen[0].has_value()
                               : earlier.record->game_version == 2 ? chosen[1].has_value()
                                                                   : false)
                ? earlier.record->game_version
                : (chosen[0] ? 1 : 2);
        if (earlier.record)
            record = *earlier.record;
        else {
            record.skill.store("3");
            record.music = true;
            record.sound_effects = true;
            record.screen_lines.store("50");
            record.auto_warp = true;
        }
        record.doom_path.store(*doom_path);
        record.wad_path.store(*wad_path);
        record.game_version = static_cast<std::int16_t>(game_kept);
        written.push_back(place_config(prompter, doom_dir, record));
        written.back().what = std::string("DoomPath ") + *doom_path + ", WadPath " + *wad_path +
                              ", game " + (game_kept == 1 ? "DOOM" : "DOOM II");

        if (auto manual = read_whole(program_dir / "ZORPEL.TXT"))
            written.push_back(place_file(prompter, doom_dir / "ZORPEL.TXT", *manual, false,
                                         "the player's manual"));
        else
            s.out << "   (the manual ZORPEL.TXT is not beside " << (program_dir / "zorpel").string()
                  << "; no copy made)\n";
        written.push_back(
            place_file(prompter, doom_dir / "start-zorpel.sh",
                       start_script(mapping, doom_dir, program_dir / "zorpel"), true,
                       "sets ZORPEL_DRIVES, changes to the DOOM directory, starts zorpel"));

        bool failed = false;
        s.out << "\n";
        for (const Written& w : written) {
            s.out << "   " << w.path.filename().string() << ": " << w.outcome << " - " << w.what
                  << "\n";
            failed = failed || w.outcome.starts_with("not written");
        }
        s.out << "\nZORPEL sees the disk through drive letters. The line to use:\n"
              << "   export ZORPEL_DRIVES=" << quoted(mapping) << "\n"
              << (own_table ? "   (your ZORPEL_DRIVES holds both directories already)\n"
                            : "   (put it in ~/.profile to keep it)\n")
              << "Then start ZORPEL in the DOOM directory:\n"
              << "   cd " << quoted(doom_dir.string()) << " && zorpel\n"
              << "or simply run " << (doom_dir / "start-zorpel.sh").string() << "\n"
              << "Add-on archives (ZIP files of WADs) go into " << wad_dir.string() << ".\n";
        return {failed ? 1 : 0, doom_dir, mapping};
    } catch (const Cancelled&) {
        s.err << "zorpel --setup: cancelled; nothing was written.\n";
        return ended(1);
    }
}

}  // namespace zorpel::setup
