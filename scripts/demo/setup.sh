#!/usr/bin/env bash
# setup.sh DEMO_ROOT: prepares the ZORPEL demo drive under DEMO_ROOT.
#
#   DEMO_ROOT/c/DOOM   DOOM.EXE, DOOM2.EXE (start the engine on the free
#                      IWADs, or stand in), zorpel3.cfg
#   DEMO_ROOT/c/WADS   ZIP archives of add-on WADs, demos and text files,
#                      built here from the free IWADs
#
# Map the drive with ZORPEL_DRIVES="C=DEMO_ROOT/c" and start ZORPEL in
# DEMO_ROOT/c/DOOM. Running it again is quick: it stops at once when nothing
# changed (same tools, same engine and IWADs). A generated file that the
# player has changed since (a saved configuration, an archive whose level was
# renamed) is never overwritten; files it did not make are never touched.
#
# Environment:
#   ZORPEL_DEMO_INSTALL=no     never call apt-get (default: once per DEMO_ROOT,
#                              only for what is missing; "force" tries again)
#   ZORPEL_DEMO_ENGINE=PATH    the engine to start (default: chocolate-doom)
#   ZORPEL_DEMO_IWAD_DIRS=...  colon-separated directories to find the IWADs in
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
if [ $# -ne 1 ] || [ -z "$1" ]; then
  echo "usage: setup.sh DEMO_ROOT" >&2
  exit 2
fi
mkdir -p "$1"
demo_root="$(cd "$1" && pwd -P)"
drive="$demo_root/c"
doom_dir="$drive/DOOM"
wad_dir="$drive/WADS"
stamp_file="$demo_root/.zorpel-demo-stamp"
manifest="$demo_root/.zorpel-demo-manifest"
install_marker="$demo_root/.zorpel-demo-install-tried"

say() { echo "demo set-up: $*"; }

# One set-up at a time per DEMO_ROOT (two ./run started together).
if command -v flock >/dev/null 2>&1; then
  exec 9>"$demo_root/.zorpel-demo-lock"
  flock 9
fi

find_engine() {
  if [ -n "${ZORPEL_DEMO_ENGINE:-}" ]; then
    [ -x "$ZORPEL_DEMO_ENGINE" ] && printf '%s' "$ZORPEL_DEMO_ENGINE"
    return 0
  fi
  local candidate
  for candidate in /usr/games/chocolate-doom /usr/local/games/chocolate-doom \
                   "$(command -v chocolate-doom 2>/dev/null || true)"; do
    if [ -n "$candidate" ] && [ -x "$candidate" ]; then
      printf '%s' "$candidate"
      return 0
    fi
  done
}

find_iwad() {
  local name="$1" dir dirs
  dirs="${ZORPEL_DEMO_IWAD_DIRS:-${DOOMWADDIR:+$DOOMWADDIR:}/usr/share/games/doom:/usr/share/doom:/usr/local/share/games/doom}"
  local IFS=:
  for dir in $dirs; do
    if [ -n "$dir" ] && [ -r "$dir/$name" ] && [ "$(head -c4 "$dir/$name")" = IWAD ]; then
      printf '%s' "$dir/$name"
      return 0
    fi
  done
}

# Installs the Debian packages that are missing (apt-get update once first).
# A failure is not fatal: the demo then runs with stand-ins.
install_missing() {
  local -a missing=()
  [ -n "$(find_engine)" ] || missing+=(chocolate-doom)
  { [ -n "$(find_iwad freedoom1.wad)" ] && [ -n "$(find_iwad freedoom2.wad)" ]; } || missing+=(freedoom)
  command -v zip >/dev/null 2>&1 || missing+=(zip)
  command -v unzip >/dev/null 2>&1 || missing+=(unzip)
  command -v python3 >/dev/null 2>&1 || missing+=(python3)
  [ ${#missing[@]} -eq 0 ] && return 0
  case "${ZORPEL_DEMO_INSTALL:-once}" in
    no) return 0 ;;
    force) ;;
    *) [ -e "$install_marker" ] && return 0 ;;
  esac
  : >"$install_marker"
  if ! command -v apt-get >/dev/null 2>&1; then
    say "missing ${missing[*]}, and there is no apt-get to install them"
    return 0
  fi
  local sudo=""
  if [ "$(id -u)" -ne 0 ]; then
    if command -v sudo >/dev/null 2>&1; then sudo="sudo"; else
      say "missing ${missing[*]}; run as root or install sudo to install them"
      return 0
    fi
  fi
  say "installing ${missing[*]}"
  if $sudo apt-get update -qq &&
     DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"; then
    return 0
  fi
  say "could not install ${missing[*]}; the demo uses stand-ins where they are missing"
}

