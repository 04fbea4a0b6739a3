#!/usr/bin/env bash
# Installs the build and test dependencies that are missing, from Debian's
# packages through the system's own apt configuration. The build links
# Debian's shared ncursesw, libzip and zlib and fetches nothing itself.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
packages=(g++ cmake make pkg-config libncurses-dev libzip-dev zlib1g-dev dpkg-dev libgtest-dev libbenchmark-dev
  tmux zip unzip libarchive-tools time
  file python3 "$@")  # dpkg-dev and file: the Debian package's dependencies
missing=()
for p in "${packages[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
if [ ${#missing[@]} -ne 0 ]; then
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  echo "Installing: ${missing[*]}"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
fi

