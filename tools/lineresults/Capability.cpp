#include "tools/lineresults/Capability.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "tools/testlog/Wording.h"

namespace lineresults {
namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();

// `atLimit`: whether a value on the limit passes.
double Cpk(const Spread& spread, double distance, bool atLimit) {
    if (spread.deviation > 0) return distance / (3 * spread.deviation);
    return distance > 0 || (distance == 0 && atLimit) ? kInfinity : -kInfinity;
}

}  // namespace

Spread SpreadOfSums(int64_t runs, int64_t sum, int64_t squares) {
    if (runs <= 0) return {};
    const double n = static_cast<double>(runs);
    // n^2 times the variance, exact: in doubles the difference of two large sums loses
    // the spread of values far from 0, and a pair that never varies must read 0.
    const __int128 scaled = static_cast<__int128>(runs) * squares - static_cast<__int128>(sum) * sum;
    return {runs, static_cast<double>(sum) / n, scaled > 0 ? std::sqrt(static_cast<double>(scaled)) / n : 0};
}

double LowerCpk(const Spread& spread, double limit) { return Cpk(spread, spread.mean - limit, false); }

double BandCpk(const Spread& spread, double low, double high) {
    return Cpk(spread, std::min(spread.mean - low, high - spread.mean), true);
}

std::string CpkText(double cpk) {
    if (std::isinf(cpk)) return cpk > 0 ? "&infin;" : "&minus;&infin;";
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", cpk);
    return text;
}

MutualBand BandOfTolerance(int tolerance) {
    return {tolerance, std::min(4 * tolerance, 116), std::max(255 - 4 * tolerance, 140)};
}

std::string PairCapability::Name() const { return testlog::PairText({channelA, channelB}); }

void SortWorstFirst(std::vector<PairCapability>& pairs) {
    std::stable_sort(pairs.begin(), pairs.end(), [](const PairCapability& a, const PairCapability& b) { return a.cpk < b.cpk; });
}

}  // namespace lineresults
