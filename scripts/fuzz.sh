#!/usr/bin/env bash
# fuzz.sh [SECONDS]: builds the libFuzzer targets of fuzz/ with clang
# (ASan + UBSan) in build-fuzz/ and runs each for SECONDS (default 60) on
# its corpus: the seeds the build writes plus what earlier runs found.
# A crash stops the script with a non-zero exit; the input that crashed is
# kept in build-fuzz/crashes/TARGET/ and belongs in a regression test.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
seconds="${1:-60}"
dir="$root/build-fuzz"
"$root/scripts/deps.sh" clang libclang-rt-14-dev
CC=clang CXX=clang++ "$root/scripts/build.sh" "$dir" -DZORPEL_FUZZ=ON -DZORPEL_BENCH=OFF
targets=(listing config_record savegame wad interpreter dos_path pkunzip choices recent engine_files)
failed=()
for target in "${targets[@]}"; do
  corpus="$dir/corpus/$target"
  crashes="$dir/crashes/$target"
  mkdir -p "$corpus" "$crashes"
  cp -n "$dir/fuzz-seeds/$target"/* "$corpus"/
  log="$dir/fuzz-$target.log"
  echo "fuzz: $target for ${seconds}s"
  # -rss_limit_mb: an input that makes a reader allocate without bound is a
  # fault too. Leak checks stay on. The wall-clock bound keeps a starved
  # machine from stretching a minute into many; a target it interrupts has
  # found nothing (libFuzzer's 72, timeout's 124).
  status=0
  ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    timeout --signal=INT --kill-after=30 "$((seconds * 3 + 60))" \
    "$dir/bin/fuzz_$target" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=10 \
    -artifact_prefix="$crashes/" -print_final_stats=1 "$corpus" >"$log" 2>&1 || status=$?
  if [ "$status" -eq 0 ] || [ "$status" -eq 72 ] || [ "$status" -eq 124 ]; then
    grep -E '^Done [0-9]+ runs' "$log" | sed "s/^/fuzz: $target: /" || true
  else
    echo "fuzz: $target FAILED (exit $status); see $log and $crashes" >&2
    tail -n 40 "$log" >&2
    failed+=("$target")
  fi
done
[ ${#failed[@]} -eq 0 ] || { echo "fuzz: crashes in ${failed[*]}" >&2; exit 1; }
