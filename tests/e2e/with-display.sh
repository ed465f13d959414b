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
work=$(mktemp -d)
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3> "$work/display" > "$work/xvfb.log" 2>&1 &
xvfb=$!
trap 'kill $xvfb 2> /dev/null || true; wait $xvfb 2> /dev/null || true; rm -rf "$work"' EXIT
for _ in $(seq 100); do
  [ -s "$work/display" ] && break
  sleep 0.1
done
if ! [ -s "$work/display" ]; then
  echo "Xvfb did not start:" >&2
  cat "$work/xvfb.log" >&2
  exit 1
fi
DISPLAY=:$(head -n 1 "$work/display") QT_QPA_PLATFORM=xcb "$@"
