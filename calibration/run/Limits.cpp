/*
 * Derives the run's limits from the controller's parameter words: the block's checksum, two
 * tolerance bytes and the ranges built from them.
 */
#include "calibration/run/Limits.h"

#include <algorithm>

namespace calibration {

uint16_t ParameterChecksum(const std::array<uint16_t, kParameterCount>& words) {
    // Seeded with 0x55; each add wraps at 16 bits.
    uint16_t sum = 0x55;
    for (uint16_t word : words) sum = static_cast<uint16_t>(sum + word);
    return sum;
}

void ApplyTolerances(RunData& run) {
    run.channelTolerance = HighByte(ParamWord(run, 0xC2));
    run.strayTolerance = HighByte(ParamWord(run, 0xC3));
    // A tolerance byte is at most 255, so every product below fits a 16-bit value.
    const int channel = run.channelTolerance;
    const int stray = run.strayTolerance;
    // The clamps keep low at most 116 and high at least 140: channel 10 gives 40..215, and channel
    // 40 gives 116..140.
    run.rangeLow = static_cast<int16_t>(std::min(4 * channel, 116));
    run.rangeHigh = static_cast<int16_t>(std::max(255 - 4 * channel, 140));
    run.strayLow = static_cast<int16_t>(std::min(3 * stray, 116));
    run.strayHigh = static_cast<int16_t>(std::max(255 - 3 * stray, 140));
}

int16_t DeviationLimit(const RunData& run) { return static_cast<int16_t>(2 * run.channelTolerance); }

int16_t RowSumLimit(const RunData& run) { return HighByte(ParamWord(run, 0x8B)); }

int16_t SpreadLimit(const RunData& run) {
    // A wide layout uses the high byte of word 0xB6 unless it is zero; otherwise the row-sum limit
    // applies.
    if (run.wideLayout) {
        if (uint8_t limit = HighByte(ParamWord(run, 0xB6)); limit != 0) return limit;
    }
    return RowSumLimit(run);
}

}  // namespace calibration
