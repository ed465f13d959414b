#pragma once
// The charts of the Test1 pairs: the values of one pair against its limit, and the share
// of runs each pair failed in.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tools/lineresults/Capability.h"

namespace lineresults {

// A histogram of `bins` (PairBin, values) of `pair`, its limit drawn as a red line.
std::string PairHistogram(const PairCapability& pair, const std::vector<std::pair<int, int64_t>>& bins);

// A bar per pair, in the order given, as high as its share of runs failed; bar i links to
// `anchors[i]` when that is not empty.
std::string PairFailureBars(const std::vector<PairCapability>& pairs, const std::vector<std::string>& anchors);

}  // namespace lineresults
