#include <cstdio>

#include "tools/testlog/Commands.h"

namespace testlog {

void PrintUsage(std::FILE* stream) {
    std::fputs(R"(usage: tervex-testlog show FILE
       tervex-testlog heatmap FILE [--record N] -o PICTURE.png
       tervex-testlog summary FILE|DIR...

Reads the CSV test logs TervexHWCalibration appends a record to at the end of every
run (TervexHWCalibration-YYYYMMDD-hhmmss.csv; lines may end with CR LF or LF).

show     Lists every record of FILE: model, version, the run's PASS or FAIL, Test1 with
         its failing pairs, Test2 with its out-of-range cells (*), the cells deviating
         from their row average, the rows over the deviation-sum limit, the flagged IC
         stray values and a failing IC stray spread.

heatmap  Draws the Test2 matrix of record N of FILE (counted from 1; by default the
         last record with a matrix) as a PNG heat map.
         -o, --output PICTURE.png   picture to write (required)
         --record N                 record to draw

summary  Counts runs, Test1 and Test2 results and the overall PASS over every FILE and
         every TervexHWCalibration-*.csv in each DIR, and ranks the Test1 pairs, the
         Test2 cells and the rows that fail most (top 10 each). A record the tool wrote
         again when the controller was lost after its run is counted once.

Exit code 0 when every file reads; 1 when a file cannot be read or is not a test log
(the file, line and column go to standard error; show and summary still use the
records before that line, heatmap draws nothing) or when heatmap has no record to
draw; 2 for a usage error. A record cut short at the end of a file (a power loss
while the log was written) is noted on standard error and left out; the exit code
stays 0.
)",
               stream);
    PrintLineResultsUsage(stream);
}

int UsageError(const std::string& problem) {
    std::fprintf(stderr, "tervex-testlog: %s\n\n", problem.c_str());
    PrintUsage(stderr);
    return kExitUsage;
}

}  // namespace testlog
