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
#include <tuple>
#include <utility>

#include "rules/addon_saves.h"
#include "rules/config_record.h"
#include "rules/engines.h"
#include "rules/wad.h"
#include "zorpel/dos/display.h"
#include "zorpel/dos/drives.h"
#include "zorpel/dos/files.h"
#include "zorpel/dos/names.h"
#include "zorpel/dos/state.h"

namespace zorpel::setup {
namespace fs = std::filesystem;

namespace {

// An unset variable and one set to nothing both come back as an empty string, so callers test only
// for empty().
std::string env(const char* name) {
    const char* value = std::getenv(name);
    return value == nullptr ? std::string() : std::string(value);
}

// Splits a colon-separated list and appends its entries in order. Empty and relative entries are
// skipped, so a "." in PATH is not searched. With `below` set to "doom", the list
// "/usr/share:/opt" adds /usr/share/doom and /opt/doom.
void add_list(std::vector<fs::path>& dirs, const std::string& list, const std::string& below = "") {
    std::stringstream items(list);
    std::string item;
    while (std::getline(items, item, ':')) {
        if (item.empty() || item.front() != '/') continue;
        dirs.push_back(below.empty() ? fs::path(item) : fs::path(item) / below);
    }
}

// The regular-file test has to be there because directories normally pass X_OK too. It follows
// symbolic links, and with the error_code overload a missing path gives false instead of an
// exception.
bool executable_file(const fs::path& path) {
    std::error_code error;
    return fs::is_regular_file(path, error) && ::access(path.c_str(), X_OK) == 0;
}

// Words for the shell: 'text', with ' written as '\''.
std::string quoted(const std::string& text) {
    // Between single quotes the shell treats no character as special, so only the quote itself
    // needs work: it closes the string, adds an escaped quote and opens the string again. The word
    // it's becomes 'it'\''s'.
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
// number gets the default 200; a demo is looked up as its file, ignoring case,
// in the add-on's own directory first; an add-on's recording goes there; a
// loose file's DOS path becomes the host file the host options name.
// The host options ZORPEL's Launch writes beside the DOS command line, read
// from the current directory (the DOOM directory, where the game starts):
// "savedir=" and the add-on's own save directory, a relative path of DOS
// names; "engine=" and "complevel=", which the engine choice below checks.
// Any other value, a directory that is not there or no file at all leaves
// the saved games where the script puts them. "file=DOSPATH HOSTPATH" (a
// loose WAD or PK3 the command line names where it lies) is taken only for
// an absolute HOSTPATH of a file that is there.
constexpr const char* kHostOptions =
    R"SH(dos_names='^[A-Za-z0-9_~@^-]+(\.[A-Za-z0-9_~@^-]+)?(/[A-Za-z0-9_~@^-]+(\.[A-Za-z0-9_~@^-]+)?)*$'
host_engine= host_level= addon_dir=
declare -A dos_files=()
if [ -f HOST_OPTIONS ]; then
  while IFS= read -r line || [ -n "$line" ]; do
    line="${line%$'\r'}"
    case "$line" in
      savedir=*)
        dir="${line#savedir=}"
        if [[ "$dir" =~ $dos_names ]] && [ -d "$dir" ]; then savedir="$(pwd -P)/$dir"; addon_dir="$savedir"; fi ;;
      engine=*) host_engine="${line#engine=}" ;;
      complevel=*) host_level="${line#complevel=}" ;;
      file=[A-Za-z]:\\*\ /*)
        entry="${line#file=}"
        if [ -f "${entry#* }" ]; then dos_files["${entry%% *}"]="${entry#* }"; fi ;;
    esac
  done <HOST_OPTIONS
fi
)SH";

std::string host_options_reader() {
    std::string text = kHostOptions;
    const std::string name(launcher::kHostOptionsFileName);
    for (std::size_t at; (at = text.find("HOST_OPTIONS")) != std::string::npos;)
        text.replace(at, std::string_view("HOST_OPTIONS").size(), name);
    return text;
}

constexpr const char* kTranslate = R"SH(is_number() { case "$1" in ''|*[!0-9]*) return 1 ;; esac; }
demo_file() {
  local name="$1" want f
  want="$(printf '%s' "$name" | tr 'A-Z' 'a-z')"
  case "$want" in *.lmp) ;; *) want="$want.lmp" ;; esac
  for f in ${addon_dir:+"$addon_dir"/*} *; do
    if [ -f "$f" ] && [ "$(printf '%s' "${f##*/}" | tr 'A-Z' 'a-z')" = "$want" ]; then printf '%s' "$f"; return; fi
  done
  printf '%s' "$name"
}
recording_file() { printf '%s' "${addon_dir:+$addon_dir/}$1"; }
args=()
recording=
while [ $# -gt 0 ]; do
  if [ -n "$1" ] && [ -n "${dos_files["$1"]+set}" ]; then args+=("${dos_files["$1"]}"); shift; continue; fi
  case "$(printf '%s' "$1" | tr 'A-Z' 'a-z')" in
    -record)
      recording=yes
      if [ $# -ge 2 ]; then args+=("$1" "$(recording_file "$2")"); shift 2; continue; fi ;;
    -recordfrom)
      if [ $# -ge 3 ]; then args+=(-loadgame "$2" -record "$(recording_file "$3")"); recording=yes; shift 3; continue; fi ;;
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

// The engine a launch plays, shared word for word with the demo's game
// scripts (scripts/demo/game_body.sh, checked by the set-up's test): the
// family case is written from rules/engines.h's table, so that the table
// stays the one source. zengines.txt is read as data, as the engine list's
// parser reads it: a damaged file lists nothing. The C locale keeps a-z the
// engine names' letters whatever the player's locale. An add-on's engine
// settings are its own files in its directory, made on its first launch
// from the player's default settings of that engine (so key bindings carry
// over); an engine with none yet writes a fresh one there.
constexpr std::string_view kEngineChoiceStart =
    "# ---- the engine of a launch (zorpel --setup writes this part) ----\n";
constexpr std::string_view kEngineChoiceEnd = "# ---- end of the engine of a launch ----\n";
constexpr const char* kEngineChoice = R"SH(engine_names='^[a-z0-9_+][a-z0-9_.+-]{0,31}$'
# listed_engine NAME: the program zengines.txt lists under NAME.
listed_engine() {
  local want="$1" line name path found= default= seen=' ' LC_ALL=C
  [ -f zengines.txt ] || return 0
  while IFS= read -r line || [ -n "$line" ]; do
    line="${line%$'\r'}"
    case "$line" in
      ''|';'*) ;;
      default=*)
        [ -z "$default" ] && [[ "${line#default=}" =~ $engine_names ]] || return 0
        default="${line#default=}" ;;
      engine=*' '*)
        name="${line#engine=}"; name="${name%% *}"; path="${line#engine=* }"
        [[ "$name" =~ $engine_names ]] && [[ "$path" == /* ]] && [[ "$path" != *[[:cntrl:]]* ]] &&
          [[ "$seen" != *" $name "* ]] || return 0
        seen+="$name "
        if [ "$name" = "$want" ]; then found="$path"; fi ;;
      *) return 0 ;;
    esac
  done <zengines.txt
  [ -z "$default" ] || [[ "$seen" == *" $default "* ]] || return 0
  printf '%s' "$found"
}
# take_engine NAME: the engine Launch names when zengines.txt lists it with
# a program that can be run; otherwise the script's own stays.
take_engine() {
  local path LC_ALL=C
  [[ "$1" =~ $engine_names ]] || return 0
  path="$(listed_engine "$1")"
  if [ -n "$path" ] && [ -f "$path" ] && [ -x "$path" ]; then engine="$path"; fi
}
# first_copy FROM TO: TO made once, as a copy of FROM when FROM is there.
first_copy() {
  [ -e "$2" ] || [ -z "$1" ] || [ ! -f "$1" ] || cp -- "$1" "$2" 2>/dev/null || true
}
# no_endoom FILE: settings that turn the exit screen off, when FILE is missing.
no_endoom() {
  [ -e "$1" ] || { printf 'show_endoom                   0\n' >"$1"; } 2>/dev/null || true
}
# engine_setup: the family of the chosen engine, its settings options (an
# add-on's own files) and its compatibility level, when it takes that one.
engine_setup() {
  local name="${engine##*/}" own prefs="${XDG_DATA_HOME:-${HOME:+$HOME/.local/share}}" LC_ALL=C
  engine_family "$name"
  level_options=()
  if [[ "$host_level" =~ ^[a-z0-9]+$ ]] && [[ "$levels" == *" $host_level "* ]]; then
    level_options=(-complevel "$host_level")
  fi
  own="${doom_dir:+$doom_dir/}$name.cfg"
  if [ "$endoom" = yes ]; then no_endoom "$own"; fi
  settings_options=()
  if [ -z "$addon_dir" ]; then
    if [ "$endoom" = yes ]; then settings_options=(-extraconfig "$own"); fi
    return 0
  fi
  case "$family" in
    chocolate)
      first_copy "${prefs:+$prefs/$name/default.cfg}" "$addon_dir/$name-default.cfg"
      first_copy "$own" "$addon_dir/$name.cfg"
      no_endoom "$addon_dir/$name.cfg"
      settings_options=(-config "$addon_dir/$name-default.cfg" -extraconfig "$addon_dir/$name.cfg") ;;
    boom)
      first_copy "${HOME:+$HOME/.$name/$name.cfg}" "$addon_dir/$name.cfg"
      settings_options=(-config "$addon_dir/$name.cfg") ;;
    woof)
      first_copy "${prefs:+$prefs/$name/$name.cfg}" "$addon_dir/$name.cfg"
      settings_options=(-config "$addon_dir/$name.cfg") ;;
  esac
}
)SH";