install_missing

for tool in python3 zip unzip; do
  command -v "$tool" >/dev/null 2>&1 || { say "$tool is needed and not installed" >&2; exit 1; }
done

engine="$(find_engine || true)"
iwad1="$(find_iwad freedoom1.wad || true)"
iwad2="$(find_iwad freedoom2.wad || true)"

manual="$here/../../manual/ZORPEL.TXT"
tools_sum="$(cat "$here/setup.sh" "$here/game_body.sh" "$here/wadtool.py" "$here/make_config.py" "$manual" | cksum)"
stamp="tools=$tools_sum engine=$engine iwad1=$iwad1 iwad2=$iwad2"

archives=(FDE2M7.ZIP FDE2M4.ZIP TWOLEVS.ZIP FD2MAP05.ZIP DEMOS.ZIP NOLEVEL.ZIP freedoom-extra-levels.zip
          FD2MAP07.ZIP FDLEVEL.ZIP)

all_present() {
  local f
  for f in "$doom_dir/DOOM.EXE" "$doom_dir/DOOM2.EXE" "$doom_dir/zorpel3.cfg" "$doom_dir/ZORPEL.TXT" \
           "$doom_dir/chocolate-doom.cfg" "$doom_dir/crispy-doom.cfg"; do
    [ -e "$f" ] || return 1
  done
  for f in "${archives[@]}"; do
    [ -e "$wad_dir/$f" ] || return 1
  done
}

if [ -f "$stamp_file" ] && [ "$(cat "$stamp_file")" = "$stamp" ] && all_present; then
  exit 0
fi

mkdir -p "$doom_dir" "$wad_dir"
stage="$(mktemp -d "$demo_root/.stage.XXXXXX")"
trap 'rm -rf "$stage"' EXIT
touch "$manifest"

sum_of() { sha256sum "$1" | cut -d' ' -f1; }

# place SOURCE DEST: installs a generated file. DEST is written when it is
# missing, or when it still holds what an earlier run wrote (the manifest
# says so) and the new file differs; a file changed or made by someone else
# stays as it is.
place() {
  local src="$1" dest="$2" rel new old recorded
  rel="${dest#"$demo_root"/}"
  new="$(sum_of "$src")"
  if [ -e "$dest" ]; then
    old="$(sum_of "$dest")"
    recorded="$(awk -v p="$rel" '$2 == p { s = $1 } END { print s }' "$manifest")"
    if [ "$old" = "$new" ]; then
      :
    elif [ "$old" = "$recorded" ]; then
      cp -p "$src" "$dest.zorpel-new" && mv -f "$dest.zorpel-new" "$dest"
    else
      say "keeping ${rel} (changed since the set-up made it)"
      return 0
    fi
  else
    cp -p "$src" "$dest.zorpel-new" && mv -f "$dest.zorpel-new" "$dest"
  fi
  awk -v p="$rel" '$2 != p' "$manifest" >"$manifest.new"
  printf '%s %s\n' "$new" "$rel" >>"$manifest.new"
  mv -f "$manifest.new" "$manifest"
}

# --- the game executables ---------------------------------------------------

game_script() {
  local out="$1" exe="$2" kind="$3" title="$4" iwad="$5"
  {
    echo '#!/usr/bin/env bash'
    echo "# $exe of the ZORPEL demo: $title. Made by scripts/demo/setup.sh."
    printf 'game_exe=%q\n' "$exe"
    printf 'game_kind=%q\n' "$kind"
    printf 'game_title=%q\n' "$title"
    printf 'engine=%q\n' "$engine"
    printf 'iwad=%q\n' "$iwad"
    cat "$here/game_body.sh"
  } >"$out"
  chmod 755 "$out"
}

