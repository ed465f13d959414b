# Shared by the main job and the end-to-end tests (sourced, not run): lays out a station
# folder as a production line PC holds it and runs the controller simulator for it.

# lay_out_station BIN STATION: both programs with their libraries, the update tool copy
# that the calibration tool starts, the device console, the preset image and a settings
# file that skips the declaration. Nothing is placed outside STATION.
lay_out_station() {
  local bin=$1 station=$2
  rm -rf "$station"
  mkdir -p "$station"
  cp "$bin/TervexAutoUpdate" "$bin/libCtlBridge.so" "$bin/libtervex_platform.so" "$bin/devcon.exe" \
     "$bin/R3503-66z03_T1_0x350A_QMX_14p0_64x36_Thqa.35p" "$station/"
  if [ -x "$bin/TervexHWCalibration" ]; then
    cp "$bin/TervexHWCalibration" "$station/"
    cp "$bin/TervexAutoUpdate" "$station/R3503-66z03_T1.autoupdate"
  fi
  printf '[FW_UPDATE_PARAM]\r\nShowDeclaration=0\r\n' > "$station/TervexUpdate.ini"
}

# start_simulator BIN STATION [SERVE OPTIONS...]: the simulator daemon, by default with one
# controller on an older firmware, listening in the station folder; sets CTLBRIDGE_SOCKET
# and simulator_pid.
start_simulator() {
  local bin=$1 station=$2
  export CTLBRIDGE_SOCKET=$station/ctlsim.sock
  "$bin/tervex-ctlsim" serve "${@:3}" > "$station/ctlsim.log" 2>&1 &
  simulator_pid=$!
  for _ in $(seq 100); do
    "$bin/tervex-ctlsim" status > /dev/null 2>&1 && return 0
    sleep 0.1
  done
  echo "the controller simulator did not start:" >&2
  cat "$station/ctlsim.log" >&2
  return 1
}

stop_simulator() {
  if [ -n "${simulator_pid:-}" ]; then
    kill "$simulator_pid" 2> /dev/null || true
    wait "$simulator_pid" 2> /dev/null || true
    simulator_pid=
  fi
}

# run_update STATION: runs the update tool unattended (off screen without a display)
# and sets update_code to its exit code.
run_update() {
  local station=$1
  update_code=0
  if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    QT_QPA_PLATFORM=offscreen "${own_lock_command[@]}" "$station/TervexAutoUpdate" > "$station/update.log" 2>&1 ||
      update_code=$?
  else
    "${own_lock_command[@]}" "$station/TervexAutoUpdate" > "$station/update.log" 2>&1 || update_code=$?
  fi
}

# The update tools that run_update and start_calibration start take the user's own lock
# until own_lock gives them one.
own_lock_command=()

# own_lock FOLDER: sets own_lock_command to a prefix that runs a command with FOLDER in
# place of the update tool's per-user lock folder (/tmp/tervex-<uid> as the command sees
# it), in a private mount namespace: the command's update tools never meet another's
# lock, wherever the station lies. Empty where no such namespace can be made.
own_lock() {
  local folder=$1
  local bind='lock=/tmp/tervex-$(id -u); mkdir -p -m 700 "$lock" && mount --bind "$1" "$lock" && shift && exec "$@"'
  own_lock_command=()
  mkdir -p "$folder"
  chmod 700 "$folder"
  if unshare --mount --propagation private true 2> /dev/null; then
    own_lock_command=(unshare --mount --propagation private sh -c "$bind" sh "$folder")
  elif unshare --user --map-root-user --mount true 2> /dev/null; then
    own_lock_command=(unshare --user --map-root-user --mount sh -c "$bind" sh "$folder")
  fi
}

