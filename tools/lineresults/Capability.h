#pragma once
// How close to their limits the runs' measurements lie: mean, standard deviation and the
// capability index Cpk, the distance from the mean to the nearer limit in units of three
// standard deviations (below 1: more than about one value in a thousand beyond it; below 0:
// the mean itself beyond it).
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace lineresults {

struct Spread {
    int64_t runs = 0;
    double mean = 0, deviation = 0;  // the population standard deviation
};
Spread SpreadOfSums(int64_t runs, int64_t sum, int64_t squares);

// Cpk of values that pass only above `limit` (a Test1 pair: a value equal to its limit fails).
// Without spread it is +infinity when the mean passes and -infinity when it fails.
double LowerCpk(const Spread& spread, double limit);
// Cpk of values that pass inside low..high, both included.
double BandCpk(const Spread& spread, double low, double high);
// "1.33", "&infin;" or "&minus;&infin;", for the page.
std::string CpkText(double cpk);

// The band a mutual cell passes in, as the calibration tool derives it from its channel
// tolerance (4 x tolerance, at most 116, up to 255 - 4 x tolerance, at least 140).
struct MutualBand {
    int tolerance = 0, low = 0, high = 0;
};
MutualBand BandOfTolerance(int tolerance);

struct PairCapability {
    int channelA = 0, channelB = 0, limit = 0;
    int64_t failures = 0;
    Spread spread;
    double cpk = 0;
    std::string Name() const;  // "Tx 3 - Tx 4", as causes name a pair
};
// Worst (lowest Cpk) first; equal ones in channel order.
void SortWorstFirst(std::vector<PairCapability>& pairs);

struct CellCapability {
    std::string layout, name;  // "Rx[03] Tx[07]"
    Spread spread;
    int64_t failures = 0;
    double cpk = 0;
};

}  // namespace lineresults