game_script "$stage/DOOM.EXE" DOOM.EXE doom "DOOM on Freedoom: Phase 1" \
  "${iwad1:-/usr/share/games/doom/freedoom1.wad}"
game_script "$stage/DOOM2.EXE" DOOM2.EXE doom2 "DOOM II on Freedoom: Phase 2" \
  "${iwad2:-/usr/share/games/doom/freedoom2.wad}"
place "$stage/DOOM.EXE" "$doom_dir/DOOM.EXE"
place "$stage/DOOM2.EXE" "$doom_dir/DOOM2.EXE"

python3 "$here/make_config.py" "$stage/zorpel3.cfg" --doom-path 'C:\DOOM' \
  --wad-path 'C:\WADS' --version 1 --skill 3 --screen-lines 50 --auto-warp on
place "$stage/zorpel3.cfg" "$doom_dir/zorpel3.cfg"

# The player's manual, and the engines' own settings: no ENDOOM screen.
place "$manual" "$doom_dir/ZORPEL.TXT"
for cfg in chocolate-doom.cfg crispy-doom.cfg; do
  printf 'show_endoom                   0\n' >"$stage/$cfg"
  place "$stage/$cfg" "$doom_dir/$cfg"
done

# The engine list, so that Configure's default engine and the launcher's F4
# have engines to offer: the demo's own engine, the default, then every
# engine the game scripts know by name (their engine_family cases, so the
# names have one source) that /usr/games or /usr/local/games holds. None
# without an engine: the stand-ins need no list.
engine_names() { sed -n 's/^    \([a-z0-9|+._-]*\)) family=.*/\1/p' "$here/game_body.sh" | tr '|' '\n'; }
if [ -n "$engine" ] && [[ "${engine##*/}" =~ ^[a-z0-9_+][a-z0-9_.+-]*$ ]]; then
  {
    printf '; ZORPEL'"'"'s engines: engine=NAME PATH, default=NAME\r\n'
    printf 'default=%s\r\nengine=%s %s\r\n' "${engine##*/}" "${engine##*/}" "$engine"
    for name in $(engine_names); do
      [ "$name" = "${engine##*/}" ] && continue
      for dir in /usr/games /usr/local/games; do
        if [ -x "$dir/$name" ]; then printf 'engine=%s %s\r\n' "$name" "$dir/$name"; break; fi
      done
    done
  } >"$stage/zengines.txt"
  place "$stage/zengines.txt" "$doom_dir/zengines.txt"
fi

# --- the archives -------------------------------------------------------------

wadtool() { python3 "$here/wadtool.py" "$@"; }

# level OUT IWAD SOURCE TARGET [wadtool options]: one map of the IWAD as a
# PWAD under another level name; without the IWAD a small square room (with
# the same note and, for sounds of the IWAD, silent ones).
level() {
  local out="$1" iwad="$2" source="$3" target="$4"
  shift 4
  if [ -n "$iwad" ]; then
    wadtool map "$iwad" "$source" "$out" --as "$target" "$@"
  else
    wadtool room "$out" --as "$target" "$@"
  fi
}

# text FILE LINE...: a DOS text file (CR LF line ends).
text() {
  local out="$1"
  shift
  printf '%s\r\n' "$@" >"$out"
}

from_iwad() { [ -n "$1" ] && echo "$2" || echo "A small square room (no IWAD was installed)."; }

# pack ARCHIVE COMMENT MEMBER...: members from the archive's stage folder,
# with fixed times so that the same input gives the same archive.
pack() {
  local name="$1" comment="$2" folder="$stage/${1%.*}"
  shift 2
  (cd "$folder" && TZ=UTC touch -d '2026-01-02 12:00:00' "$@" &&
    TZ=UTC zip -q -X -D "$stage/$name" "$@")
  printf '%s\n' "$comment" | zip -q -z "$stage/$name"
  unzip -tqq "$stage/$name"
  place "$stage/$name" "$wad_dir/$name"
}

mkdir -p "$stage"/{FDE2M7,FDE2M4,TWOLEVS,FD2MAP05,DEMOS,NOLEVEL,freedoom-extra-levels,FD2MAP07,FDLEVEL}

