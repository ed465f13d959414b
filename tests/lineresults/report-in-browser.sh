#!/usr/bin/env bash
# The line report as a line engineer opens it: a synthetic line collected and reported,
# the page loaded by headless Chromium, which must show it without a console error, and a
# screenshot of it kept in the output folder.
# usage: report-in-browser.sh BIN_DIR OUT_DIR
set -euo pipefail
bin=$1
out=$2
rm -rf "$out"
mkdir -p "$out"
profile=$(mktemp -d)
trap 'rm -rf "$profile"' EXIT

"$bin/tervex-linegen" --stations 3 --runs 80 --days 4 --seed 4 --cut-short 0.02 --drift 2=0.6 --weak-pair 10=2600 \
  --rate pair=0.04 --rate cell=0.05 --rate open-row=0.03 --rate open-column=0.03 --rate noisy-row=0.04 \
  --rate ic-stray=0.03 --rate spread=0.03 --rate device-lost=0.02 --rate firmware=0.02 --rate calibration=0.01 \
  "$out/line" >/dev/null
"$bin/tervex-testlog" collect --db "$out/line results.sqlite" "$out/line/station-01" "$out/line/station-02" \
  "$out/line/station-03" 2>/dev/null
"$bin/tervex-testlog" report --db "$out/line results.sqlite" -o "$out/line report.html"

page="file://$out/line report.html"
page=${page// /%20}
chromium_flags=(--headless --no-sandbox --disable-gpu --disable-quic --no-first-run --disable-background-networking
  --disable-component-update --disable-sync --user-data-dir="$profile" --enable-logging=stderr --v=0)
# Each run of the browser ends within its limit; `timeout` stops the one it started.
timeout 120 chromium "${chromium_flags[@]}" --dump-dom "$page" >"$out/dom.html" 2>"$out/browser.log"
timeout 120 chromium "${chromium_flags[@]}" --window-size=1400,9000 --screenshot="$out/line-report.png" "$page" \
  >/dev/null 2>>"$out/browser.log"
# The list of runs behind the first count that links to one. Headless Chromium shoots the
# top of a page whatever its fragment, so a copy shows that list alone at its top, with the
# page's own style.
anchor=$(grep -o 'href="#runs-[0-9]*"' "$out/line report.html" | head -1 | sed 's/href="#\(.*\)"/\1/')
sed "s|</style>|body>*:not(#$anchor){display:none}</style>|" "$out/line report.html" >"$out/runs-list.html"
list="file://$out/runs-list.html"
timeout 120 chromium "${chromium_flags[@]}" --window-size=1400,700 --screenshot="$out/runs-list.png" "${list// /%20}" \
  >/dev/null 2>>"$out/browser.log"

status=0
# Script errors, refused or failed loads: the page must need nothing it does not hold.
if grep -E 'CONSOLE|Uncaught|Refused to|Failed to load|ERR_' "$out/browser.log"; then
  echo "report-in-browser: the browser reported errors on the page (above)"
  status=1
fi
grep -q '<h1>Line results</h1>' "$out/dom.html" || { echo "report-in-browser: the page's heading is missing"; status=1; }
svgs=$(grep -o '<svg' "$out/dom.html" | wc -l)
# Four p-charts, two yield charts, the Pareto chart, the worst pair's values, the Test1
# pairs' failures, three heat maps, the line's IC stray and each station's.
[ "$svgs" -ge 16 ] || { echo "report-in-browser: $svgs charts in the page, 16 expected"; status=1; }
# Every in-page link leads to a place the page holds.
for target in $(grep -o 'href="#[^"]*"' "$out/dom.html" | sort -u | sed 's/href="#\(.*\)"/\1/'); do
  grep -q "id=\"$target\"" "$out/dom.html" || { echo "report-in-browser: link to #$target leads nowhere"; status=1; }
done
[ -n "$anchor" ] || { echo "report-in-browser: no count links to its runs"; status=1; }
[ -s "$out/line-report.png" ] && [ -s "$out/runs-list.png" ] || { echo "report-in-browser: no screenshot"; status=1; }
[ $status -eq 0 ] && echo "report-in-browser: the page loads without errors; screenshot $out/line-report.png"
exit $status
