#!/usr/bin/env bash
# Installs the build and test dependencies that are missing, from Debian's packages.
set -euo pipefail
packages=(g++ cmake make pkg-config libncurses-dev libzip-dev libgtest-dev libbenchmark-dev tmux zip unzip
          dpkg-dev file python3 "$@")  # dpkg-dev and file: the Debian package's dependencies
missing=()
for p in "${packages[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