# One level with a demo: E1M1 stored as E2M7.
level "$stage/FDE2M7/FDE2M7.WAD" "$iwad1" E1M1 E2M7
wadtool demo "$stage/FDE2M7/E2M7DEMO.LMP" --episode 2 --map 7
text "$stage/FDE2M7/README.TXT" "FDE2M7.WAD - a level for DOOM, episode 2 mission 7" "" \
  "$(from_iwad "$iwad1" "The first level of Freedoom: Phase 1 (E1M1), stored as E2M7.")" \
  "Choose the WAD with Auto Warp on and the launcher warps to E2M7." \
  "E2M7DEMO.LMP is a short demo of it: take the WAD, check Run, Launch." "" \
  "Made by the ZORPEL demo set-up from the free Freedoom IWAD."
pack FDE2M7.ZIP "Freedoom E1M1, stored as E2M7 - with a demo" FDE2M7.WAD E2M7DEMO.LMP README.TXT

# A level whose marker E2M4 stands after other lumps: a note and two sounds.
level "$stage/FDE2M4/FDE2M4.WAD" "$iwad1" E1M2 E2M4 --note "FDE2M4: Freedoom E1M2 as E2M4" \
  --before DSPISTOL DSSHOTGN
text "$stage/FDE2M4/README.TXT" "FDE2M4.WAD - a level for DOOM, episode 2 mission 4" "" \
  "$(from_iwad "$iwad1" "The second level of Freedoom: Phase 1 (E1M2), stored as E2M4.")" \
  "Its directory holds a text lump and two sounds before the level marker;" \
  "Auto Warp still finds E2M4." "" \
  "Made by the ZORPEL demo set-up from the free Freedoom IWAD."
pack FDE2M4.ZIP "Freedoom E1M2 as E2M4 (with sounds before the level)" FDE2M4.WAD README.TXT

# Two WADs in one archive, for multi-WAD launches.
level "$stage/TWOLEVS/FDE3M1.WAD" "$iwad1" E1M3 E3M1
level "$stage/TWOLEVS/FDE3M2.WAD" "$iwad1" E1M4 E3M2
text "$stage/TWOLEVS/README.TXT" "TWOLEVS - two levels for DOOM: E3M1 and E3M2" "" \
  "FDE3M1.WAD: $(from_iwad "$iwad1" "Freedoom: Phase 1 E1M3, stored as E3M1.")" \
  "FDE3M2.WAD: $(from_iwad "$iwad1" "Freedoom: Phase 1 E1M4, stored as E3M2.")" \
  "Check Multi-WAD and double-click both WADs to play them together." "" \
  "Made by the ZORPEL demo set-up from the free Freedoom IWAD."
pack TWOLEVS.ZIP "Two levels in one archive: E3M1 and E3M2" FDE3M1.WAD FDE3M2.WAD README.TXT

# DOOM II: MAP01 stored as MAP05, with a demo of it.
level "$stage/FD2MAP05/FD2MAP05.WAD" "$iwad2" MAP01 MAP05
wadtool demo "$stage/FD2MAP05/MAP05DEM.LMP" --episode 1 --map 5
text "$stage/FD2MAP05/README.TXT" "FD2MAP05.WAD - a level for DOOM II, MAP05" "" \
  "$(from_iwad "$iwad2" "The first level of Freedoom: Phase 2 (MAP01), stored as MAP05.")" \
  "Set the game version to DOOM II in Utilities, Configure, then warp to" \
  "mission 5. MAP05DEM.LMP is a short demo of it." "" \
  "Made by the ZORPEL demo set-up from the free Freedoom IWAD."
pack FD2MAP05.ZIP "DOOM II: Freedoom Phase 2 MAP01 as MAP05" FD2MAP05.WAD MAP05DEM.LMP README.TXT

# Demos of the plain game ("Just DOOM").
wadtool demo "$stage/DEMOS/DEMO1.LMP" --episode 1 --map 1
wadtool demo "$stage/DEMOS/DEMO2.LMP" --episode 1 --map 2 --skill 4
text "$stage/DEMOS/README.TXT" "DEMOS - two demos of the plain game" "" \
  "DEMO1.LMP: a walk through E1M1 (skill 3)." \
  "DEMO2.LMP: a walk through E1M2 (skill 4)." \
  "Choose \"Just DOOM\", check Run with the demo's name, and Launch." "" \
  "Made by the ZORPEL demo set-up."
