#!/usr/bin/env bash
# first_start_test.sh BIN_DIR: zorpel started in a real 80 x 24 terminal in a
# directory where nothing is set up (no zorpel3.cfg, DOOM.EXE or DOOM2.EXE,
# no ZORPEL_DRIVES), with a stand-in engine and IWAD: it says so before the
# full screen and offers the set-up. No and the end of the input start
# ZORPEL there as it is; yes runs the set-up and starts ZORPEL in the new
# DOOM directory with its drive letters, or ends when the set-up does not
# finish; a directory with a game, or a ZORPEL_DRIVES, is not asked about.
set -uo pipefail
bin="$(cd "$1" && pwd)"
root="$(cd "$(dirname "$0")/../.." && pwd)"
check="$root/scripts/tmux_check.sh"
work="$(mktemp -d)"
session="first-start-$$"
export TMUX_TMPDIR="$work" TMUX_CHECK_ROWS=24 TMUX_CHECK_COLS=80
cleanup() { "$check" stop "$session" >/dev/null 2>&1 || true; rm -rf "$work"; }
trap cleanup EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

mkdir -p "$work"/{bin,iwads}
printf '#!/bin/sh\nexit 0\n' >"$work/bin/chocolate-doom"
chmod +x "$work/bin/chocolate-doom"
python3 - "$work/iwads/doom.wad" <<'PY'
import struct, sys
names = [b"PLAYPAL", b"E1M1", b"THINGS"]
directory = b"".join(struct.pack("<ii8s", 12, 0, n) for n in names)
open(sys.argv[1], "wb").write(b"IWAD" + struct.pack("<ii", len(names), 12) + directory)
PY

# start CASE PATH [VAR=VALUE...]: zorpel in $work/CASE/here, home $work/CASE/home.
start() {
  local case="$1" path="$2"
  shift 2
  "$check" stop "$session" >/dev/null 2>&1 || true
  mkdir -p "$work/$case/here" "$work/$case/home"
  "$check" start "$session" env -u ZORPEL_DRIVES -u ZORPEL_DOS_STATE -u ZORPEL_DOS_STATE_FILE \
    HOME="$work/$case/home" PATH="$path" DOOMWADDIR="$work/iwads" \
    XDG_DATA_HOME="$work/$case/home/data" XDG_DATA_DIRS="$work/none" "$@" \
    sh -c 'cd "$1" && exec "$2"' sh "$work/$case/here" "$bin/zorpel"
}
wait_for() {  # wait_for WHAT TEXT [SECONDS]
  "$check" wait "$session" "$2" "${3:-15}" >/dev/null ||
    { fail "$1: '$2' did not appear:"$'\n'"$("$check" capture "$session")"; return 1; }
}
screen() { "$check" capture "$session"; }
# Takes each question of the set-up with Enter, once, until TEXT shows. The
# machine's own engines and IWADs may add a question for DOOM2.EXE.
answer_each_with_enter() {  # answer_each_with_enter TEXT
  local questions=("Engine [1]:" "IWAD for DOOM.EXE (DOOM) [1]:" "IWAD for DOOM2.EXE (DOOM II) ["
                   "1. The DOOM directory [" "2. The WAD directory") answered=() i tries shown
  for ((tries = 0; tries < 150; tries++)); do
    shown="$(screen)"
    grep -qF -- "$1" <<<"$shown" && return 0
    for i in "${!questions[@]}"; do
      if [ -z "${answered[$i]:-}" ] && grep -qF -- "${questions[$i]}" <<<"$shown"; then
        "$check" keys "$session" Enter
        answered[$i]=1
        break
      fi
    done
    sleep 0.1
  done
  fail "$case: '$1' did not appear:"$'\n'"$(screen)"
  return 1
}
# F10 ends ZORPEL; the wrapper runs the exit lines.
end_zorpel() {  # end_zorpel WHAT
  "$check" keys "$session" F10
  wait_for "$1" "[exited 0]" && { screen | grep -q "WHEW, Thank God THAT'S over!" || fail "$1: no exit lines"; }
}