const char* family_word(engines::Family family) {
    switch (family) {
        case engines::Family::Chocolate: return "chocolate";
        case engines::Family::Boom: return "boom";
        case engines::Family::Woof: return "woof";
        case engines::Family::ZDoom: return "zdoom";
        case engines::Family::Eternity: return "eternity";
        case engines::Family::Other: break;
    }
    return "other";
}

// One arm's settings: family, save option, exit screen, levels.
std::string family_settings(const engines::EngineKind& kind) {
    std::string levels;
    for (std::string_view level : kind.complevels) levels += " " + std::string(level);
    return std::string("family=") + family_word(kind.family) +
           " save_option=" + std::string(kind.save_option) +
           " endoom=" + (kind.has_endoom ? "yes" : "") + " levels='" +
           (levels.empty() ? "" : levels + " ") + "'";
}

// engine_family NAME: one case arm for the engines of the table that agree
// in every setting, in table order, and the Other family for the rest.
std::string engine_family_function() {
    std::vector<std::pair<std::string, std::string>> arms;  // settings, names
    for (const engines::EngineKind& kind : engines::known_engines()) {
        const std::string settings = family_settings(kind);
        auto arm = std::find_if(arms.begin(), arms.end(),
                                [&](const auto& a) { return a.first == settings; });
        if (arm == arms.end())
            arms.push_back({settings, std::string(kind.name)});
        else
            arm->second += "|" + std::string(kind.name);
    }
    std::string text =
        "# engine_family NAME: what the engine of that program name takes.\n"
        "engine_family() {\n  case \"$1\" in\n";
    for (const auto& [settings, names] : arms) text += "    " + names + ") " + settings + " ;;\n";
    text += "    *) " + family_settings(engines::engine_kind("")) + " ;;\n  esac\n}\n";
    return text;
}

