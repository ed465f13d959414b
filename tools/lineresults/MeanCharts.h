#pragma once
// Charts of a measurement's mean per period (an X-bar chart): the centre line is the mean
// of every value, and each point's limits lie three standard deviations of a mean of its
// own number of values about it, the deviation taken within the periods so that a shift
// between periods does not widen the limits that should show it (with one value in every
// period, from the distance between neighbouring periods instead).
#include <cstdint>
#include <string>
#include <vector>

namespace lineresults {

struct PeriodSums {
    std::string period;  // "YYYY-MM-DD" or "YYYY-MM-DD hh"
    int64_t values = 0;
    double sum = 0, squares = 0;
};

struct MeanPoint {
    std::string period;
    int64_t values = 0;
    double mean = 0, lower = 0, upper = 0;
    bool outside = false;  // beyond its limits
};

struct MeanChart {
    std::string name;  // a station
    double centre = 0;
    double deviation = 0;  // of one value, within the periods
    std::vector<MeanPoint> points;
};

MeanChart MakeMeanChart(std::string name, const std::vector<PeriodSums>& sums);

}  // namespace lineresults
