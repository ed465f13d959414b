#include "update/maintenance/GainSearch.h"

#include <cstdlib>

namespace maintenance {

GainSearchResult SearchGain(int16_t target, int stopDivisor, const GainReader& read) {
    GainSearchResult best;
    int lo = 0;
    int hi = 256;
    int gain = 128;
    do {
        int16_t value = 0;
        ++best.readings;
        if (!read(static_cast<uint8_t>(gain), value)) {
            best.accessFailed = true;
            return best;
        }
        const int deviation = std::abs(value - target);
        if (deviation < best.deviation) {
            best.deviation = deviation;
            best.gain = gain;
            best.value = value;
        }
        if (best.deviation <= target / stopDivisor) return best;
        // An exact hit leaves the interval unchanged; for a target at or below zero it
        // does not satisfy the tolerance either, so going on would read forever.
        if (value == target) return best;
        if (value > target) {
            lo = gain;
            gain = (gain + hi) / 2;
        } else {
            hi = gain;
            gain = (lo + gain) / 2;
        }
    } while (hi > lo + 1);
    return best;
}

bool GainSearchFailed(const GainSearchResult& result, int16_t target, int failDivisor) {
    return result.deviation >= target / failDivisor;
}

}  // namespace maintenance
