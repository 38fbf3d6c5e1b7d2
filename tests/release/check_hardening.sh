#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
# SPDX-License-Identifier: MIT
# check_hardening.sh BUILD-DIR SCRATCH-DIR: the program and the program in the Debian package
# are hardened: hardening-check passes every line (PIE, stack protector, FORTIFY, full RELRO,
# immediate binding, stack-clash probes), and the code is built for control-flow protection.
# hardening-check reads that last from the ELF's property note, which the link keeps only
# when every object has it, and Debian 12's C start files (Scrt1.o, crti.o, crtn.o) do not:
# so it is checked here on the code, as the landing pads every function of ours starts with.
set -euo pipefail
build=$1 scratch=$2
program=$build/bin/telvardiquosmena
rm -rf "$scratch"
mkdir -p "$scratch"
(umask 022 && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$scratch/package" >"$scratch/cpack.log")
deb=$(ls "$scratch"/package/*.deb)
dpkg-deb -x "$deb" "$scratch/root"
packaged=$scratch/root/usr/bin/telvardiquosmena
fail=0
for binary in "$program" "$packaged"; do
  hardening-check --nocfprotection "$binary" || fail=1
done

# The package's program is the build's, stripped: the same Build ID.
id() { readelf -n "$1" | sed -n 's/.*Build ID: //p'; }
if [ -z "$(id "$program")" ] || [ "$(id "$program")" != "$(id "$packaged")" ]; then
  echo "the package's program ($(id "$packaged")) is not the build's ($(id "$program"))"
  fail=1
fi
# Control-flow protection: every function of ours that others may call begins with endbr64.
# objdump prints "<name>:" and then the first instruction of each function.
missing=$(objdump -d --no-show-raw-insn -C "$program" |
  awk '/^[0-9a-f]+ <tvq::.*>:$/ {name = $0; getline; if ($0 !~ /endbr64/) print name}' |
  { grep -v -E '\(anonymous namespace\)|\[clone' || true; } | head -5)
landed=$(objdump -d --no-show-raw-insn -C "$program" |
  awk '/^[0-9a-f]+ <tvq::.*>:$/ {getline; if ($0 ~ /endbr64/) n++} END {print n + 0}')
echo "control-flow protection: $landed functions of ours start with endbr64"
if [ "$landed" -lt 50 ] || [ -n "$missing" ]; then
  echo "built without -fcf-protection? functions without endbr64: ${missing:-none found}"
  fail=1
fi
exit $fail
