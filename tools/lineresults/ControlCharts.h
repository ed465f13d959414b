#pragma once
// p-charts of the fraction of runs failing per period (a day, or an hour over a short
// range): the centre line is the chart's whole fraction failing; each point's limits are
// three standard deviations of a fraction of its own number of runs about it. A point
// outside its limits, or the kRunLength-th of points in a row on one side of the centre
// line, is out of control.
#include <cstdint>
#include <string>
#include <vector>

namespace lineresults {

inline constexpr int kRunLength = 8;

struct PeriodCount {
    std::string period;  // "YYYY-MM-DD" or "YYYY-MM-DD hh"
    int64_t runs = 0, failed = 0;
};

enum class Signal { None, Outside, Run };

struct ChartPoint {
    PeriodCount count;
    double fraction = 0, lower = 0, upper = 0;
    Signal signal = Signal::None;
};

struct PChart {
    std::string name;  // a station, or empty for the whole line
    double centre = 0;
    std::vector<ChartPoint> points;
    bool InControl() const;
};

PChart MakePChart(std::string name, const std::vector<PeriodCount>& counts);

// "above the upper limit", "8 in a row above the centre line": why a point is marked.
std::string SignalText(const ChartPoint& point, double centre);

}  // namespace lineresults
