#!/usr/bin/env bash
# Runs a command with real windows: against an X server of its own (Xvfb on a free
# display, no window manager) and Qt's X platform. Exits 77, which the windowed tests
# register as skipped, when Xvfb is not installed.
#   with-display.sh COMMAND [ARGUMENT...]
set -euo pipefail
if ! command -v Xvfb > /dev/null; then
  echo "SKIPPED: Xvfb is not installed (scripts/bootstrap installs it)" >&2
  exit 77
fi
source "$(dirname "$0")/../harness/screen.sh"
unset DISPLAY
trap stop_display EXIT
start_display
QT_QPA_PLATFORM=xcb "$@"
