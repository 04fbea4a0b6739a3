#!/usr/bin/env bash
# Recording stand-in for DOOM.EXE / DOOM2.EXE, for tests of the launcher.
#
# Copy (or link) it into a DOOM directory under the name of the game
# executable. When started it appends one record to the file named by
# ZORPEL_RECORD_TO and exits with status ZORPEL_RECORD_EXIT (default 0):
#
#   exe=DOOM.EXE            the name it was started under
#   cwd=/host/path          its current directory (physical path)
#   arg=-file               one line per argument, in order
#   arg=MYLEVEL.WAD
#   file=DOOM.EXE           one line per entry of the current directory, sorted
#   file=MYLEVEL.WAD
#   eng=savedir=ADDONS/LEVELS   one line per line of _zorpel_.eng, CR dropped
#   end
#
# The file lines show what the launch left in the DOOM directory while the
# game ran (the extracted members), before the hand-off batch removes them.
# Without ZORPEL_RECORD_TO the record goes to standard error.
set -u

zorpel_record_game() {
  local exe cwd a f LC_ALL=C
  shopt -s nullglob dotglob
  exe="$(basename "$0")"
  cwd="$(pwd -P)"
  {
    printf 'exe=%s\n' "$exe"
    printf 'cwd=%s\n' "$cwd"
    for a in "$@"; do printf 'arg=%s\n' "$a"; done
    for f in *; do printf 'file=%s\n' "$f"; done
    if [ -f _zorpel_.eng ]; then
      while IFS= read -r a || [ -n "$a" ]; do printf 'eng=%s\n' "${a%$'\r'}"; done <_zorpel_.eng
    fi
    printf 'end\n'
  }
}

if [ -n "${ZORPEL_RECORD_TO:-}" ]; then
  zorpel_record_game "$@" >>"$ZORPEL_RECORD_TO" || {
    echo "recording_game: cannot write $ZORPEL_RECORD_TO" >&2
    exit 1
  }
else
  zorpel_record_game "$@" >&2
fi
exit "${ZORPEL_RECORD_EXIT:-0}"
