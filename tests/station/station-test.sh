#!/usr/bin/env bash
# tervex-station as a line engineer meets it, from a build laid out as the package installs
# it: status names each thing a run needs that a station lacks and ends with 1; init keeps
# a station's name for tervex-testlog collect and warns when it leaves a folder to root.
#   station-test.sh SOURCE BUILD WORK
set -euo pipefail
source "$1/tests/harness/harness.sh" "$2"
build=$2 work=$3
preset=R3503-66z03_T1_0x350A_QMX_14p0_64x36_Thqa.35p
rm -rf "$work"
mkdir -p "$work"
install_from_build "$build" "$work/root"
failures=0

# station ARGUMENT...: tervex-station from the installed root; its code in code, its output
# in $work/out and $work/err.
station() {
  code=0
  "$work/root/bin/tervex-station" "$@" > "$work/out" 2> "$work/err" < /dev/null || code=$?
}
failed() {
  echo "FAILED: $*"
  sed 's/^/  stdout: /' "$work/out"
  sed 's/^/  stderr: /' "$work/err"
  failures=$((failures + 1))
}
# expect CODE STREAM PATTERN WHAT: the last call ended with CODE and printed a line
# matching PATTERN (grep -E) on STREAM (out or err).
expect() {
  if [ "$code" != "$1" ] || ! grep -qE -- "$3" "$work/$2"; then failed "$4: expected $1 and '$3' on standard $2, got $code"; fi
}

# A station handed to another account as init --owner does (as root), so that what its
# owner may do is not what root may.
hand_over() { if [ "$(id -u)" = 0 ]; then chown -R nobody "$s"; fi; }
ini() { printf "$1" > "$s/TervexUpdate.ini"; }

# ---- status: each case breaks a fresh station and names what status must say ----
# NAME|BREAK (shell, the station in $s)|PATTERN on standard error
status_cases=(
  "calibration tool deleted|rm \"\$s\"/TervexHWCalibration|/TervexHWCalibration is missing"
  "update tool deleted|rm \"\$s\"/TervexAutoUpdate|/TervexAutoUpdate is missing"
  "update tool copy deleted|rm \"\$s\"/R3503-66z03_T1.autoupdate|/R3503-66z03_T1\\.autoupdate is missing"
  "calibration tool not runnable|chmod a-x \"\$s\"/TervexHWCalibration|/TervexHWCalibration cannot be run"
  "device library deleted|rm \"\$s\"/libCtlBridge.so|/libCtlBridge\\.so is missing"
  "platform library deleted|rm \"\$s\"/libtervex_platform.so|/libtervex_platform\\.so is missing"
  "image deleted|rm \"\$s\"/$preset|/$preset, the image TervexUpdate.ini names, is missing"
  "image damaged|head -c 100 /dev/zero > \"\$s\"/$preset|/$preset is not a firmware image the update tool takes"
  "settings without a section|ini 'TargetFirmware1=$preset\\r\\n'|TervexUpdate\\.ini: holds no section"
  "settings a folder|rm \"\$s\"/TervexUpdate.ini; mkdir \"\$s\"/TervexUpdate.ini|TervexUpdate\\.ini: is a folder"
  "settings deleted|rm \"\$s\"/TervexUpdate.ini|TervexUpdate\\.ini: no such file"
  "settings unreadable|hand_over; chmod 000 \"\$s\"/TervexUpdate.ini|TervexUpdate\\.ini:? cannot be read"
  "target version not the image's|ini '[FW_UPDATE_PARAM]\\r\\nTargetVersion1=03_T2\\r\\n'|target R3503-66,03_T2 disagrees with .*$preset, after which a controller reports R3503-66,03_T1"
  "target CRC not the image's|ini '[X]\\r\\nTargetCRC1=0x1234\\r\\n'|target CRC 0x1234 disagrees with .*, after which a controller reports CRC 0x85A0"
  "folder not writable by its owner|hand_over; chmod u-w \"\$s\"|: its owner [^ ]+ cannot write into it"
)
for entry in "${status_cases[@]}"; do
  IFS='|' read -r name break pattern <<< "$entry"
  s=$work/status/${name// /-}
  station init --owner "$(id -un)" "$s"
  eval "$break"
  station status "$s"
  expect 1 err "$pattern" "status, $name"
  expect 1 err "problem\\(s\\): a run from this station would fail" "status, $name"
  if [[ $name == *tool* || $name == *library* ]] &&
     grep -q "^The programs are those of the installed package\\.\$" "$work/out"; then
    failed "status, $name: says the programs are those of the installed package"
  fi
done

# A settings file the update tool cannot read shows no image or target it will not take.
s=$work/status/unread-settings
station init --owner "$(id -un)" "$s"
ini 'TargetFirmware1=other.35p\r\nTargetVersion1=04_A0\r\n'
station status "$s"
expect 1 out "^image: unknown: the update tool reads nothing from TervexUpdate\\.ini\$" "status of a settings file without a section"
expect 1 out "^target: unknown" "status of a settings file without a section"

# A whole station, named; its name stays with init --force and changes with --name.
s=$work/status/healthy
station init --owner "$(id -un)" --name "  Line 1 PC3  " "$s"
expect 0 out "station laid out in .*name Line 1 PC3\\)" "init --name"
[ "$(cat "$s/station-name")" = "Line 1 PC3" ] || failed "init --name wrote '$(cat "$s/station-name")'"
station status "$s"
expect 0 out "^name: Line 1 PC3\$" "status of a named station"
expect 0 out "^The programs are those of the installed package\\.\$" "status of a whole station"
[ ! -s "$work/err" ] || failed "status of a whole station wrote to standard error"
station init --force --owner "$(id -un)" "$s"
[ "$(cat "$s/station-name" 2> /dev/null)" = "Line 1 PC3" ] || failed "init --force lost the station's name"
station init --force --owner "$(id -un)" --name PC4 "$s"
[ "$(cat "$s/station-name")" = PC4 ] || failed "init --force --name kept the old name"
rm -f "$s/station-name"
station status "$s"
expect 0 out "^name: none \\(tervex-testlog collect names its runs after the folder, healthy\\)\$" "status of an unnamed station"

# Names collect could not take are refused, and nothing is laid out.
for name in "Line/1" $'PC\t3' $'PC3\n' "   " ""; do
  station init --name "$name" "$work/refused"
  expect 2 err "--name: a station's name" "init --name '$name'"
  [ ! -e "$work/refused" ] || { failed "init --name '$name' laid out a station"; rm -rf "$work/refused"; }
done

# As root without --owner the station is root's: said, and the station is laid out.
if [ "$(id -u)" = 0 ]; then
  station init "$work/roots"
  expect 0 err "warning: .*/roots belongs to root: an operator who is not root cannot write the result file and test logs into it \\(give --owner USER\\)" "init as root"
  station init --owner nobody "$work/nobodys"
  [ ! -s "$work/err" ] || failed "init --owner nobody as root warned"
else
  echo "not root: init's warning for root is not tried"
fi

echo "$failures failure(s)"
[ "$failures" = 0 ]
