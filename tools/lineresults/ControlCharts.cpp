/*
 * Builds a p-chart from per-period run and failure counts. The centre line is total failures over
 * total runs. Each period with runs gets three-sigma limits from its own run count, clipped to 0
 * and 1. A point is flagged Outside when it falls beyond its limits, or Run once kRunLength points
 * in a row sit on one side of the centre; SignalText turns the flag into words.
 */
#include "tools/lineresults/ControlCharts.h"

#include <algorithm>
#include <cmath>

namespace lineresults {

bool PChart::InControl() const {
    return std::none_of(points.begin(), points.end(), [](const ChartPoint& p) { return p.signal != Signal::None; });
}

PChart MakePChart(std::string name, const std::vector<PeriodCount>& counts) {
    PChart chart{std::move(name), 0, {}};
    int64_t runs = 0, failed = 0;
    for (const PeriodCount& count : counts) runs += count.runs, failed += count.failed;
    // With no runs at all, the chart has centre 0 and no points.
    if (runs == 0) return chart;
    const double p = static_cast<double>(failed) / static_cast<double>(runs);
    chart.centre = p;
    int side = 0, length = 0;  // the side of the centre line of the points in a row, and how many
    for (const PeriodCount& count : counts) {
        // Periods without runs are skipped and do not break a run.
        if (count.runs == 0) continue;
        ChartPoint point{count};
        const double n = static_cast<double>(count.runs);
        point.fraction = static_cast<double>(count.failed) / n;
        // For example, with p = 0.1 and n = 100, sigma is 0.03, so the limits are 0.01 and 0.19.
        const double sigma = std::sqrt(p * (1 - p) / n);
        point.lower = std::max(0.0, p - 3 * sigma);
        point.upper = std::min(1.0, p + 3 * sigma);
        const int now = point.fraction > p ? 1 : point.fraction < p ? -1 : 0;
        // A point exactly on the centre resets the run to 0; the 8th point in a row above it is
        // flagged Run.
        length = now != 0 && now == side ? length + 1 : now != 0 ? 1 : 0;
        side = now;
        // Outside takes precedence over Run for the same point.
        if (point.fraction > point.upper || point.fraction < point.lower) point.signal = Signal::Outside;
        else if (length >= kRunLength) point.signal = Signal::Run;
        chart.points.push_back(std::move(point));
    }
    return chart;
}

std::string SignalText(const ChartPoint& point, double centre) {
    switch (point.signal) {
    case Signal::Outside: return point.fraction > point.upper ? "above the upper limit" : "below the lower limit";
    case Signal::Run:
        return std::to_string(kRunLength) + " or more in a row " + (point.fraction > centre ? "above" : "below") +
               " the centre line";
    case Signal::None: break;
    }
    return {};
}

}  // namespace lineresults
