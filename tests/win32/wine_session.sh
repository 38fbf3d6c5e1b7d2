#!/bin/sh
# SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
# SPDX-License-Identifier: MIT
# The Wine session of one test run, in DIR of the build tree:
#   wine_session.sh start DIR         a fresh prefix, and a wineserver that stays for the run
#   wine_session.sh run DIR CMD...    CMD in the session (its environment set)
#   wine_session.sh stop DIR          ends the wineserver and everything Wine started
# Wine writes nothing into the user's home (the prefix is DIR/prefix, no menu entries or file
# associations) and prints no debugging or sound-driver lines: ALSA's default device writes
# what is played into DIR/audio.raw, which a program holds open exactly while its audio
# stream is. The prefix is made once a run, with an X server of its own for wineboot.
set -eu
command=$1
dir=$2
export WINEPREFIX="$dir/prefix"
# The prefix's Desktop, Documents, Downloads ... link to folders of the home, made if missing.
export HOME="$dir/home"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="winemenubuilder.exe=d"
export ALSA_CONFIG_PATH="$dir/asound.conf"
unset WAYLAND_DISPLAY

case "$command" in
  start)
    "$0" stop "$dir" 2>/dev/null || true
    rm -rf "$dir"
    mkdir -p "$dir" "$HOME"
    cat >"$ALSA_CONFIG_PATH" <<CONF
pcm.!default { type file slave.pcm "silent" file "$dir/audio.raw" format "raw" }
pcm.silent { type null }
ctl.!default { type hw card 0 }
CONF
    # wineboot's desktop process ends with its X server; the programs' own displays start
    # a new one. Then a server that outlives every client until `stop`.
    xvfb-run -a wineboot -i >"$dir/wineboot.log" 2>&1
    wineserver -k 2>/dev/null || true
    wineserver -w
    # Whatever stays running must not hold the caller's output open (CTest waits for it).
    wineserver -p </dev/null >/dev/null 2>&1
    # The session's services start now, once, rather than inside the first test.
    wine cmd /c exit </dev/null >/dev/null 2>&1
    test -f "$WINEPREFIX/system.reg"
    ;;
  run)
    shift 2
    exec "$@"
    ;;
  stop)
    if [ -d "$WINEPREFIX" ]; then
      wineserver -k 2>/dev/null || true
      wineserver -w 2>/dev/null || true
    fi
    ;;
  *)
    echo "usage: wine_session.sh start|run|stop DIR [COMMAND...]" >&2
    exit 2
    ;;
esac
