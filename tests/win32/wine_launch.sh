#!/bin/sh
# SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
# SPDX-License-Identifier: MIT
# The program under test as Wine starts it: TVQ_WINE_PROGRAM, an .exe, or with
# TVQ_WINE_START=1 a shortcut that Wine's start command opens, waiting for the program.
if [ "${TVQ_WINE_START:-}" = 1 ]; then
  exec wine start /wait /unix "$TVQ_WINE_PROGRAM"
fi
exec wine "$TVQ_WINE_PROGRAM" "$@"
