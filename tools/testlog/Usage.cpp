#include "platform/system/CommandLine.h"
#include "tools/testlog/Commands.h"

namespace testlog {

const char* const kUsage = R"(Usage: tervex-testlog show FILE
  or:  tervex-testlog heatmap|picture FILE [--record N] [--tolerance T] [--centre panel|row]
                       -o PICTURE
  or:  tervex-testlog summary [--jobs N] FILE|DIR...
  or:  tervex-testlog collect [--db FILE|URL] [--station NAME] FOLDER...
  or:  tervex-testlog report [--db FILE|URL] [--from DAY] [--to DAY] [--station NAME]
                             [--model NAME] -o REPORT.html
  or:  tervex-testlog --help | --version

Reads the CSV test logs TervexHWCalibration appends a record to at the end of every
run (TervexHWCalibration-YYYYMMDD-hhmmss.csv; lines may end with CR LF or LF).

show     Lists every record of FILE: model, version, the run's PASS or FAIL, Test1 with
         its failing pairs, Test2 with its out-of-range cells (*), the cells deviating
         from their row average, the rows over the deviation-sum limit, the flagged IC
         stray values and a failing IC stray spread.

heatmap  (or picture) Draws record N of FILE (counted from 1; by default the last
         record with a Test2 matrix or a judged Test1 pair) as a picture: the Test2
         matrix as a heat map, or, for a record without one, the Test1 pairs in the order
         logged against their limit, the pairs logged FAIL in red with their value. A
         channel value's colour is its distance from the median of the values not
         starred: pale within twice the channel tolerance, strong beyond it, the deepest
         at three times.
         -o, --output PICTURE   picture to write (required); its extension names
                                its format (.png, .jpg, .bmp, ...); another
                                extension is refused
         --record N             record to draw
         --tolerance T          channel tolerance, 1 to 255 (default 10, as delivered)
         --centre panel|row     the panel's median (default) or each row's

summary  Counts runs, Test1 and Test2 results, PASS, FAIL and the yield over every FILE
         and every TervexHWCalibration-*.csv in each DIR, overall and by file; lists
         each failing record by file and number with its causes (a line of the matrix
         out of range throughout counts as one cause, an open line); and ranks the
         Test1 pairs, the Test2 values and open lines and the rows that fail most (top
         10 each). A record the tool wrote again when the controller was lost after its
         run is counted once.
         -j, --jobs N           files read at once, 1 to 1024 (default: the
                                machine's processor cores); the output is the same

collect  Reads the test logs of each station FOLDER into the results database: a SQLite
         file (default tervex-results.sqlite in the current folder) or a PostgreSQL
         server named by postgresql://[user[:password]@][host][:port]/database
         [?host=/socket/folder]. A station is named by its folder, or by --station.
         Calling it again reads only what was appended since; a record already in the
         database (the same file name and text, e.g. a copied log) is not added again;
         a record cut short is held back until it is complete. A broken file is
         reported with its file and line and the others are read on. Exit code 1 for a
         broken file or a database that cannot be opened, is locked or fails; nothing
         of an unfinished batch is kept and the next call takes up from there.

report   Writes one self-contained HTML page: the yield by day, station and model, the
         failure causes as a Pareto chart, heat maps of the mutual grid per layout
         (failure rate, mean and spread of each cell) and the IC stray over time, for
         the runs of the days --from to --to (YYYY-MM-DD), a station and a model.
         -o, --output REPORT.html   page to write (required)

Exit code 0 when every file reads; 1 when a file cannot be read or is not a test log
(the file, line and column go to standard error; show and summary still use the
records before that line, heatmap draws nothing) or when heatmap has no record to
draw; 2 for a usage error. A record cut short at the end of a file (a power loss
while the log was written) is noted on standard error and left out; the exit code
stays 0.

Options take their value as --opt VALUE or --opt=VALUE.
  -h, --help       show this help and exit
      --version    show the version and exit
)";

int UsageError(const std::string& problem) { return platform::UsageError("tervex-testlog", problem); }

}  // namespace testlog
