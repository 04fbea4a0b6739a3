# --- body of the demo's DOOM.EXE / DOOM2.EXE (setup.sh puts the settings above) ---
# Settings: game_exe (DOOM.EXE), game_kind (doom or doom2), game_title,
# engine (path of the engine, empty when none), iwad (path of the IWAD).
#
# Starts the engine on the free IWAD with the command line the launcher
# built, run in the DOOM directory; saved games stay there (-savedir .), an
# add-on's go to its own directory, which ZORPEL's Launch names beside the
# DOS command line in _zorpel_.eng ("savedir=ADDONS/NAME", CR LF), with its
# recordings and its own engine settings; Launch may name another engine of
# zengines.txt ("engine=NAME") and a compatibility level ("complevel=9").
# Where no engine or IWAD is installed, or there is no graphical display,
# it stands in: shows the command line received and waits for a key.
# With ZORPEL_RECORD_TO set it only appends a record of its arguments and
# current directory to that file (the format of recording_game.sh) and exits.
set -u

record_game() {
  local a f LC_ALL=C
  shopt -s nullglob dotglob
  printf 'exe=%s\n' "$game_exe"
  printf 'cwd=%s\n' "$(pwd -P)"
  for a in "$@"; do printf 'arg=%s\n' "$a"; done
  for f in *; do printf 'file=%s\n' "$f"; done
  printf 'end\n'
}

is_number() { [[ "$1" =~ ^[0-9]+$ ]]; }

# The file of a demo named on the command line: the engine appends ".lmp"
# and, finding no such file, silently plays the IWAD's own lump of that name
# (DEMO1 is in every IWAD). Members are extracted as DEMO1.LMP, so look the
# file up ignoring case: in the add-on's own directory first, where its
# recordings are, then in the DOOM directory.
demo_file() {
  local name="$1" f lower base
  lower="${name,,}"
  [[ "$lower" == *.lmp ]] || lower="$lower.lmp"
  shopt -s nullglob
  for f in ${addon_dir:+"$addon_dir"/*} *; do
    base="${f##*/}"
    if [ "${base,,}" = "$lower" ] && [ -f "$f" ]; then
      printf '%s' "$f"
      return
    fi
  done
  printf '%s' "$name"
}

# Turns the DOS command line into the engine's: a loose file's DOS path
# becomes its host file (read_host_options); -recordfrom SLOT NAME has
# no counterpart and becomes -loadgame SLOT -record NAME; demo names are
# resolved to their files; DOOM II's -warp takes only the map number, so an
# episode word in front of it ("N/A") is dropped; -turbo reads a following
# word as its percentage, so one that is not a number gets the default 200;
# an add-on's recording goes into its own directory.
translate() {
  local -a in=("$@")
  local n=${#in[@]} i=0 a
  engine_args=()
  while [ "$i" -lt "$n" ]; do
    a="${in[$i]}"
    if [ -n "$a" ] && [ -n "${dos_files["$a"]+set}" ]; then
      engine_args+=("${dos_files["$a"]}")
      i=$((i + 1)); continue
    fi
    case "${a,,}" in
      -record)
        if [ $((i + 1)) -lt "$n" ]; then
          engine_args+=("$a" "${addon_dir:+$addon_dir/}${in[$((i + 1))]}")
          i=$((i + 2)); continue
        fi ;;
      -recordfrom)
        if [ $((i + 2)) -lt "$n" ]; then
          engine_args+=(-loadgame "${in[$((i + 1))]}" -record "${addon_dir:+$addon_dir/}${in[$((i + 2))]}")
          i=$((i + 3)); continue
        fi ;;
      -playdemo|-timedemo)
        if [ $((i + 1)) -lt "$n" ]; then
          engine_args+=("$a" "$(demo_file "${in[$((i + 1))]}")")
          i=$((i + 2)); continue
        fi ;;
      -warp)
        if [ "$game_kind" = doom2 ] && [ $((i + 2)) -lt "$n" ] &&
           ! is_number "${in[$((i + 1))]}" && is_number "${in[$((i + 2))]}"; then
          engine_args+=(-warp "${in[$((i + 2))]}")
          i=$((i + 3)); continue
        fi ;;
      -turbo)
        engine_args+=("$a")
        if [ $((i + 1)) -lt "$n" ] && ! is_number "${in[$((i + 1))]}"; then
          engine_args+=(200)
        fi
        i=$((i + 1)); continue ;;
    esac
    engine_args+=("$a")
    i=$((i + 1))
  done
}

