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

}  // namespace engine
