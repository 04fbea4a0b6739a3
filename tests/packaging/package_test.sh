#!/usr/bin/env bash
# package_test.sh BUILD_DIR: builds the Debian package with CPack, checks its
# control file, installs it with dpkg into a fresh staging root and runs the
# programs from there.
set -euo pipefail
build="$(cd "$1" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

(cd "$build" && cpack -G DEB -B "$work/out" >"$work/cpack.log" 2>&1) || { cat "$work/cpack.log"; fail "cpack failed"; }
debs=("$work"/out/zorpel_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "no single zorpel_*.deb: ${debs[*]}"
deb="${debs[0]}"

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = zorpel ] || fail "Package is $(field Package)"
[ "$(field Section)" = games ] || fail "Section is $(field Section)"
# The description names the smallest terminal, below its one-line summary.
description="$(field Description)"
grep -q "terminal of 40 x 12 or more" <<<"$description" || fail "the description does not say 40 x 12: $description"
[ "$(sed -n 2p <<<"$description" | sed 's/^ //')" != "$(sed -n 1p <<<"$description")" ] ||
  fail "the description repeats its summary"
depends="$(field Depends)"
recommends="$(field Recommends)"
# Every package named in a field, without versions and alternatives.
names() { tr ',|' '\n\n' <<<"$1" | sed 's/(.*)//; s/[[:space:]]//g' | grep -v '^$' || true; }
for wanted in chocolate-doom freedoom; do
  names "$recommends" | grep -qx "$wanted" || fail "Recommends lacks $wanted: $recommends"
done
# The runtime package of each shared library the programs link is a
# dependency (ncursesw, libtinfo, libzip and zlib among them).
mkdir -p "$work/x"
dpkg-deb -x "$deb" "$work/x"
# The libraries each program names itself (NEEDED), where the loader finds them.
libs="$(for f in "$work"/x/usr/libexec/zorpel/*; do
  [ -x "$f" ] || continue
  needed="$(readelf -d "$f" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')"
  ldd "$f" | awk -v needed="$needed" 'BEGIN { n = split(needed, a, "\n"); for (i = 1; i <= n; i++) want[a[i]] = 1 }
    ($1 in want) && $3 ~ /^\// { print $3 }'
done | sort -u)"
for lib in $libs; do
  owner="$(dpkg -S "$(readlink -f "$lib")" 2>/dev/null || dpkg -S "$lib" 2>/dev/null || true)"
  [ -n "$owner" ] || continue  # a library of no package (a local build) cannot be declared
  pkg="${owner%%:*}"
  names "$depends" | grep -qx "$pkg" || fail "Depends lacks $pkg (for $lib): $depends"
done
[ -n "$libs" ] || fail "no program links a shared library (not even libc)"
names "$depends" | grep -q '^libc6$' || fail "Depends lacks libc6: $depends"
names "$depends" | grep -q '^libncursesw' || ! grep -q libncursesw <<<"$libs" || fail "Depends lacks libncursesw: $depends"
names "$depends" | grep -q '^libzip' || ! grep -q libzip <<<"$libs" || fail "Depends lacks libzip: $depends"
# The dependencies are what this machine has installed, so apt-get install
# ./zorpel_*.deb resolves them here.
for pkg in $(names "$depends"); do
  dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' ||
    fail "dependency $pkg is not a package installed here"
done

# A fresh root with an empty package database; the libraries come from
# the machine, so the dependency check is left to the line above.
staging="$work/root"
mkdir -p "$staging/var/lib/dpkg/info" "$staging/var/lib/dpkg/updates"
: >"$staging/var/lib/dpkg/status"
dpkg --root="$staging" --force-depends --force-not-root --log=/dev/null -i "$deb" >"$work/dpkg.log" 2>&1 ||
  { cat "$work/dpkg.log"; fail "dpkg could not install the package"; }
dpkg --root="$staging" -s zorpel 2>/dev/null | grep -q 'Status: install ok installed' || fail "dpkg does not list zorpel as installed"
version="$(env -i PATH=/usr/bin:/bin "$staging/usr/bin/zorpel" --version)"
[ "$version" = "zorpel (ZORPEL) $(field Version)" ] || fail "installed zorpel --version says: $version"
for program in zorpel-command pkzip pkunzip; do
  out="$("$staging/usr/libexec/zorpel/$program" --version)"
  [ "$out" = "$program (ZORPEL) $(field Version)" ] || fail "installed $program --version says: $out"
done
[ -f "$staging/usr/share/man/man6/zorpel.6.gz" ] || fail "no man page in the package"
# The documentation folder every Debian package has: the copyright file and
# the changelog, compressed, whose latest entry is this version.
doc="$staging/usr/share/doc/zorpel"
grep -q '^Files: \*' "$doc/copyright" 2>/dev/null || fail "no copyright file in $doc"
[ "$(zcat "$doc/changelog.gz" 2>/dev/null | head -n 1)" = "zorpel ($(field Version)) unstable; urgency=medium" ] ||
  fail "the changelog's latest entry is not version $(field Version): $(zcat "$doc/changelog.gz" 2>&1 | head -n 1)"
for f in "$doc/changelog.gz" "$staging/usr/share/man/man6/zorpel.6.gz"; do
  [ "$(od -An -tu1 -j4 -N4 "$f" | tr -s ' ')" = " 0 0 0 0" ] || fail "$f keeps the time of its compression (not gzip -n)"
done
echo "package $(basename "$deb"): Depends $depends; Recommends $recommends"
