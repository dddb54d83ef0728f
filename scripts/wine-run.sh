#!/usr/bin/env bash
# Tarnwick, a browser and installer for UMOD archives.
# Copyright (C) 2026 The Tarnwick developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Runs a Windows program of the Windows build under wine, in a wine prefix
# of the build's own (made on first use), without wine's dialogs and noise.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
export WINEPREFIX=${TARNWICK_WINEPREFIX:-$here/build-windows/wineprefix}
export WINEDEBUG=-all
# No downloads of wine's .NET and browser parts, no windows.
export WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  mkdir -p "$WINEPREFIX"
  wineboot --init >/dev/null 2>&1 || true
  wineserver --wait
fi
exec wine "$@"
