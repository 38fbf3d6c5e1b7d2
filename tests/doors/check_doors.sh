#!/bin/sh
# SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
# SPDX-License-Identifier: MIT
# check_doors.sh SOURCE-DIR BUILD-DIR SCRATCH: in SOURCE-DIR, whose `make test` has built
# everything into BUILD-DIR among its folders, runs `make run-build` and then `make test`'s
# build step (make test-build) and counts in each output the lines of a configuration (the
# Makefile's "Configuring", CMake's re-run) and of work (a progress line other than "Built
# target": a compiled file, a link, a generated file). Both must be 0.
set -eu
src=$1
build=$2
scratch=$3
if [ "$(realpath "$build")" != "$(realpath -m "$src/build-test")" ]; then
  echo "check_doors: $build is not the build of \`make test\` ($src/build-test)" >&2
  exit 1
fi
rm -rf "$scratch"
mkdir -p "$scratch"
# The doors as a person starts them, not as part of the make that runs this test.
unset MAKEFLAGS MFLAGS MAKELEVEL

failed=0
door() {  # NAME TARGET
  log=$scratch/$2.log
  if ! make -C "$src" "$2" JOBS=2 >"$log" 2>&1; then
    echo "check_doors: make $2 failed:" >&2
    tail -20 "$log" >&2
    exit 1
  fi
  configured=$(grep -cE '^Configuring |Re-running CMake|^-- Configuring' "$log" || true)
  worked=$(grep -E '^\[ *[0-9]+%\] ' "$log" | grep -cv ' Built target ' || true)
  echo "$1: $configured configure lines, $worked compile lines"
  if [ "$configured" -ne 0 ] || [ "$worked" -ne 0 ]; then
    grep -E '^Configuring |Re-running CMake|^-- Configuring|^\[ *[0-9]+%\] ' "$log" |
      grep -v ' Built target ' | head -20
    failed=1
  fi
}
door "make run-build after make test" run-build
door "make test's build step after make run-build" test-build
exit "$failed"
