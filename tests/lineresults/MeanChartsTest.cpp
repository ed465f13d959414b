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

}

TEST(MeanCharts, OneValuePerPeriodTakesItsLimitsFromNeighbours) {
    // 120, 121, ... 16 times, then 128: moving ranges fifteen of 1 and one of 7; the jump
    // lies beyond the limits.
    std::vector<PeriodSums> periods;
    for (int i = 0; i < 16; ++i) periods.push_back(Sums("h", {i % 2 == 0 ? 120.0 : 121.0}));
    periods.push_back(Sums("h", {128}));
    const MeanChart chart = MakeMeanChart("station-01", periods);
    EXPECT_NEAR(chart.deviation, 22.0 / 16 / 1.128, 1e-12);
    for (std::size_t i = 0; i < 16; ++i) EXPECT_FALSE(chart.points[i].outside) << i;
    EXPECT_TRUE(chart.points[16].outside);
}

}  // namespace
}  // namespace lineresults
