#!/usr/bin/env bash
# The real TervexAutoUpdate against the simulator daemon, in a station folder of its
# own with a daemon of its own.
#   update-e2e.sh SOURCE BIN STATION success|failure
set -euo pipefail
source "$1/scripts/station.sh"
bin=$2 station=$3 case=$4

lay_out_station "$bin" "$station"
trap stop_simulator EXIT
start_simulator "$bin" "$station"

fail() { echo "FAILED: $*" >&2; echo "--- result file:" >&2; cat "$station/FW_UpdateResult.txt" >&2 || true; exit 1; }
expect_in_result() { grep -qF -- "$1" "$station/FW_UpdateResult.txt" || fail "result file lacks '$1'"; }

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
  *)
    echo "unknown case $case" >&2
    exit 2
    ;;
esac
echo "end-to-end $case: ok"
