#!/usr/bin/env bash
# Every command and both programs as a new user tries them: --help and --version answer
# on standard output with 0, an unknown option is a usage error (standard error, 2), a
# missing file and a folder in place of a file fail on standard error with nothing on
# standard output. The update tool runs in a station against the simulator daemon: had
# it started, it would have flashed the controller.
#   command-lines.sh SOURCE BUILD WORK VERSION
set -euo pipefail
source=$1 build=$2 work=$3 version=$4
bin=$build/bin
failures=0

rm -rf "$work"
mkdir -p "$work/folder.35p" "$work/folder.csv"
# shellcheck source=/dev/null
source "$source/tests/harness/harness.sh" "$build"

# tervex-station as installed: its files in lib/tervex-station beside its bin folder.
root=$work/root
install_from_build "$build" "$root"

station=$work/station
lay_out_station "$bin" "$station"
trap stop_simulator EXIT
start_simulator "$bin" "$station"
before=$("$bin/tervex-ctlsim" status)

# program NAME: the file to run for NAME.
program() {
  case $1 in
    TervexAutoUpdate) echo "$station/TervexAutoUpdate" ;;
    tervex-station) echo "$root/bin/tervex-station" ;;
    *) echo "$bin/$1" ;;
  esac
}

# check CODE STREAM PATTERN NAME ARGUMENT...: runs NAME (at most 20 s); it must end with
# CODE, print a line matching PATTERN (grep -E) on STREAM (out or err) and nothing on the
# other stream.
check() {
  local want=$1 stream=$2 pattern=$3 name=$4 code=0 quiet
  shift 4
  timeout 20 "$(program "$name")" "$@" > "$work/out" 2> "$work/err" < /dev/null || code=$?
  quiet=$([ "$stream" = out ] && echo err || echo out)
  if [ "$code" != "$want" ] || ! grep -qE -- "$pattern" "$work/$stream" || [ -s "$work/$quiet" ]; then
    echo "FAILED: $name $* ended with $code (expected $want and '$pattern' on standard $stream only)"
    sed 's/^/  stdout: /' "$work/out" | head -n 5
    sed 's/^/  stderr: /' "$work/err" | head -n 5
    failures=$((failures + 1))
  else
    echo "ok: $name $*"
  fi
}

for name in TervexAutoUpdate TervexHWCalibration tervex-ctlsim tervex-image tervex-testlog tervex-station devcon.exe; do
  check 0 out "^Usage: $name " "$name" --help
  check 0 out "^$name \(Tervex station tools\) $version\$" "$name" --version
  check 2 err "option '--no-such-option'" "$name" --no-such-option
  check 2 err "^Try '$name --help'" "$name" --no-such-option
done
check 0 out "^Usage: tervex-ctlsim " tervex-ctlsim -h
check 0 out "^Usage: tervex-image " tervex-image build --help
check 2 err "option '--output' needs a value" tervex-image build --output
check 2 err "^Try 'tervex-image build --help'" tervex-image build --no-such-option
check 2 err "option '--force' " tervex-station init --force=yes "$work/s"
check 2 err "option '--version' takes no value" tervex-testlog --version=2
check 2 err "a command is needed" tervex-image
check 2 err "a command is needed" tervex-testlog
check 2 err "a command is needed" tervex-ctlsim
check 2 err "a command is needed" tervex-station

# The programs take no file: an argument is refused before anything starts.
for name in TervexAutoUpdate TervexHWCalibration; do
  check 2 err "takes no arguments, not '$work/missing.35p'" "$name" "$work/missing.35p"
  check 2 err "takes no arguments" "$name" "$work/folder.35p"
done

# A missing file, and a folder where a file belongs.
check 1 err "missing.35p: no such file" tervex-image inspect "$work/missing.35p"
check 1 err "folder.35p: is a folder, not a file" tervex-image inspect "$work/folder.35p"
check 1 err "cannot read payload file" tervex-image build --payload "$work/missing.bin" -o "$work/new.35p"
check 1 err "folder.35p: is a folder" tervex-image build --payload "$work/folder.35p" -o "$work/new.35p"
[ ! -e "$work/new.35p" ] || { echo "FAILED: a refused build wrote $work/new.35p"; failures=$((failures + 1)); }
check 1 err "missing.csv: cannot read the file" tervex-testlog show "$work/missing.csv"
check 1 err "folder.csv: is a folder, not a log file" tervex-testlog show "$work/folder.csv"
check 1 err "missing.csv: cannot read the file" tervex-testlog heatmap "$work/missing.csv" -o "$work/map.png"
check 1 err "folder.csv: is a folder, not a log file" tervex-testlog heatmap "$work/folder.csv" --output="$work/map.png"
check 2 err "the extension names no picture format" tervex-testlog heatmap "$work/missing.csv" -o "$work/map.pdf"
check 1 err "missing.csv: no such file or folder" tervex-testlog summary "$work/missing.csv"
check 1 err "cannot read .*missing.conf" tervex-ctlsim --socket "$work/serve.sock" serve --config "$work/missing.conf"
check 1 err "folder.csv is a folder, not a description file" tervex-ctlsim --socket "$work/serve.sock" serve \
  --config="$work/folder.csv"
check 1 err "missing.ini: no such file" tervex-image target "$work/missing.ini"
check 1 err "folder.csv: is a folder, not a file" tervex-image target "$work/folder.csv"
check 0 out "^from the presets: image, target model, target version, target CRC\$" tervex-image target \
  "$station/TervexUpdate.ini"
check 1 err "--image: no file .*missing.35p" tervex-station init --image "$work/missing.35p" "$work/s"
check 1 err "--image: .*folder.35p is not a file" tervex-station init --image="$work/folder.35p" "$work/s"
check 1 err "holds no station" tervex-station status "$work/folder.csv"

# status reads a station's version without starting its programs, and tells when the
# installed package is newer.
check 0 out "station laid out in" tervex-station init --owner "$(id -un)" "$work/line"
check 0 out "^The programs are those of the installed package\.\$" tervex-station status "$work/line"
check 0 out "^programs: $version\$" tervex-station status "$work/line"
printf 'ELF (Tervex station tools) 1.0.0.1 ' > "$work/line/libtervex_platform.so"
check 0 out "^programs: 1\.0\.0\.1\$" tervex-station status "$work/line"
check 0 out "^The installed package is newer: tervex-station init --force .*/line refreshes" tervex-station status \
  "$work/line"
check 2 err "remove \"PATTERN\" or rescan" devcon.exe remove

# --opt=value as --opt value.
check 0 out "^version: 02_T9\$" tervex-ctlsim --socket="$station/ctlsim.sock" status
check 0 out "controller reports: model R3503-66, version 04_A0" tervex-image build --model=R3503-66 --version=04_A0 \
  --output="$work/new.35p"

# Nothing reached the controller, and the station holds no result file.
after=$("$bin/tervex-ctlsim" status)
if [ "$before" != "$after" ]; then
  echo "FAILED: the controller changed:"
  diff <(echo "$before") <(echo "$after") || true
  failures=$((failures + 1))
fi
[ ! -e "$station/FW_UpdateResult.txt" ] || { echo "FAILED: the update tool wrote its result file"; failures=$((failures + 1)); }

echo "$failures failure(s)"
[ "$failures" = 0 ]
