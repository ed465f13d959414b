#pragma once
// The report's charts as inline SVG text: nothing to fetch, nothing to run.
#include <string>
#include <string_view>
#include <vector>

#include "tools/lineresults/ReportData.h"

namespace lineresults {

// Text made safe inside HTML and SVG elements and attribute values.
std::string Escaped(std::string_view text);

// Yield (passed / runs) of each row as a horizontal bar.
std::string YieldBars(const std::vector<YieldRow>& rows);

// Failed runs by main cause, most first, with the cumulative share as a line.
std::string ParetoChart(const std::vector<CauseRow>& causes);

enum class HeatQuantity { FailureRate, Mean, Spread };
// One quantity of every cell of `layout`, with its row and column labels and a scale.
std::string HeatMap(const HeatLayout& layout, HeatQuantity quantity);

// The mean IC stray of each hour's runs, in a band from the lowest to the highest run mean.
std::string StrayChart(const std::vector<StrayPoint>& points);

// A p-chart: each period's fraction failing, its limits dashed, the centre line, the
// marked points red; point i links to `anchors[i]` when that is not empty.
std::string PChartSvg(const PChart& chart, const char* periodName, const std::vector<std::string>& anchors);

// An X-bar chart: each period's mean, its limits dashed, the centre line, points beyond
// their limits red; `unit` names the values ("counts").
std::string MeanChartSvg(const MeanChart& chart, const char* periodName, const char* unit);

}  // namespace lineresults
