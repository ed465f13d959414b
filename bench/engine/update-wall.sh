#!/usr/bin/env bash
# Wall time of a whole unattended update against the simulator daemon, next to the waits
# the procedure itself prescribes: the controller leaves twice (after the erase and after
# the download) and each time the 3-second device poll finds it on the first tick after
# its re-enumeration delay.
#   update-wall.sh [BUILD]   (default build/)
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$top/build}
bin=$build/bin
station=$build/bench-station
source "$top/tests/harness/harness.sh" "$build"

poll_ms=3000
reenumeration_ms=2000  # the daemon's default delay
lay_out_station "$bin" "$station"
trap stop_simulator EXIT
start_simulator "$bin" "$station"

start=$(date +%s%N)
run_update "$station"
end=$(date +%s%N)
[ "$update_code" -eq 1 ] || { echo "update ended with $update_code" >&2; exit 1; }

wall_ms=$(( (end - start) / 1000000 ))
ticks=$(( (reenumeration_ms + poll_ms - 1) / poll_ms ))
prescribed_ms=$(( 2 * ticks * poll_ms ))
echo "unattended update wall time: ${wall_ms} ms"
echo "prescribed waits (2 returns x ${ticks} poll tick(s) of ${poll_ms} ms): ${prescribed_ms} ms"
echo "overhead beyond the prescribed waits: $(( wall_ms - prescribed_ms )) ms"
