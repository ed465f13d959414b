# The controller simulator daemon of a test, listening in its station folder.

# start_simulator BIN STATION [SERVE OPTIONS...]: the simulator daemon, by default with one
# controller on an older firmware, listening in the station folder; sets CTLBRIDGE_SOCKET
# and simulator_pid.
start_simulator() {
  local bin=$1 station=$2
  export CTLBRIDGE_SOCKET=$station/ctlsim.sock
  simulator_bin=$bin
  "$bin/tervex-ctlsim" serve "${@:3}" > "$station/ctlsim.log" 2>&1 &
  simulator_pid=$!
  for _ in $(seq 100); do
    sim status > /dev/null 2>&1 && return 0
    sleep 0.1
  done
  echo "the controller simulator did not start:" >&2
  cat "$station/ctlsim.log" >&2
  return 1
}

# sim COMMAND...: steers the daemon start_simulator started (tervex-ctlsim --help).
sim() { "$simulator_bin/tervex-ctlsim" "$@"; }

stop_simulator() {
  if [ -n "${simulator_pid:-}" ]; then
    kill "$simulator_pid" 2> /dev/null || true
    wait "$simulator_pid" 2> /dev/null || true
    simulator_pid=
  fi
}
