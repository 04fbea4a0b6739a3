#!/usr/bin/env bash
# Fails when a C++ source differs from the project's .clang-format; names
# each file that does. `clang-format -i FILE` puts one right.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
if ! command -v clang-format >/dev/null; then
  "$root/scripts/deps.sh" clang-format >/dev/null
fi
files=()
while IFS= read -r -d '' f; do files+=("$f"); done < <(git ls-files -z '*.cpp' '*.h')
bad=()
for f in "${files[@]}"; do
  clang-format --dry-run --Werror "$f" >/dev/null 2>&1 || bad+=("$f")
done
if [ ${#bad[@]} -ne 0 ]; then
  printf '%s: differs from .clang-format\n' "${bad[@]}"
  echo "check_format: ${#bad[@]} file(s); run clang-format -i on them"
  exit 1
fi
