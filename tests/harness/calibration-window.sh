# TervexHWCalibration driven as an operator drives it (xdotool on its window) and read as
# its trace tells a run. Its titles, captions, places, colours, trace lines and states
# are the program's own (contract.sh).

# ere TEXT: an extended regular expression that matches TEXT as it stands.
ere() { sed 's/[][\.*^$+?(){}|]/\\&/g' <<< "$1"; }

# The window's title once it has found its controller, and its boxes' captions.
calibration_title="^$(ere "$calibration_run_title")\$"
calibration_boxes="^($(for caption in "${calibration_box_captions[@]}"; do ere "$caption"; done | paste -sd '|'))\$"

# state_line STATE [TEXT]: the trace line of a run entering STATE with the status TEXT;
# without TEXT, the start that every line of STATE has.
state_line() {
  # shellcheck disable=SC2059
  printf -- "$state_line_format" "$1" "${2:-}"
}

# short_test_attempts LOG: the short test's attempts that the trace LOG tells.
short_test_attempts() {
  local retries
  retries=$(tr -d '\r' < "$1" | grep -cxF -- "$(state_line "$state_short_test" "$short_test_retry")" || true)
  echo $((retries + 1))
}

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

# window_point X Y: the window's pixel at dialog units X, Y (the window spans the dialog).
window_point() {
  local WIDTH HEIGHT X Y SCREEN WINDOW
  eval "$(xdotool getwindowgeometry --shell "$calibration_window")"
  echo "$((WIDTH * $1 / dialog_size[0])) $((HEIGHT * $2 / dialog_size[1]))"
}

# click_run: clicks the middle of Run as an operator does and confirms the "Please DO NOT
# touch" box.
click_run() {
  local x y width height point
  read -r x y width height <<< "${run_button_place[*]}"
  # Halves of dialog units: the middle of the button to the pixel.
  read -r -a point <<< "$(window_point $((2 * x + width)) $((2 * y + height)))"
  xdotool mousemove --window "$calibration_window" $((point[0] / 2)) $((point[1] / 2)) click 1
  confirm_box 10 || { echo "no box after the click on Run" >&2; return 1; }
}

# panel_colour: the colour of the status panel beside its words (left of the centred
# words, halfway down), as the screen shows it: pass_colour or fail_colour after a run.
panel_colour() {
  local x y width height point
  read -r x y width height <<< "${status_panel_place[*]}"
  read -r -a point <<< "$(window_point $((x + 15)) $((y + height / 2)))"
  import -window "$calibration_window" png:- 2> /dev/null |
    convert - -crop "1x1+${point[0]}+${point[1]}" -depth 8 txt:- 2> /dev/null |
    grep -o '#[0-9A-F]\{6\}' | head -n 1
}

# run_end LOG: the trace's last end-of-run line, without its line end.
run_end() {
  local prefix=${run_ended_format%%%s*}
  tr -d '\r' < "$1" | prefix=$prefix awk 'index($0, ENVIRON["prefix"]) == 1' | tail -n 1
}

# await_verdict STATION SECONDS: waits at most SECONDS for the run to end, answering the
# boxes on the way; sets calibration_state to the state the run ended in (state_passed,
# state_failed, state_device_lost, state_no_device when the controller was not found
# again; empty when the run did not end in time).
await_verdict() {
  local log=$1/calibration.log limit=$2 end=
  calibration_state=
  for _ in $(seq $((limit * 5))); do
    end=$(run_end "$log")
    [ -n "$end" ] && break
    # Boxes on the way (a firmware check that failed, a controller not found) are answered.
    confirm_box 0.2 || true
  done
  if [ -z "$end" ]; then
    echo "the run did not end within $limit s; the last lines of $log:" >&2
    tail -n 20 "$log" >&2
    return 1
  fi
  calibration_state=${end#"${run_ended_format%%%s*}"}
  calibration_state=${calibration_state%"${run_ended_format#*%s}"}
  # A failed run ends with a box; answer it so the window shows its verdict.
  if [ "$calibration_state" = "$state_failed" ] || [ "$calibration_state" = "$state_device_lost" ]; then
    confirm_box 10 || true
  fi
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