std::string engine_choice() {
    return std::string(kEngineChoiceStart) + engine_family_function() + kEngineChoice +
           std::string(kEngineChoiceEnd);
}

bool has_endoom(const std::string& engine_name) {
    return engines::engine_kind(engine_name).has_endoom;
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
    "each one found, and the one given, is listed in the DOOM directory's\n"
    "zengines.txt (so --engine PROGRAM adds one later);\n"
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
            options.drive_given = true;
        }
    }
    return options;
}

// Expands the tilde itself, because an answer typed at a prompt never passes through a shell. With
// HOME=/srv/h, "~/games/DOOM" becomes /srv/h/games/DOOM; the form ~name is left as it stands.
// Relative paths count from the current directory, and "." and ".." are resolved in the text
// alone, without following links.
fs::path absolute_from_here(const std::string& text) {
    std::string expanded = text;
    if (expanded == "~" || expanded.starts_with("~/")) expanded = env("HOME") + expanded.substr(1);
    std::error_code error;
    fs::path path = fs::absolute(fs::path(expanded), error);
    return (error ? fs::path(expanded) : path).lexically_normal();
}

// Normalising keeps a trailing slash, and the parent_path of "/a/DOOM/" is "/a/DOOM" rather than
// "/a". run_setup derives the default WAD directory and the drive roots from the parent, so the
// slash must go first. The root "/" stays whole.
fs::path without_trailing_slash(fs::path path) {
    std::string text = path.string();
    while (text.size() > 1 && text.back() == '/') text.pop_back();
    return text;
}

// ---- writing ----------------------------------------------------------------

