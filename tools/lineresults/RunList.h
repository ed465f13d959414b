#pragma once
// The failed runs behind a count: where each record is (station, time, file, record
// number, line) and what it failed on. Read newest first, for the page's lists and for
// tervex-testlog runs.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "tools/lineresults/ReportData.h"
#include "tools/lineresults/RunListData.h"
#include "tools/lineresults/ResultsDatabase.h"

namespace lineresults {

// Which failed runs: those showing `cause` (any cause when none), with a finding whose
// detail is `detail` when one is given.
struct RunSelection {
    std::optional<Cause> cause;
    std::optional<std::string> detail;
    bool Takes(const ListedRun& run) const;
};

// Hands every failed run of `filter` to `each`, newest first; false with the reason when
// the database fails.
bool ReadFailedRuns(CResultsDatabase& db, const RunFilter& filter, const std::function<void(ListedRun&&)>& each,
                    std::string& error);

// "Test1 pair: Tx 3 - Tx 4; spread: Rx[03]": a run's findings in one line.
std::string FindingsText(const ListedRun& run);

// The page's lists of the failed runs of `filter`, their p-chart points per hour when `hourly`.
bool ReadRunLists(CResultsDatabase& db, const RunFilter& filter, bool hourly, RunLists& lists, std::string& error);

}  // namespace lineresults
