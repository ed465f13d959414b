#!/usr/bin/env bash
# collect and report where their output cannot be written: a full disk and a read-only
# folder, each a file system of the test's own in a private mount namespace. Each must fail
# with the reason and exit code 1, print no "written" or "collected" line and leave no
# half file behind.
# usage: output-faults.sh BIN_DIR OUT_DIR
set -euo pipefail
bin=$1
out=$2
rm -rf "$out"
mkdir -p "$out"
if ! unshare -m --propagation private true 2> /dev/null; then
  echo "output-faults: no private mount namespace here (needs root and unshare)"
  exit 77
fi
"$bin/tervex-linegen" --stations 1 --runs 60 --seed 3 --rate cell=0.1 "$out/line" > /dev/null
"$bin/tervex-testlog" collect --db "$out/line.sqlite" "$out/line/station-01" > /dev/null
mkdir "$out/full" "$out/read-only"

# The file systems live as long as the namespace's shell; so do the checks.
unshare -m --propagation private bash -s "$bin" "$out" << 'CHECKS'
set -uo pipefail
bin=$1 out=$2 failures=0
# expect WHAT PATTERN COMMAND...: the command ends with 1, says PATTERN on standard error
# and prints nothing on standard output.
expect() {
  local what=$1 pattern=$2 code=0
  shift 2
  "$@" > "$out/stdout" 2> "$out/stderr" || code=$?
  if [ "$code" != 1 ] || ! grep -qF -- "$pattern" "$out/stderr" || [ -s "$out/stdout" ]; then
    echo "FAILED: $what: exit code $code, expected 1 and '$pattern'"
    sed 's/^/  stdout: /' "$out/stdout"
    sed 's/^/  stderr: /' "$out/stderr"
    failures=$((failures + 1))
  else
    echo "ok: $what"
  fi
}
mount -t tmpfs -o size=64k tmpfs "$out/full"
head -c 1M /dev/zero > "$out/full/filler" 2> /dev/null || true
expect "report to a full disk" "No space left on device" \
  "$bin/tervex-testlog" report --db "$out/line.sqlite" -o "$out/full/report.html"
expect "collect into a full disk" "database or disk is full" \
  "$bin/tervex-testlog" collect --db "$out/full/results.sqlite" "$out/line/station-01"
mount -t tmpfs -o size=8M tmpfs "$out/read-only"
cp "$out/line.sqlite" "$out/read-only/line.sqlite"
mount -o remount,ro "$out/read-only"
expect "report into a read-only folder" "Read-only file system" \
  "$bin/tervex-testlog" report --db "$out/line.sqlite" -o "$out/read-only/report.html"
expect "collect into a read-only folder" "cannot set up the results database" \
  "$bin/tervex-testlog" collect --db "$out/read-only/line.sqlite" "$out/line/station-01"
for leftover in "$out/full/report.html" "$out/full/report.html.part" "$out/read-only/report.html"; do
  [ ! -e "$leftover" ] || { echo "FAILED: $leftover was left behind"; failures=$((failures + 1)); }
done
echo "$failures failure(s)"
[ "$failures" = 0 ]
CHECKS
