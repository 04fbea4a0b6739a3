#!/usr/bin/env bash
# install_test.sh BUILD_DIR: cmake --install into a staging prefix, then the
# installed zorpel, away from the build tree: --setup makes a DOOM directory
# for a stand-in engine, and ZORPEL started there in a real terminal shows
# the launcher and leaves the exit lines when F10 ends it.
set -euo pipefail
build="$(cd "$1" && pwd)"
root="$(cd "$(dirname "$0")/../.." && pwd)"
check="$root/scripts/tmux_check.sh"
work="$(mktemp -d)"
session="install-$$"
cleanup() { "$check" stop "$session" >/dev/null 2>&1 || true; rm -rf "$work"; }
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

prefix="$work/prefix"
cmake --install "$build" --prefix "$prefix" >/dev/null
programs="$prefix/libexec/zorpel"
for f in zorpel zorpel-shell zorpel-command pkzip pkunzip; do
  [ -x "$programs/$f" ] || fail "$programs/$f is not installed as a program"
done
for f in ZORPEL.BAT ZAGAIN.BAT ZORPEL.TXT; do
  cmp -s "$programs/$f" "$root/$( [ "$f" = ZORPEL.TXT ] && echo manual || echo command )/$f" ||
    fail "$programs/$f differs from the source"
done
zcmp -s "$prefix/share/man/man6/zorpel.6.gz" "$root/manual/zorpel.6" || fail "the man page is not installed"
zcmp -s "$prefix/share/doc/zorpel/changelog.gz" "$root/packaging/changelog" || fail "the changelog is not installed"
cmp -s "$prefix/share/doc/zorpel/copyright" "$root/packaging/copyright" || fail "the copyright file is not installed"
[ "$(readlink -f "$prefix/bin/zorpel")" = "$(readlink -f "$programs/zorpel")" ] ||
  fail "bin/zorpel does not lead to the program directory"

# A stand-in engine and IWAD; nothing of the build tree on the PATH.
mkdir -p "$work/bin" "$work/iwads" "$work/home"
printf '#!/bin/sh\necho "$0 $*" >>"%s/engine.log"\n' "$work" >"$work/bin/chocolate-doom"
chmod +x "$work/bin/chocolate-doom"
python3 - "$work/iwads/doom.wad" <<'PY'
import struct, sys
names = [b"PLAYPAL", b"E1M1", b"THINGS"]
directory = b"".join(struct.pack("<ii8s", 12, 0, n) for n in names)
open(sys.argv[1], "wb").write(b"IWAD" + struct.pack("<ii", len(names), 12) + directory)
PY
export HOME="$work/home" PATH="$prefix/bin:$work/bin:/usr/bin:/bin" DOOMWADDIR="$work/iwads"
export XDG_DATA_HOME="$work/home/data" XDG_DATA_DIRS="$work/none"
unset ZORPEL_DRIVES ZORPEL_DOS_STATE ZORPEL_DOS_STATE_FILE
zorpel --setup --engine chocolate-doom --doom-iwad "$work/iwads/doom.wad" --doom2-iwad none \
  --doom-dir "$work/games/doom" --wad-dir "$work/games/wads" </dev/null >"$work/setup.log" 2>&1 || { cat "$work/setup.log"; fail "zorpel --setup failed"; }
cmp -s "$work/games/doom/ZORPEL.TXT" "$programs/ZORPEL.TXT" || fail "the set-up did not copy the manual"
grep -q "^exec '$programs/zorpel'" "$work/games/doom/start-zorpel.sh" ||
  fail "start-zorpel.sh does not start the installed zorpel: $(cat "$work/games/doom/start-zorpel.sh")"

export TMUX_TMPDIR="${TMUX_TMPDIR:-$work}"
"$check" start "$session" env PATH="$PATH" HOME="$HOME" "$work/games/doom/start-zorpel.sh"
"$check" wait "$session" "Launch>" 20 >/dev/null || { "$check" capture "$session"; fail "the launcher did not appear"; }
"$check" wait "$session" "Just DOOM" 5 >/dev/null || { "$check" capture "$session"; fail "the launcher shows no game"; }
"$check" keys "$session" F10
"$check" wait "$session" "[exited 0]" 20 >/dev/null || { "$check" capture "$session"; fail "ZORPEL did not end with F10"; }
screen="$("$check" capture "$session")"
grep -q "WHEW, Thank God THAT'S over!" <<<"$screen" || { echo "$screen"; fail "the exit lines are missing"; }
[ -f "$work/games/doom/_zorpel_.bat" ] || fail "no hand-off batch in the DOOM directory"
echo "installed zorpel: launcher shown, F10 left the exit lines"