# run_matrix_cases JOBS "BOUND INDEX"...: a fault matrix's cases, run_case INDEX for each,
# at most JOBS side by side, the longest bound first so that they overlap the short ones;
# sets matrix_seconds to the wall time they took.
run_matrix_cases() {
  local jobs=$1 started=$SECONDS index
  shift
  matrix_seconds=0
  [ $# -gt 0 ] || return 0
  while read -r _ index; do
    while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || true; done
    run_case "$index" &
  done < <(printf '%s\n' "$@" | sort -rn -k1,1 -k2,2n)
  wait
  matrix_seconds=$((SECONDS - started))
}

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

# The calibration window's title once it has found its controller, and its boxes' caption.
calibration_title='^TervexHWCalibration v1.0.0.3 - Orbis T2$'
calibration_boxes='^(TervexHWCalibration|Error!| ERROR )$'

# confirm_box SECONDS: answers the calibration tool's next box with Return, as an operator
# does; false when none came within SECONDS.
confirm_box() {
  local box
  box=$(timeout "$1" xdotool search --sync --onlyvisible --name "$calibration_boxes" 2> /dev/null | head -n 1) || return 1
  [ -n "$box" ] || return 1
  xdotool windowfocus --sync "$box" key Return
}

# start_calibration STATION: starts TervexHWCalibration on the display and waits until its
# window shows that it found its controller; sets calibration_pid and calibration_window.
# The update tool copy it starts takes the lock of own_lock_command.
start_calibration() {
  local station=$1
  "${own_lock_command[@]}" "$station/TervexHWCalibration" > "$station/calibration.log" 2>&1 &
  calibration_pid=$!
  calibration_window=$(timeout 30 xdotool search --sync --onlyvisible --name "$calibration_title" 2> /dev/null | head -n 1) || true
  if [ -z "$calibration_window" ]; then
    echo "the calibration window did not come up with a controller; its output is in $station/calibration.log" >&2
    return 1
  fi
}

# click_run: clicks Run as an operator does and confirms the "Please DO NOT touch" box.
click_run() {
  local WIDTH HEIGHT X Y SCREEN WINDOW
  eval "$(xdotool getwindowgeometry --shell "$calibration_window")"
  # The Run button spans the window's width at 137..169 of its 177 dialog units.
  xdotool mousemove --window "$calibration_window" $((WIDTH / 2)) $((HEIGHT * 153 / 177)) click 1
  confirm_box 10 || { echo "no box after the click on Run" >&2; return 1; }
}

# await_verdict STATION SECONDS: waits at most SECONDS for the run to end, answering the
# boxes on the way; sets calibration_state (0 PASS, 1 FAIL, 9 controller lost, -1 controller
# not found again; empty when the run did not end in time).
await_verdict() {
  local log=$1/calibration.log limit=$2 end=
  calibration_state=
  for _ in $(seq $((limit * 5))); do
    end=$(tr -d '\r' < "$log" | grep -E '^Run ended in state ' | tail -n 1 || true)
    [ -n "$end" ] && break
    # Boxes on the way (a firmware check that failed, a controller not found) are answered.
    confirm_box 0.2 || true
  done
  if [ -z "$end" ]; then
    echo "the run did not end within $limit s; the last lines of $log:" >&2
    tail -n 20 "$log" >&2
    return 1
  fi
  calibration_state=${end#Run ended in state }
  # A failed run ends with a box; answer it so the window shows its verdict.
  if [ "$calibration_state" = 1 ] || [ "$calibration_state" = 9 ]; then confirm_box 10 || true; fi
  sleep 0.3
}

# run_calibration STATION SECONDS: a whole run as an operator makes it. The program keeps
# running (stop_calibration ends it), so its window can be photographed.
run_calibration() {
  start_calibration "$1" && click_run && await_verdict "$1" "$2"
}

stop_calibration() {
  if [ -n "${calibration_pid:-}" ]; then
    kill "$calibration_pid" 2> /dev/null || true
    wait "$calibration_pid" 2> /dev/null || true
    calibration_pid=
  fi
}

# calibration_log STATION: the path of the CSV log the last run wrote.
calibration_log() {
  ls -t "$1"/TervexHWCalibration-*.csv 2> /dev/null | head -n 1
}
