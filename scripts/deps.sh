#!/usr/bin/env bash
# Installs the build and test dependencies that are missing, from Debian's
# packages, and fetches Debian's source of libzip for the static build.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
packages=(g++ cmake make pkg-config libncurses-dev libzip-dev zlib1g-dev libbz2-dev dpkg-dev libgtest-dev libbenchmark-dev
  tmux zip unzip libarchive-tools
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

# The archivers and the interpreter link libzip statically, built from the
# source of the libzip-dev that is installed (docs/performance.md): Debian
# ships only the shared library, which loads OpenSSL's libcrypto at every
# start. The source is fetched with apt-get from a private source list, so the
# system's apt configuration stays as it is.
version="$(dpkg-query -W -f='${source:Version}' libzip-dev)"
upstream="${version#*:}"
upstream="${upstream%-*}"
target="$root/third_party/libzip-$upstream"
# Without network access to Debian's sources the build uses the shared libzip.
fetch_libzip_source() {
  local work codename
  work="$(mktemp -d)" || return 1
  mkdir -p "$work/lists/partial" "$work/cache/archives/partial"
  codename="$(. /etc/os-release && echo "$VERSION_CODENAME")"
  echo "deb-src http://deb.debian.org/debian $codename main" >"$work/sources.list"
  local apt_options=(-o Dir::Etc::SourceList="$work/sources.list" -o Dir::Etc::SourceParts=/nonexistent
    -o Dir::State::Lists="$work/lists" -o Dir::Cache="$work/cache" -o Debug::NoLocking=1)
  echo "Fetching the source of libzip $version"
  # apt checks the files against the signed release; dpkg-source has no key
  # ring for the .dsc signature and only warns.
  apt-get "${apt_options[@]}" update -qq &&
    (cd "$work" && apt-get "${apt_options[@]}" source --download-only -qq "libzip=$version" &&
      dpkg-source -x -- *.dsc src >/dev/null 2>&1) &&
    mkdir -p "$root/third_party" && rm -rf "$target" && mv "$work/src" "$target"
  local status=$?
  rm -rf "$work"
  return $status
}
if [ ! -f "$target/CMakeLists.txt" ]; then
  fetch_libzip_source || echo "Could not fetch the source of libzip; building with the shared libzip"
fi