# The launch's host options: the add-on's own save directory, taken only as
# a relative path of DOS names of a directory that is there; the engine and
# compatibility level Launch names, which the engine choice below checks;
# and for each loose WAD or PK3 the command line names by its DOS path
# ("file=C:\WADS\MAP.WAD /host/path"), the host file it stands for, taken
# only when it is a file that is there.
savedir=.
doom_dir=
host_engine= host_level= addon_dir=
declare -A dos_files=()
read_host_options() {
  local line dir entry dos_names='^[A-Za-z0-9_~@^-]+(\.[A-Za-z0-9_~@^-]+)?(/[A-Za-z0-9_~@^-]+(\.[A-Za-z0-9_~@^-]+)?)*$'
  [ -f _zorpel_.eng ] || return 0
  while IFS= read -r line || [ -n "$line" ]; do
    line="${line%$'\r'}"
    case "$line" in
      savedir=*)
        dir="${line#savedir=}"
        if [[ "$dir" =~ $dos_names ]] && [ -d "$dir" ]; then savedir="$dir"; addon_dir="$dir"; fi ;;
      engine=*) host_engine="${line#engine=}" ;;
      complevel=*) host_level="${line#complevel=}" ;;
      file=[A-Za-z]:\\*\ /*)
        entry="${line#file=}"
        if [ -f "${entry#* }" ]; then dos_files["${entry%% *}"]="${entry#* }"; fi ;;
    esac
  done <_zorpel_.eng
}

# The engine Launch names and what its family takes: the same text as the
# game scripts of zorpel --setup, which writes it from its table of engines
# (the set-up's test checks that the two agree).
# ---- the engine of a launch (zorpel --setup writes this part) ----
# engine_family NAME: what the engine of that program name takes.
engine_family() {
  case "$1" in
    chocolate-doom|crispy-doom) family=chocolate save_option=-savedir endoom=yes levels='' ;;
    dsda-doom|prboom-plus|glboom-plus|prboom) family=boom save_option=-save endoom= levels=' 2 3 4 9 11 21 ' ;;
    woof|nugget-doom) family=woof save_option=-save endoom= levels=' vanilla boom mbf mbf21 2 3 4 9 11 21 ' ;;
    gzdoom|lzdoom|zandronum) family=zdoom save_option=-savedir endoom= levels='' ;;
    eternity) family=eternity save_option=-save endoom= levels='' ;;
    doomretro|odamex) family=other save_option=-savedir endoom= levels='' ;;
    *) family=other save_option=-savedir endoom= levels='' ;;
  esac
}
engine_names='^[a-z0-9_+][a-z0-9_.+-]{0,31}$'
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
# ---- end of the engine of a launch ----

wait_for_key() {
  echo
  echo "Press any key to go back to ZORPEL."
  if [ -t 0 ]; then
    read -rsn1 _ || true
  fi
}

stand_in() {
  local why="$1"; shift
  clear 2>/dev/null || printf '\033[H\033[2J'
  echo "$game_exe of the ZORPEL demo: $game_title"
  echo "Stand-in: $why"
  echo
  echo "Command line received:"
  echo "  $game_exe $*"
  echo "Current directory:"
  echo "  $(pwd)"
  if [ -n "$engine" ]; then
    echo "Engine command:"
    engine_family "${engine##*/}"
    echo "  $engine -iwad $iwad $save_option $savedir ${engine_args[*]}"
  fi
  wait_for_key
}

if [ -n "${ZORPEL_RECORD_TO:-}" ]; then
  record_game "$@" >>"$ZORPEL_RECORD_TO" || { echo "$game_exe: cannot write $ZORPEL_RECORD_TO" >&2; exit 1; }
  exit "${ZORPEL_RECORD_EXIT:-0}"
fi

engine_args=()
read_host_options
take_engine "$host_engine"
translate "$@"

if [ -z "$engine" ] || [ ! -x "$engine" ]; then
  stand_in "no DOOM engine is installed (Debian: apt-get install chocolate-doom)." "$@"
  exit 0
fi
if [ ! -r "$iwad" ]; then
  stand_in "the IWAD $iwad is missing (Debian: apt-get install freedoom)." "$@"
  exit 0
fi
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}${SDL_VIDEODRIVER:-}" ]; then
  stand_in "no graphical display to run the engine on (DISPLAY is not set)." "$@"
  exit 0
fi

# Chocolate Doom and Crispy Doom also read their settings from the DOOM
# directory's chocolate-doom.cfg or crispy-doom.cfg (an add-on's from its
# own copy), which turns the ENDOOM screen off: without a display
# (SDL_VIDEODRIVER=dummy) it would wait for a key no one can press, and the
# player would never come back to ZORPEL.
engine_setup
# The engine's error output is kept as well as shown, so that after a
# failure its last lines stand above the key prompt; standard output stays
# the terminal (Chocolate Doom opens a window for its error when it is not).
# A recording that ends normally ends with "Demo NAME recorded" and, in
# Chocolate Doom, status 255: no failure.
log="$(mktemp "${TMPDIR:-/tmp}/zorpel-game.XXXXXX" 2>/dev/null)" || log=/dev/null
[ "$log" = /dev/null ] || trap 'rm -f "$log"' EXIT
exec 3>&1
"$engine" -iwad "$iwad" "$save_option" "$savedir" "${settings_options[@]}" "${level_options[@]}" "${engine_args[@]}" 2>&1 >&3 3>&- | tee "$log" >&2
status=${PIPESTATUS[0]}
exec 3>&-
if [ "$status" -ne 0 ] && [[ " ${engine_args[*]} " == *" -record "* ]] &&
   grep -v '^[[:space:]]*$' "$log" | tail -n 1 | grep -q '^Demo .* recorded'; then
  status=0
fi
if [ "$status" -ne 0 ]; then
  echo
  echo "$game_exe: the engine ended with status $status. Its last messages:"
  grep -v '^[[:space:]]*$' "$log" | tail -n 10 | sed 's/^/   /'
  wait_for_key
fi
exit 0
