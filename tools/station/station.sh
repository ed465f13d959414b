# A station folder's layout (sourced, not run): tervex-station lays out a station with it
# from the installed files, the tests and the main job from a build (tests/harness).

# lay_out_station BIN STATION: both programs with their libraries, the update tool copy
# that the calibration tool starts, the device console, the preset image and a settings
# file that skips the declaration. Nothing is placed outside STATION.
lay_out_station() {
  local bin=$1 station=$2
  rm -rf "$station"
  mkdir -p "$station"
  cp "$bin/TervexAutoUpdate" "$bin/libCtlBridge.so" "$bin/libtervex_platform.so" "$bin/devcon.exe" \
     "$bin/R3503-66z03_T1_0x350A_QMX_14p0_64x36_Thqa.35p" "$station/"
  if [ -x "$bin/TervexHWCalibration" ]; then
    cp "$bin/TervexHWCalibration" "$station/"
    cp "$bin/TervexAutoUpdate" "$station/R3503-66z03_T1.autoupdate"
  fi
  printf '[FW_UPDATE_PARAM]\r\nShowDeclaration=0\r\n' > "$station/TervexUpdate.ini"
}
