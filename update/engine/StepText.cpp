/*
 * Formats progress percentages and reports failed device steps to the user and to the run log.
 */
#include "update/engine/StepText.h"

#include "update/engine/StepContext.h"

namespace engine {

std::string PercentText(int value) { return " " + std::to_string(value) + " %"; }

int StepError(const CStepContext& step, const std::string& boxText, const std::string& caption,
              std::string_view logText, platform::BoxIcon icon) {
    if (!step.settings.autoRetry) platform::MessageBox(step.page.BoxOwner(), boxText, caption, icon);
    step.run.resultLog += ToolLine(logText);
    // Always 0, so a step can return StepError(...) directly as its failure result.
    return 0;
}

}  // namespace engine
