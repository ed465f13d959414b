#!/usr/bin/env bash
# The fault matrix: the real TervexAutoUpdate, off screen as a station without a display
# runs it, against the controller simulator daemon, once per fault. Every case has a
# station folder and a daemon of its own; up to JOBS cases run side by side.
#   fault-matrix.sh SOURCE BUILD WORK [JOBS]
# FAULT_MATRIX_CASES=REGEX runs only the cases whose names match.
#
# A case passes when the tool ends within its bound (otherwise it is a hang, and the last
# debug lines are shown), exits with 1 only when the simulator's controller is fully
# serviced: it runs the target model, version and CRC with verified firmware, its
# parameters' check words agree, what its family calibrates after an update (panel, DAC
# or companion chips) is calibrated and it is in the report mode the update sets
# (otherwise it is a false PASS); leaves a result file that agrees with its exit code
# (Pass with 1; Fail or, for a tool that ended before its automatic start, none with 0)
# and holds the lines the case names; and ends as the case expects (PASS, FAIL, or ANY
# where an unplug lands at no fixed point of the step). A fault that waits for a line of
# the tool's output that never shows was never put in place: the case has a problem.
#
# The tool lets one copy per user run. So that cases can run side by side, each case's
# tool sees a lock folder of its own (the case's, bound over the user's in a private
# mount namespace), as on a machine of its own; the tool reads no setting for this. Where
# no mount namespace can be made, the cases run one by one.
set -euo pipefail
source "$1/tests/harness/harness.sh" "$2"
source "$1/tests/harness/matrix.sh"
bin=$2/bin work=$3 jobs=${4:-4}

# ---- the cases: NAME EXPECTED BOUND RECIPE [ARGUMENTS] ----

# What a case's result file must hold, as lines "COUNT|LINE": each LINE that many times.
declare -A logged_times=()
# What the controller may keep as it was although the run passes: the tool does not
# check whether the report mode took.
declare -A may_stay=([op-DevSetReportMode-once]=reportmode [op-DevSetReportMode-always]=reportmode)

# The line each operation of the reset step leaves when it fails.
declare -A reset_failure=(
  [DevGetParameter]="[TervexUpdate] Get controller status Fail!"
  [DevSetParameter]="[TervexUpdate] Set controller status Fail!"
  [DevAutoCalibrate]="[TervexUpdate] Hardware Calibration Fail!"
  [DevResetDAC]="[TervexUpdate] Reset DAC Fail!"
  [DevResetFirmware]="[TervexUpdate] Reset DevFirmware Fail!"
  [DevReadHWParameter]="[TervexUpdate] Read Hardware Parameter Fail!"
  [DevChipWriteRegisters]="[TervexUpdate] 8840 Calibrate ADC Fail!"
  [DevChipTrigger]="[TervexUpdate] 8840 Calibrate ADC Fail!"
  [DevChipReadRegisters]="[TervexUpdate] 8840 Calibrate ADC Fail!"
  [DevWriteHWParameter]="[TervexUpdate] Update Hardware Parameter Fail!"
  [DevChipSoftRestart]="[TervexUpdate] Tv8840 SoftRestart Fail!"
)
# expect_reset_failures NAME OPERATION COUNT: the reset step runs once per attempt, the
# first one and the one retry, whether it failed once or for good; the failing
# operation's line stands once in a run that failed once, twice in one that never got by.
expect_reset_failures() {
  [ -n "${reset_failure[$2]:-}" ] || return 0
  logged_times[$1]="2|[TervexUpdate] Reset Controller.
$([ "$3" = always ] && echo 2 || echo 1)|${reset_failure[$2]}"
}

