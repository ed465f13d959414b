# The frame both fault matrices share (sourced after harness.sh): their table of cases, a
# station and a simulator daemon per case, watchers that act when a line shows in a
# case's output (and tell when it never showed), and the cases run side by side, each
# with a lock folder of its own.

# The cases, "NAME|EXPECTED|BOUND|..." with BOUND in seconds.
cases=()
add_case() {
  local IFS='|'
  cases+=("$*")
}

# The controller's restart: short, so that the cases stay short; the tools' waits stay as
# they are.
readonly matrix_restart_ms=200

# start_case NAME: lays out the case's station folder (station) from the build (bin); sim
# talks to the daemon the case will start in it, from the case's watchers too.
start_case() {
  station=$matrix_work/$1
  lay_out_station "$bin" "$station"
  export CTLBRIDGE_SOCKET=$station/ctlsim.sock
  simulator_bin=$bin
  watchers=() watched_logs=() watched_lines=()
}

# start_case_simulator [SERVE OPTIONS...]: the case's simulator daemon in its station folder.
start_case_simulator() {
  start_simulator "$bin" "$station" --delay "$matrix_restart_ms" "$@"
}

# when_logged LOG TEXT COMMAND...: runs COMMAND in the background once TEXT shows in LOG
# (for at most 300 s).
when_logged() {
  local log=$1 text=$2
  shift 2
  watched_logs+=("$log") watched_lines+=("$text")
  {
    for _ in $(seq 6000); do
      if logged "$log" "$text"; then "$@" > /dev/null; exit 0; fi
      sleep 0.05
    done
  } &
  watchers+=($!)
}
# grep reads the whole log: one that stopped at the first match would fail the pipe.
logged() { { tr -d '\r' < "$1"; } 2> /dev/null | grep -F -- "$2" > /dev/null; }

# stop_watchers: ends what the case left running in the background; sets missed to the
# first line a watcher waited for that never showed (a fault never put in place), or "".
stop_watchers() {
  local watcher index
  for watcher in "${watchers[@]}"; do kill "$watcher" 2> /dev/null || true; wait "$watcher" 2> /dev/null || true; done
  missed=
  for index in "${!watched_lines[@]}"; do
    logged "${watched_logs[$index]}" "${watched_lines[$index]}" && continue
    missed=${watched_lines[$index]}
    return 0
  done
}

# run_matrix TITLE WORK JOBS SELECTION: run_case INDEX for every case whose name matches
# the extended regular expression SELECTION, at most JOBS side by side (one by one where
# no private mount namespace can be made), the longest bound first so that they overlap
# the short ones. Sets selected (the cases' indexes), jobs, and matrix_seconds to the wall
# time they took; each case leaves its row in WORK/rows.
run_matrix() {
  local title=$1 selection=$4 started=$SECONDS index bound
  matrix_work=$2 jobs=$3
  rm -rf "$matrix_work"
  mkdir -p "$matrix_work/rows"
  own_lock "$matrix_work/lock-probe"
  if [ ${#own_lock_command[@]} -eq 0 ]; then
    echo "$title: no private mount namespace can be made here: the cases run one by one"
    jobs=1
  fi
  trap 'kill $(jobs -p) 2> /dev/null || true' EXIT
  selected=()
  local order=()
  for index in "${!cases[@]}"; do
    [[ ${cases[$index]%%|*} =~ $selection ]] || continue
    selected+=("$index")
    IFS='|' read -r _ _ bound _ <<< "${cases[$index]}"
    order+=("$bound $index")
  done
  if [ ${#order[@]} -gt 0 ]; then
    while read -r _ index; do
      while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || true; done
      run_case "$index" &
    done < <(printf '%s\n' "${order[@]}" | sort -rn -k1,1 -k2,2n)
  fi
  wait
  matrix_seconds=$((SECONDS - started))
}
