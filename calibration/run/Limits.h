#pragma once
// The parameter block's check and the limits the panel tests are judged by.
#include <array>
#include <cstdint>

#include "calibration/run/RunData.h"

namespace calibration {

// 0x55 plus every parameter word, modulo 65536: what parameter 0xFF must hold.
uint16_t ParameterChecksum(const std::array<uint16_t, kParameterCount>& words);

// Takes the two tolerances from the high bytes of parameters 0xC2 and 0xC3 and derives
// rangeLow/rangeHigh and strayLow/strayHigh from them.
void ApplyTolerances(RunData& run);

// Limits of the mutual analysis that come straight from the parameters.
int16_t DeviationLimit(const RunData& run);  // 2 x channelTolerance
int16_t RowSumLimit(const RunData& run);     // high byte of 0x8B
int16_t SpreadLimit(const RunData& run);     // wide layout: high byte of 0xB6, or RowSumLimit when 0

}  // namespace calibration
