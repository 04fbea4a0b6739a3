#!/usr/bin/env bash
# package_install_check.sh BUILD_DIR: builds the Debian package and installs
# it on this machine with apt-get, as a player would, then runs the installed
# zorpel. For CI; it needs root or sudo.
set -euo pipefail
build="$(cd "$1" && pwd)"
out="$build/package"
rm -rf "$out"
echo "package check: building the .deb"
(cd "$build" && cpack -G DEB -B "$out" >"$out.log" 2>&1) || { cat "$out.log"; exit 1; }
debs=("$out"/zorpel_*.deb)
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
echo "package check: apt-get install ./$(basename "${debs[0]}")"
(cd "$out" && DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "./$(basename "${debs[0]}")")
want="zorpel (ZORPEL) $(dpkg-deb -f "${debs[0]}" Version)"
got="$(env -i PATH=/usr/bin:/bin /usr/bin/zorpel --version)"
[ "$got" = "$want" ] || { echo "package check: /usr/bin/zorpel --version says '$got', not '$want'" >&2; exit 1; }
/usr/libexec/zorpel/pkunzip --help >/dev/null
man -w zorpel >/dev/null 2>&1 || [ -f /usr/share/man/man6/zorpel.6.gz ]
for f in copyright changelog.gz; do
  [ -f "/usr/share/doc/zorpel/$f" ] || { echo "package check: /usr/share/doc/zorpel/$f is missing" >&2; exit 1; }
done
echo "package check: installed; /usr/bin/zorpel --version: $got"
