#pragma once
// What the line report shows, as plain data: read from the results database by
// ReadReportData, drawn by RenderReport.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tools/lineresults/Capability.h"
#include "tools/lineresults/ControlCharts.h"
#include "tools/lineresults/MeanCharts.h"
#include "tools/lineresults/RunFacts.h"
#include "tools/lineresults/RunListData.h"
#include "tools/testlog/HeatmapScale.h"

namespace lineresults {

// The runs a report covers; empty fields select everything, several names any of them.
struct RunFilter {
    std::string from, to;  // days "YYYY-MM-DD", both included
    std::vector<std::string> stations, models;
};

struct YieldRow {
    std::string key;  // day, station or model
    int64_t runs = 0;
    int64_t passed = 0;
};

struct CauseRow {
    Cause cause = Cause::DeviceLost;
    int64_t mainRuns = 0;     // failed runs for which this is the main cause
    int64_t showingRuns = 0;  // failed runs that show it at all
    std::vector<std::pair<std::string, int64_t>> details;  // the pairs, cells, lines most often named
};

struct HeatCell {
    int64_t runs = 0, failures = 0;
    double mean = 0, deviation = 0;  // of the cell's value
};

struct HeatLayout {
    std::string name;  // LayoutName
    LayoutShape shape;
    int64_t runs = 0;            // runs with a matrix of this layout
    std::vector<HeatCell> cells;  // row by row, shape.rows x shape.columns
};

struct StrayPoint {
    std::string hour;  // "YYYY-MM-DD hh"
    int64_t runs = 0;
    double mean = 0;              // of the runs' mean IC stray
    double minimum = 0, maximum = 0;  // the lowest and the highest run mean
};

// What the last collect found.
struct LastCollect {
    std::string finished;  // "YYYY-MM-DD hh:mm:ss", local time
    int64_t filesRead = 0, runsAdded = 0, runsKnown = 0, heldBack = 0, brokenFiles = 0;
};

struct ReportData {
    RunFilter filter;
    std::string source;  // the database it was read from
    std::string made;    // when the page was made, "YYYY-MM-DD hh:mm"; the command sets it
    int64_t runs = 0, passed = 0;
    std::optional<LastCollect> lastCollect;  // none when the database keeps no record of its collects
    std::vector<YieldRow> byDay, byStation, byModel;
    std::vector<CauseRow> causes;  // most main-cause runs first
    std::vector<HeatLayout> layouts;
    std::vector<StrayPoint> icStray;
    // The fraction failing per hour when the runs cover at most kHourlyDays days, else per day.
    bool hourly = false;
    std::vector<PChart> pCharts;  // the whole line's first, then each station's
    // Each station's mean IC stray per hour when the runs cover at most kStrayHourlyDays
    // days with kStrayRunsPerHour runs or more in a station's hour on the average, else per day.
    bool strayHourly = false;
    std::vector<MeanChart> strayCharts;
    // Each Test1 pair and logged limit, worst first; none when the database keeps no pair
    // sums (collected by a version without them).
    std::optional<std::vector<PairCapability>> pairs;
    std::vector<std::pair<int, int64_t>> worstPairBins;  // PairBin and values in it, of the first pair
    int tolerance = testlog::kDefaultChannelTolerance;  // the channel tolerance the mutual band is derived from
    std::vector<CellCapability> cells;  // every mutual cell against that band, worst first
    RunLists runLists;            // the failed runs behind the counts
};
inline constexpr std::size_t kHourlyDays = 2;
inline constexpr std::size_t kStrayHourlyDays = 7;
inline constexpr int64_t kStrayRunsPerHour = 5;

}  // namespace lineresults
