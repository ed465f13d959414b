# Shared by the main job and the end-to-end tests (sourced, not run): lays out a station
# folder as a production line PC holds it and runs the controller simulator for it.

# lay_out_station BIN STATION: the update tool with its libraries, the device console,
# the preset image and a settings file that skips the declaration.
lay_out_station() {
  local bin=$1 station=$2
  rm -rf "$station"
  mkdir -p "$station"
  cp "$bin/TervexAutoUpdate" "$bin/libCtlBridge.so" "$bin/libtervex_platform.so" "$bin/devcon.exe" \
     "$bin/R3503-66z03_T1_0x350A_QMX_14p0_64x36_Thqa.35p" "$station/"
  printf '[FW_UPDATE_PARAM]\r\nShowDeclaration=0\r\n' > "$station/TervexUpdate.ini"
}

# start_simulator BIN STATION: the simulator daemon with one controller on an older
# firmware, listening in the station folder; sets CTLBRIDGE_SOCKET and simulator_pid.
start_simulator() {
  local bin=$1 station=$2
  export CTLBRIDGE_SOCKET=$station/ctlsim.sock
  "$bin/tervex-ctlsim" serve > "$station/ctlsim.log" 2>&1 &
  simulator_pid=$!
  for _ in $(seq 100); do
    "$bin/tervex-ctlsim" status > /dev/null 2>&1 && return 0
    sleep 0.1
  done
  echo "the controller simulator did not start:" >&2
  cat "$station/ctlsim.log" >&2
  return 1
}

stop_simulator() {
  if [ -n "${simulator_pid:-}" ]; then
    kill "$simulator_pid" 2> /dev/null || true
    wait "$simulator_pid" 2> /dev/null || true
    simulator_pid=
  fi
}

# run_update STATION: runs the update tool unattended (off screen without a display)
# and sets update_code to its exit code.
run_update() {
  local station=$1
  update_code=0
  if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    QT_QPA_PLATFORM=offscreen "$station/TervexAutoUpdate" > "$station/update.log" 2>&1 || update_code=$?
  else
    "$station/TervexAutoUpdate" > "$station/update.log" 2>&1 || update_code=$?
  fi
}
