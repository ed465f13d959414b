/*
 * Converts between the mutual-grid harness's raw bytes and its parts. SplitMutualInput reads six
 * setting bytes and cuts the rest into 64-byte reports. JoinMutualInput writes a setting and its
 * reports back in the same order, so splitting a joined input gives back the same setting and
 * reports.
 */
#include "fuzz/harnesses/MutualInput.h"

#include <algorithm>

namespace fuzz {

MutualInput SplitMutualInput(Input input)
{
    // Zero-filled first, so an input shorter than six bytes leaves the missing setting bytes at 0.
    std::array<uint8_t, kMutualSettingSize> head{};
    std::copy_n(input.begin(), std::min(input.size(), head.size()), head.begin());
    MutualInput split;
    split.setting = {static_cast<int8_t>(head[0]), static_cast<int8_t>(head[1]), head[2], head[3], head[4], head[5]};
    // Each report starts zeroed. For a 100-byte input, bytes 6..69 make one full report, and bytes
    // 70..99 fill the first 30 bytes of a second one.
    for (std::size_t at = head.size(); at < input.size(); at += kReportSize) {
        Report& report = split.reports.emplace_back();
        const std::size_t count = std::min(kReportSize, input.size() - at);
        std::copy_n(input.begin() + static_cast<std::ptrdiff_t>(at), count, report.begin());
    }
    return split;
}

std::string JoinMutualInput(const MutualSetting& setting, const std::vector<Report>& reports)
{
    std::string joined = {static_cast<char>(setting.columnCount), static_cast<char>(setting.rowCount),
                          static_cast<char>(setting.rowSumLimit), static_cast<char>(setting.spreadLimit),
                          static_cast<char>(setting.channelTolerance), static_cast<char>(setting.strayTolerance)};
    for (const Report& report : reports)
        joined.append(report.begin(), report.end());
    return joined;
}

}  // namespace fuzz