# 1. No, and the end of the input: ZORPEL starts where it is; nothing is set up.
for answer in n C-d; do
  case="no-$answer"
  start "$case" "$work/bin:/usr/bin:/bin"
  wait_for "$case" "Run the set-up now? [Y/n]" || continue
  screen | grep -q "no zorpel3.cfg, no DOOM.EXE or DOOM2.EXE, and ZORPEL_DRIVES is not set" ||
    fail "$case: the terminal does not say what is missing:"$'\n'"$(screen)"
  screen | grep -q "zorpel --setup makes a DOOM directory" || fail "$case: zorpel --setup is not named"
  if [ "$answer" = n ]; then "$check" text "$session" n; "$check" keys "$session" Enter; else "$check" keys "$session" C-d; fi
  wait_for "$case" "Please Configure ZORPEL immediately" || continue
  "$check" keys "$session" Enter
  wait_for "$case" "Launch>" || continue
  end_zorpel "$case"
  [ -f "$work/$case/here/_zorpel_.bat" ] || fail "$case: ZORPEL did not run in the directory it was started in"
  [ ! -e "$work/$case/home/games" ] || fail "$case: a DOOM directory was made after the answer $answer"
done

# 2. Yes (Enter): the set-up asks its questions (each taken with Enter), and
# ZORPEL starts in the DOOM directory it wrote, on its drive letters.
case=yes
doom="$work/$case/home/games/DOOM"
start "$case" "$work/bin:/usr/bin:/bin"
if wait_for "$case" "Run the set-up now? [Y/n]"; then
  "$check" keys "$session" Enter
  if answer_each_with_enter "Press Enter to start ZORPEL in $doom"; then
    screen | grep -q "zorpel3.cfg: written" || fail "$case: the set-up's summary is missing:"$'\n'"$(screen)"
    "$check" keys "$session" Enter
    wait_for "$case" "Just DOOM" && {
      screen | grep -qF 'D:\' || fail "$case: the launcher does not show drive D: of the set-up:"$'\n'"$(screen)"
      screen | grep -q "Please Configure" && fail "$case: ZORPEL started without the written zorpel3.cfg"
      end_zorpel "$case"
    }
    [ -f "$doom/_zorpel_.bat" ] || fail "$case: ZORPEL did not run in the DOOM directory"
    [ ! -e "$work/$case/here/_zorpel_.bat" ] || fail "$case: ZORPEL ran where it was started, not in the DOOM directory"
    [ -x "$doom/DOOM.EXE" ] && [ -f "$doom/zorpel3.cfg" ] || fail "$case: the DOOM directory is incomplete: $(ls "$doom")"
  fi
fi

# 3. Yes, but the set-up does not finish (the input ends at its first
# question): zorpel ends with the set-up's message instead of starting the
# full screen, and nothing is written.
case=yes-cancelled
start "$case" "$work/bin:/usr/bin:/bin"
if wait_for "$case" "Run the set-up now? [Y/n]"; then
  "$check" text "$session" y
  "$check" keys "$session" Enter
  wait_for "$case" "1. The DOOM directory [" && "$check" keys "$session" C-d
  wait_for "$case" "[exited 1]" && {
    screen | grep -q "cancelled; nothing was written" || fail "$case: the set-up's reason is missing:"$'\n'"$(screen)"
    screen | grep -q "the set-up did not finish, so ZORPEL is not started" || fail "$case: no closing line"
  }
  [ -z "$(ls -A "$work/$case/here")" ] && [ ! -e "$work/$case/home/games" ] ||
    fail "$case: files were written: $(find "$work/$case" -type f)"
fi

# 4. Not asked: a directory holding a game (any case), or a ZORPEL_DRIVES.
for case in game drives; do
  if [ "$case" = game ]; then
    mkdir -p "$work/$case/here" && printf '#!/bin/sh\n' >"$work/$case/here/doom2.exe"
    start "$case" "$work/bin:/usr/bin:/bin"
  else
    start "$case" "$work/bin:/usr/bin:/bin" ZORPEL_DRIVES="C=$work/$case"
  fi
  wait_for "$case" "Please Configure ZORPEL immediately" || continue
  screen | grep -q "Run the set-up now" && fail "$case: zorpel offered the set-up"
  "$check" keys "$session" Enter
  end_zorpel "$case"
done

[ "$failures" -eq 0 ] || exit 1
echo "first start: no, end of input, yes, a cancelled set-up and the directories not asked about all checked"
