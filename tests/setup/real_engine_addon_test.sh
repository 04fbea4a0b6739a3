#!/usr/bin/env bash
# real_engine_addon_test.sh BIN_DIR: the set-up's DOOM.EXE under an add-on
# (_zorpel_.eng names ADDONS/LEVELS) on real engines without a display
# (SDL dummy drivers), Freedoom the IWAD:
# - Chocolate Doom (or Crispy Doom): a recording lands in the add-on's
#   directory and plays back from there to its end, with the add-on's own
#   settings files (the engine writes its fresh default settings there, the
#   exit screen stays off);
# - dsda-doom, named by Launch in _zorpel_.eng: the compatibility level
#   reaches the engine, as the header byte of its recording shows (109 for
#   level 2, DOOM 1.9's; 202 for level 9, Boom's).
# A part whose engine is missing is skipped with a message; with neither
# engine (or no Freedoom) the test is skipped (status 77).
set -uo pipefail
bin="$(cd "$1" && pwd)"
iwad=/usr/share/games/doom/freedoom1.wad
program() { command -v "$1" 2>/dev/null || { [ -x "/usr/games/$1" ] && echo "/usr/games/$1"; }; }
vanilla="$(program chocolate-doom || program crispy-doom || true)"
dsda="$(program dsda-doom || true)"
if [ ! -r "$iwad" ] || [ -z "$vanilla$dsda" ]; then
  echo "skipped: freedoom1.wad, or both chocolate-doom (crispy-doom) and dsda-doom, are missing" \
    "(apt-get install freedoom chocolate-doom dsda-doom)"
  exit 77
fi
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
mkdir -p "$work/home"
export HOME="$work/home" SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
unset ZORPEL_DRIVES DISPLAY WAYLAND_DISPLAY XDG_DATA_HOME
doom="$work/DOOM" addon="$work/DOOM/ADDONS/LEVELS"
"$bin/zorpel" --setup --engine "${vanilla:-$dsda}" --doom-iwad "$iwad" --doom2-iwad none \
  --doom-dir "$doom" --wad-dir "$work/WADS" </dev/null >"$work/out" 2>&1 ||
  fail "the set-up failed: $(cat "$work/out")"
mkdir -p "$addon"
game() {  # game SECONDS ARG...: DOOM.EXE in the DOOM directory; its status
  local seconds="$1"
  shift
  (cd "$doom" && timeout -s TERM "$seconds" ./DOOM.EXE "$@" </dev/null >"$work/game.out" 2>&1)
}

if [ -n "$vanilla" ]; then
  name="${vanilla##*/}"
  printf 'savedir=ADDONS/LEVELS\r\n' >"$doom/_zorpel_.eng"
  game 60 -record TAKE1 -maxdemo 1 -warp 1 1 -nosound
  status=$?
  [ "$status" -eq 0 ] || fail "$name: the recording ended with status $status:"$'\n'"$(tail -n 8 "$work/game.out")"
  [ -s "$addon/TAKE1.lmp" ] || fail "$name: no recording in the add-on's directory: $(ls "$addon")"
  [ -e "$doom/TAKE1.lmp" ] && fail "$name: the recording landed in the DOOM directory"
  game 60 -playdemo take1 -nosound
  status=$?
  [ "$status" -eq 0 ] || fail "$name: playing the add-on's recording ended with status $status (124: it never ended)"
  [ -s "$addon/$name-default.cfg" ] || fail "$name: wrote no settings into the add-on's directory: $(ls "$addon")"
  grep -qE '^show_endoom +0$' "$addon/$name.cfg" || fail "$name: the add-on's settings do not keep the exit screen off"
  [ -e "$HOME/.local/share/$name/default.cfg" ] && fail "$name: the add-on's game wrote the player's default.cfg"
else
  echo "chocolate-doom and crispy-doom are not installed: the add-on's recording on them is not checked"
fi

if [ -n "$dsda" ]; then
  # The list the set-up wrote names every engine it found, dsda-doom too.
  grep -q "^engine=dsda-doom $dsda"$'\r'"$" "$doom/zengines.txt" ||
    fail "zengines.txt does not list dsda-doom:"$'\n'"$(cat "$doom/zengines.txt")"
  for row in 2:109 9:202; do
    level="${row%:*}" version="${row#*:}"
    printf 'savedir=ADDONS/LEVELS\r\nengine=dsda-doom\r\ncomplevel=%s\r\n' "$level" >"$doom/_zorpel_.eng"
    # dsda-doom ends a recording only when it is stopped, and then writes it;
    # the time leaves room for a slow start on a loaded machine.
    game 20 -record LEVEL$level -warp 1 1 -nosound
    [ -s "$addon/LEVEL$level.lmp" ] ||
      fail "dsda-doom -complevel $level: no recording:"$'\n'"$(tail -n 8 "$work/game.out")"
    got="$(od -An -tu1 -N1 "$addon/LEVEL$level.lmp" 2>/dev/null | tr -d ' ')"
    [ "$got" = "$version" ] || fail "dsda-doom -complevel $level recorded version $got, not $version"
  done
else
  echo "dsda-doom is not installed: -complevel on a real engine is not checked"
fi

[ "$failures" -eq 0 ] || exit 1
echo "the set-up's DOOM.EXE under an add-on on real engines: recording, settings and level checked"
