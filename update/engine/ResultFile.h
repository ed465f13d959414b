#pragma once
// The result file "FW_UpdateResult.txt" beside the program: a summary line and the
// whole run log.
#include <string>
#include <string_view>

#include "update/settings/UpdateSettings.h"

namespace engine {

inline constexpr std::string_view kResultFileName = "FW_UpdateResult.txt";
// The log of the result file while a run has not updated anything yet.
inline constexpr std::string_view kNotYetUpdatedLine = "[TervexUpdate] Not yet updated.\r\n";

// "Model: <TargetModel>, FW Version: <TargetVersion>, CRC: <TargetCRC> Pass\r\n" (or
// Fail), then the log as it stands.
std::string ResultFileText(const TargetEntry& target, bool pass, std::string_view log);

// With the automatic start on, puts a Fail that says the run has not updated anything yet
// in place of an earlier run's result file, so a Pass there always comes from the run
// that wrote it. The automatic start always takes the first target entry.
void ReplaceEarlierResult(const UpdateSettings& settings);

}  // namespace engine
