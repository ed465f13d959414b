// Where a run would wait for a person: off screen nobody comes, so the run ends instead
// of standing open for ever (the calibration tool waits for it without a time limit).
#include "platform/EventLoop.h"
#include "platform/Prompter.h"
#include "update/engine/StepText.h"
#include "update/engine/UpdateSteps.h"

namespace engine {

void StopProcedure(const CStepContext& step, std::string_view reason) {
    if (platform::SomeoneCanAnswer()) return;
    const std::string line = std::string(reason) + " The update stops here; nobody can go on without a display.";
    DebugLine(line);
    step.run.resultLog += ToolLine(line);
    step.run.resultLog += "TervexAutoUpdate Result: FAIL!";
    WriteFailResult(step);
    platform::RequestQuit(0);
}

void EndIfNobodyCloses(const CStepContext& step) {
    if (!platform::SomeoneCanAnswer()) platform::RequestQuit(ClosingExitCode(step.run));
}

}  // namespace engine
