#!/usr/bin/env bash
# The line results on a synthetic line (20 stations x 5,000 runs unless told otherwise),
# measured side by side in one run, the files in the page cache: reading the logs with
# tervex-testlog summary (one thread and all) against cat of the same files, and its peak
# memory against a line a fifth the size; then the first collect into SQLite, with one
# thread and all, against the faster summary, a second collect with nothing new, the
# report over all records, the collector's peak memory against the smaller line and the
# database's size against the logs'; the same for a PostgreSQL server the script starts
# and stops. Ends with the faults as generated against the causes the
# database reports. With BEFORE=FOLDER (a folder holding an earlier build's
# tervex-testlog), its summary and first collects are measured in the same run. With
# REPORT_ONLY=1 only the report is measured: its time and the page's size and what of it
# the heat maps and the lists of runs take, over a collect into SQLite.
# usage: [BEFORE=FOLDER] [REPORT_ONLY=1] bench/lineresults/line-bench.sh [BUILD_DIR [STATIONS RUNS]]
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-$top/build}" && pwd)
stations=${2:-20}
runs=${3:-5000}
bin=$build/bin
work=$build/bench-line
pgbin=/usr/lib/postgresql/15/bin
rates=(--rate firmware=0.01 --rate calibration=0.01 --rate pair=0.02 --rate cell=0.03 --rate open-row=0.01
  --rate open-column=0.01 --rate noisy-row=0.02 --rate ic-stray=0.01 --rate spread=0.02 --rate device-lost=0.01)

# A line is written once per shape and kept for later runs.
make_line() {  # FOLDER STATIONS RUNS
  local marker="$1/shape"
  if [ "$(cat "$marker" 2>/dev/null)" != "$2x$3" ]; then
    rm -rf "$1"
    "$bin/tervex-linegen" --stations "$2" --runs "$3" --seed 1 --cut-short 0.002 "${rates[@]}" "$1" >"$1.counts"
    echo "$2x$3" >"$marker"
  fi
}

# Runs a command and sets `seconds`, `cpu` (user and system seconds) and `peak_kb` (its
# peak resident memory).
measure() {
  local out
  /usr/bin/time -o "$work/time" -f "%e %M %U %S" "$@" >/dev/null 2>&1 || true
  read -r seconds peak_kb out < <(tail -1 "$work/time")
  cpu=$(awk -v t="$out" 'BEGIN { split(t, f, " "); print f[1] + f[2] }')
}

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f", (b > 0 ? a / b : 0) }'; }
rate() { awk -v b="$bytes" -v s="$1" 'BEGIN { printf "%.1f", (s > 0 ? b / s / 1e6 : 0) }'; }

# The best (shortest) of three runs, for figures a machine shared with other work bends.
best_of_3() {
  local best= best_cpu= best_kb=0
  for _ in 1 2 3; do
    measure "$@"
    if [ -z "$best" ] || awk -v a="$seconds" -v b="$best" 'BEGIN { exit !(a < b) }'; then best=$seconds; fi
    if [ -z "$best_cpu" ] || awk -v a="$cpu" -v b="$best_cpu" 'BEGIN { exit !(a < b) }'; then best_cpu=$cpu; fi
    [ "$peak_kb" -gt "$best_kb" ] && best_kb=$peak_kb
  done
  seconds=$best
  cpu=$best_cpu
  peak_kb=$best_kb
}

mkdir -p "$work"
echo "line: $stations stations x $runs runs"
make_line "$work/line" "$stations" "$runs"
small_runs=$((runs / 5))
make_line "$work/small" "$stations" "$small_runs"
folders=("$work"/line/station-*)
small=("$work"/small/station-*)
bytes=$(du -sb "$work/line" | cut -f1)

# The report over `target`, best of 3, and the page's size with its largest parts.
report_page() {  # NAME TARGET
  local page="$work/$1-report.html"
  best_of_3 "$bin/tervex-testlog" report --db "$2" -o "$page"
  local size maps lists
  size=$(stat -c %s "$page")
  maps=$(grep -o '<h2>Mutual grid</h2>.*<h2>IC stray' "$page" | wc -c)
  lists=$(grep -o '<h2>The runs behind the counts</h2>.*' "$page" | wc -c)
  printf "%-10s report:           %8.2f s  (target <= 1 s), best of 3\n" "$1" "$seconds"
  printf "%-10s page:             %8.2f MB (target a few MB); heat maps %.2f MB, lists of runs %.2f MB\n" "$1" \
    "$(awk -v b="$size" 'BEGIN { print b / 1e6 }')" "$(awk -v b="$maps" 'BEGIN { print b / 1e6 }')" \
    "$(awk -v b="$lists" 'BEGIN { print b / 1e6 }')"
}

