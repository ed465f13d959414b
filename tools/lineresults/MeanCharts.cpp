#include "tools/lineresults/MeanCharts.h"

#include <algorithm>
#include <cmath>

namespace lineresults {
namespace {

// One value per period leaves no spread within them: the deviation of single values is then
// taken from the mean distance between neighbours, divided by 1.128 (its expected value for
// a standard deviation of 1).
double MovingRangeDeviation(const std::vector<PeriodSums>& sums) {
    double ranges = 0, previous = 0;
    int64_t count = -1;
    for (const PeriodSums& period : sums) {
        if (period.values == 0) continue;
        const double mean = period.sum / static_cast<double>(period.values);
        if (count >= 0) ranges += std::abs(mean - previous);
        previous = mean;
        ++count;
    }
    return count > 0 ? ranges / static_cast<double>(count) / 1.128 : 0;
}

}  // namespace

MeanChart MakeMeanChart(std::string name, const std::vector<PeriodSums>& sums) {
    MeanChart chart{std::move(name), 0, 0, {}};
    double total = 0, within = 0;
    int64_t values = 0, freedom = 0;
    for (const PeriodSums& period : sums) {
        if (period.values == 0) continue;
        total += period.sum;
        values += period.values;
        within += std::max(0.0, period.squares - period.sum * period.sum / static_cast<double>(period.values));
        freedom += period.values - 1;
    }
    if (values == 0) return chart;
    chart.centre = total / static_cast<double>(values);
    chart.deviation = freedom > 0 ? std::sqrt(within / static_cast<double>(freedom)) : MovingRangeDeviation(sums);
    for (const PeriodSums& period : sums) {
        if (period.values == 0) continue;
        MeanPoint point{period.period, period.values, period.sum / static_cast<double>(period.values)};
        const double sigma = chart.deviation / std::sqrt(static_cast<double>(period.values));
        point.lower = chart.centre - 3 * sigma;
        point.upper = chart.centre + 3 * sigma;
        // Without spread within the periods there are no limits to be beyond.
        point.outside = chart.deviation > 0 && (point.mean > point.upper || point.mean < point.lower);
        chart.points.push_back(std::move(point));
    }
    return chart;
}

}  // namespace lineresults
