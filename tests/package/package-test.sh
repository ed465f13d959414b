#!/usr/bin/env bash
# The Debian package made from this build, in three steps that share WORK:
#   deb      makes the package with cpack from the built tree (no second build)
#   content  lists and checks it: every file, its dependencies, no build paths, $ORIGIN
#            run paths, lintian without errors
#   station  installs it into a temporary root, lays out stations with tervex-station and
#            passes a whole calibration run from one against the simulator
#   package-test.sh SOURCE BUILD WORK deb|content|station
set -euo pipefail
source=$1 build=$2 work=$3 step=$4
preset=R3503-66z03_T1_0x350A_QMX_14p0_64x36_Thqa.35p
files=usr/lib/tervex-station

needs() {
  local tool
  for tool in "$@"; do
    command -v "$tool" > /dev/null || { echo "SKIPPED: needs $tool (scripts/bootstrap installs it)"; exit 77; }
  done
}
fail() {
  echo "FAILED: $*" >&2
  exit 1
}
the_package() {
  local deb
  deb=$(ls "$work"/cpack/tervex-station_*.deb 2> /dev/null | head -n 1)
  [ -n "$deb" ] || fail "no package in $work/cpack (the step 'deb' makes it)"
  echo "$deb"
}
# install_into ROOT: the package's files unpacked as dpkg would install them.
install_into() {
  rm -rf "$1"
  dpkg-deb -x "$(the_package)" "$1"
}

make_package() {
  local cpack=${CPACK:-cpack}
  needs dpkg-deb dpkg-shlibdeps "$cpack"
  rm -rf "$work"
  mkdir -p "$work"
  "$cpack" --config "$build/CPackConfig.cmake" -B "$work/cpack" > "$work/cpack.log" 2>&1 ||
    { cat "$work/cpack.log" >&2; fail "cpack did not make the package"; }
  ls -l "$(the_package)"
}

# Every program, library, image, menu entry and icon, where a station is laid out from.
expected_files() {
  local name
  for name in TervexAutoUpdate TervexHWCalibration libCtlBridge.so libtervex_platform.so devcon.exe \
              tervex-ctlsim tervex-image station.sh "$preset"; do
    echo "$files/$name"
  done
  for name in "$build"/bin/samples/*; do echo "$files/samples/${name##*/}"; done
  for name in tervex-station tervex-ctlsim tervex-image; do echo "usr/bin/$name"; done
  if [ -x "$build/bin/tervex-testlog" ]; then
    echo "$files/tervex-testlog"
    echo usr/bin/tervex-testlog
  fi
  for name in tervex-autoupdate tervex-hwcalibration; do
    echo "usr/share/applications/$name.desktop"
    echo "usr/share/icons/hicolor/scalable/apps/$name.svg"
  done
  for name in TervexAutoUpdate TervexHWCalibration tervex-station tervex-ctlsim tervex-image; do
    echo "usr/share/man/man1/$name.1.gz"
  done
  [ ! -x "$build/bin/tervex-testlog" ] || echo usr/share/man/man1/tervex-testlog.1.gz
  echo usr/share/doc/tervex-station/copyright
  echo usr/share/doc/tervex-station/changelog.gz
}

check_content() {
  needs dpkg-deb lintian strings readelf
  local deb root=$work/content-root path depends
  deb=$(the_package)
  dpkg-deb -c "$deb" | tee "$work/content.txt"
  install_into "$root"
  while read -r path; do
    [ -e "$root/$path" ] || fail "the package lacks $path"
  done < <(expected_files)

  depends=$(dpkg-deb -f "$deb" Depends)
  echo "Depends: $depends"
  for path in libqt6widgets6 libqt6gui6 libc6 fonts-liberation fonts-arphic-uming; do
    [[ $depends =~ (^|, )$path( |,|$) ]] || fail "the package does not depend on $path"
  done

  # Nothing may point back into this build or source tree; libraries are found beside the
  # program ($ORIGIN) and resolve inside the installed folder. (grep reads all it is given:
  # one that stopped at the first match would end the writer early, a failed pipe.)
  while read -r path; do
    if strings -a "$path" | grep -F -e "$build" -e "$source" > /dev/null; then fail "${path#"$root"} names a build path"; fi
    readelf -h "$path" > /dev/null 2>&1 || continue
    readelf -d "$path" | grep -E 'R(UN)?PATH' | grep -vF '[$ORIGIN]' > /dev/null && fail "${path#"$root"} has a run path other than \$ORIGIN"
    if ldd "$path" | grep -E 'not found|lib(CtlBridge|tervex_platform)\.so' | grep -vF "=> $root/$files/"; then
      fail "${path#"$root"} does not find its libraries in the installed folder"
    fi
  done < <(find "$root" -type f)

  lintian --fail-on error "$deb" > "$work/lintian.txt" 2>&1 || { cat "$work/lintian.txt" >&2; fail "lintian shows errors"; }
  echo "lintian:"
  cat "$work/lintian.txt"
  # Every command has its manual page, and the package hides no lintian finding about one.
  if grep -E 'manual-page|manpage' "$work/lintian.txt" "$root/usr/share/lintian/overrides/tervex-station"; then
    fail "lintian finds fault with the manual pages"
  fi
  # The update tool's page tells its exit codes, from its --help.
  zcat "$root/usr/share/man/man1/TervexAutoUpdate.1.gz" | grep "the controller runs the target firmware" > /dev/null ||
    fail "the update tool's manual page does not tell its exit codes"
}