if [ -n "${REPORT_ONLY:-}" ]; then
  rm -f "$work"/report-only.sqlite*
  measure "$bin/tervex-testlog" collect --db "$work/report-only.sqlite" "${folders[@]}"
  printf "%-10s collect:          %8.2f s for %d runs\n" SQLite "$seconds" $((stations * runs))
  report_page SQLite "$work/report-only.sqlite"
  exit 0
fi

# Everything is measured with the files in the page cache.
find "$work/line" "$work/small" -name '*.csv' -exec cat {} + >/dev/null
find "$work/line" -name '*.csv' -print0 | sort -z >"$work/files"
cores=$(nproc)
echo "bytes: $bytes in $(tr -cd '\0' <"$work/files" | wc -c) files; $cores cores; load average at the start: $(cut -d' ' -f1-3 /proc/loadavg)"
echo
# The ratio is of throughputs, elapsed time; the processor time (user and system, all
# threads) tells how much of it other work on the machine took.
echo "summary against cat of the same files (best of 3 each; throughput as a share of cat's):"
best_of_3 bash -c 'xargs -0 cat <"$1" >/dev/null' - "$work/files"
cat_s=$seconds
cat_cpu=$cpu
printf "  %-34s %7.2f s  %7.1f MB/s  cpu %5.2f s\n" "cat" "$cat_s" "$(rate "$cat_s")" "$cat_cpu"
summary_row() {  # NAME TARGET COMMAND...: sets `seconds`
  local name=$1 target=$2
  shift 2
  best_of_3 "$@"
  printf "  %-34s %7.2f s  %7.1f MB/s  cpu %5.2f s  %s x cat (cpu %s x)%s\n" "$name" "$seconds" \
    "$(rate "$seconds")" "$cpu" "$(ratio "$cat_s" "$seconds")" "$(ratio "$cat_cpu" "$cpu")" \
    "${target:+ (target >= $target)}"
}
summary_row "summary, 1 thread" 0.3 "$bin/tervex-testlog" summary --jobs 1 "${folders[@]}"
one_s=$seconds
summary_row "summary, $cores threads" 0.5 "$bin/tervex-testlog" summary --jobs "$cores" "${folders[@]}"
all_s=$seconds
read_s=$(awk -v a="$one_s" -v b="$all_s" 'BEGIN { print (b < a ? b : a) }')
if [ -n "${BEFORE:-}" ]; then
  summary_row "summary before ($BEFORE)" "" "$BEFORE/tervex-testlog" summary "${folders[@]}"
  before_s=$seconds
  printf "  after against before: 1 thread %s x, %d threads %s x faster\n" "$(ratio "$before_s" "$one_s")" "$cores" \
    "$(ratio "$before_s" "$all_s")"
fi
measure "$bin/tervex-testlog" summary "${folders[@]}"
full_kb=$peak_kb
measure "$bin/tervex-testlog" summary "${small[@]}"
printf "  summary peak memory: %d KB for %d runs, %d KB for %d runs: %s x (target <= 1.1)\n" "$full_kb" \
  $((stations * runs)) "$peak_kb" $((stations * small_runs)) "$(ratio "$full_kb" "$peak_kb")"
echo
printf "plain read (the faster summary): %8.2f s  %7.1f MB/s\n" "$read_s" "$(rate "$read_s")"

# A fresh, empty database for a collect: a SQLite file, or a database on the script's server.
fresh() {  # KIND NAME: prints the --db target
  if [ "$1" = SQLite ]; then
    rm -f "$work/$2.sqlite" "$work/$2.sqlite-wal" "$work/$2.sqlite-shm"
    echo "$work/$2.sqlite"
  else
    "$pgbin/dropdb" -h "$pg" -U tervex --if-exists "$2" 2>/dev/null
    "$pgbin/createdb" -h "$pg" -U tervex "$2"
    echo "postgresql://tervex@/$2?host=$pg"
  fi
}

