#!/usr/bin/env bash
# options_test.sh BIN_DIR: --help, --version and /? of each program go to
# standard output with exit status 0, and every other command line still
# reaches the program.
set -uo pipefail
bin="$(cd "$1" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work"
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# program | arguments | status | first line of standard output (a pattern)
cases=(
  "zorpel|--version|0|^zorpel \(ZORPEL\) [0-9]+\.[0-9]+\.[0-9]+$"
  "zorpel|--help|0|^Usage: zorpel "
  "zorpel|--setup --help|0|^Usage: zorpel --setup "
  "pkzip|--version|0|^pkzip \(ZORPEL\) [0-9]"
  "pkzip|--help|0|^Usage: pkzip "
  "pkzip|/?|0|^Usage: pkzip "
  "pkunzip|--version|0|^pkunzip \(ZORPEL\) [0-9]"
  "pkunzip|--help|0|^Usage: pkunzip "
  "pkunzip|/?|0|^Usage: pkunzip "
  "zorpel-command|--version|0|^zorpel-command \(ZORPEL\) [0-9]"
  "zorpel-command|--help|0|^Usage: zorpel-command "
  "zorpel-command|/?|0|^Usage: zorpel-command "
  # Not information requests: the programs do their usual work.
  "zorpel-command|/C echo --help|0|^--help$"
  "pkunzip|-v NOSUCH.ZIP|!0|^$"
  "zorpel|/?|2|^$"
  "zorpel|--bogus|2|^$"
)
for row in "${cases[@]}"; do
  IFS='|' read -r program args want_status pattern <<<"$row"
  read -ra words <<<"$args"
  out="$("$bin/$program" "${words[@]}" 2>"$work/err" </dev/null)"
  status=$?
  if [ "$want_status" = "!0" ]; then
    [ "$status" -ne 0 ] || fail "$program $args: status 0, expected a failure"
  else
    [ "$status" -eq "$want_status" ] || fail "$program $args: status $status, expected $want_status ($(cat "$work/err"))"
  fi
  first="$(head -n1 <<<"$out" | tr -d "\r")"  # the interpreter ends its lines DOS-style
  grep -Eq -- "$pattern" <<<"$first" || fail "$program $args: first line '$first' does not match '$pattern'"
  if [ "$want_status" = 0 ] && [ -s "$work/err" ]; then fail "$program $args: wrote to standard error: $(cat "$work/err")"; fi
done
# Help fits a terminal of 80 columns.
for program in zorpel pkzip pkunzip zorpel-command; do
  wide="$("$bin/$program" --help | awk 'length > 80')"
  [ -z "$wide" ] || fail "$program --help has lines over 80 columns: $wide"
done
# zorpel --help tells the player what holds: the smallest terminal, and where
# the manual really lies (the program directory holds only the link in bin/).
zhelp="$("$bin/zorpel" --help | tr '\n' ' ' | tr -s ' ')"
for want in "least 40 x 12" "a smaller terminal shows a window onto it" "/usr/libexec/zorpel" \
  "in the DOOM directory that zorpel --setup makes" "offers to run the set-up"; do
  grep -qF -- "$want" <<<"$zhelp" || fail "zorpel --help does not say '$want': $zhelp"
done
for wrong in "80 x 50. " "ZORPEL.TXT beside this program"; do
  grep -qF -- "$wrong" <<<"$zhelp" && fail "zorpel --help still says '$wrong'"
done
# The versions agree.
versions="$(for p in zorpel pkzip pkunzip zorpel-command; do "$bin/$p" --version | awk '{ print $NF }'; done | sort -u)"
[ "$(wc -l <<<"$versions")" -eq 1 ] || fail "the programs give different versions: $versions"
[ "$failures" -eq 0 ] || exit 1
echo "options: all ${#cases[@]} command lines answered as expected"