# run_init EXPECTED-CODE ARGUMENT...: tervex-station from the installed root, with its exit code.
run_init() {
  local want=$1 code=0
  shift
  "$root/usr/bin/tervex-station" "$@" > "$work/init.out" 2>&1 || code=$?
  [ "$code" = "$want" ] || { cat "$work/init.out" >&2; fail "tervex-station $* ended with $code, expected $want"; }
}
expect_settings() {
  printf "$2" | cmp -s - "$1/TervexUpdate.ini" || { cat -A "$1/TervexUpdate.ini" >&2; fail "$1/TervexUpdate.ini is not as expected"; }
}
# Only the named folders in the stations' parent: no temporary folder left behind.
expect_only() {
  local left
  left=$(ls -A "$work/stations" | tr '\n' ' ')
  [ "$left" = "$* " ] || fail "the stations' folder holds '$left', expected '$* '"
}

check_init() {
  local station=$work/stations/line1 other=$work/stations/other name
  run_init 0 --help
  grep -q "init \[OPTIONS\] \[DIR\]" "$work/init.out" || fail "--help does not show the usage"
  run_init 2
  run_init 2 init --no-such-option "$station"
  run_init 2 init --target R3503-66,03_T1 "$station"
  run_init 2 init --no-such-option "$station"
  grep -q "^Try 'tervex-station --help'" "$work/init.out" || fail "a usage error does not point to --help"

  run_init 0 init "$station"
  for name in TervexAutoUpdate TervexHWCalibration R3503-66z03_T1.autoupdate libCtlBridge.so \
              libtervex_platform.so devcon.exe "$preset"; do
    [ -f "$station/$name" ] && [ ! -L "$station/$name" ] || fail "the station lacks $name as a file of its own"
  done
  cmp -s "$station/TervexAutoUpdate" "$station/R3503-66z03_T1.autoupdate" || fail "the update tool copy differs"
  expect_settings "$station" "[FW_UPDATE_PARAM]\r\nShowDeclaration=0\r\nTargetFirmware1=$preset\r\n"

  # A station is not replaced without --force; with it, its test logs stay.
  echo "earlier run" > "$station/TervexHWCalibration-20240101-080000.csv"
  echo "changed" > "$station/TervexUpdate.ini"
  run_init 3 init "$station"
  grep -qx changed "$station/TervexUpdate.ini" || fail "a refused init changed the station"
  # A failure halfway (the group does not exist) leaves the station as it was.
  run_init 1 init --force --owner "$(id -un):no-such-group-here" "$station"
  grep -qx changed "$station/TervexUpdate.ini" || fail "a failed init changed the station"
  expect_only line1
  run_init 0 init --force "$station"
  expect_settings "$station" "[FW_UPDATE_PARAM]\r\nShowDeclaration=0\r\nTargetFirmware1=$preset\r\n"
  grep -qx "earlier run" "$station/TervexHWCalibration-20240101-080000.csv" || fail "--force lost a test log"

  # A folder of other files is never replaced; an empty one is laid out.
  mkdir -p "$other"
  echo "not a station" > "$other/notes.txt"
  run_init 3 init --force "$other"
  rm "$other/notes.txt"
  local sample=$root/$files/samples/sample-3500.35p crc
  crc=$("$root/usr/bin/tervex-image" inspect "$sample" | sed -n 's/^checksum: //p')
  run_init 0 init --image "$sample" --target P3500-01,01_A0 --declaration "$other"
  [ -f "$other/sample-3500.35p" ] || fail "the chosen image is not in the station"
  expect_settings "$other" "[FW_UPDATE_PARAM]\r\nShowDeclaration=1\r\nTargetFirmware1=sample-3500.35p\r\nModel1=P3500-01\r\nTargetModel1=P3500-01\r\nTargetVersion1=01_A0\r\nTargetCRC1=$crc\r\n"
  # A target the image does not give is refused; --force keeps the station's image and
  # target; status shows them.
  run_init 2 init --force --image "$sample" --target P3500-01,03_T1 "$other"
  grep -qF "disagrees with $sample, after which a controller reports P3500-01,01_A0" "$work/init.out" ||
    fail "the disagreeing target is not explained"
  run_init 0 init --force "$other"
  expect_settings "$other" "[FW_UPDATE_PARAM]\r\nShowDeclaration=0\r\nTargetFirmware1=sample-3500.35p\r\nModel1=P3500-01\r\nTargetModel1=P3500-01\r\nTargetVersion1=01_A0\r\nTargetCRC1=$crc\r\n"
  run_init 0 status "$other"
  for name in "image: sample-3500.35p" "target: P3500-01,01_A0 CRC $crc" "programs: $(version_of tervex-image)" \
              "The programs are those of the installed package."; do
    grep -qxF "$name" "$work/init.out" || { cat "$work/init.out" >&2; fail "status does not show '$name'"; }
  done
  # A station whose target was set against its image is not refreshed into one that
  # fails every unit.
  sed -i 's/^TargetVersion1=01_A0/TargetVersion1=01_A1/' "$other/TervexUpdate.ini"
  run_init 2 init --force "$other"
  grep -qF "the station's target P3500-01,01_A1 disagrees with $other/sample-3500.35p" "$work/init.out" ||
    { cat "$work/init.out" >&2; fail "a station's disagreeing target is not explained"; }
  sed -i 's/^TargetVersion1=01_A1/TargetVersion1=01_A0/' "$other/TervexUpdate.ini"
  run_init 1 init --force --image "$source/README.md" --target P3500-01,01_A0 "$other"
  if [ "$(id -u)" = 0 ]; then
    run_init 0 init --force --owner nobody "$other"
    [ "$(stat -c %U "$other/TervexUpdate.ini")" = nobody ] || fail "--owner did not hand the station over"
  fi
  expect_only line1 other

  # The menu entries start programs that a station holds.
  for name in tervex-autoupdate tervex-hwcalibration; do
    local program
    program=$(sed -n 's/^Exec=//p' "$root/usr/share/applications/$name.desktop")
    [ -x "$station/${program##*/}" ] || fail "$name.desktop starts ${program##*/}, which a station lacks"
  done
}

