#!/usr/bin/env bash
# The real TervexHWCalibration in a station folder of its own, with a simulator daemon, a
# lock folder and a virtual screen of its own, driven as an operator drives it: click Run, confirm the box.
#   calibration-e2e.sh SOURCE BUILD STATION pass|test1fail|test2fail|unplug
set -euo pipefail
source "$1/tests/harness/harness.sh" "$2"
bin=$2/bin station=$3 case=$4

command -v Xvfb > /dev/null && command -v xdotool > /dev/null || { echo "needs Xvfb and xdotool"; exit 77; }
lay_out_station "$bin" "$station"
own_lock "$station/lock"
# Its own screen, whatever the caller's display and Qt platform are.
unset DISPLAY QT_QPA_PLATFORM
trap 'stop_calibration; stop_simulator; stop_display' EXIT
start_simulator "$bin" "$station"
start_display

fail() {
  echo "FAILED: $*" >&2
  echo "--- calibration output:" >&2
  tail -n 30 "$station/calibration.log" >&2 || true
  exit 1
}
expect_state() { [ "$calibration_state" = "$1" ] || fail "state '$calibration_state', expected $1"; }
expect_in_log() { grep -qF -- "$1" "$(calibration_log "$station")" || fail "log lacks '$1'"; }

case $case in
  pass) ;;
  test1fail) "$bin/tervex-ctlsim" panel short 5 > /dev/null ;;
  test2fail) "$bin/tervex-ctlsim" panel cell 4 11 > /dev/null ;;
  unplug) "$bin/tervex-ctlsim" panel unplugmid mutual > /dev/null ;;
  *) echo "unknown case $case" >&2; exit 2 ;;
esac

run_calibration "$station" 120 || fail "the run did not end"
import -window root "$station/final.png" 2> /dev/null || true
log=$(calibration_log "$station")
[ -n "$log" ] || fail "no CSV log in $station"
expect_in_log "Controller Model, R3503-66"
# The update tool copy ran as a child and brought the controller to its target.
grep -qF "$update_tool_passed" "$station/calibration.log" || fail "the update tool did not pass"
"$bin/tervex-ctlsim" status | grep -qx "version: 03_T1" || [ "$case" = unplug ] || fail "controller does not run 03_T1"

case $case in
  pass)
    expect_state "$state_passed"
    expect_in_log "Controller Version, 03_T1"
    expect_in_log "Test1 Log,Pass"
    expect_in_log "Test2 Log,Pass"
    ;;
  test1fail)
    expect_state "$state_failed"
    [ "$(short_test_attempts "$station/calibration.log")" -eq 3 ] || fail "Test1 was not tried three times"
    expect_in_log "Test1 Log,Fail"
    expect_in_log "Short, Tx,5,Tx,6,2500,,180,FAIL"
    expect_in_log "Test2 Log,--"
    ;;
  test2fail)
    expect_state "$state_failed"
    expect_in_log "Test1 Log,Pass"
    expect_in_log "Test2 Log,Fail"
    expect_in_log "*250"
    ;;
  unplug)
    expect_state "$state_device_lost"
    grep -qF "$(state_line "$state_device_lost" "Device Lost!")" "$station/calibration.log" || fail "no Device Lost!"
    expect_in_log "Test1 Log,Pass"
    expect_in_log "Test2 Log,--"
    ;;
esac
echo "end-to-end calibration $case: ok"
