#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
# SPDX-License-Identifier: MIT
# check_command_line.sh <executable>...: each answers --help and --version on standard output
# with status 0, fails them with status 1 when standard output is full, and gives an unknown
# option one line on standard error and status 2, all without opening anything.
set -uo pipefail
# Without the device a redirection would make a plain file there and the full-stdout cases
# would wrongly fail (and leave the file behind).
[ -c /dev/full ] || { echo "no /dev/full character device: the full-stdout cases cannot run"; exit 1; }
fail=0
for program in "$@"; do
    name=$(basename "$program")
    expect() {  # expect STATUS WHAT COMMAND...
        local want=$1 what=$2
        shift 2
        "$@"
        local got=$?
        if [ "$got" != "$want" ]; then
            echo "$name $what: status $got, not $want"
            fail=1
        fi
    }
    out=$("$program" --help </dev/null 2>&1)
    expect 0 --help "$program" --help </dev/null >/dev/null
    [[ $out == "Usage: $name "* ]] || { echo "$name --help: $out"; fail=1; }
    expect 0 --version "$program" --version </dev/null >/dev/null
    expect 1 '--help into a full stdout' "$program" --help </dev/null >/dev/full
    expect 1 '--version into a full stdout' "$program" --version </dev/null >/dev/full
    err=$("$program" --no-such-option </dev/null 2>&1 >/dev/null)
    expect 2 'an unknown option' "$program" --no-such-option </dev/null 2>/dev/null
    [ "$(printf '%s\n' "$err" | wc -l)" = 1 ] || { echo "$name unknown option: $err"; fail=1; }
done
exit $fail
