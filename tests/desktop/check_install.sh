#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
# SPDX-License-Identifier: MIT
# check_install.sh <build-dir> <scratch-dir> <expected-list>: `cmake --install` into a fresh
# prefix, after building only the executables, installs exactly the listed files, the
# executable executable.
set -euo pipefail
build=$1 scratch=$2 expected=$3
rm -rf "$scratch"
mkdir -p "$scratch"
# `make install` builds the executables alone: they bring what is installed beside them.
rm -f "$build/desktop/telvardiquosmena.1.gz" "$build/desktop/changelog.gz"
cmake --build "$build" --target telvardiquosmena telvardiquosmena-terminal >"$scratch/build.log"
cmake --install "$build" --prefix "$scratch/prefix" >"$scratch/install.log"
(cd "$scratch/prefix" && find . \( -type f -o -type l \) -printf '%P\n' | LC_ALL=C sort) >"$scratch/installed.txt"
LC_ALL=C sort "$expected" >"$scratch/expected.txt"
diff -u "$scratch/expected.txt" "$scratch/installed.txt"
test -x "$scratch/prefix/bin/telvardiquosmena"
