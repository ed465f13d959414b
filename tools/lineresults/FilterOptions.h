#pragma once
// The options that choose runs (--from, --to, --station, --model), as report and runs take
// them, and the check of the names they give against the database's.
#include <string>
#include <string_view>
#include <vector>

#include "platform/system/CommandLine.h"
#include "tools/lineresults/ReportData.h"
#include "tools/lineresults/ResultsDatabase.h"

namespace lineresults {

// A day of the calendar written YYYY-MM-DD: 2024-02-29 is one, 2026-02-30 is not.
bool IsDay(const std::string& text);

// --from, --to, --station and --model bound to `filter`; their usage errors led by
// `command`, a name that outlives the options ("report").
std::vector<platform::BoundOption> FilterOptions(std::string_view command, RunFilter& filter);
// The usage error of a filter whose days are out of order; empty when right.
std::string FilterOrderError(const std::string& command, const RunFilter& filter);

// Empty when the database holds runs of every station and model the filter names; else
// the usage error naming the ones it holds. `error` is set when the database fails.
bool UnknownNames(const std::string& command, CResultsDatabase& db, const RunFilter& filter, const std::string& source,
                  std::string& usageError, std::string& error);

}  // namespace lineresults