# Every operation of the update's own steps (record, erase, download, reset, final step),
# failing once and failing always, from the start. A reset step that fails for good
# after the download fails the run: the retry finds the target in place but runs the
# reset step again.
for op in DevWriteUpdateRecord DevIAPInvalidAppInfo DevMCUReset DevIAPQueryReady DevIAPEraseFirmware \
          DevIAPDownloadBlock DevIAPCheckCRC DevResetDAC DevResetFirmware DevSetReportMode; do
  add_case "op-$op-once" PASS 90 fault_from_start "$op" 1
  expect_reset_failures "op-$op-once" "$op" 1
  case $op in
    DevWriteUpdateRecord | DevSetReportMode) always=PASS ;;
    *) always=FAIL ;;
  esac
  add_case "op-$op-always" "$always" 90 fault_from_start "$op" always
  expect_reset_failures "op-$op-always" "$op" always
done
# The reset step of the families whose reset step differs, each operation failing once
# (the retry's reset step puts its effect in place and the run ends PASS) and always
# (FAIL): 3100 resets its parameters and calibrates its panel, 3400 calibrates its
# panel, both then reset the firmware; 3510 calibrates its companion chips. The 3500's
# DAC calibration and firmware reset are the op- cases above, on the station's own
# controller. Each runs on its family's sample image, from an older firmware.
for entry in "3100 DevGetParameter DevSetParameter DevAutoCalibrate DevResetFirmware" \
             "3400 DevAutoCalibrate DevResetFirmware" \
             "3510 DevReadHWParameter DevChipWriteRegisters DevChipTrigger DevChipReadRegisters DevWriteHWParameter DevChipSoftRestart"; do
  read -r family operations <<< "$entry"
  chips=$([ "$family" = 3510 ] && echo ",chips=3" || true)
  for op in $operations; do
    for count in 1 always; do
      name="reset-$family-$op-$([ $count = 1 ] && echo once || echo always)"
      add_case "$name" "$([ $count = 1 ] && echo PASS || echo FAIL)" 90 \
        controller "family=$family,version=00_A0$chips" "$family" "$op" "$count"
      expect_reset_failures "$name" "$op" "$count"
    done
  done
done
# The operations that find and read the controller. Failing once from the start, the
# controller is not found at first and the poll finds it later. Failing always once the
# update runs: a controller the tool cannot read any more is lost as one that never
# returns (two waits of 61 s); the operations that take that road alike are represented
# by OpenHIDDevice and GetDevVersionName. Enumeration falls back on the search by id,
# and the interface info is not checked.
for op in EnumerateHidDevicesEx OpenHIDDevice GetDevKind GetDevModelName GetDevTypeName GetDevVersionName \
          DevIAPQueryVersion DevIAPQuerySupport GetDevInterfaceInfo DevQueryFirmwareStatus; do
  add_case "find-$op-once" PASS 90 fault_from_start "$op" 1
done
add_case find-EnumerateHidDevicesEx-always PASS 90 fault_at "Erase Flash." EnumerateHidDevicesEx always
add_case find-GetDevInterfaceInfo-always PASS 90 fault_at "Erase Flash." GetDevInterfaceInfo always
for op in OpenHIDDevice GetDevVersionName; do
  add_case "find-$op-always" FAIL 200 fault_at "Erase Flash." "$op" always
done
# Without its kind the controller cannot be loaded; without its firmware status the CRC
# it reports cannot be compared with the target.
add_case find-GetDevKind-always FAIL 90 fault_at "Erase Flash." GetDevKind always
add_case find-DevQueryFirmwareStatus-always FAIL 90 fault_at "Erase Flash." DevQueryFirmwareStatus always
# An unplug at each step, the controller back 2 s later; and one that stays away.
for step in "Check FW Information." "Load Image." "Erase Flash." "Download Image." "Download OK, Wait PnP!" \
            "Reset Controller." "Check Download Result."; do
  name=$(echo "$step" | tr -cd 'A-Za-z ' | tr 'A-Z ' 'a-z-')
  add_case "unplug-at-$name" ANY 120 unplug_at "$step" 2
