#pragma once
// Reads a report's data from the results database.
#include <string>

#include "tools/lineresults/ReportData.h"
#include "tools/lineresults/ResultsDatabase.h"

namespace lineresults {

// Every station or model (`column`) of the database's runs, in byte order.
bool ReadNames(CResultsDatabase& db, const char* column, std::vector<std::string>& names, std::string& error);

// `data.tolerance` is the channel tolerance the mutual cells are rated against.
bool ReadReportData(CResultsDatabase& db, const RunFilter& filter, ReportData& data, std::string& error);

}  // namespace lineresults
