#pragma once
// How the update steps tell what happened: log lines with the tool's prefix, the
// percentage texts of the progress bars, and the error boxes that AutoRetry silences.
#include <string>
#include <string_view>

#include "platform/Prompter.h"
#include "update/maintenance/StepReport.h"

namespace engine {

struct CStepContext;

// "[TervexUpdate] " + text + "\r\n", and the same as a debug line.
using maintenance::DebugLine;
using maintenance::ToolLine;
// " %d %c" with value and '%'.
std::string PercentText(int value);

// A failed device step: the box (unless AutoRetry is on), then ToolLine(logText) in
// the run log. Returns 0, the step's result.
int StepError(const CStepContext& step, const std::string& boxText, const std::string& caption,
              std::string_view logText, platform::BoxIcon icon);

}  // namespace engine
