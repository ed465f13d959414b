#pragma once
// The line report as one HTML page that holds everything it shows: styles and charts
// inline, no script, nothing fetched.
#include <string>

#include "tools/lineresults/ReportData.h"

namespace lineresults {

std::string RenderReport(const ReportData& data);

}  // namespace lineresults