pack DEMOS.ZIP "Two demos for the plain game: DEMO1 and DEMO2" DEMO1.LMP DEMO2.LMP README.TXT

# A WAD with no level in it: Auto Warp reports it.
if [ -n "$iwad1" ]; then
  wadtool lumps "$iwad1" "$stage/NOLEVEL/SOUNDS.WAD" DSPISTOL DSSHOTGN
else
  python3 - "$stage/NOLEVEL/SOUNDS.WAD" <<'EOF'
import struct, sys
open(sys.argv[1], "wb").write(b"PWAD" + struct.pack("<ii", 0, 12))
EOF
fi
text "$stage/NOLEVEL/README.TXT" "SOUNDS.WAD - two sounds, no level" "" \
  "A WAD without a level: with Auto Warp on, the launcher says so." "" \
  "Made by the ZORPEL demo set-up."
pack NOLEVEL.ZIP "A WAD without a level (two sounds)" SOUNDS.WAD README.TXT

# A long host name (listed under a short alias) with a long-named member.
level "$stage/freedoom-extra-levels/FDE3M5.WAD" "$iwad1" E1M5 E3M5
text "$stage/freedoom-extra-levels/level-notes-e3m5.txt" "Notes on FDE3M5.WAD" "" \
  "$(from_iwad "$iwad1" "Freedoom: Phase 1 E1M5, stored as E3M5.")" \
  "The archive has a long name, and so has this text: ZORPEL lists both" \
  "under short DOS names." "" \
  "Made by the ZORPEL demo set-up from the free Freedoom IWAD."
pack freedoom-extra-levels.zip "Long-named archive: Freedoom E1M5 as E3M5" FDE3M5.WAD level-notes-e3m5.txt

# DOOM II: MAP02 stored as MAP07; Auto Warp takes it to map 7.
level "$stage/FD2MAP07/FD2MAP07.WAD" "$iwad2" MAP02 MAP07
text "$stage/FD2MAP07/README.TXT" "FD2MAP07.WAD - a level for DOOM II, MAP07" "" \
  "$(from_iwad "$iwad2" "The second level of Freedoom: Phase 2 (MAP02), stored as MAP07.")" \
  "With the game version DOOM II and Auto Warp on, choosing the WAD warps" \
  "to map 7: Launch passes -warp 7." "" \
  "Made by the ZORPEL demo set-up from the free Freedoom IWAD."
pack FD2MAP07.ZIP "DOOM II: Freedoom Phase 2 MAP02 as MAP07" FD2MAP07.WAD README.TXT

# A level with its DeHackEd patch: the launch takes both.
level "$stage/FDLEVEL/FDLEVEL.WAD" "$iwad1" E1M6 E2M2
printf '%s\r\n' "Patch File for DeHackEd v3.0" "" \
  "# FDLEVEL.DEH: the player starts with 200 health and 100 bullets." \
  "Doom version = 19" "Patch format = 6" "" "Misc 0" "Initial Health = 200" "Initial Bullets = 100" \
  >"$stage/FDLEVEL/FDLEVEL.DEH"
text "$stage/FDLEVEL/README.TXT" "FDLEVEL.WAD - a level for DOOM with a DeHackEd patch" "" \
  "$(from_iwad "$iwad1" "Freedoom: Phase 1 E1M6, stored as E2M2.")" \
  "FDLEVEL.DEH makes the player start with 200 health and 100 bullets;" \
  "Launch passes it with -deh after the WAD, and deletes both afterwards." "" \
  "Made by the ZORPEL demo set-up from the free Freedoom IWAD."
pack FDLEVEL.ZIP "Freedoom E1M6 as E2M2, with a DeHackEd patch" FDLEVEL.WAD FDLEVEL.DEH README.TXT

printf '%s' "$stamp" >"$stamp_file"
say "ready in $drive (engine: ${engine:-none, stand-ins})"
