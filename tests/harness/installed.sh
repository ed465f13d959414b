# tervex-station as the package installs it, made from a build: ROOT/bin/tervex-station
# and its files in ROOT/lib/tervex-station, linked to the build's.

# install_from_build BUILD ROOT
install_from_build() {
  local build=$1 root=$2 name
  rm -rf "$root"
  mkdir -p "$root/bin" "$root/lib/tervex-station"
  cp "$build/install-staged/tervex-station" "$root/bin/"
  for name in TervexAutoUpdate TervexHWCalibration libCtlBridge.so libtervex_platform.so devcon.exe tervex-image \
              R3503-66z03_T1_0x350A_QMX_14p0_64x36_Thqa.35p; do
    ln -s "$build/bin/$name" "$root/lib/tervex-station/$name"
  done
  ln -s "$harness_folder/../../tools/station/station.sh" "$root/lib/tervex-station/station.sh"
}
