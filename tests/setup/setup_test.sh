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
# Stand-in engines: each records how it was started.
for engine in chocolate-doom prboom-plus; do
  printf '#!/bin/sh\n{ echo "%s"; for a in "$@"; do echo "arg=$a"; done; echo "cwd=$(pwd)"; } >"%s/started"\n' \
    "$engine" "$work" >"$work/bin/$engine"
  chmod +x "$work/bin/$engine"
done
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
[[ "$got" == *"arg=-save arg=$doom/ADDONS/LEVELS arg=-file arg=MYLEVEL.WAD "* ]] ||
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
[ "$(grep -c ': unchanged - ' "$work/out")" -eq 5 ] || fail "not every file is reported unchanged:"$'\n'"$(cat "$work/out")"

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
[[ "$got" == *"arg=-savedir arg=$doom/ADDONS/LEVELS arg=-extraconfig"* ]] ||
  fail "chocolate-doom did not get the add-on's save directory with -savedir: $got"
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
