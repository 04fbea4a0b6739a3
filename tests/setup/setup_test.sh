#!/usr/bin/env bash
# setup_test.sh BIN_DIR: zorpel --setup against stand-in engines and IWADs in
# a temporary tree: what it finds, the files it writes, that the game scripts
# start the chosen engine with the IWAD and the launcher's arguments, and
# that it never replaces a file without asking.
set -uo pipefail
bin="$(cd "$1" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
expect() { grep -qF -- "$2" "$1" || fail "$3: '$2' not in $(basename "$1"):"$'\n'"$(cat "$1")"; }

mkdir -p "$work"/{bin,home,waddir,wadpath,data/games/doom,sys}
# Stand-in engines: each records how it was started, and makes the file of
# a recording (NAME.lmp) where -record puts it.
stand_in() {  # stand_in DIR NAME
  printf '#!/bin/sh\n{ echo "%s"; for a in "$@"; do echo "arg=$a"; done; echo "cwd=$(pwd)"; } >"%s/started"\n' \
    "$2" "$work" >"$1/$2"
  printf 'prev=; for a in "$@"; do [ "$prev" = -record ] && : >"$a.lmp"; prev="$a"; done; exit 0\n' >>"$1/$2"
  chmod +x "$1/$2"
}
for engine in chocolate-doom prboom-plus; do stand_in "$work/bin" "$engine"; done
printf 'not an engine\n' >"$work/bin/gzdoom"  # not executable: not listed
wad() {  # wad FILE TYPE LUMP...
  python3 - "$@" <<'PY'
import struct, sys
path, kind, names = sys.argv[1], sys.argv[2].encode(), [n.encode() for n in sys.argv[3:]]
directory = b"".join(struct.pack("<ii8s", 12, 0, n) for n in names)
open(path, "wb").write(kind + struct.pack("<ii", len(names), 12) + directory)
PY
}
wad "$work/waddir/doom.wad" IWAD PLAYPAL E1M1 THINGS
wad "$work/wadpath/PLUTONIA.WAD" IWAD PLAYPAL MAP01
wad "$work/data/games/doom/freedoom2.wad" IWAD MAP01 MAP02
wad "$work/waddir/addon.wad" PWAD E1M1          # an add-on, not an IWAD
wad "$work/waddir/nomaps.wad" IWAD PLAYPAL      # no level of either game
export HOME="$work/home" PATH="$work/bin:/usr/bin:/bin" DOOMWADDIR="$work/waddir" DOOMWADPATH="$work/wadpath"
export XDG_DATA_HOME="$work/data" XDG_DATA_DIRS="$work/sys"
unset ZORPEL_DRIVES ZORPEL_DOS_STATE ZORPEL_DOS_STATE_FILE
doom="$work/games/doom"

# 1. Interactive: the DOOM directory typed, the WAD directory taken as
# offered, the second engine, DOOM's IWAD, the second DOOM II IWAD.
printf '%s\n\n2\n\n3\n' "$doom" | "$bin/zorpel" --setup >"$work/out" 2>"$work/err"
[ $? -eq 0 ] || fail "interactive set-up failed: $(cat "$work/err")"
expect "$work/out" "1) chocolate-doom  $work/bin/chocolate-doom" "engine list"
expect "$work/out" "2) prboom-plus  $work/bin/prboom-plus" "engine list"
grep -q gzdoom "$work/out" && fail "a file that cannot be run is listed as an engine"
expect "$work/out" "1) DOOM     $work/waddir/doom.wad" "IWAD list"
expect "$work/out" "2) DOOM II  $work/wadpath/PLUTONIA.WAD" "IWAD list"
expect "$work/out" "3) DOOM II  $work/data/games/doom/freedoom2.wad" "IWAD list"
grep -Eq 'addon.wad|nomaps.wad' "$work/out" && fail "a file that is no IWAD of either game is listed"
expect "$work/out" "export ZORPEL_DRIVES='D=$work/games'" "the drive line"

