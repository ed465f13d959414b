#!/usr/bin/env bash
# The calibration fault matrix: the real TervexHWCalibration as a window on a virtual screen
# of its own, driven as an operator drives it (click Run, confirm the boxes), against a
# simulator daemon of its own, once per case: every panel fault the simulator has, a loss
# at each state of a run and after its verdict, tests that never end, refused starts, no
# channels, an update tool copy that fails or is missing. Up to JOBS cases run side by side.
#   calibration-matrix.sh SOURCE BUILD WORK [JOBS]
# CALIBRATION_MATRIX_CASES=REGEX runs only the cases whose names match.
#
# A case passes when its run ends within its bound (otherwise it is a hang), ends as the
# case expects (PASS, FAIL, LOST for a controller lost during the run, ANY for PASS or
# FAIL), leaves exactly one record in the CSV log, and an independent reader
# (check-record.awk, which shares no code with the tool) re-derives from the logged values
# every mark and verdict the record shows and the verdict the window showed. A loss that
# waits for a state the run never showed has a problem: it never happened.
set -euo pipefail
source "$1/tests/harness/harness.sh" "$2"
source "$1/tests/harness/matrix.sh"
source_dir=$1 bin=$2/bin work=$3 jobs=${4:-4}
reader=$source_dir/tests/calibration_matrix/check-record.awk
command -v Xvfb > /dev/null && command -v xdotool > /dev/null || { echo "needs Xvfb and xdotool"; exit 77; }

# The limits of the simulated controller's parameters: channel and stray tolerance, the
# row-sum limit and the wide panel's spread limit.
readonly limits=(-v channel=10 -v stray=20 -v rowsum=64 -v spread=30)
# A controller on the target firmware: the update tool confirms it and the run goes on.
readonly on_target=model=R3503-66,version=03_T1,crc=0x85A0

# ---- the cases: NAME EXPECTED BOUND STEP[;STEP...] ----
# BOUND: seconds from the click on Run to the verdict. A healthy run takes a few seconds
# after the countdown; a test without its end takes three attempts of 10.5 s.
add_case healthy PASS 60 "controller $on_target"
add_case healthy-after-update PASS 90 "controller model=R3503-66,version=02_T9"
add_case tall PASS 60 "controller $on_target,rows=64,columns=36"
add_case square PASS 60 "controller $on_target,rows=36,columns=36"
add_case tall-spread FAIL 60 "controller $on_target,rows=64,columns=36;panel spread 5"
add_case short-pair FAIL 60 "panel short 5"
add_case pair-at-2500 FAIL 60 "panel pair 5 2500"
add_case pair-at-2501 PASS 60 "panel pair 5 2501"
add_case pair-no-neighbour PASS 60 "panel pair 64 100"
add_case no-short-records FAIL 60 "panel noshort"
add_case cell-above-band FAIL 60 "panel cell 4 8"
add_case cell-below-band FAIL 60 "panel cell 4 8 39"
add_case cell-at-top-of-band FAIL 60 "panel cell 4 8 215"
add_case cell-deviating-in-band PASS 60 "panel cell 4 8 160"
add_case cell-on-last-row PASS 60 "panel cell 36 8"
add_case open-row FAIL 60 "panel open row 3"
add_case open-column FAIL 60 "panel open column 10"
add_case noisy-row FAIL 60 "panel noisy 6"
add_case stray-out-of-band FAIL 60 "panel stray 4"
add_case stray-spread FAIL 60 "panel spread 5"
add_case missing-cells FAIL 60 "panel missing 10"
add_case refused-then-normal PASS 60 "panel refuse short 3;panel refuse mutual 3"
add_case short-refused-always FAIL 60 "panel refuse short 1000"
add_case mutual-refused-always FAIL 60 "panel refuse mutual 1000"
add_case no-channels FAIL 60 "panel nochannels"
add_case short-without-end FAIL 90 "panel nodone short 3"
add_case mutual-without-end FAIL 90 "panel nodone mutual 3"
add_case short-end-missing-once PASS 60 "panel nodone short 1"
add_case unplug-during-short LOST 60 "panel unplugmid short"
add_case unplug-during-mutual LOST 60 "panel unplugmid mutual"
add_case lost-in-countdown LOST 60 "lose_at unplug $state_countdown"
add_case lost-in-firmware-check ANY 200 "controller model=R3503-66,version=02_T9;lose_at unplug $state_check_firmware;back_after 3"
add_case lost-in-calibration LOST 60 "lose_at linklost $state_calibrate"
add_case lost-in-short-test LOST 60 "panel refuse short 1000;lose_at linklost $state_short_test"
add_case lost-in-mutual-test LOST 60 "panel refuse mutual 1000;lose_at unplug $state_mutual_test"
add_case unplug-after-pass PASS 60 "after unplug"
add_case link-lost-after-pass PASS 60 "after linklost"
add_case unplug-after-fail FAIL 60 "panel short 5;after unplug"
add_case update-tool-fails FAIL 60 "update_tool_exits 0"
add_case update-tool-missing FAIL 60 "update_tool_missing"

