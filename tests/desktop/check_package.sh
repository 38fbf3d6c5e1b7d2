#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
# SPDX-License-Identifier: MIT
# check_package.sh <build-dir> <scratch-dir> <expected-list> <version>: the Debian package
# holds exactly the listed files under /usr, depends on the libraries the program links
# (SDL2 and libc, found by shlibdeps; no -dev package), and names its maintainer, its
# description and the recommended Wayland decorations plugin; its copyright file carries the
# licence and the font's notice; lintian, pedantic, finds no error and no warning.
set -euo pipefail
build=$1 scratch=$2 expected=$3 version=$4
rm -rf "$scratch"
mkdir -p "$scratch"
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$scratch/package" >"$scratch/cpack.log"
deb="$scratch/package/telvardiquosmena_${version}_amd64.deb"
test -f "$deb" || { echo "no $deb"; ls "$scratch/package"; exit 1; }

dpkg-deb -x "$deb" "$scratch/root"
(cd "$scratch/root" && find . \( -type f -o -type l \) -printf '%P\n' | LC_ALL=C sort) >"$scratch/packaged.txt"
sed 's|^|usr/|' "$expected" | LC_ALL=C sort >"$scratch/expected.txt"
diff -u "$scratch/expected.txt" "$scratch/packaged.txt"

fail=0
field() { dpkg-deb -f "$deb" "$1"; }
depends=$(field Depends)
echo "Depends: $depends"
for needed in libc6 libsdl2-2.0-0; do
  grep -Eq "(^|, )$needed( |,|$)" <<<"$depends" || { echo "Depends lacks $needed"; fail=1; }
done
if grep -q -- '-dev' <<<"$depends"; then echo "Depends names a -dev package"; fail=1; fi
[ "$(field Recommends)" = "libdecor-0-plugin-1-cairo" ] || { echo "Recommends: $(field Recommends)"; fail=1; }
[ -n "$(field Maintainer)" ] || { echo "no Maintainer"; fail=1; }
[ "$(field Description | wc -l)" -ge 2 ] || { echo "no long Description"; fail=1; }
[ "$(field Version)" = "$version" ] || { echo "Version: $(field Version)"; fail=1; }

copyright="$scratch/root/usr/share/doc/telvardiquosmena/copyright"
grep -q '^License: Expat$' "$copyright" || { echo "the copyright file names no Expat licence"; fail=1; }
grep -q 'u_vga16.bdf' "$copyright" || { echo "the copyright file lacks the font's notice"; fail=1; }

# lintian with every tag shown (ctest prints them with --output-on-failure or -V): no error,
# no warning and no pedantic finding; information is only printed.
if ! lintian -EvIL +pedantic --fail-on error,warning,pedantic "$deb" 2>/dev/null; then
  echo "lintian found errors, warnings or pedantic findings"
  fail=1
fi
exit $fail
