#!/usr/bin/env bash
# The real TervexAutoUpdate against the simulator daemon, in a station folder of its
# own with a daemon and a lock folder of its own.
#   update-e2e.sh SOURCE BUILD STATION success|failure|replug|second-copy
# second-copy needs a display and xdotool (run it under with-display.sh).
set -euo pipefail
source "$1/tests/harness/harness.sh" "$2"
bin=$2/bin station=$3 case=$4

lay_out_station "$bin" "$station"
own_lock "$station/lock"
trap stop_simulator EXIT
start_simulator "$bin" "$station"

fail() {
  echo "FAILED: $*" >&2
  if [ -f "$station/FW_UpdateResult.txt" ]; then echo "--- result file:" >&2; cat "$station/FW_UpdateResult.txt" >&2; fi
  exit 1
}
expect_in_result() { grep -qF -- "$1" "$station/FW_UpdateResult.txt" || fail "result file lacks '$1'"; }
log_count() { tr -d '\r' < "$station/update.log" | grep -cF -- "$1" || true; }
wait_for() {  # wait_for TEXT COUNT SECONDS: update.log (the tool, or its first copy) shows TEXT COUNT times
  for _ in $(seq $(($3 * 10))); do [ "$(log_count "$1")" -ge "$2" ] && return 0; sleep 0.1; done
  fail "'$1' not seen $2 time(s) within $3 s"
}
running() { kill -0 "$1" 2> /dev/null; }

case $case in
  success)
    run_update "$station"
    [ "$update_code" -eq 1 ] || fail "exit code $update_code, expected 1"
    expect_in_result "Model: R3503-66, FW Version: 03_T1, CRC: 0X85A0 Pass"
    expect_in_result "[TervexUpdate] Erase device success"
    [ "$(tail -c 30 "$station/FW_UpdateResult.txt")" = "TervexAutoUpdate Result: PASS!" ] || fail "no PASS line at the end"
    "$bin/tervex-ctlsim" status | grep -qx "version: 03_T1" || fail "controller does not run 03_T1"
    "$bin/tervex-ctlsim" record | grep -qx "status: succeeded" || fail "update record not marked succeeded"
    ;;
  failure)
    "$bin/tervex-ctlsim" fault DevIAPCheckCRC always > /dev/null
    run_update "$station"
    [ "$update_code" -eq 0 ] || fail "exit code $update_code, expected 0"
    expect_in_result "Model: R3503-66, FW Version: 03_T1, CRC: 0X85A0 Fail"
    expect_in_result "[TervexUpdate] Check binary CRC Fail!"
    expect_in_result "[TervexUpdate] Update Error, Wait Retry!"
    [ "$(tail -c 30 "$station/FW_UpdateResult.txt")" = "TervexAutoUpdate Result: FAIL!" ] || fail "no FAIL line at the end"
    "$bin/tervex-ctlsim" record | grep -qx "status: failed" || fail "update record not marked failed"
    ;;
  replug)
    # Left open (no automatic start): an unplug is noticed at once through the removal
    # notice, and the controller is found again by the 3-second poll without an update.
    printf 'AutoRun=0\r\n' >> "$station/TervexUpdate.ini"
    QT_QPA_PLATFORM=offscreen "${own_lock_command[@]}" "$station/TervexAutoUpdate" > "$station/update.log" 2>&1 &
    tool=$!
    trap 'kill $tool 2> /dev/null || true; stop_simulator' EXIT
    wait_for "Check Current Controller Information." 1 20
    "$bin/tervex-ctlsim" unplug > /dev/null
    wait_for "[TervexUpdate] OnDeviceRemoved()" 1 3
    "$bin/tervex-ctlsim" plug > /dev/null
    wait_for "[TervexUpdate] EnumerateHidDevices...OK" 2 4
    [ "$(log_count "Load Image.")" -eq 0 ] || fail "an update step ran after the controller came back"
    ;;
  second-copy)
    # With real windows: a second copy started while the first is open shows its warning
    # before any window of its own, and ends with 0 as soon as OK is pressed; the first
    # keeps running.
    if ! command -v xdotool > /dev/null; then
      echo "SKIPPED: xdotool is not installed (scripts/bootstrap installs it)" >&2
      exit 77
    fi
    [ -n "${DISPLAY:-}" ] || fail "no display (run this case under with-display.sh)"
    printf 'AutoRun=0\r\n' >> "$station/TervexUpdate.ini"
    "${own_lock_command[@]}" "$station/TervexAutoUpdate" > "$station/update.log" 2>&1 &
    first=$!
    second=
    trap 'kill $first $second 2> /dev/null || true; stop_simulator' EXIT
    wait_for "Check Current Controller Information." 1 20
    "${own_lock_command[@]}" "$station/TervexAutoUpdate" > "$station/second.log" 2>&1 &
    second=$!
    box=$(timeout 20 xdotool search --sync --onlyvisible --name '^Warning!$' | head -n 1) || true
    [ -n "$box" ] || fail "no \"Warning!\" box within 20 s"
    xdotool windowfocus --sync "$box" key Return
    # A second is expected; 5 s is the bound that tells a hang from a slow machine.
    for _ in $(seq 50); do running "$second" || break; sleep 0.1; done
    if running "$second"; then
      xdotool search --onlyvisible --name '^Warning!$' > /dev/null && fail "the box did not take the key"
      fail "the second copy still runs 5 s after its box was answered"
    fi
    second_code=0
    wait "$second" || second_code=$?
    [ "$second_code" -eq 0 ] || fail "the second copy ended with $second_code, expected 0"
    running "$first" || fail "the first copy ended"
    [ "$(log_count "[TervexUpdate] Exit.")" -eq 0 ] || fail "the first copy left its page"
    ;;
  *)
    echo "unknown case $case" >&2
    exit 2
    ;;
esac
echo "end-to-end $case: ok"