# The scripts start the engine on the IWAD with the saved games in the DOOM
# directory and the launcher's arguments, turned into the engine's.
run_game() {  # run_game EXE ARG...
  rm -f "$work/started"
  (cd "$doom" && "./$1" "${@:2}") || fail "$1 failed"
  tr '\n' ' ' <"$work/started" 2>/dev/null
}
# exe | launcher's arguments | what the engine got (arguments after -iwad and -save)
games=(
  "DOOM.EXE|-warp 2 7 -skill 4 -file FDE2M7.WAD|-warp 2 7 -skill 4 -file FDE2M7.WAD"
  "DOOM2.EXE|-warp N/A 5 -nomonsters|-warp 5 -nomonsters"
  "DOOM2.EXE|-recordfrom 3 MYDEMO|-loadgame 3 -record MYDEMO"
  "DOOM.EXE|-turbo -nomusic|-turbo 200 -nomusic"
  "DOOM.EXE|-file A.WAD B.WAD|-file A.WAD B.WAD"
)
for row in "${games[@]}"; do
  IFS='|' read -r exe given wanted <<<"$row"
  read -ra words <<<"$given"
  iwad="$work/waddir/doom.wad"
  [ "$exe" = DOOM2.EXE ] && iwad="$work/data/games/doom/freedoom2.wad"
  want="prboom-plus $(printf 'arg=%s ' -iwad "$iwad" -save "$doom"; read -ra w <<<"$wanted"; printf 'arg=%s ' "${w[@]}")cwd=$doom "
  got="$(run_game "$exe" "${words[@]}")"
  [ "$got" = "$want" ] || fail "$exe $given started: $got"$'\n'"  expected: $want"
done
# An add-on's launch names its own save directory in _zorpel_.eng beside the
# DOS command line: the engine saves there (-save for the Boom family).
# What is no relative path of DOS names, or a directory that is not there,
# leaves the saves in the DOOM directory, as does no file at all.
mkdir -p "$doom/ADDONS/LEVELS" "$work/games/outside"
printf 'savedir=ADDONS/LEVELS\r\n' >"$doom/_zorpel_.eng"
got="$(run_game DOOM.EXE -file MYLEVEL.WAD)"
[[ "$got" == *"arg=-save arg=$doom/ADDONS/LEVELS arg=-config arg=$doom/ADDONS/LEVELS/prboom-plus.cfg arg=-file arg=MYLEVEL.WAD "* ]] ||
  fail "the add-on's save directory did not reach the engine: $got"
for bad in 'savedir=../outside' "savedir=$work/games/outside" 'savedir=ADDONS/GONE' \
  'savedir=ADDONS/LEVELS $(touch x)' 'savedir=' 'other=ADDONS/LEVELS'; do
  printf '%s\r\n' "$bad" >"$doom/_zorpel_.eng"
  got="$(run_game DOOM.EXE -file MYLEVEL.WAD)"
  [[ "$got" == *"arg=-save arg=$doom arg=-file"* ]] || fail "'$bad' moved the saves: $got"
done
rm -f "$doom/_zorpel_.eng" "$doom/x"
# A loose WAD the DOS command line names where it lies reaches the engine as
# the host file the host options name; a file that is not there, a host path
# that is not absolute or an argument named by no line stays as it was.
mkdir -p "$work/loose wads"
: >"$work/loose wads/map.wad"
printf 'file=C:\\WADS\\MAP.WAD %s\r\nfile=C:\\WADS\\GONE.WAD %s\r\nfile=C:\\WADS\\REL.WAD loose/map.wad\r\n' \
  "$work/loose wads/map.wad" "$work/loose wads/gone.wad" >"$doom/_zorpel_.eng"
got="$(run_game DOOM.EXE -file 'C:\WADS\MAP.WAD' 'C:\WADS\GONE.WAD' 'C:\WADS\REL.WAD' MYLEVEL.WAD)"
[[ "$got" == *"arg=-file arg=$work/loose wads/map.wad arg=C:\WADS\GONE.WAD arg=C:\WADS\REL.WAD arg=MYLEVEL.WAD "* ]] ||
  fail "the loose WAD's host file did not reach the engine: $got"
rm -f "$doom/_zorpel_.eng"

