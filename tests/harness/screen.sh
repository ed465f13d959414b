# A virtual screen (Xvfb) of a test's own.

# start_display: a virtual screen of its own when there is no display; sets DISPLAY and
# display_pid (empty when a display was there already).
start_display() {
  display_pid=
  [ -n "${DISPLAY:-}" ] && return 0
  local number
  number=$(mktemp)
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3> "$number" > /dev/null 2>&1 &
  display_pid=$!
  for _ in $(seq 100); do [ -s "$number" ] && break; sleep 0.1; done
  if [ ! -s "$number" ]; then
    echo "Xvfb did not start" >&2
    rm -f "$number"
    return 1
  fi
  export DISPLAY=":$(head -n 1 "$number")"
  rm -f "$number"
}

stop_display() {
  if [ -n "${display_pid:-}" ]; then
    kill "$display_pid" 2> /dev/null || true
    wait "$display_pid" 2> /dev/null || true
    display_pid=
  fi
}
