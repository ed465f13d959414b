#!/usr/bin/env bash
# Wall time of a whole station run against the simulator daemon, from the confirmed click
# on Run to PASS, with the controller already on the target firmware, next to the waits
# the run itself prescribes: the 3-second countdown and the 500 ms pause before each of the
# two tests. The update tool copy finds the target in place, so it prescribes no wait.
#   station-wall.sh [BUILD]   (default build/)
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$top/build}
bin=$build/bin
station=$build/bench-calibration-station
source "$top/tests/harness/harness.sh" "$build"

prescribed_ms=$(( 3000 + 2 * 500 ))
lay_out_station "$bin" "$station"
trap 'stop_calibration; stop_simulator; stop_display' EXIT
start_simulator "$bin" "$station" --add model=R3503-66,version=03_T1,crc=34208
unset QT_QPA_PLATFORM
start_display
start_calibration "$station"
click_run
start=$(date +%s%N)
await_verdict "$station" 120
end=$(date +%s%N)
[ "$calibration_state" = "$state_passed" ] || { echo "the run ended in state $calibration_state, not PASS" >&2; exit 1; }
grep -q "already download" "$station/FW_UpdateResult.txt" || { echo "the update tool did not find the target in place" >&2; exit 1; }

wall_ms=$(( (end - start) / 1000000 ))
echo "station run, confirmed click to PASS: ${wall_ms} ms"
echo "prescribed waits (countdown 3000 ms + 2 test pauses of 500 ms): ${prescribed_ms} ms"
echo "ratio: $(awk -v w="$wall_ms" -v p="$prescribed_ms" 'BEGIN { printf "%.3f", w / p }')"