# The set-up lists the engines it found in zengines.txt, the chosen one the
# default (CR LF lines); the machine's own engines in /usr/games follow.
[ "$(head -n 4 "$doom/zengines.txt")" = "$(printf '; ZORPEL'"'"'s engines: engine=NAME PATH, default=NAME\r\ndefault=prboom-plus\r\nengine=prboom-plus %s\r\nengine=chocolate-doom %s\r' "$work/bin/prboom-plus" "$work/bin/chocolate-doom")" ] ||
  fail "zengines.txt is not the engines found:"$'\n'"$(cat -A "$doom/zengines.txt")"

# Launch may name another engine of zengines.txt and a compatibility level:
# the name is taken only when it is an engine name the list gives a program
# that can be run, the level only when that engine's family takes it.
cp "$doom/zengines.txt" "$work/zengines.kept"
mkdir -p "$work/engines"
for engine in dsda-doom woof; do stand_in "$work/engines" "$engine"; done
printf '#!/bin/sh\n' >"$work/engines/nugget-doom"  # cannot be run
printf 'default=dsda-doom\r\nengine=dsda-doom %s\r\nengine=woof %s\r\nengine=nugget-doom %s\r\nengine=gone %s\r\n' \
  "$work/engines/dsda-doom" "$work/engines/woof" "$work/engines/nugget-doom" "$work/engines/gone" >"$doom/zengines.txt"
# _zorpel_.eng (lines joined by ;) | the engine started | the level it gets
choices=(
  "engine=dsda-doom;complevel=9|dsda-doom|9"
  "engine=woof;complevel=mbf21|woof|mbf21"
  "complevel=21|prboom-plus|21"
  "engine=dsda-doom;complevel=mbf21|dsda-doom|"
  "engine=dsda-doom;complevel=5|dsda-doom|"
  "engine=dsda-doom;complevel=9 \$(touch x)|dsda-doom|"
  "engine=heretic|prboom-plus|"
  "engine=gone;complevel=9|prboom-plus|9"
  "engine=nugget-doom|prboom-plus|"
  "engine=DSDA-DOOM|prboom-plus|"
  "engine=dsda-doom x|prboom-plus|"
  "engine=../engines/dsda-doom|prboom-plus|"
  "engine=\$(touch x)|prboom-plus|"
)
for row in "${choices[@]}"; do
  IFS='|' read -r options engine level <<<"$row"
  printf '%s\r\n' "${options//;/$'\r\n'}" >"$doom/_zorpel_.eng"
  got="$(run_game DOOM.EXE -warp 1 1)"
  want="arg=-warp arg=1 arg=1 "
  [ -n "$level" ] && want="arg=-complevel arg=$level $want"
  [[ "$got" == "$engine arg=-iwad arg=$work/waddir/doom.wad arg=-save arg=$doom $want"* ]] ||
    fail "'$options' started: $got"$'\n'"  expected: $engine ... $want"
done
[ -e "$doom/x" ] && fail "a value of _zorpel_.eng was run as shell text"
# A damaged list names no engine: the script's own starts.
printf 'engine=dsda-doom %s\r\nengine dsda-doom\r\n' "$work/engines/dsda-doom" >"$doom/zengines.txt"
printf 'engine=dsda-doom\r\n' >"$doom/_zorpel_.eng"
got="$(run_game DOOM.EXE)"
[[ "$got" == "prboom-plus "* ]] || fail "an engine of a damaged zengines.txt was started: $got"

# An add-on's engine settings: its own file in its directory, made on its
# first launch as a copy of the player's default settings of that engine and
# kept from then on; an engine without default settings writes a fresh one.
printf 'default=dsda-doom\r\nengine=dsda-doom %s\r\nengine=woof %s\r\n' \
  "$work/engines/dsda-doom" "$work/engines/woof" >"$doom/zengines.txt"
mkdir -p "$HOME/.dsda-doom"
echo 'key_fire 42' >"$HOME/.dsda-doom/dsda-doom.cfg"
printf 'savedir=ADDONS/LEVELS\r\nengine=dsda-doom\r\ncomplevel=2\r\n' >"$doom/_zorpel_.eng"
got="$(run_game DOOM.EXE -file MYLEVEL.WAD)"
[[ "$got" == "dsda-doom arg=-iwad arg=$work/waddir/doom.wad arg=-save arg=$doom/ADDONS/LEVELS arg=-config arg=$doom/ADDONS/LEVELS/dsda-doom.cfg arg=-complevel arg=2 arg=-file arg=MYLEVEL.WAD "* ]] ||
  fail "dsda-doom did not get the add-on's settings: $got"
cmp -s "$HOME/.dsda-doom/dsda-doom.cfg" "$doom/ADDONS/LEVELS/dsda-doom.cfg" ||
  fail "the add-on's dsda-doom.cfg is not a copy of the player's"
echo 'key_fire 43' >"$HOME/.dsda-doom/dsda-doom.cfg"
echo 'key_use 7' >>"$doom/ADDONS/LEVELS/dsda-doom.cfg"
run_game DOOM.EXE >/dev/null
[ "$(cat "$doom/ADDONS/LEVELS/dsda-doom.cfg")" = "key_fire 42"$'\n'"key_use 7" ] ||
  fail "the add-on's own settings were not kept: $(cat "$doom/ADDONS/LEVELS/dsda-doom.cfg")"
printf 'savedir=ADDONS/LEVELS\r\nengine=woof\r\n' >"$doom/_zorpel_.eng"
got="$(run_game DOOM.EXE)"
[[ "$got" == *"arg=-save arg=$doom/ADDONS/LEVELS arg=-config arg=$doom/ADDONS/LEVELS/woof.cfg cwd="* ]] ||
  fail "woof did not get the add-on's settings file: $got"
[ -e "$doom/ADDONS/LEVELS/woof.cfg" ] && fail "a woof.cfg was made without the player's settings to copy"

# A recording under an add-on lands in its directory; -playdemo finds it
# there first, then in the DOOM directory.
printf 'savedir=ADDONS/LEVELS\r\n' >"$doom/_zorpel_.eng"
got="$(run_game DOOM.EXE -record TAKE1)"
[[ "$got" == *"arg=-record arg=$doom/ADDONS/LEVELS/TAKE1 "* ]] || fail "the recording was not put into the add-on's directory: $got"
[ -e "$doom/ADDONS/LEVELS/TAKE1.lmp" ] && [ ! -e "$doom/TAKE1.lmp" ] || fail "the recording did not land in the add-on's directory"
got="$(run_game DOOM2.EXE -recordfrom 2 TAKE2)"
[[ "$got" == *"arg=-loadgame arg=2 arg=-record arg=$doom/ADDONS/LEVELS/TAKE2 "* ]] || fail "-recordfrom did not record into the add-on's directory: $got"
: >"$doom/TAKE1.LMP"; : >"$doom/OTHER.LMP"
got="$(run_game DOOM.EXE -playdemo take1)"
[[ "$got" == *"arg=-playdemo arg=$doom/ADDONS/LEVELS/TAKE1.lmp "* ]] || fail "the add-on's recording was not played first: $got"
got="$(run_game DOOM.EXE -playdemo other)"
[[ "$got" == *"arg=-playdemo arg=OTHER.LMP "* ]] || fail "a demo of the DOOM directory was not found under an add-on: $got"
rm -f "$doom/_zorpel_.eng" "$doom/TAKE1.LMP" "$doom/OTHER.LMP" "$HOME/.dsda-doom/dsda-doom.cfg"
rm -rf "$doom/ADDONS/LEVELS"/*
got="$(run_game DOOM.EXE -record TAKE3)"
[[ "$got" == *"arg=-record arg=TAKE3 "* ]] && [ -e "$doom/TAKE3.lmp" ] || fail "the plain game's recording left the DOOM directory: $got"
rm -f "$doom/TAKE3.lmp"
cp "$work/zengines.kept" "$doom/zengines.txt"

# The demo's game scripts choose the engine with the very same text.
body="$(cd "$(dirname "$0")/../.." && pwd)/scripts/demo/game_body.sh"
part() { sed -n '/^# ---- the engine of a launch/,/^# ---- end of the engine of a launch/p' "$1"; }
[ -n "$(part "$doom/DOOM.EXE")" ] && [ "$(part "$doom/DOOM.EXE")" = "$(part "$body")" ] ||
  fail "the engine choice of scripts/demo/game_body.sh differs from the set-up's:"$'\n'"$(diff <(part "$doom/DOOM.EXE") <(part "$body"))"
# A demo is played from its file, whatever the case of its name.
: >"$doom/E2M7DEMO.LMP"
got="$(run_game DOOM.EXE -playdemo e2m7demo)"
[[ "$got" == *"arg=-playdemo arg=E2M7DEMO.LMP "* ]] || fail "the demo was not found as its file: $got"
rm -f "$doom/E2M7DEMO.LMP"

# zorpel3.cfg: the DOS paths of both directories and the game version.
field() { dd if="$doom/zorpel3.cfg" bs=1 skip="$1" count="$2" 2>/dev/null; }
[ "$(stat -c %s "$doom/zorpel3.cfg")" -eq 431 ] || fail "zorpel3.cfg is not one record"
[ "$(field 0 24)" = "$(printf '%-24s' 'D:\DOOM')" ] || fail "DoomPath is '$(field 0 24)'"
[ "$(field 24 24)" = "$(printf '%-24s' 'D:\WADS')" ] || fail "WadPath is '$(field 24 24)'"
[ "$(field 279 2 | od -An -tu2 | tr -d ' ')" = 1 ] || fail "the game version is not DOOM"
[ -d "$work/games/WADS" ] || fail "the WAD directory was not made"
cmp -s "$doom/ZORPEL.TXT" "$bin/ZORPEL.TXT" || fail "the manual was not copied"
expect "$doom/start-zorpel.sh" "ZORPEL_DRIVES='D=$work/games'" "start script"
expect "$doom/start-zorpel.sh" "cd '$doom'" "start script"

# 2. The same again, every question taken with Enter: the earlier choices
# are offered again, so nothing is asked and nothing changes.
cp -p "$doom/zorpel3.cfg" "$work/cfg.before"
printf '%s\n\n\n\n\n' "$doom" | "$bin/zorpel" --setup >"$work/out" 2>&1 || fail "second set-up failed"
expect "$work/out" "Engine [2]:" "the earlier engine offered"
expect "$work/out" "IWAD for DOOM2.EXE (DOOM II) [3]:" "the earlier IWAD offered"
grep -q "Replace" "$work/out" && fail "an unchanged file made the set-up ask"
[ "$(grep -c ': unchanged - ' "$work/out")" -eq 6 ] || fail "not every file is reported unchanged:"$'\n'"$(cat "$work/out")"

# 3. A file the player changed is kept unless the player says yes.
echo '# my own' >>"$doom/DOOM.EXE"
cp "$doom/DOOM.EXE" "$work/mine"
# A script the set-up wrote and nobody changed is its own to replace: the
# new engine's DOOM2.EXE goes in without a question.
printf '%s\n\n1\n\n2\nn\nn\nn\n' "$doom" | "$bin/zorpel" --setup >"$work/out" 2>&1 || fail "set-up answering no failed"
cmp -s "$doom/DOOM.EXE" "$work/mine" || fail "DOOM.EXE was replaced after the answer no"
cmp -s "$doom/zorpel3.cfg" "$work/cfg.before" || fail "zorpel3.cfg changed although only the engine differs"
expect "$work/out" "DOOM.EXE was changed since zorpel --setup wrote it. Replace it?" "the question"
[ "$(grep -c 'Replace' "$work/out")" -eq 1 ] || fail "more than the changed DOOM.EXE was asked about:"$'\n'"$(cat "$work/out")"
expect "$work/out" "DOOM.EXE: kept as it was (not replaced)" "answer no"
expect "$work/out" "DOOM2.EXE: updated" "an unchanged script of the set-up"
grep -q "^engine='$work/bin/chocolate-doom'" "$doom/DOOM2.EXE" || fail "DOOM2.EXE does not start the new engine"
printf '%s\n\n1\n\n2\ny\n' "$doom" | "$bin/zorpel" --setup >"$work/out" 2>&1 || fail "set-up answering yes failed"
grep -q "^engine='$work/bin/chocolate-doom'" "$doom/DOOM.EXE" || fail "DOOM.EXE was not replaced after the answer yes"
# Chocolate Doom's exit screen is turned off in its settings beside the games.
[ "$(cat "$doom/chocolate-doom.cfg" 2>/dev/null)" = "show_endoom                   0" ] ||
  fail "chocolate-doom.cfg does not turn ENDOOM off: $(cat "$doom/chocolate-doom.cfg" 2>&1)"
got="$(run_game DOOM2.EXE -warp N/A 1)"
[ "$got" = "chocolate-doom arg=-iwad arg=$work/wadpath/PLUTONIA.WAD arg=-savedir arg=$doom arg=-extraconfig arg=$doom/chocolate-doom.cfg arg=-warp arg=1 cwd=$doom " ] ||
  fail "the new DOOM2.EXE started: $got"
printf 'savedir=ADDONS/LEVELS\r\n' >"$doom/_zorpel_.eng"
got="$(run_game DOOM2.EXE -warp N/A 1)"
[[ "$got" == *"arg=-savedir arg=$doom/ADDONS/LEVELS arg=-config arg=$doom/ADDONS/LEVELS/chocolate-doom-default.cfg arg=-extraconfig arg=$doom/ADDONS/LEVELS/chocolate-doom.cfg arg=-warp"* ]] ||
  fail "chocolate-doom did not get the add-on's save directory and settings: $got"
# Its two files: the player's default.cfg (none here: the engine makes it)
# and the DOOM directory's settings, which keep the exit screen off.
[ ! -e "$doom/ADDONS/LEVELS/chocolate-doom-default.cfg" ] || fail "a default.cfg was made from nothing"
cmp -s "$doom/chocolate-doom.cfg" "$doom/ADDONS/LEVELS/chocolate-doom.cfg" ||
  fail "the add-on's chocolate-doom.cfg is not the DOOM directory's"
mkdir -p "$XDG_DATA_HOME/chocolate-doom"
echo 'key_right 77' >"$XDG_DATA_HOME/chocolate-doom/default.cfg"
run_game DOOM2.EXE >/dev/null
cmp -s "$XDG_DATA_HOME/chocolate-doom/default.cfg" "$doom/ADDONS/LEVELS/chocolate-doom-default.cfg" ||
  fail "the add-on's default.cfg is not the player's"
rm -f "$doom/_zorpel_.eng"
# The player's own engine settings are theirs: a re-run keeps them.
printf 'show_endoom                   1\n' >"$doom/chocolate-doom.cfg"
printf '%s\n\n\n\n\n' "$doom" | "$bin/zorpel" --setup >"$work/out" 2>&1 || fail "set-up over the engine's settings failed"
grep -q 'show_endoom *1' "$doom/chocolate-doom.cfg" || fail "the player's chocolate-doom.cfg was replaced"
grep -q "Replace" "$work/out" && fail "the engine's own settings made the set-up ask"
# The game the player chose in Configure stays.
printf '\002\000' | dd of="$doom/zorpel3.cfg" bs=1 seek=279 conv=notrunc 2>/dev/null
printf '%s\n\n\n\n\n' "$doom" | "$bin/zorpel" --setup >"$work/out" 2>&1 || fail "set-up over DOOM II failed"
[ "$(field 279 2 | od -An -tu2 | tr -d ' ')" = 2 ] || fail "the game version chosen in Configure was not kept"
grep -q "Replace" "$work/out" && fail "the game version chosen in Configure made the set-up ask"
# The end of the input at a replace question is no.
echo '# mine again' >>"$doom/DOOM.EXE"
cp "$doom/DOOM.EXE" "$work/mine"
"$bin/zorpel" --setup --engine prboom-plus --doom-iwad "$work/waddir/doom.wad" --doom2-iwad none \
  --doom-dir "$doom" --wad-dir "$work/games/WADS" </dev/null >"$work/out" 2>&1
cmp -s "$doom/DOOM.EXE" "$work/mine" || fail "DOOM.EXE was replaced with no answer given"

# 4. Options only, DOOM II alone, another drive letter: no question asked.
other="$work/other/doom2"
"$bin/zorpel" --setup --engine "$work/bin/chocolate-doom" --doom-iwad none \
  --doom2-iwad "$work/wadpath/PLUTONIA.WAD" --doom-dir "$other" --wad-dir "$work/other/addons" --drive g \
  </dev/null >"$work/out" 2>"$work/err" || fail "set-up from options failed: $(cat "$work/err")"
[ -e "$other/DOOM.EXE" ] && fail "DOOM.EXE was written without a DOOM IWAD"
[ -x "$other/DOOM2.EXE" ] || fail "DOOM2.EXE is missing"
dd if="$other/zorpel3.cfg" bs=1 skip=0 count=24 2>/dev/null | grep -q '^G:\\DOOM2 *$' || fail "DoomPath is not G:\\DOOM2"
dd if="$other/zorpel3.cfg" bs=1 skip=24 count=24 2>/dev/null | grep -q '^G:\\ADDONS *$' || fail "WadPath is not G:\\ADDONS"
[ "$(dd if="$other/zorpel3.cfg" bs=1 skip=279 count=2 2>/dev/null | od -An -tu2 | tr -d ' ')" = 2 ] ||
  fail "the game version is not DOOM II"

# The same directory again, named alone: its WAD directory, engine and
# DOOM II IWAD are offered again, and the DOOM IWAD found now is added.
printf '\n\n\n\n\n' | "$bin/zorpel" --setup --doom-dir "$other" >"$work/out" 2>"$work/err" ||
  fail "the re-run of the options-only set-up failed: $(cat "$work/err")"
expect "$work/out" "2. The WAD directory, for add-on archives [$work/other/addons]:" "the earlier WAD directory offered"
grep -q "^engine='$work/bin/chocolate-doom'" "$other/DOOM.EXE" || fail "the DOOM IWAD found now was not added"
grep -q "^iwad='$work/wadpath/PLUTONIA.WAD'" "$other/DOOM2.EXE" || fail "the earlier DOOM II IWAD was not kept"
grep -q "Replace" "$work/out" && fail "the re-run asked:"$'\n'"$(cat "$work/out")"
[ "$(dd if="$other/zorpel3.cfg" bs=1 skip=279 count=2 2>/dev/null | od -An -tu2 | tr -d ' ')" = 2 ] ||
  fail "the game version changed on the re-run"

# 5. Refusals: each leaves nothing behind.
refused() {  # refused WHAT MESSAGE ARG...
  local what="$1" message="$2" target="$work/refused"
  shift 2
  rm -rf "$target"
  "$bin/zorpel" --setup "$@" --doom-dir "$target/doom" --wad-dir "$target/wads" </dev/null >"$work/out" 2>"$work/err"
  [ $? -ne 0 ] || fail "$what: the set-up did not fail"
  expect "$work/err" "$message" "$what"
  [ ! -e "$target" ] || fail "$what: left $(find "$target" | tr '\n' ' ')"
}
refused "an engine that is not there" "is not a program that can be run" --engine "$work/bin/nosuch"
refused "an add-on as the IWAD" "is not an IWAD of DOOM or DOOM II" --engine prboom-plus --doom-iwad "$work/waddir/addon.wad"
refused "DOOM II's IWAD for DOOM" "is an IWAD of DOOM II, not of DOOM" --engine prboom-plus --doom-iwad "$work/wadpath/PLUTONIA.WAD"
refused "no IWAD at all" "no IWAD of DOOM or DOOM II" --engine prboom-plus --doom-iwad none --doom2-iwad none
refused "the input ends at a question" "cancelled; nothing was written" --engine prboom-plus --doom-iwad none
refused "an unknown option" "unknown option --bogus" --bogus
refused "a bad drive letter" "--drive takes one letter" --drive 7
# An option typed with control bytes in it is named without them.
refused "an option with an escape in it" "unknown option --^[[2J" "--$(printf '\033')[2J"
grep -q "$(printf '\033')" "$work/err" && fail "an escape reached the error output"
# A DOS path longer than zorpel3.cfg holds, with the player's own drive table.
deep="$work/a-rather-long-directory-name/and-another/doom"
ZORPEL_DRIVES="C=/" "$bin/zorpel" --setup --engine prboom-plus --doom-iwad "$work/waddir/doom.wad" \
  --doom2-iwad none --doom-dir "$deep" --wad-dir "$deep/../wads" </dev/null >"$work/out" 2>"$work/err"
[ $? -ne 0 ] || fail "a DOOM directory too long for zorpel3.cfg was taken"
expect "$work/err" "longer than the 24 characters zorpel3.cfg holds" "long path"
[ -z "$(ls -A "$deep")" ] || fail "the refused set-up wrote into $deep"

# 6. An engine that fails: its last lines stay on the screen above a key
# prompt, and the script returns only when a key is pressed; a recording
# that the engine ended normally (Chocolate Doom says so and ends with status
# 255) is no failure.
failing="$work/failing/doom"
mkdir -p "$work/failbin"
cat >"$work/failbin/chocolate-doom" <<'SH'
#!/bin/sh
echo "W_Init: Init WADfiles."
for a in "$@"; do
  if [ "$a" = -record ]; then echo "Demo TAKE1.lmp recorded" >&2; echo >&2; exit 255; fi
done
echo " adding BROKEN.WAD"
echo "W_LumpLength: 3653 >= numlumps" >&2
exit 255
SH
chmod +x "$work/failbin/chocolate-doom"
"$bin/zorpel" --setup --engine "$work/failbin/chocolate-doom" --doom-iwad "$work/waddir/doom.wad" \
  --doom2-iwad none --doom-dir "$failing" --wad-dir "$work/failing/wads" </dev/null >"$work/out" 2>&1 ||
  fail "set-up with the failing engine failed: $(cat "$work/out")"
(cd "$failing" && ./DOOM.EXE -file BROKEN.WAD </dev/null >"$work/game.out" 2>&1)
status=$?
[ "$status" -eq 255 ] || fail "DOOM.EXE of a failing engine ended with status $status, not the engine's 255"
tail -n 6 "$work/game.out" | tr '\n' '|' | grep -qF "DOOM.EXE: the engine ended with status 255. Its last messages:|   W_LumpLength: 3653 >= numlumps||Press any key to go back to ZORPEL.|" ||
  fail "the engine's failure is not shown:"$'\n'"$(cat "$work/game.out")"
(cd "$failing" && ./DOOM.EXE -record TAKE1 -maxdemo 1 </dev/null >"$work/game.out" 2>&1)
status=$?
[ "$status" -eq 0 ] || fail "DOOM.EXE after a recording that ended normally ended with status $status"
grep -q "ended with status\|Press any key" "$work/game.out" && fail "a normal end of recording was reported:"$'\n'"$(cat "$work/game.out")"

# 7. zengines.txt across runs: the player's entries and default stay, the
# engines found since are added, --engine adds one more; a damaged list is
# kept as zengines.bak and made anew from what is found.
listed="$work/listed/doom"
list_setup() {  # list_setup ENGINE: an options-only set-up of $listed
  "$bin/zorpel" --setup --engine "$1" --doom-iwad "$work/waddir/doom.wad" --doom2-iwad none \
    --doom-dir "$listed" --wad-dir "$work/listed/wads" </dev/null >"$work/out" 2>&1 ||
    fail "the set-up with $1 failed: $(cat "$work/out")"
}
list_setup "$work/bin/chocolate-doom"
[ "$(head -n 4 "$listed/zengines.txt")" = "$(printf '; ZORPEL'"'"'s engines: engine=NAME PATH, default=NAME\r\ndefault=chocolate-doom\r\nengine=chocolate-doom %s\r\nengine=prboom-plus %s\r' "$work/bin/chocolate-doom" "$work/bin/prboom-plus")" ] ||
  fail "a new zengines.txt does not list the chosen engine first, as the default:"$'\n'"$(cat -A "$listed/zengines.txt")"
sed -i "s|^default=chocolate-doom\r\$|default=prboom-plus\r|" "$listed/zengines.txt"
printf 'engine=mine /opt/my doom/mine\r\n' >>"$listed/zengines.txt"
stand_in "$work/bin" nugget-doom
mkdir -p "$work/extra"
stand_in "$work/extra" mydoom
list_setup "$work/extra/mydoom"
rm -f "$work/bin/nugget-doom"
grep -qx $'default=prboom-plus\r' "$listed/zengines.txt" || fail "the player's default was not kept"
grep -qx $'engine=mine /opt/my doom/mine\r' "$listed/zengines.txt" || fail "the player's own entry was not kept"
grep -qx "engine=nugget-doom $work/bin/nugget-doom"$'\r' "$listed/zengines.txt" || fail "an engine found since was not added"
grep -qx "engine=mydoom $work/extra/mydoom"$'\r' "$listed/zengines.txt" || fail "the engine given with --engine was not added"
[ "$(grep -c '^engine=chocolate-doom ' "$listed/zengines.txt")" -eq 1 ] || fail "an engine is listed twice"
expect "$work/out" "zengines.txt: updated - " "the list's line in the summary"
printf 'engine=chocolate-doom\r\n' >"$listed/zengines.txt"
list_setup "$work/bin/chocolate-doom"
expect "$work/out" "zengines.txt is damaged (line 1: an engine without a path): kept as zengines.bak and made anew." "the damaged list's message"
[ "$(cat "$listed/zengines.bak")" = $'engine=chocolate-doom\r' ] || fail "the damaged list was not kept as zengines.bak"
grep -qx $'default=chocolate-doom\r' "$listed/zengines.txt" || fail "the list made anew has not the chosen engine as its default"
grep -qx "engine=prboom-plus $work/bin/prboom-plus"$'\r' "$listed/zengines.txt" || fail "the list made anew lacks an engine found"

check="$(cd "$(dirname "$0")/../.." && pwd)/scripts/tmux_check.sh"
if command -v tmux >/dev/null; then
  session="setup-game-$$"
  export TMUX_TMPDIR="$work" TMUX_CHECK_ROWS=24 TMUX_CHECK_COLS=80
  "$check" start "$session" sh -c 'cd "$1" && ./DOOM.EXE -file BROKEN.WAD; echo "back in ZORPEL"' sh "$failing"
  if "$check" wait "$session" "Press any key to go back to ZORPEL." 15 >/dev/null; then
    "$check" capture "$session" | grep -q "W_LumpLength: 3653 >= numlumps" || fail "the engine's message is not on the screen"
    sleep 1
    "$check" capture "$session" | grep -q "back in ZORPEL" && fail "the script did not wait for a key"
    "$check" keys "$session" x
    "$check" wait "$session" "back in ZORPEL" 10 >/dev/null || fail "a key did not end the script:"$'\n'"$("$check" capture "$session")"
  else
    fail "no key prompt after the engine failed:"$'\n'"$("$check" capture "$session")"
  fi
  "$check" stop "$session" >/dev/null 2>&1
else
  echo "tmux is not installed: the key prompt is not checked in a terminal"
fi

[ "$failures" -eq 0 ] || exit 1
echo "zorpel --setup: all checks passed"
