#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
# SPDX-License-Identifier: MIT
# check_manual_page.sh <page>: the manual page formats without a single warning.
set -euo pipefail
warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$1" 2>&1 >/dev/null)
if [ -n "$warnings" ]; then
  echo "$warnings"
  exit 1
fi
