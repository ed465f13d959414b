// After a failed step: another attempt once the controller is back, or the final
// failure with its result file, record and exit code.
#include "platform/EventLoop.h"
#include "platform/Prompter.h"
#include "platform/system/FileText.h"
#include "platform/system/ProgramPath.h"
#include "update/engine/ResultFile.h"
#include "update/engine/TargetCheck.h"
#include "update/engine/UpdateRecord.h"
#include "update/engine/UpdateSteps.h"

namespace engine {

namespace {

// Writes the result file, Pass only when `mayPass` and the controller runs the target
// of an automatic run; keeps the summary for ClosingExitCode.
void WriteResult(const CStepContext& step, bool mayPass, std::string_view log) {
    TargetEntry& target = step.Target();
    // The comparison also puts the target's texts in upper case, as the summary shows them.
    const bool runsTarget = ControllerRunsTarget(step.texts, target);
    step.run.resultPass = mayPass && runsTarget && step.settings.autoRun;
    // Written whole or not at all: whoever reads the file never sees half of it.
    platform::ReplaceFile(platform::BesideProgram(kResultFileName), ResultFileText(target, step.run.resultPass, log));
}

}  // namespace

void RetryOrFail(const CStepContext& step) {
    UpdateRun& run = step.run;
    UpdateSettings& settings = step.settings;
    run.busy = 0;
    run.retryPending = 1;
    if (settings.autoRetry && settings.retryCnt > 0) {
        run.resultLog += "[TervexUpdate] Update Error, Wait Retry!\r\n\r\n";
        if (!settings.loopTest) --settings.retryCnt;
        step.page.ForgetDevice();
        ResetUpdateState(step);
        step.texts.statusLine = settings.loopTest
                                    ? "Update Error, Wait Retry (Loop-" + std::to_string(run.loopCount) + ")!"
                                    : "Update Error, Wait Retry (" + std::to_string(settings.retryCnt) + ")!";
        // The wait times out if the controller does not come back; the poll ends it earlier.
        run.waitSeconds = 0;
        step.page.StartStepTimer(IStepPage::Timer::DownloadWait);
        step.page.ShowTexts();
        return;
    }

    run.resultLog += "TervexAutoUpdate Result: FAIL!";
    // A failed run says Fail also where its controller reports the target (a download
    // whose reset step never succeeded).
    WriteFailResult(step);
    SendUpdateRecord(step, kUpdateFailed);
    if (!settings.autoRun)
        platform::MessageBox(nullptr, "Firmware update FAIL! Please try again", "TervexUpdate",
                             platform::BoxIcon::Warning);
    step.texts.statusLine = "Firmware update FAIL! Please try again!";
    if (settings.autoExit) {
        platform::RequestQuit(0);
    } else {
        ResetUpdateState(step);
        EndIfNobodyCloses(step);
    }
    step.page.ShowTexts();
}

void WriteResultFile(const CStepContext& step) { WriteResult(step, true, step.run.resultLog); }

void WriteFailResult(const CStepContext& step) { WriteResult(step, false, step.run.resultLog); }

void WriteNotYetUpdated(const CStepContext& step) { WriteResult(step, false, kNotYetUpdatedLine); }

}  // namespace engine