done
add_case unplug-for-good FAIL 200 unplug_at "Download Image." never
add_case never-returns FAIL 200 command_from_start noreturn
add_case returns-late PASS 90 command_from_start late 5000
add_case returns-after-the-wait PASS 200 command_from_start late 65000
add_case damaged-record PASS 90 command_from_start corrupt
add_case starts-in-boot-loader PASS 90 controller "family=3500,model=R3503-66,loader=yes"
add_case plugged-after-the-start PASS 90 plugged_after 2
add_case device-console-fails PASS 90 device_console_fails
add_case wrong-version-after-update FAIL 90 settings "TargetVersion1=03_T2"
add_case multi-model-refused FAIL 90 controller "family=3100,model=ZOVA3802,version=2.00"
add_case declaration-unanswered REFUSED 30 settings "ShowDeclaration=1"
add_case second-copy REFUSED 90 second_copy

# ---- running a case ----
# start_tool STATION LOG BOUND: the tool as a station without a display starts it (no
# display, no platform asked for), ended at BOUND seconds; in the background, its pid in
# tool_pid. It finds the case's daemon, its lock folder is the case's own (shared by the
# case's copies), and its remembered declaration answer lives in the station too.
start_tool() {
  local station=$1 log=$2 bound=$3
  own_lock "$station/lock"
  env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM XDG_CONFIG_HOME="$station/config" \
    CTLBRIDGE_SOCKET="$station/ctlsim.sock" \
    timeout --kill-after=5 "$bound" "${own_lock_command[@]}" "$station/TervexAutoUpdate" > "$log" 2>&1 &
  tool_pid=$!
}

