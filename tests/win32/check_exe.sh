#!/bin/sh
# SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
# SPDX-License-Identifier: MIT
# check_exe.sh BUILD_DIR VERSION: the Windows build is one .exe of at most 400 KB that imports
# only Windows' own DLLs, carries the project's version and a per-monitor (v2) DPI-aware
# manifest in its resources, and the .zip holds that .exe alone.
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
listing=$(cd "$dir" && cmake -E tar tf "telvardiquosmena-$version-windows-x64.zip")
expected="telvardiquosmena/
telvardiquosmena/telvardiquosmena.exe"
if [ "$listing" != "$expected" ]; then
  echo "the .zip holds: $listing" >&2
  exit 1
fi
echo "$size bytes; imports $(echo $imports)"
