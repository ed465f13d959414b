// X-bar charts: limits from the spread within the periods, so a shift between them shows.
#include <gtest/gtest.h>

#include <cmath>

#include "tools/lineresults/MeanCharts.h"

namespace lineresults {
namespace {

PeriodSums Sums(const char* period, std::initializer_list<double> values) {
    PeriodSums sums{period};
    for (const double v : values) {
        ++sums.values;
        sums.sum += v;
        sums.squares += v * v;
    }
    return sums;
}

TEST(MeanCharts, AShiftedPeriodLiesBeyondItsLimitsAndTheOthersDoNot) {
    std::vector<PeriodSums> periods;
    for (const char* day : {"2026-12-01", "2026-12-02", "2026-12-03", "2026-12-04"})
        periods.push_back(Sums(day, {119, 121, 119, 121}));
    // Shifted by 2.5: within the spread of all values together, beyond that within a day.
    periods.push_back(Sums("2026-12-05", {121.5, 123.5, 121.5, 123.5}));
    const MeanChart chart = MakeMeanChart("station-01", periods);
    ASSERT_EQ(chart.points.size(), 5u);
    EXPECT_DOUBLE_EQ(chart.centre, 120.5);
    EXPECT_NEAR(chart.deviation, std::sqrt(20.0 / 15), 1e-12);
    for (std::size_t i = 0; i < 4; ++i) EXPECT_FALSE(chart.points[i].outside) << i;
    EXPECT_TRUE(chart.points[4].outside);
    EXPECT_NEAR(chart.points[4].upper, 120.5 + 3 * std::sqrt(20.0 / 15) / 2, 1e-12);

    // Runs that never vary within a period give no limits to be beyond.
    const MeanChart flat = MakeMeanChart("station-02", {Sums("2026-12-01", {120}), Sums("2026-12-02", {125})});
    EXPECT_FALSE(flat.points[0].outside || flat.points[1].outside);
}

}  // namespace
}  // namespace lineresults