# Recipes: run in the case's shell before the tool starts; `sim` talks to its daemon and
# `watchers` collects what they leave running in the background (when_logged adds its own).
fault_from_start() { sim fault "$1" "$2" > /dev/null; }
command_from_start() { sim "$@" > /dev/null; }
fault_at() {
  # The controller's restart after that step takes a second longer, so the fault is in
  # place before the tool looks for it again, however busy the machine is.
  sim late 1000 > /dev/null
  when_logged "$station/update.log" "$1" sim fault "$2" "$3"
}
unplug_at() { when_logged "$station/update.log" "$1" replug "$2"; }
# replug SECONDS|never: the controller unplugged, and back after SECONDS.
replug() {
  sim unplug
  [ "$1" = never ] && return 0
  sleep "$1"
  sim plug
}
plugged_after() {
  sim unplug > /dev/null
  { sleep "$1"; sim plug > /dev/null; } &
  watchers+=($!)
}
settings() {  # settings KEY=VALUE...: in place of the station's own values
  local setting
  for setting in "$@"; do
    sed -i "/^${setting%%=*}=/d" "$station/TervexUpdate.ini"
    printf '%s\r\n' "$setting" >> "$station/TervexUpdate.ini"
  done
}
# controller PAIRS [FAMILY OPERATION COUNT]: the case's daemon serves that controller.
# With a family the target is the family's sample image, as the image tool reads it, and
# OPERATION fails COUNT times from the tool's first look at the controller on.
controller() {
  serve_options=(--add "$1")
  [ $# -gt 1 ] || return 0
  local image facts
  image=$(ls "$bin/samples/sample-$2".*)
  cp "$image" "$station/"
  facts=$("$bin/tervex-image" inspect "$image")
  reported() { echo "$facts" | sed -n "s/^ *reported $1: *//p"; }
  settings "TargetFirmware1=${image##*/}" "TargetModel1=$(reported model)" \
    "TargetVersion1=$(reported version)" "TargetCRC1=$(reported CRC)"
  when_logged "$station/update.log" "Check Current Controller Information." sim fault "$3" "$4"
}
device_console_fails() {
  settings "DisableWaitPnP=1"
  printf '#!/bin/sh\nexit 3\n' > "$station/devcon.exe"
}
second_copy() {
  # A first copy runs (no automatic start, so it stays); the case's tool is the second.
  settings "AutoRun=0"
  start_tool "$station" "$station/first.log" 120
  watchers+=("$tool_pid")
  for _ in $(seq 200); do logged "$station/first.log" "Check Current Controller Information." && return 0; sleep 0.1; done
}

# run_case INDEX: one case from start to verdict; writes its row into $work/rows/INDEX.
run_case() {
  local index=$1 fields
  IFS='|' read -r -a fields <<< "${cases[$index]}"
  local name=${fields[0]} expected=${fields[1]} bound=${fields[2]} recipe=${fields[3]}
  local arguments=("${fields[@]:4}")
  start_case "$name"
  serve_options=()
  [ "$recipe" = controller ] && controller "${arguments[@]}"
  start_case_simulator "${serve_options[@]}"
  [ -f "$station/FW_UpdateResult.txt" ] && rm "$station/FW_UpdateResult.txt"
  # A Pass left by an earlier run must never stand beside an exit code 0.
  printf 'Model: R3503-66, FW Version: 03_T1, CRC: 0X85A0 Pass\r\nTervexAutoUpdate Result: PASS!' \
    > "$station/FW_UpdateResult.txt"
  [ "$recipe" = controller ] || "$recipe" "${arguments[@]}"

  local started=$SECONDS tool_code=0
  start_tool "$station" "$station/update.log" "$bound"
  wait "$tool_pid" || tool_code=$?
  local seconds=$((SECONDS - started))
  stop_watchers
  local status
  status=$(sim status 2> /dev/null || true)
  stop_simulator

  # The target: the preset's, unless the case's settings name another.
  local on_target=no outcome problem=
  fact() { echo "$status" | sed -n "s/^$1: //p"; }
  target() { local value; value=$(tr -d '\r' < "$station/TervexUpdate.ini" | sed -n "s/^$1=//p"); echo "${value:-$2}"; }
  upper() { echo "$1" | tr 'a-z' 'A-Z'; }
  [ "$(fact model)" = "$(target TargetModel1 R3503-66)" ] &&
    [ "$(upper "$(fact version)")" = "$(upper "$(target TargetVersion1 03_T1)")" ] &&
    [ "$(upper "$(fact crc)")" = "$(upper "$(target TargetCRC1 0x85A0)")" ] &&
    [ "$(fact verified)" = yes ] && on_target=yes
  # What the reset step and the final step leave in the controller, by family.
  local unserviced=() calibrated mode=6
  case $(fact family) in
    3100 | 3400) calibrated=panelcalibration:done mode=4 ;;
    3500 | 6200) calibrated=dac:calibrated ;;
    *) calibrated=chipcalibration:done ;;
  esac
  for wanted in parameters:valid frequencytable:valid "$calibrated" "reportmode:$mode"; do
    [ "${may_stay[$name]:-}" = "${wanted%%:*}" ] && continue
    [ "$(fact "${wanted%%:*}")" = "${wanted#*:}" ] || unserviced+=("${wanted%%:*}: $(fact "${wanted%%:*}")")
  done
  local result=$station/FW_UpdateResult.txt summary= last=
  if [ -f "$result" ]; then
    summary=$(head -n 1 "$result" | tr -d '\r')
    last=$(tail -c 30 "$result")
  fi
  case $tool_code in
    124 | 137) outcome=HANG ;;
    1) outcome=PASS ;;
    0) outcome=FAIL ;;
    *) outcome="EXIT$tool_code" ;;
  esac
  if [ "$outcome" = HANG ]; then
    problem="still running after ${bound} s"
  elif [ "$outcome" = PASS ] && [ $on_target = no ]; then
    outcome="FALSE-PASS"
    problem="exit code 1, but the controller does not run the verified target"
  elif [ "$outcome" = PASS ] && [ ${#unserviced[@]} -gt 0 ]; then
    outcome="FALSE-PASS"
    problem="exit code 1, but the controller is not serviced: $(IFS=,; echo "${unserviced[*]}")"
  elif [ "$outcome" = PASS ]; then
    [[ $summary == *" Pass" && $last == "TervexAutoUpdate Result: PASS!" ]] || problem="exit code 1 beside '$summary'"
  elif [ "$outcome" = FAIL ]; then
    if [ "$expected" = REFUSED ]; then
      [[ $summary != *" Pass" || $last != "TervexAutoUpdate Result: PASS!" ]] && problem="the earlier result was changed"
      outcome=REFUSED
    elif [[ $summary != *" Fail" || $last != "TervexAutoUpdate Result: FAIL!" ]]; then
      problem="exit code 0 beside '$summary' ... '$last'"
    fi
  else
    problem="unexpected exit code $tool_code"
  fi
  [ -z "$problem" ] && [ "$expected" != ANY ] && [ "$expected" != "$outcome" ] && problem="expected $expected"
  local expectation times line found
  while [ -z "$problem" ] && IFS= read -r expectation; do
    [ -n "$expectation" ] || continue
    times=${expectation%%|*} line=${expectation#*|}
    found=$({ tr -d '\r' < "$result"; } 2> /dev/null | grep -cxF -- "$line" || true)
    [ "$found" = "$times" ] || problem="'$line' $found times in the result file, not $times"
  done <<< "${logged_times[$name]:-}"
  [ "$expected" = ANY ] && [ "$outcome" != PASS ] && [ "$outcome" != FAIL ] && [ -z "$problem" ] && problem="expected PASS or FAIL"
  [ -z "$problem" ] && [ -n "$missed" ] && problem="'$missed' never showed: the fault was not put in place"
  printf '%s|%s|%s|%s|%s|%s\n' "$name" "$expected" "$outcome" "$tool_code" "$seconds" "$problem" > "$work/rows/$index"
  if [ -n "$problem" ]; then
    { echo "--- $name: $problem; the last debug lines:"; tr -d '\r' < "$station/update.log" | tail -n 15; } > "$work/rows/$index.why"
  fi
}

run_matrix "fault matrix" "$work" "$jobs" "${FAULT_MATRIX_CASES:-.}"
wall=$matrix_seconds

printf '%-40s %-8s %-10s %4s %5s  %s\n' case expected outcome exit secs problem
total=0 passes=0 fails=0 false_pass=0 hangs=0 wrong=0
for index in "${selected[@]}"; do
  total=$((total + 1))
  if [ ! -f "$work/rows/$index" ]; then
    wrong=$((wrong + 1))
    echo "${cases[$index]%%|*}: no verdict"
    continue
  fi
  IFS='|' read -r name expected outcome code seconds problem < "$work/rows/$index"
  printf '%-40s %-8s %-10s %4s %5s  %s\n' "$name" "$expected" "$outcome" "$code" "$seconds" "$problem"
  case $outcome in
    PASS) passes=$((passes + 1)) ;;
    FAIL | REFUSED) fails=$((fails + 1)) ;;
    FALSE-PASS) false_pass=$((false_pass + 1)) ;;
    HANG) hangs=$((hangs + 1)) ;;
  esac
  [ -n "$problem" ] && [ "$outcome" != FALSE-PASS ] && [ "$outcome" != HANG ] && wrong=$((wrong + 1))
done
cat "$work"/rows/*.why 2> /dev/null || true
echo
echo "fault matrix: $total cases in $wall s, $jobs at a time"
printf '%-6s %-6s %-6s %-11s %-6s %s\n' cases passes fails "false PASS" hangs "other problems"
printf '%-6s %-6s %-6s %-11s %-6s %s\n' "$total" "$passes" "$fails" "$false_pass" "$hangs" "$wrong"
[ "$false_pass" -eq 0 ] && [ "$hangs" -eq 0 ] && [ "$wrong" -eq 0 ]
