// The update procedure: one short step per WM_UPDATE_STEP, chosen by the step flags.
// Each step ends by posting the next step, by starting a wait for the controller, by
// reporting a failure (WM_UPDATE_FAILED) or by ending the tool.
#include "device/CtlBridge.h"
#include "platform/EventLoop.h"
#include "platform/Prompter.h"
#include "platform/system/LocalTime.h"
#include "update/engine/StepText.h"
#include "update/engine/TargetCheck.h"
#include "update/engine/UpdateRecord.h"
#include "update/engine/UpdateSteps.h"

namespace engine {

using Bar = IStepPage::Bar;
using Button = IStepPage::Button;
using Timer = IStepPage::Timer;

// Picks the first step whose flag is still clear, so repeated calls walk load, erase, download,
// reset and final in that order.
void RunNextStep(const CStepContext& step) {
    UpdateRun& run = step.run;
    // Without an open controller handle no step runs and updateStarted is left as it was.
    if (!step.deviceHandle) return;
    run.updateStarted = 1;
    // For kinds that build a record, it is renewed from the open controller before every step.
    if (BuildsUpdateRecord(step.controllerKind)) RenewUpdateRecord(step);
    // Only an automatic run that has done nothing yet checks for the target already in place. In a
    // loop test the check still runs, but the steps carry on even when it finds the target.
    // Example: with resetPending and the target in place, the first three flags get set and false
    // comes back, so the chain below lands on RunResetStep.
    if (step.settings.autoRun && !run.imageLoaded && !run.eraseDone && !run.downloadDone &&
        FinishIfAlreadyDownloaded(step) && !step.settings.loopTest)
        return;

    if (!run.imageLoaded)
        RunLoadStep(step);
    else if (!run.eraseDone)
        RunEraseStep(step);
    else if (!run.downloadDone)
        RunDownloadStep(step);
    else if (!run.updateDone)
        RunResetStep(step);
    else
        RunFinalStep(step);
}

// With all four flags clear, the next RunNextStep begins again at the load step.
void ResetUpdateState(const CStepContext& step) {
    UpdateRun& run = step.run;
    run.imageLoaded = run.eraseDone = run.downloadDone = run.updateDone = 0;
    // Load Image stays disabled when the image is preloaded, and Go! needs an image path.
    step.page.EnableButton(Button::LoadImage, !step.settings.preLoadImage);
    step.page.EnableButton(Button::Go, !run.imagePath.empty());
    step.page.ShowTexts();
}

bool FinishIfAlreadyDownloaded(const CStepContext& step) {
    UpdateRun& run = step.run;
    DebugLine("Check FW Information.");
    TargetEntry& target = step.Target();
    // A mismatch returns false with the flags untouched; the texts have been upper-cased either
    // way.
    if (!ControllerRunsTarget(step.texts, target)) return false;
    if (run.resetPending) {
        run.resultLog += "[TervexUpdate] Target firmware in place, Reset Controller again.\r\n";
        // Marking load, erase and download done sends RunNextStep straight to the reset step,
        // which must still succeed before the run can pass.
        run.imageLoaded = run.eraseDone = run.downloadDone = 1;
        return false;
    }

    // Only kinds that need no access mode get a DAC reset here, and its result only chooses the
    // log line.
    if (!image::NeedsAccessMode(step.controllerKind))
        run.resultLog += device::DevResetDAC(step.deviceHandle) ? "[TervexUpdate] Reset DAC OK!\r\n"
                                                                : "[TervexUpdate] Reset DAC Fail!\r\n";
    const std::string message = "Model: " + target.targetModel + ", Version: " + target.targetVersion +
                                ", CRC: " + target.targetCRC + " already download!\r\n";
    // The log ends with the PASS summary before the result file is written from it.
    run.resultLog += message + "TervexAutoUpdate Result: PASS!";
    if (!step.settings.autoExit)
        platform::MessageBox(step.page.BoxOwner(), message, "TervexUpdate", platform::BoxIcon::Warning);
    WriteResultFile(step);
    // In a loop test there is no quit request and RunNextStep goes on with the steps; otherwise
    // the exit code 1 matches a Pass result.
    if (!step.settings.loopTest) platform::RequestQuit(1);
    return true;
}

void RunLoadStep(const CStepContext& step) {
    UpdateRun& run = step.run;
    run.resultLog += "[TervexUpdate] Load Image.\r\n";
    DebugLine("Load Image.");
    // On failure the flag stays clear and ReportFailure hands over to the failed-step handling, so
    // a retry repeats the load.
    if (!LoadImage(step)) {
        step.page.ReportFailure();
        return;
    }
    // Loading needs no wait for the controller, so the next step is posted at once.
    run.retryPending = 0;
    run.imageLoaded = 1;
    step.page.PostNextStep();
}

void RunEraseStep(const CStepContext& step) {
    UpdateRun& run = step.run;
    DebugLine("Erase Flash.");
    // The erase time goes into the record before erasing, so it is kept even when the erase fails.
    StoreTime(run.updateRecord, kRecordEraseTime, platform::GetLocalTime());
    // busy keeps the poll from probing the controller while the erase runs.
    run.busy = 1;
    if (!EraseThroughLoader(step)) {
        run.resultLog += "[TervexUpdate] Erase device fail\r\n";
        step.page.ReportFailure();
        step.texts.statusLine = "Erase Fail!";
        step.page.ShowTexts();
        return;
    }
    run.resultLog += "[TervexUpdate] Erase device success\r\n";
    run.busy = 0;
    run.waitSeconds = 0;
    // No next step is posted here; the EraseWait timer starts with waitSeconds back at 0.
    step.page.StartStepTimer(Timer::EraseWait);
    run.retryPending = 0;
    run.eraseDone = 1;
    step.texts.statusLine = "Erase Finish!";
    step.page.ShowTexts();
}

void RunDownloadStep(const CStepContext& step) {
    UpdateRun& run = step.run;
    run.resultLog += "[TervexUpdate] Download Image.\r\n";
    DebugLine("Download Image.");
    // The erase wait ends here, whether it ran its full course or not.
    step.page.StopStepTimer(Timer::EraseWait);
    run.busy = 1;
    // The wait is over: neither its bar nor its seconds stay on show during the download.
    step.page.SetBarPos(Bar::Wait, 0);
    step.page.ShowStatus("Downloading...");

    // Stays 0 for kinds without a download routine below, which then fail exactly like a failed
    // download.
    int downloaded = 0;
    // Kinds 2, 3/14/16 and 7/15/17 all use the block download and differ only in the logged
    // family; kind 1 uses the directory download.
    switch (step.controllerKind) {
        case 2:
            DebugLine("Controller Type: 3100");
            downloaded = DownloadBlockImage(step);
            break;
        case 3:
        case 14:
        case 16:
            DebugLine("Controller Type: 3500");
            downloaded = DownloadBlockImage(step);
            break;
        case 7:
        case 15:
        case 17:
            DebugLine("Controller Type: 6200");
            downloaded = DownloadBlockImage(step);
            break;
        case 1:
            DebugLine("Controller Type: 3400.");
            downloaded = DownloadDirectoryImage(step);
            break;
        default:  // no boot loader the tool can load (kind 9 included)
            break;
    }
    if (!downloaded) {
        run.resultLog += "[TervexUpdate] Download Image Fail\r\n";
        step.texts.statusLine = "Downloading Fail!";
        step.page.ShowTexts();
        step.page.ReportFailure();
        return;
    }
    // Only the log mentions PnP; the wait itself is the DownloadWait timer started below.
    run.resultLog += "[TervexUpdate] Download Image success, Wait PnP\r\n";
    step.texts.statusLine = "Download Done!";
    run.busy = 0;
    run.waitSeconds = 0;
    run.retryPending = 0;
    run.downloadDone = 1;
    // resetPending stays set until a reset step succeeds, so a retry that finds the target already
    // in place still resets the controller.
    run.resetPending = 1;
    step.page.StartStepTimer(Timer::DownloadWait);
    DebugLine("Download OK, Wait PnP!");
    step.page.ShowTexts();
}

}  // namespace engine
