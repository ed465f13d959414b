#pragma once
// The per-pair sums of a batch of runs' Test1 (count, failures, sum and sum of squares of
// the pair's value, and how many values fell in each bin), kept per day, station, model,
// pair and logged limit until the batch is written. The report's capability reads these.
#include <cstdint>
#include <map>
#include <span>
#include <string>

#include "tools/lineresults/ResultsDatabase.h"
#include "tools/testlog/LogRecord.h"

namespace lineresults {

// Values are binned by this many counts: fine enough to show a pair's spread against a
// limit in the thousands, coarse enough that a noisy pair keeps few bins per day.
inline constexpr int kPairBinWidth = 20;
// The bin of `value`: floor(value / kPairBinWidth), also for a negative value.
int PairBin(int value);

struct PairGroupKey {
    std::string day, station, model;
    auto operator<=>(const PairGroupKey&) const = default;
};

// A pair and the limit it was judged against, within a group.
struct PairKey {
    int channelA = 0, channelB = 0, limit = 0;
    auto operator<=>(const PairKey&) const = default;
};

class CPairSums {
public:
    // Adds every judged pair of a record's Test1 to the sums of its pair and limit under `key`.
    void Add(const PairGroupKey& key, std::span<const testlog::ShortPair> pairs);
    // Adds the sums to the database inside the caller's transaction, in key order so that
    // collectors writing at once take their row locks in the same order; then forgets them.
    bool Write(CResultsDatabase& db, std::string& error);

    struct Sums {
        int64_t runs = 0, failures = 0, sum = 0, squares = 0;
        std::map<int, int64_t> bins;  // PairBin -> values in it
    };

private:
    // A record's pairs share its group: the group is looked up once, each pair by numbers.
    std::map<PairGroupKey, std::map<PairKey, Sums>> groups;
};

}  // namespace lineresults
