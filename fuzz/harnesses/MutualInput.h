#pragma once
// The mutual-grid harness's input: the channel counts and the parameter bytes the limits
// come from, then any number of 64-byte result reports (the last one filled up with
// zeros). Missing bytes read as 0.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/harnesses/Harnesses.h"

namespace fuzz {

struct MutualSetting {
    int8_t columnCount = 0;
    int8_t rowCount = 0;
    uint8_t rowSumLimit = 0;       // high byte of parameter 0x8B
    uint8_t spreadLimit = 0;       // high byte of parameter 0xB6
    uint8_t channelTolerance = 0;  // high byte of parameter 0xC2
    uint8_t strayTolerance = 0;    // high byte of parameter 0xC3
};
constexpr std::size_t kMutualSettingSize = 6;
constexpr std::size_t kReportSize = 64;
using Report = std::array<uint8_t, kReportSize>;

struct MutualInput {
    MutualSetting setting;
    std::vector<Report> reports;
};

MutualInput SplitMutualInput(Input input);
std::string JoinMutualInput(const MutualSetting& setting, const std::vector<Report>& reports);

}  // namespace fuzz
