#pragma once
// The ADC gain search of one companion chip: a bisection over the gains 0..255 for
// the reading closest to a target. The search takes at most eight readings for any
// target, also for one it can never come close to.
#include <cstdint>
#include <functional>

namespace maintenance {

struct GainSearchResult {
    int deviation = 9999;  // best |reading - target| seen
    int gain = 0;          // gain that gave it
    int value = 0;         // reading that gave it
    int readings = 0;
    bool accessFailed = false;  // a reading could not be taken; the rest is not meaningful
};

// Takes one reading of the chip at `gain`; false when the chip could not be reached.
using GainReader = std::function<bool(uint8_t gain, int16_t& value)>;

// Searches from gain 128, stopping as soon as the best deviation is within
// target / stopDivisor, when a reading hits the target exactly, or when the interval
// is exhausted. `stopDivisor` must not be 0.
GainSearchResult SearchGain(int16_t target, int stopDivisor, const GainReader& read);

// Whether the search's best reading is too far from the target: deviation at or
// beyond target / failDivisor.
bool GainSearchFailed(const GainSearchResult& result, int16_t target, int failDivisor);

}  // namespace maintenance