# ---- steps: before the daemon (controller), before the program (the rest), after the verdict (after) ----
controller() { serve_options=(--add "$1"); }
panel() { sim panel "$@" > /dev/null; }
# lose_at HOW STATE: the controller goes (unplug or link lost) as soon as the run enters
# STATE, and comes back after the case's back_after seconds, if it has them.
lose_at() { when_logged "$station/calibration.log" "$(state_line "$2")" lose "$1"; }
lose() {
  sim "$1"
  [ -z "$back" ] || { sleep "$back"; sim plug; }
}
update_tool_exits() { printf '#!/bin/sh\nexit %s\n' "$1" > "$station/R3503-66z03_T1.autoupdate"; }
update_tool_missing() { rm "$station/R3503-66z03_T1.autoupdate"; }
after() { after_loss=$1; }

records_in() { grep -c '^Controller Model, ' "$1" 2> /dev/null || true; }

# run_case INDEX: one case from start to verdict; writes its row into $work/rows/INDEX.
run_case() {
  local index=$1 fields steps step words
  IFS='|' read -r -a fields <<< "${cases[$index]}"
  local name=${fields[0]} expected=${fields[1]} bound=${fields[2]}
  IFS=';' read -r -a steps <<< "${fields[3]:-}"
  start_case "$name"
  serve_options=() after_loss= back=
  for step in "${steps[@]}"; do
    read -r -a words <<< "$step"
    case ${words[0]} in
      controller) controller "${words[@]:1}" ;;
      back_after) back=${words[1]} ;;
    esac
  done
  start_case_simulator "${serve_options[@]}"
  for step in "${steps[@]}"; do
    read -r -a words <<< "$step"
    case ${words[0]} in
      controller | back_after) ;;
      *) "${words[@]}" ;;
    esac
  done

  # Its own screen and its own lock folder for the update tool copy it starts.
  unset DISPLAY QT_QPA_PLATFORM
  start_display
  own_lock "$station/lock"
  local outcome= problem= seconds=0 state=
  if start_calibration "$station" 2> "$station/matrix.err" && click_run 2>> "$station/matrix.err"; then
    local started=$SECONDS
    if await_verdict "$station" "$bound" 2>> "$station/matrix.err"; then
      seconds=$((SECONDS - started))
      state=$calibration_state
    else
      outcome=HANG problem="no verdict within $bound s"
    fi
  else
    outcome=HANG problem="the window or its Run box did not come: $(head -c 200 "$station/matrix.err")"
  fi
  local log colour=
  log=$(calibration_log "$station" || true)  # none when the run never ended
  local before
  before=$(records_in "$log")
  if [ -n "$state" ]; then
    colour=$(panel_colour)
    if [ -n "$after_loss" ]; then
      # The verdict stays: no new state, no box, no record, the same panel.
      sim "$after_loss" > /dev/null
      sleep 3
      local later
      later=$(tr -d '\r' < "$station/calibration.log" | ended=${run_ended_format%%%s*} entered=${state_line_format%%%s*} awk '
        seen && (index($0, ENVIRON["entered"]) == 1 || index($0, ENVIRON["ended"]) == 1) { print; exit }
        index($0, ENVIRON["ended"]) == 1 { seen = 1 }')
      [ -z "$later" ] || problem="after the $after_loss: $later"
      if xdotool search --onlyvisible --name "$calibration_boxes" > /dev/null 2>&1; then
        problem="a box opened after the $after_loss"
        confirm_box 2 || true
      fi
      [ "$(records_in "$log")" = "$before" ] || problem="the $after_loss after the verdict added a record"
      [ "$(panel_colour)" = "$colour" ] || problem="the panel turned $(panel_colour) after the $after_loss"
    fi
  fi
  import -window root "$station/final.png" 2> /dev/null || true
  stop_calibration
  stop_watchers
  stop_simulator
  stop_display

  local derived=
  if [ -z "$outcome" ]; then
    case $state in
      "$state_passed") outcome=PASS ;;
      "$state_failed") outcome=FAIL ;;
      "$state_device_lost") outcome=LOST ;;
      *) outcome="STATE$state" ;;
    esac
    local shown=FAIL
    [ "$colour" = "$pass_colour" ] && shown=PASS
    [ "$colour" = "$pass_colour" ] || [ "$colour" = "$fail_colour" ] || shown="colour $colour"
    [ "$shown" = "$([ "$state" = "$state_passed" ] && echo PASS || echo FAIL)" ] || problem=${problem:-"the panel shows $shown"}
    # The record as an independent reader sees it.
    if [ -z "$log" ]; then
      derived="no record"
    else
      local summary
      summary=$(awk "${limits[@]}" -f "$reader" "$log")
      derived=$(head -n 1 <<< "$summary")
      tail -n +2 <<< "$summary" > "$station/record-problems.txt"
      local count run problems
      read -r _ count _ _ _ _ _ run _ problems <<< "$derived"
      if [ "$count" != 1 ]; then
        problem=${problem:-"$count records"}
        outcome=WRONG-RECORD
      elif [ "$problems" != 0 ]; then
        problem="$(head -n 1 "$station/record-problems.txt")"
        outcome=WRONG-RECORD
      elif [ "$run" = PASS ] && [ "$outcome" != PASS ]; then
        problem="the record passes, the window shows $outcome"
        outcome=FALSE-FAIL
      elif [ "$run" != PASS ] && [ "$outcome" = PASS ]; then
        problem="the record fails, the window shows PASS"
        outcome=FALSE-PASS
      fi
    fi
    if [ -z "$problem" ]; then
      case $expected:$outcome in
        ANY:PASS | ANY:FAIL) ;;
        *:PASS) [ "$expected" = PASS ] || { problem="expected $expected"; outcome=FALSE-PASS; } ;;
        PASS:*) problem="expected PASS"; outcome=FALSE-FAIL ;;
        *) [ "$expected" = "$outcome" ] || problem="expected $expected" ;;
      esac
    fi
    [ -z "$problem" ] && [ -n "$missed" ] && problem="'$missed' never showed: the loss did not happen"
  fi
  printf '%s|%s|%s|%s|%s|%s\n' "$name" "$expected" "$outcome" "$seconds" "$derived" "$problem" > "$work/rows/$index"
  if [ -n "$problem" ]; then
    { echo "--- $name: $problem; the last lines of its output:"; tr -d '\r' < "$station/calibration.log" | tail -n 12
      cat "$station/record-problems.txt" 2> /dev/null | head -n 5; } > "$work/rows/$index.why"
  fi
}

