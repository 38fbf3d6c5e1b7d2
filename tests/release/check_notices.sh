#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
# SPDX-License-Identifier: MIT
# check_notices.sh SOURCE-DIR SITE-DIR: the font's notice in LICENSES/ is word for word the
# one of the font the build compiles in (console-setup-linux's u_vga16.bdf), and it travels
# with the project's licence in NOTICES, in the Debian copyright file and on the site.
set -euo pipefail
src=$1 site=$2
fonts=/usr/share/doc/console-setup-linux/copyright.fonts.gz
fail=0
say() { echo "$*"; fail=1; }

# The u_vga16.bdf section: from its heading to the next, without the blank lines around.
[ -f "$fonts" ] || { echo "no $fonts (console-setup-linux)"; exit 1; }
zcat "$fonts" | awk '/^== /{on = ($2 == "u_vga16.bdf"); next} on' |
  sed -e '/./,$!d' | tac | sed -e '/./,$!d' | tac >"${TMPDIR:-/tmp}/u_vga16.$$"
trap 'rm -f "${TMPDIR:-/tmp}/u_vga16.$$"' EXIT
[ -s "${TMPDIR:-/tmp}/u_vga16.$$" ] || say "no u_vga16.bdf section in $fonts"
diff -u "${TMPDIR:-/tmp}/u_vga16.$$" "$src/LICENSES/LicenseRef-u-vga16.txt" ||
  say "LICENSES/LicenseRef-u-vga16.txt is not the font's notice"

# A text holds another when the other's lines appear in it in order, indentation aside.
holds() {  # TEXT-FILE PART-FILE
  local text part
  text=$(sed 's/^[ .]*//; s/[[:space:]]*$//' "$1" | tr '\n' ' ' | tr -s ' ')
  part=$(sed 's/^[ .]*//; s/[[:space:]]*$//' "$2" | tr '\n' ' ' | tr -s ' ')
  [[ "$text" == *"$part"* ]]
}
for holder in "$src/NOTICES" "$src/desktop/copyright"; do
  holds "$holder" "$src/LICENSES/LicenseRef-u-vga16.txt" || say "$holder lacks the font's notice"
done
holds "$src/NOTICES" "$src/LICENSE" || say "NOTICES lacks the licence"
grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/$' \
  "$src/desktop/copyright" || say "desktop/copyright is not in the machine-readable format"
if [ -f "$site/licenses.txt" ]; then
  cmp -s "$site/licenses.txt" "$src/NOTICES" || say "the site's licenses.txt is not NOTICES"
  grep -q '<link rel="license" href="licenses.txt">' "$site/index.html" ||
    say "the page links no licenses.txt"
else
  say "no site in $site (make web builds it)"
fi
exit $fail
