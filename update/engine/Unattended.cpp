// Where a run would wait for a person: off screen nobody comes, so the run ends instead
// of standing open for ever (the calibration tool waits for it without a time limit).
#include "platform/EventLoop.h"
#include "platform/Prompter.h"
#include "update/engine/StepText.h"
#include "update/page/UpdatePage.h"

void CUpdatePage::StopProcedure(std::string_view reason) {
    if (platform::SomeoneCanAnswer()) return;
    const std::string line = std::string(reason) + " The update stops here; nobody can go on without a display.";
    engine::DebugLine(line);
    resultLog += engine::ToolLine(line);
    resultLog += "TervexAutoUpdate Result: FAIL!";
    WriteFailResult();
    platform::RequestQuit(0);
}

void CUpdatePage::EndIfNobodyCloses() {
    if (!platform::SomeoneCanAnswer()) platform::RequestQuit(ClosingExitCode());
}
