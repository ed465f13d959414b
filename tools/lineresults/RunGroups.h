#pragma once
// The runs counted once per station, model and hour, and the report's yields, p-charts and
// IC stray charts folded from those counts: one pass over the runs instead of one per figure.
#include <cstdint>
#include <string>
#include <vector>

#include "tools/lineresults/ReportData.h"

namespace lineresults {

struct RunGroup {
    std::string station, model, hour;  // hour "YYYY-MM-DD hh"
    int64_t runs = 0, passed = 0;
    int64_t strayRuns = 0;  // runs with an IC stray
    double straySum = 0, straySquares = 0, strayMinimum = 0, strayMaximum = 0;  // of the runs' mean IC stray
};

// Sets the totals, the yields by day, station and model, the line's IC stray per hour, the
// p-charts and each station's IC stray chart of `data` from `groups` (in any order).
void FoldRunGroups(const std::vector<RunGroup>& groups, ReportData& data);

}  // namespace lineresults