# The first collect with one thread and with all against the faster summary, a second
# collect with nothing new, the report, the collector's peak memory against the smaller
# line, and for SQLite the database's size against the logs'.
collect_figures() {  # KIND TARGET_RATIO
  local kind=$1 goal=$2 target first=0 first_kb=0 jobs
  for jobs in 1 "$cores"; do
    target=$(fresh "$kind" "line_j$jobs")
    measure "$bin/tervex-testlog" collect --jobs "$jobs" --db "$target" "${folders[@]}"
    printf "%-10s first collect, %d thread(s): %7.2f s  %7.1f MB/s  cpu %5.2f s  %s x the faster summary (target <= %s)\n" \
      "$kind" "$jobs" "$seconds" "$(rate "$seconds")" "$cpu" "$(ratio "$seconds" "$read_s")" "$goal"
    [ "$peak_kb" -gt "$first_kb" ] && first_kb=$peak_kb
    first=$seconds
  done
  measure "$bin/tervex-testlog" collect --db "$target" "${folders[@]}"
  printf "%-10s second collect:   %8.2f s  %s of the first (target <= 0.02)\n" "$kind" "$seconds" "$(ratio "$seconds" "$first")"
  report_page "$kind" "$target"
  measure "$bin/tervex-testlog" collect --db "$(fresh "$kind" small)" "${small[@]}"
  printf "%-10s collector peak:   %8d KB for %d runs, %d KB for %d runs: %s x (target <= 1.1)\n" "$kind" "$first_kb" \
    $((stations * runs)) "$peak_kb" $((stations * small_runs)) "$(ratio "$first_kb" "$peak_kb")"
  if [ "$kind" = SQLite ]; then
    local size
    size=$(stat -c %s "$work/line_j$cores.sqlite")
    printf "%-10s database size:    %8d bytes, %s x the logs (target <= 0.3)\n" "$kind" "$size" "$(ratio "$size" "$bytes")"
  fi
}

collect_figures SQLite 2
if [ -n "${BEFORE:-}" ]; then
  target=$(fresh SQLite before)
  measure "$BEFORE/tervex-testlog" collect --db "$target" "${folders[@]}"
  printf "%-10s first collect before: %5.2f s  %7.1f MB/s  %s x the faster summary; database %s x the logs\n" SQLite \
    "$seconds" "$(rate "$seconds")" "$(ratio "$seconds" "$read_s")" "$(ratio "$(stat -c %s "$target")" "$bytes")"
fi

# A PostgreSQL server of the script's own, run by an unprivileged user, stopped at the end.
pg=$(mktemp -d /tmp/tervex-bench-pg-XXXXXX)
as=()
if [ "$(id -u)" -eq 0 ]; then
  chown nobody "$pg"
  as=(runuser -u nobody --)
fi
stop_pg() {
  "${as[@]}" "$pgbin/pg_ctl" -D "$pg/data" -m fast -w stop >/dev/null 2>&1 || true
  rm -rf "$pg"
}
trap stop_pg EXIT
"${as[@]}" "$pgbin/initdb" -D "$pg/data" -A trust -U tervex -E UTF8 >/dev/null
"${as[@]}" "$pgbin/pg_ctl" -D "$pg/data" -l "$pg/server.log" -w -o "-k $pg -c listen_addresses=''" start >/dev/null
collect_figures PostgreSQL 3
if [ -n "${BEFORE:-}" ]; then
  measure "$BEFORE/tervex-testlog" collect --db "$(fresh PostgreSQL before)" "${folders[@]}"
  printf "%-10s first collect before: %5.2f s  %7.1f MB/s  %s x the faster summary\n" PostgreSQL "$seconds" \
    "$(rate "$seconds")" "$(ratio "$seconds" "$read_s")"
fi

# Generated faults against reported main causes.
echo
echo "generated fault -> reported cause: generated runs (rate) / reported runs (rate)"
sqlite3 -separator '|' "$work/line_j1.sqlite" \
  "SELECT COALESCE(main_cause, 'passed'), COUNT(*) FROM runs GROUP BY main_cause" >"$work/reported"
awk '
  FNR == NR { split($0, f, "|"); reported[f[1]] = f[2]; total += f[2]; next }
  /^fault / {
    cause["none"] = "passed"; cause["firmware"] = cause["calibration"] = "firmware check, calibration or device lost"
    cause["pair"] = "Test1 pair"; cause["cell"] = "Test2 cell"; cause["open-row"] = cause["open-column"] = "open row or column"
    cause["noisy-row"] = "deviation sum"; cause["ic-stray"] = cause["spread"] = "spread"; cause["device-lost"] = "device lost"
    generated[cause[$2]] += $3; names[cause[$2]] = names[cause[$2]] (names[cause[$2]] ? " + " : "") $2
  }
  END {
    for (c in generated)
      printf "  %-26s -> %-42s %7d (%6.3f %%) / %7d (%6.3f %%)\n", names[c], c, generated[c], 100 * generated[c] / total,
        reported[c], 100 * reported[c] / total
  }' "$work/reported" "$work/line.counts" | sort
