#!/usr/bin/env bash
# real_engine_test.sh BIN_DIR: the game script zorpel --setup writes, run on
# Chocolate Doom itself without a display (SDL_VIDEODRIVER=dummy): a
# recording the engine ends at its -maxdemo size is no failure (the engine
# says "Demo TAKE1.lmp recorded" and ends with status 255); the recording
# plays back to its end, which needs the exit screen off (it would wait for
# a key no one can press); a level cut short fails with the engine's message
# shown. Skipped (status 77) where Chocolate Doom or Freedoom is missing.
set -uo pipefail
bin="$(cd "$1" && pwd)"
engine="$(command -v chocolate-doom || true)"
[ -n "$engine" ] || engine=/usr/games/chocolate-doom
iwad=/usr/share/games/doom/freedoom1.wad
if [ ! -x "$engine" ] || [ ! -r "$iwad" ]; then
  echo "skipped: chocolate-doom or freedoom1.wad is not installed (apt-get install chocolate-doom freedoom)"
  exit 77
fi
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
export HOME="$work/home" SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
unset ZORPEL_DRIVES DISPLAY WAYLAND_DISPLAY
doom="$work/DOOM"
"$bin/zorpel" --setup --engine "$engine" --doom-iwad "$iwad" --doom2-iwad none \
  --doom-dir "$doom" --wad-dir "$work/WADS" </dev/null >"$work/out" 2>&1 ||
  fail "the set-up failed: $(cat "$work/out")"
game() {  # game ARG...: DOOM.EXE in the DOOM directory, at most 60 s; its status
  (cd "$doom" && timeout 60 ./DOOM.EXE "$@" </dev/null >"$work/game.out" 2>&1)
}

game -record TAKE1 -maxdemo 1 -warp 1 1 -nosound
status=$?
[ "$status" -eq 0 ] || fail "the recording ended with status $status:"$'\n'"$(tail -n 8 "$work/game.out")"
grep -q "Demo TAKE1.lmp recorded" "$work/game.out" || fail "the engine did not end the recording itself"
grep -q "ended with status" "$work/game.out" && fail "the normal end of the recording was reported as a failure"
[ -s "$doom/TAKE1.lmp" ] || fail "no recording in the DOOM directory: $(ls "$doom")"

game -playdemo TAKE1 -nosound
status=$?
[ "$status" -eq 0 ] || fail "playing the recording back ended with status $status (124: it never ended)"

python3 - "$doom/BROKEN.WAD" <<'PY'
import struct, sys
# E1M1 as the last lump: the engine reads the level's next lump and fails.
open(sys.argv[1], "wb").write(b"PWAD" + struct.pack("<ii", 1, 12) + struct.pack("<ii8s", 12, 0, b"E1M1"))
PY
game -file BROKEN.WAD -warp 1 1 -nosound
status=$?
[ "$status" -eq 255 ] || fail "the broken WAD ended with status $status"
tail -n 4 "$work/game.out" | grep -q "^   W_LumpLength: .* >= numlumps$" ||
  fail "the engine's message is not among the last lines:"$'\n'"$(tail -n 8 "$work/game.out")"
tail -n 1 "$work/game.out" | grep -qx "Press any key to go back to ZORPEL." || fail "no key prompt at the end"

[ "$failures" -eq 0 ] || exit 1
echo "the set-up's DOOM.EXE on chocolate-doom: recording, playing back and a failure checked"
