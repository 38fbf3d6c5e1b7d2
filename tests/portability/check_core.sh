#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
# SPDX-License-Identifier: MIT
# check_core.sh SOURCE_DIR COMPILER: the host-independent folders compile with COMPILER as
# strict C++20 (syntax only), and the machine core includes no operating-system header.
set -euo pipefail
src="$1"
compiler="$2"
cd "$src"

status=0
# Platform headers the core must not see; a host's folder is where they belong.
forbidden='^[[:space:]]*#[[:space:]]*include[[:space:]]*<(unistd|time|signal|pthread|windows|winsock2|dlfcn|fcntl|poll|termios|emscripten|SDL|X11/|sys/|wayland)'
if grep -En "$forbidden" device/machine/*.h device/machine/*.cpp; then
  echo "check_core: device/machine/ includes an operating-system header (above)" >&2
  status=1
fi

for file in device/machine/*.cpp app/*.cpp color/*.cpp pointer/*.cpp; do
  if ! "$compiler" -std=c++20 -pedantic-errors -Wall -Wextra -Werror -fsyntax-only -I . "$file"; then
    echo "check_core: $file does not compile with $compiler -std=c++20 -pedantic-errors" >&2
    status=1
  fi
done
exit "$status"