std::optional<std::string> read_whole(const fs::path& path) {
    // Binary mode keeps the bytes as they are, which the comparisons with new content depend on. A
    // file that cannot be opened gives no value, which differs from an empty file's empty string.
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

// zengines.txt: the engines of this machine that the DOOM directory's
// launches may name. The list there keeps its entries and its default, and
// gets the engines found now that it lacks; a new list has the chosen
// engine as its default. A damaged list is kept as zengines.bak
// and made anew from what is found, so that the set-up never stops on it.
Written place_engine_list(const fs::path& doom_dir, const Engine& chosen,
                          const std::vector<Engine>& found, Streams s) {
    const fs::path path = doom_dir / std::string(engines::kEngineListFileName);
    Written result{path, "the engines launches may name", ""};
    const std::optional<std::string> old = read_whole(path);
    engines::EngineList list;
    if (old) {
        std::string problem;
        if (auto parsed = engines::parse_engine_list(*old, &problem)) {
            list = *parsed;
        } else {
            const fs::path kept = doom_dir / "zengines.bak";
            if (!dos::replace_file_atomically(kept, *old)) {
                result.outcome = "not written: it is damaged and cannot be kept as zengines.bak";
                return result;
            }
            s.out << "   " << path.filename().string() << " is damaged ("
                  << dos::shown_safely(problem) << "): kept as zengines.bak and made anew.\n";
        }
    }
    const bool fresh = list.engines.empty() && list.default_engine.empty();
    auto add = [&](const Engine& engine) {
        const std::string path_text = engine.path.string();
        const bool control = std::any_of(path_text.begin(), path_text.end(), [](char c) {
            return static_cast<unsigned char>(c) < 0x20 || c == 0x7F;
        });
        if (!engines::is_engine_name(engine.name) || !engine.path.is_absolute() || control ||
            list.find(engine.name))
            return;
        list.engines.push_back({engine.name, path_text});
    };
    add(chosen);
    for (const Engine& engine : found) add(engine);
    if (fresh && list.find(chosen.name)) list.default_engine = chosen.name;
    if (!engines::is_engine_name(chosen.name))
        s.out << "   (" << dos::shown_safely(chosen.name)
              << " is no engine name for zengines.txt: a-z, 0-9, - _ . +; not listed)\n";
    const std::string text = engines::engine_list_text(list);
    if (old && *old == text) {
        result.outcome = "unchanged";
    } else if (dos::Status status = dos::replace_file_atomically(path, text); !status) {
        result.outcome = "not written: " + dos::failure_message(status.failure());
    } else {
        result.outcome = old ? "updated" : "written";
    }
    std::string names;
    for (const engines::EngineEntry& entry : list.engines)
        names += (names.empty() ? "" : ", ") + entry.name;
    const engines::EngineEntry* default_entry = list.default_entry();
    result.what = "engines " + names + "; default " +
                  (default_entry ? default_entry->name : std::string("none"));
    return result;
}

// zorpel3.cfg through the program's own save, which writes beside the old
// file and renames, keeping any bytes after the record.
Written place_config(Prompter& prompter, const fs::path& doom_dir,
                     const config::ConfigRecord& record) {
    // Encodes the record only to compare it with the file on disk; the writing itself is left to
    // save_config.
    const config::RecordBytes bytes = config::encode_record(record);
    const std::string content(bytes.begin(), bytes.end());
    std::optional<fs::path> existing = config::find_config_file(doom_dir);
    // Reports on the file that was found, or on the standard name when there is none. run_setup
    // puts a text with the chosen paths in place of this description.
    Written result{existing.value_or(doom_dir / std::string(config::kConfigFileName)),
                   "the ZORPEL configuration", ""};
    if (existing) {
        std::optional<std::string> old = read_whole(*existing);
        // Only the first kRecordSize bytes are compared, since the bytes after the record are kept
        // by the save and say nothing about the settings. A file shorter than the record cannot
        // match and leads to the question.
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
    // The order of the entries matters: the finders keep it and drop later duplicates, so the
    // places named first supply the first numbers in the menus and with them the defaults.
    SearchPlaces places;
    add_list(places.engine_dirs, env("PATH"));
    places.engine_dirs.emplace_back("/usr/games");
    places.engine_dirs.emplace_back("/usr/local/games");

    if (std::string dir = env("DOOMWADDIR"); !dir.empty()) add_list(places.iwad_dirs, dir);
    add_list(places.iwad_dirs, env("DOOMWADPATH"));
    std::string data_home = env("XDG_DATA_HOME");
    // The usual XDG default. Without HOME the text stays empty, and add_list then adds nothing for
    // it.
    if (data_home.empty() && !env("HOME").empty()) data_home = env("HOME") + "/.local/share";
    std::string data_dirs = env("XDG_DATA_DIRS");
    if (data_dirs.empty()) data_dirs = "/usr/local/share:/usr/share";
    // The subdirectory is the outer loop, so games/doom below all the data directories comes
    // before doom below any of them.
    for (const char* below : {"games/doom", "doom"}) {
        add_list(places.iwad_dirs, data_home, below);
        add_list(places.iwad_dirs, data_dirs, below);
    }
    // With the default data directories this place is already in the list; find_iwads recognises
    // the files by their real paths and lists them once.
    places.iwad_dirs.emplace_back("/usr/share/games/doom");
    return places;
}

std::vector<Engine> find_engines(const std::vector<fs::path>& dirs) {
    std::vector<Engine> engines;
    std::set<fs::path> seen;
    for (const fs::path& dir : dirs) {
        for (const engines::EngineKind& kind : engines::known_engines()) {
            const std::string name(kind.name);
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

// Checks the four-byte signature before the costlier level scan. A PWAD, a file shorter than four
// bytes and one that cannot be opened all give no game, as does an IWAD without a level marker.
std::optional<Game> iwad_game(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    char magic[4];
    // The buffer has no terminating zero, so the view is given its length.
    if (!in.read(magic, sizeof magic) || std::string_view(magic, sizeof magic) != "IWAD")
        return std::nullopt;
    // The launcher's own level scan: a MAPnn level makes a DOOM II IWAD,
    // otherwise an E?M? one a DOOM IWAD.
    const launcher::LevelMarkerResult level =
        launcher::find_level_marker(file, launcher::LevelGame::Doom2);
    if (!level.ok()) return std::nullopt;
    return level.marker.map ? Game::Doom2 : Game::Doom;
}

// Looks at the files directly in each directory, not in subdirectories. A directory that is
// missing or unreadable sets `error`, which ends its loop and leaves the others unaffected.
std::vector<Iwad> find_iwads(const std::vector<fs::path>& dirs) {
    std::vector<Iwad> iwads;
    std::set<fs::path> seen;
    for (const fs::path& dir : dirs) {
        std::error_code error;
        std::vector<fs::path> files;
        for (fs::directory_iterator it(dir, error), end; !error && it != end; it.increment(error))
            if (dos::iequals_ascii(it->path().extension().string(), ".wad"))
                files.push_back(it->path());
        // Directory iteration has no set order; sorting within each directory keeps the menu
        // numbers steady from run to run, while the directories keep their own precedence.
        std::sort(files.begin(), files.end());
        for (const fs::path& file : files) {
            fs::path real = fs::canonical(file, error);
            // A file that cannot be resolved, such as a dangling link, is passed over. The path is
            // recorded before the content is looked at, so a file reached twice is read only once
            // even if it turns out to be no IWAD.
            if (error || !seen.insert(real).second) continue;
            if (auto game = iwad_game(file)) iwads.push_back({file, *game});
        }
    }
    return iwads;
}

std::string save_option(const std::string& engine_name) {
    return std::string(engines::engine_kind(engine_name).save_option);
}

std::string game_script(const Engine& engine, const Iwad& iwad, const fs::path& doom_dir) {
    const bool doom = iwad.game == Game::Doom;
    const std::string exe = doom ? "DOOM.EXE" : "DOOM2.EXE";
    std::string text = "#!/usr/bin/env bash\n";
    text += "# " + exe + " for ZORPEL, written by zorpel --setup: " + game_name(iwad.game) +
            " with " + engine.name + " on " + iwad.path.filename().string() +
            ".\n# The saved games stay in the DOOM directory, an add-on's in its own directory\n"
            "# that ZORPEL's Launch names in " +
            std::string(launcher::kHostOptionsFileName) +
            ", where Launch may also name another\n"
            "# engine of zengines.txt and a compatibility level. Change the engine or the\n"
            "# IWAD below, or run zorpel --setup again (it keeps this file once you change it).\n";
    text += "engine=" + quoted(engine.path.string()) + "\n";
    text += "iwad=" + quoted(iwad.path.string()) + "\n";
    text += "savedir=" + quoted(doom_dir.string()) + "\n";
    text += "doom_dir=" + quoted(doom_dir.string()) + "\n";
    text += std::string("game=") + (doom ? "doom" : "doom2") + "\n";
    text += "exe=" + exe + "\n";
    text += host_options_reader();
    text += engine_choice();
    text += "take_engine \"$host_engine\"\nengine_setup\n";
    text +=
        "engine_options=(-iwad \"$iwad\" \"$save_option\" \"$savedir\" "
        "\"${settings_options[@]}\" \"${level_options[@]}\")\n";
    text += kTranslate;
    text += kRunEngine;
    return stamped(text);
}

// ---- the set-up -----------------------------------------------------------------

namespace {

// Each step tells the player what went wrong on s.err and returns nothing
// when the set-up cannot go on.

// The engines to choose from: the one named with --engine (a bare name is
// looked for on the search path), else those found. None found ends the
// set-up before anything is asked. Those found are listed in zengines.txt
// either way.
struct EngineCandidates {
    std::optional<Engine> given;
    std::vector<Engine> found;
};

std::optional<EngineCandidates> engine_candidates(const Options& options,
                                                  const SearchPlaces& places, Streams s) {
    EngineCandidates candidates;
    candidates.found = find_engines(places.engine_dirs);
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
            s.err << "zorpel --setup: the engine " << dos::shown_safely(*options.engine)
                  << " is not a program that can be run\n";
            return std::nullopt;
        }
        candidates.given = Engine{given.filename().string(), given};
        return candidates;
    }
    if (candidates.found.empty()) {
        s.err << "zorpel --setup: no DOOM engine found on the PATH or in /usr/games.\n"
                 "Install one (Debian: apt-get install chocolate-doom) or name it with "
                 "--engine.\n";
        return std::nullopt;
    }
    return candidates;
}

// The engine, by number; the one in use is offered, and listed when it is
// not among those found.
Engine choose_engine(EngineCandidates candidates, const Earlier& earlier, Prompter& prompter,
                     Streams s) {
    if (candidates.given) return *candidates.given;
    std::vector<Engine>& engines = candidates.found;
    int fallback = 1;
    if (earlier.engine) {
        auto in_use = std::find_if(engines.begin(), engines.end(), [&](const Engine& e) {
            return same_file(e.path, *earlier.engine);
        });
        if (in_use == engines.end() && executable_file(*earlier.engine))
            in_use = engines.insert(engines.end(),
                                    {earlier.engine->filename().string(), *earlier.engine});
        if (in_use != engines.end()) fallback = static_cast<int>(in_use - engines.begin()) + 1;
    }
    s.out << "\n3. The engine\n";
    for (std::size_t i = 0; i < engines.size(); ++i)
        s.out << "   " << i + 1 << ") " << engines[i].name << "  "
              << dos::shown_safely(engines[i].path.string()) << "\n";
    return engines[prompter.choose("Engine", static_cast<int>(engines.size()), fallback, false) -
                   1];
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

// The IWADs found, with those in use added when missing; `in_use` gets the
// list number of each game's IWAD in use (0 for none).
std::vector<Iwad> iwads_to_list(const SearchPlaces& places, const Earlier& earlier,
                                std::array<int, 2>& in_use) {
    std::vector<Iwad> iwads = find_iwads(places.iwad_dirs);
    for (int slot = 0; slot < 2; ++slot) {
        const Game game = slot == 0 ? Game::Doom : Game::Doom2;
        const std::optional<fs::path>& used = earlier.iwad[slot];
        if (!used || iwad_game(*used) != game) continue;
        auto found = std::find_if(iwads.begin(), iwads.end(),
                                  [&](const Iwad& i) { return same_file(i.path, *used); });
        if (found == iwads.end()) found = iwads.insert(iwads.end(), {*used, game});
        in_use[slot] = static_cast<int>(found - iwads.begin()) + 1;
    }
    return iwads;
}

// The IWADs: those named by option, else one of the IWADs listed for each
// game, by number (0 for none), the one in use offered; at least one game
// must have one.
std::optional<IwadChoice> choose_iwads(const Options& options, const SearchPlaces& places,
                                       const Earlier& earlier, Prompter& prompter, Streams s) {
    IwadChoice chosen;
    const std::optional<std::string>* iwad_options[2] = {&options.doom_iwad, &options.doom2_iwad};
    std::vector<Iwad> iwads;
    std::array<int, 2> in_use = {0, 0};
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
            iwads = iwads_to_list(places, earlier, in_use);
            listed = true;
            if (!iwads.empty()) {
                s.out << "\n4. The IWADs\n";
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
        const int fallback = in_use[slot] != 0 ? in_use[slot] : fitting.front();
        for (;;) {
            int n = prompter.choose("IWAD for " + exe + " (" + game_name(game) + ")",
                                    static_cast<int>(iwads.size()), fallback, true);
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

// The DOOM directory, asked for unless given: asked first, so that an
// earlier set-up there can offer its choices for the other questions.
fs::path choose_doom_directory(Options& options, Prompter& prompter) {
    if (!options.doom_dir) {
        const std::string home = env("HOME");
        std::string fallback = home.empty() ? "games/DOOM" : home + "/games/DOOM";
        std::string answer = prompter.ask("\n1. The DOOM directory [" + fallback + "]: ");
        options.doom_dir = answer.empty() ? fallback : answer;
    }
    return without_trailing_slash(absolute_from_here(*options.doom_dir));
}

// The WAD directory, asked for unless given; the earlier set-up's offered.
fs::path choose_wad_directory(Options& options, const fs::path& doom_dir, const Earlier& earlier,
                              Prompter& prompter) {
    if (!options.wad_dir) {
        std::string fallback = earlier.wad_dir.value_or(doom_dir.parent_path() / "WADS").string();
        std::string answer =
            prompter.ask("2. The WAD directory, for add-on archives [" + fallback + "]: ");
        options.wad_dir = answer.empty() ? fallback : answer;
    }
    return without_trailing_slash(absolute_from_here(*options.wad_dir));
}

// Both directories are made when they are not there yet.
bool make_directories(const Directories& dirs, Streams s) {
    for (const fs::path& dir : {dirs.doom, dirs.wad}) {
        std::error_code error;
        fs::create_directories(dir, error);
        if (error || !fs::is_directory(dir)) {
            s.err << "zorpel --setup: cannot make the directory " << dos::shown_safely(dir.string())
                  << " (" << (error ? error.message() : "a file of that name is in the way")
                  << ")\n";
            return false;
        }
    }
    return true;
}

// The drive letters and the DOS paths of both directories.
struct DosPlaces {
    dos::DriveTable drives;
    bool own_table = false;  // the player's ZORPEL_DRIVES holds both directories
    std::string mapping;     // the drives as ZORPEL_DRIVES spells them
    std::string doom_path, wad_path;
};

// The player's own table when it holds both directories, else the earlier
// set-up's when it does (unless --drive asks for another letter), else one
// letter for the DOOM directory's parent (and the next free one for the WAD
// directory when it lies elsewhere).
std::pair<dos::DriveTable, bool> drive_letters(const Directories& dirs, const Options& options,
                                               const Earlier& earlier) {
    auto holds_both = [&](const dos::DriveTable& table) {
        return table.drive_for_host(dirs.doom) != '\0' && table.drive_for_host(dirs.wad) != '\0';
    };
    if (!env(dos::kDrivesVariable).empty()) {
        if (auto table = dos::DriveTable::parse(env(dos::kDrivesVariable));
            table && holds_both(*table))
            return {*table, true};
    }
    if (!options.drive_given && earlier.drives && holds_both(*earlier.drives))
        return {*earlier.drives, false};
    dos::DriveTable drives;
    drives.mount(options.drive, dirs.doom.parent_path());
    if (drives.drive_for_host(dirs.wad) == '\0') {
        char next = options.drive;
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
        s.err << "zorpel --setup: the " << what << " " << dos::shown_safely(dir.string())
              << " has no DOS path (" << dos::failure_message(path.failure()) << ")\n";
        return std::nullopt;
    }
    if (path->size() > config::offsets::kPathWidth) {
        s.err << "zorpel --setup: the " << what << " " << dos::shown_safely(dir.string()) << " is "
              << dos::shown_safely(*path) << " for DOS, "
              << "longer than the " << config::offsets::kPathWidth
              << " characters zorpel3.cfg holds.\nChoose a directory with a shorter DOS path "
                 "(or map a drive letter closer to it in ZORPEL_DRIVES).\n";
        return std::nullopt;
    }
    return path.value();
}

std::optional<DosPlaces> dos_places(const Directories& dirs, const Options& options,
                                    const Earlier& earlier, Streams s) {
    DosPlaces places;
    std::tie(places.drives, places.own_table) = drive_letters(dirs, options, earlier);
    dos::DosState state(places.drives);
    std::optional<std::string> doom_path = dos_path_of(state, dirs.doom, "DOOM directory", s);
    std::optional<std::string> wad_path = dos_path_of(state, dirs.wad, "WAD directory", s);
    if (!doom_path || !wad_path) return std::nullopt;
    places.doom_path = *doom_path;
    places.wad_path = *wad_path;
    places.mapping = places.drives.to_mapping_text();
    return places;
}

// The configuration: an earlier record keeps every setting but the two
// paths, and its game while that game has a script; else the set-up's
// defaults with the first game that has one.
config::ConfigRecord setup_record(const Earlier& earlier, const DosPlaces& places,
                                  const IwadChoice& iwads) {
    config::ConfigRecord record;
    if (earlier.record)
        record = *earlier.record;
    else {
        record.skill.store("3");
        record.music = true;
        record.sound_effects = true;
        record.screen_lines.store("50");
        record.auto_warp = true;
    }
    const int kept = earlier.record ? earlier.record->game_version : 0;
    const bool kept_has_script = (kept == 1 && iwads[0]) || (kept == 2 && iwads[1]);
    record.doom_path.store(places.doom_path);
    record.wad_path.store(places.wad_path);
    record.game_version = static_cast<std::int16_t>(kept_has_script ? kept : iwads[0] ? 1 : 2);
    return record;
}

// The files of the DOOM directory: the game scripts, the engine's settings,
// zorpel3.cfg, the manual and the start script, each asked for before it
// replaces a file the player may have changed.
std::vector<Written> write_files(const Engine& engine, const std::vector<Engine>& found,
                                 const IwadChoice& iwads, const Directories& dirs,
                                 const DosPlaces& places, const Earlier& earlier,
                                 const fs::path& program_dir, Prompter& prompter, Streams s) {
    s.out << "\nWriting the DOOM directory " << dos::shown_safely(dirs.doom.string()) << " ("
          << places.doom_path << "):\n";
    std::vector<Written> written;
    if (iwads[0])
        written.push_back(
            place_file(prompter, dirs.doom / "DOOM.EXE", game_script(engine, *iwads[0], dirs.doom),
                       true, "starts DOOM: " + engine.name + " -iwad " + iwads[0]->path.string()));
    if (iwads[1])
        written.push_back(place_file(
            prompter, dirs.doom / "DOOM2.EXE", game_script(engine, *iwads[1], dirs.doom), true,
            "starts DOOM II: " + engine.name + " -iwad " + iwads[1]->path.string()));
    if (has_endoom(engine.name))
        written.push_back(place_engine_settings(prompter, engine.name, dirs.doom));
    written.push_back(place_engine_list(dirs.doom, engine, found, s));

    const config::ConfigRecord record = setup_record(earlier, places, iwads);
    written.push_back(place_config(prompter, dirs.doom, record));
    written.back().what = "DoomPath " + places.doom_path + ", WadPath " + places.wad_path +
                          ", game " + (record.game_version == 1 ? "DOOM" : "DOOM II");

    if (auto manual = read_whole(program_dir / "ZORPEL.TXT"))
        written.push_back(
            place_file(prompter, dirs.doom / "ZORPEL.TXT", *manual, false, "the player's manual"));
    else
        s.out << "   (the manual ZORPEL.TXT is not beside "
              << dos::shown_safely((program_dir / "zorpel").string()) << "; no copy made)\n";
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
        const std::optional<EngineCandidates> engines = engine_candidates(options, places, s);
        if (!engines) return ended(1);
        Directories dirs;
        dirs.doom = choose_doom_directory(options, prompter);
        const Earlier earlier = read_earlier(dirs.doom);
        if (earlier.any())
            s.out << "   It holds an earlier set-up: its choices are offered in brackets.\n";
        dirs.wad = choose_wad_directory(options, dirs.doom, earlier, prompter);
        const Engine engine = choose_engine(*engines, earlier, prompter, s);
        const std::optional<IwadChoice> iwads = choose_iwads(options, places, earlier, prompter, s);
        if (!iwads || !make_directories(dirs, s)) return ended(1);
        const std::optional<DosPlaces> dos = dos_places(dirs, options, earlier, s);
        if (!dos) return ended(1);
        const std::vector<Written> written = write_files(engine, engines->found, *iwads, dirs, *dos,
                                                         earlier, program_dir, prompter, s);
        const bool complete = report_outcome(written, dirs, *dos, s);
        return {complete ? 0 : 1, dirs.doom, dos->mapping};
    } catch (const Cancelled&) {
        s.err << "zorpel --setup: cancelled; nothing was written.\n";
        return ended(1);
    }
}

}  // namespace zorpel::setup
