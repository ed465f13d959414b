// Capability figures: the direction of each limit as the runs are judged against it.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "tools/lineresults/Capability.h"
#include "tools/lineresults/PairSums.h"

namespace lineresults {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

TEST(Capability, PairsPassOnlyAboveTheirLimitAndCellsInsideTheirBand) {
    struct Case {
        const char* what;
        Spread spread;
        double cpk;
    };
    // A Test1 pair against its limit 2500: a value equal to it fails.
    const Case pairs[] = {
        {"40 above, deviation 40", {100, 2540, 40}, 1.0 / 3},
        {"300 above, deviation 50", {100, 2800, 50}, 2.0},
        {"mean below the limit", {100, 2400, 50}, -2.0 / 3},
        {"never varies, above", {100, 2501, 0}, kInf},
        {"never varies, on the limit", {100, 2500, 0}, -kInf},
    };
    for (const Case& c : pairs) EXPECT_DOUBLE_EQ(LowerCpk(c.spread, 2500), c.cpk) << c.what;
    // A mutual cell inside 40..215: the nearer end counts, and a value on it passes.
    const Case cells[] = {
        {"nearer the low end", {100, 70, 5}, 2.0},
        {"nearer the high end", {100, 200, 5}, 1.0},
        {"never varies, on the high end", {100, 215, 0}, kInf},
        {"never varies, beyond", {100, 216, 0}, -kInf},
    };
    for (const Case& c : cells) EXPECT_DOUBLE_EQ(BandCpk(c.spread, 40, 215), c.cpk) << c.what;
}

TEST(Capability, BandOfATolerance) {
    struct Case {
        int tolerance, low, high;
    };
    for (const Case c : {Case{10, 40, 215}, Case{1, 4, 251}, Case{29, 116, 140}, Case{200, 116, 140}}) {
        const MutualBand band = BandOfTolerance(c.tolerance);
        EXPECT_EQ(band.low, c.low) << c.tolerance;
        EXPECT_EQ(band.high, c.high) << c.tolerance;
    }
}

TEST(Capability, SpreadOfLargeSumsIsExact) {
    // 200,000 values of 9000 and one of 9001 over a long line: sums near 1.6e13, where
    // doubles lose the difference of the sums.
    const int64_t runs = 200001, sum = 200000LL * 9000 + 9001, squares = 200000LL * 81000000 + 9001LL * 9001;
    const Spread spread = SpreadOfSums(runs, sum, squares);
    EXPECT_NEAR(spread.deviation, std::sqrt(200000.0) / 200001.0, 1e-9);
    EXPECT_EQ(SpreadOfSums(3, 3 * 9000, 3 * 81000000LL).deviation, 0.0);
}

TEST(Capability, BinsHoldTheirValuesFloored) {
    struct Case {
        int value, bin;
    };
    for (const Case c : {Case{0, 0}, Case{kPairBinWidth - 1, 0}, Case{kPairBinWidth, 1}, Case{-1, -1},
                         Case{-kPairBinWidth, -1}, Case{-kPairBinWidth - 1, -2}, Case{2500, 2500 / kPairBinWidth}})
        EXPECT_EQ(PairBin(c.value), c.bin) << c.value;
}

}  // namespace
}  // namespace lineresults
