#!/bin/sh
# SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
# SPDX-License-Identifier: MIT
# check_exe.sh BUILD_DIR VERSION: the Windows build is one .exe of at most 400 KB that imports
# only Windows' own DLLs, carries the project's version and a per-monitor (v2) DPI-aware
# manifest in its resources; it is hardened (ASLR with high entropy and a relocation table,
# DEP, the stack protector's and the fortified calls' checks linked in) and stamped with no
# time; the .zip holds the .exe, its read-me, the licence and the notices, the font's included.
set -eu
dir=$1
version=$2
exe="$dir/telvardiquosmena.exe"
size=$(stat -c %s "$exe")
if [ "$size" -gt 409600 ]; then
  echo "$exe is $size bytes, more than 400 KB" >&2
  exit 1
fi
# DLLs that every Windows 10 and 11 has in System32.
system="ADVAPI32 COMCTL32 GDI32 IMM32 KERNEL32 MSVCRT OLE32 SHELL32 USER32 UXTHEME WINMM"
imports=$(x86_64-w64-mingw32-objdump -p "$exe" | sed -n 's/.*DLL Name: \(.*\)\.[dD][lL][lL]$/\1/p')
[ -n "$imports" ] || { echo "no imports read from $exe" >&2; exit 1; }
for dll in $imports; do
  upper=$(echo "$dll" | tr '[:lower:]' '[:upper:]')
  case " $system " in
    *" $upper "*) ;;
    *) echo "$exe imports $dll.dll, which Windows does not bring" >&2; exit 1 ;;
  esac
done
# The version block's strings are UTF-16; the manifest is UTF-8 text.
if ! strings -el "$exe" | grep -qx "$version"; then
  echo "$exe has no version $version in its resources" >&2
  exit 1
fi
if ! strings "$exe" | grep -q "<dpiAwareness[^>]*>PerMonitorV2</dpiAwareness>"; then
  echo "$exe has no per-monitor v2 DPI awareness in its manifest" >&2
  exit 1
fi
header=$(x86_64-w64-mingw32-objdump -p "$exe")
for flag in DYNAMIC_BASE HIGH_ENTROPY_VA NX_COMPAT; do
  if ! echo "$header" | grep -qw "$flag"; then
    echo "$exe lacks $flag in its PE header" >&2
    exit 1
  fi
done
if ! x86_64-w64-mingw32-objdump -h "$exe" | grep -qw '\.reloc'; then
  echo "$exe has no relocation table: ASLR cannot move it" >&2
  exit 1
fi
# The checks' messages are linked in only when code calls them (the link drops the unused).
for message in "stack smashing detected" "buffer overflow detected"; do
  if ! strings "$exe" | grep -q "$message"; then
    echo "$exe has no '$message' check: built without the stack protector or FORTIFY" >&2
    exit 1
  fi
done
if ! echo "$header" | grep -q "^Time/Date[[:space:]]*Thu Jan  1 00:00:00 1970"; then
  echo "$exe carries a build time: $(echo "$header" | grep ^Time/Date)" >&2
  exit 1
fi
# The icon: every size Windows picks from at 100 to 250 % (a width byte of 0 is 256).
ico="$dir/generated/telvardiquosmena.ico"
count=$(od -An -tu2 -j4 -N2 "$ico" | tr -d ' ')
sizes=$(for i in $(seq 0 $((count - 1))); do od -An -tu1 -j$((6 + 16 * i)) -N1 "$ico"; done |
        tr -d ' ' | sed 's/^0$/256/' | sort -n | tr '\n' ' ')
if [ "$sizes" != "16 20 24 32 40 48 64 256 " ]; then
  echo "$ico holds the sizes $sizes" >&2
  exit 1
fi
zip="$dir/telvardiquosmena-$version-windows-x64.zip"
listing=$(unzip -Z1 "$zip")
expected="telvardiquosmena/
telvardiquosmena/telvardiquosmena.exe
telvardiquosmena/README.txt
telvardiquosmena/LICENSE.txt
telvardiquosmena/NOTICES.txt"
if [ "$listing" != "$expected" ]; then
  echo "the .zip holds: $listing" >&2
  exit 1
fi
if ! unzip -p "$zip" telvardiquosmena/telvardiquosmena.exe | cmp -s - "$exe"; then
  echo "the .zip's .exe is not $exe" >&2
  exit 1
fi
unzip -p "$zip" telvardiquosmena/NOTICES.txt | grep -q "u_vga16.bdf" ||
  { echo "the .zip's NOTICES.txt lacks the font's notice" >&2; exit 1; }
unzip -p "$zip" telvardiquosmena/LICENSE.txt | grep -q "^MIT License" ||
  { echo "the .zip's LICENSE.txt is not the MIT licence" >&2; exit 1; }
unzip -p "$zip" telvardiquosmena/README.txt | grep -q "writes nothing" ||
  { echo "the .zip's README.txt does not say the program writes nothing" >&2; exit 1; }
echo "$size bytes; imports $(echo $imports)"
