#pragma once
// The page's sections on the Test1 pairs and the mutual cells: capability against their
// limits, the worst pair's values, and the failures of each pair.
#include <string>

#include "tools/lineresults/ReportData.h"
#include "tools/lineresults/RunListHtml.h"

namespace lineresults {

// The worst pair and the worst cell, for the page's list of what needs action.
std::string CapabilityActions(const ReportData& data);
std::string CapabilitySection(const ReportData& data, CRunLinks& links);
// Failures per Test1 pair as bars, each leading to its runs.
std::string Test1Section(const ReportData& data, CRunLinks& links);

}  // namespace lineresults
