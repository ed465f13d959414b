#include <cstdio>

#include "tools/testlog/Commands.h"

namespace testlog {

void PrintUsage(std::FILE* stream) {
    std::fputs(R"(usage: tervex-testlog show FILE
       tervex-testlog heatmap|picture FILE [--record N] [--tolerance T] [--centre panel|row]
                      -o PICTURE.png
       tervex-testlog summary FILE|DIR...

Reads the CSV test logs TervexHWCalibration appends a record to at the end of every
run (TervexHWCalibration-YYYYMMDD-hhmmss.csv; lines may end with CR LF or LF).

show     Lists every record of FILE: model, version, the run's PASS or FAIL, Test1 with
         its failing pairs, Test2 with its out-of-range cells (*), the cells deviating
         from their row average, the rows over the deviation-sum limit, the flagged IC
         stray values and a failing IC stray spread.

heatmap  (or picture) Draws record N of FILE (counted from 1; by default the last
         record with a Test2 matrix or a judged Test1 pair) as a PNG picture: the Test2
         matrix as a heat map, or, for a record without one, the Test1 pairs in the order
         logged against their limit, the pairs logged FAIL in red with their value. A
         channel value's colour is its distance from the median of the values not
         starred: pale within twice the channel tolerance, strong beyond it, the deepest
         at three times.
         -o, --output PICTURE.png   picture to write (required)
         --record N                 record to draw
         --tolerance T              channel tolerance, 1 to 255 (default 10, as delivered)
         --centre panel|row         the panel's median (default) or each row's

summary  Counts runs, Test1 and Test2 results, PASS, FAIL and the yield over every FILE
         and every TervexHWCalibration-*.csv in each DIR, overall and by file; lists
         each failing record by file and number with its causes (a line of the matrix
         out of range throughout counts as one cause, an open line); and ranks the
         Test1 pairs, the Test2 values and open lines and the rows that fail most (top
         10 each). A record the tool wrote again when the controller was lost after its
         run is counted once.

Exit code 0 when every file reads; 1 when a file cannot be read or is not a test log
(the file, line and column go to standard error; show and summary still use the
records before that line, heatmap draws nothing) or when heatmap has no record to
draw; 2 for a usage error. A record cut short at the end of a file (a power loss
while the log was written) is noted on standard error and left out; the exit code
stays 0.
)",
               stream);
}

int UsageError(const std::string& problem) {
    std::fprintf(stderr, "tervex-testlog: %s\n\n", problem.c_str());
    PrintUsage(stderr);
    return kExitUsage;
}

}  // namespace testlog
