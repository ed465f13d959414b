#pragma once
// Reads a report's data from the results database.
#include <string>

#include "tools/lineresults/ReportData.h"
#include "tools/lineresults/ResultsDatabase.h"

namespace lineresults {

bool ReadReportData(CResultsDatabase& db, const RunFilter& filter, ReportData& data, std::string& error);

}  // namespace lineresults