# version_of COMMAND: the version the installed COMMAND names.
version_of() { "$root/usr/bin/$1" --version | sed 's/.* //'; }

# A station whose target comes from its image alone: a 02_T9 controller updated to an image
# built for 04_A0 ends in PASS.
check_target_from_image() {
  local station=$work/stations/new-image image=$work/R3503-66-04_A0.35p
  "$root/usr/bin/tervex-image" build --model R3503-66 --version 04_A0 --output "$image" > /dev/null
  run_init 0 init --image "$image" "$station"
  unset DISPLAY
  trap stop_simulator EXIT
  start_simulator "$root/$files" "$station"
  "$root/usr/bin/tervex-ctlsim" status | grep -qx "version: 02_T9" || fail "the controller does not start on 02_T9"
  update_code=0
  # The paths go in as arguments: spliced into the command, a quote in them would end it.
  timeout 120 bash -c 'source "$1/tests/harness/harness.sh" "$3"; run_update "$2"; exit $update_code' sh "$source" \
    "$station" "$build" ||
    update_code=$?
  stop_simulator
  trap - EXIT
  head -n 1 "$station/FW_UpdateResult.txt" | grep -qF "Model: R3503-66, FW Version: 04_A0, CRC: " ||
    fail "the result file names another target: $(head -n 1 "$station/FW_UpdateResult.txt")"
  [ "$update_code" = 1 ] && head -n 1 "$station/FW_UpdateResult.txt" | grep -q " Pass"$'\r'"\$" ||
    { cat "$station/update.log" >&2; fail "the update to the image's own target ended with $update_code, not PASS"; }
}

# The operator's whole run to PASS from the laid-out station; the update tool copy runs
# from it as the calibration tool's child.
check_whole_run() {
  local station=$work/stations/line1 log
  unset DISPLAY
  export QT_QPA_PLATFORM=xcb
  trap 'stop_calibration; stop_simulator; stop_display' EXIT
  own_lock "$work/lock"
  start_simulator "$root/$files" "$station"
  start_display
  run_calibration "$station" 120 || fail "the calibration run did not end"
  [ "$calibration_state" = "$state_passed" ] || fail "the run ended in state '$calibration_state', not PASS"
  grep -qF "$update_tool_passed" "$station/calibration.log" || fail "the update tool copy did not pass"
  "$root/usr/bin/tervex-ctlsim" status | grep -qx "version: 03_T1" || fail "the controller does not run 03_T1"
  log=$(calibration_log "$station")
  for line in "Test1 Log,Pass" "Test2 Log,Pass"; do
    # grep reads to the end (no -q): under pipefail an early exit would fail tr with SIGPIPE.
    tr -d '\r' < "$log" | grep -F "$line" > /dev/null || fail "the test log lacks '$line'"
  done
}

case $step in
  deb) make_package ;;
  content) check_content ;;
  station)
    needs dpkg-deb Xvfb xdotool
    source "$source/tests/harness/harness.sh" "$build"
    root=$work/station-root
    install_into "$root"
    rm -rf "$work/stations"
    check_init
    check_target_from_image
    check_whole_run
    ;;
  *) fail "unknown step $step" ;;
esac
echo "package $step: ok"