run_matrix "calibration fault matrix" "$work" "$jobs" "${CALIBRATION_MATRIX_CASES:-.}"
wall=$matrix_seconds

# The table, then the totals by how the cases ended; the cases' problems below it.
for index in "${selected[@]}"; do
  cat "$work/rows/$index" 2> /dev/null || echo "${cases[$index]%%|*}|?|NO-VERDICT|0||the case left no row"
done | awk -F'|' -v wall="$wall" -v jobs="$jobs" '
  BEGIN { printf "%-26s %-8s %-13s %4s  %-48s %s\n", "case", "expected", "outcome", "secs", "record as read independently", "problem" }
  {
    printf "%-26s %-8s %-13s %4s  %-48s %s\n", $1, $2, $3, $4, $5, $6
    cases++
    if ($3 == "PASS" || $3 == "FAIL" || $3 == "LOST") { ended[$3 == "PASS" ? "PASS" : "FAIL"]++; if ($6 != "") other++ }
    else if ($3 == "FALSE-PASS" || $3 == "FALSE-FAIL" || $3 == "HANG" || $3 == "WRONG-RECORD") bad[$3]++
    else other++
  }
  END {
    printf "\ncalibration fault matrix: %d cases in %d s, %d at a time\n", cases, wall, jobs
    printf "%-6s %-6s %-6s %-11s %-11s %-6s %-14s %s\n", "cases", "PASS", "FAIL", "false PASS", "false FAIL", "hangs", "wrong records", "other problems"
    printf "%-6d %-6d %-6d %-11d %-11d %-6d %-14d %d\n", cases, ended["PASS"], ended["FAIL"], bad["FALSE-PASS"], bad["FALSE-FAIL"], bad["HANG"], bad["WRONG-RECORD"], other
    exit (bad["FALSE-PASS"] + bad["FALSE-FAIL"] + bad["HANG"] + bad["WRONG-RECORD"] + other) ? 1 : 0
  }' > "$work/table.txt" || verdict=$?
cat "$work/table.txt"
cat "$work"/rows/*.why 2> /dev/null || true
exit "${verdict:-0}"
