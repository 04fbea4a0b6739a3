#!/usr/bin/env bash
# start.sh DEMO_ROOT PROGRAM [ARGS...]: prepares the demo drive (quick when it
# is ready) and starts PROGRAM on it: drive C: is DEMO_ROOT/c, and PROGRAM runs
# in C:\DOOM, where the demo's zorpel3.cfg lies.
#
# A ZORPEL_DRIVES already set in the environment is taken to be the player's
# own set-up: then nothing is prepared and PROGRAM starts where it was asked to.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
if [ $# -lt 2 ]; then
  echo "usage: start.sh DEMO_ROOT PROGRAM [ARGS...]" >&2
  exit 2
fi
demo_root="$1"
shift
if [ -n "${ZORPEL_DRIVES:-}" ]; then
  exec "$@"
fi
"$here/setup.sh" "$demo_root"
demo_root="$(cd "$demo_root" && pwd -P)"
export ZORPEL_DRIVES="C=$demo_root/c"
cd "$demo_root/c/DOOM"
exec "$@"
