# SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
# SPDX-License-Identifier: MIT
# What the measuring scripts share (bash; sourced). Sets `here`, the source tree.
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)

# The script's name on its error line, and status 2.
fail() { echo "$(basename "$0"): $*" >&2; exit 2; }

# CPU time of every thread of a process in ns (/proc/<pid>/task/*/schedstat, first field).
# "%.0f", not "%d": mawk's "%d" stops at 2^31 (2.1 s of CPU), past which a busy X server reads 0 %.
cpu_ns() { cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{ s += $1 } END { printf "%.0f\n", s }'; }
now_ns() { date +%s%N; }
# CPU ns as a percentage of wall ns.
share() { awk -v c="$1" -v t="$2" 'BEGIN { printf "%.2f", 100 * c / t }'; }
# The last value of NAME=VALUE in the lines on standard input (a probe's answers).
field() { sed -n "s/.*$1=\([^ ]*\).*/\1/p" | tail -1; }

# Where the program puts its picture, asked of the headless program (the one fit rule, in the
# machine core); use_headless finds it, building it when it is missing, before these:
#   fit WxH                  X Y W H of the picture in a room (a window, a full screen)
#   start_scale WxH [N]      the scale a window opens at in a desktop of that size, at most N
use_headless() {
  headless=$here/$(make --no-print-directory -s -C "$here" folder-HEADLESS_DIR)/bin/telvardiquosmena-headless
  if [ ! -x "$headless" ]; then
    make --no-print-directory -s -C "$here" headless-build >/dev/null ||
      fail "the headless program did not build (make check)"
  fi
}
fit() { "$headless" --fit "$1"; }
start_scale() {
  if [ -n "${2:-}" ] && [ "$2" != 0 ]; then
    "$headless" --start-scale "$1" --scale "$2"
  else
    "$headless" --start-scale "$1"
  fi
}
