// The reset step: the controller is back with its new firmware; reset it and its
// parameters, calibrate what its family calibrates, and go on to the final step.
#include "device/CtlBridge.h"
#include "platform/Prompter.h"
#include "platform/WaitCursor.h"
#include "update/engine/StepText.h"
#include "update/engine/UpdateRecord.h"
#include "update/engine/UpdateSteps.h"

namespace engine {

namespace {

// A warning box titled "Error!", owned by the page.
void ErrorBox(const CStepContext& step, const std::string& text) {
    platform::MessageBox(step.page.BoxOwner(), text, "Error!", platform::BoxIcon::Warning);
}

// Shown only in manual runs; automatic runs continue without it.
void ParametersResetNotice(const CStepContext& step) {
    if (!step.settings.autoRun)
        platform::MessageBox(step.page.BoxOwner(), "Download OK! Please wait for parameters reset!", "TervexUpdate",
                             platform::BoxIcon::Information);
}

}  // namespace

// Loader kinds get an MCU reset first. Then, depending on the kind, come a parameter reset, auto
// calibration or a DAC reset, followed by chip calibration or a firmware reset. Success sets
// updateDone and posts the next step. Any failure that does not stop the procedure posts the
// failure message instead.
void RunResetStep(const CStepContext& step) {
    // The wait cursor lasts for the whole step, message boxes included.
    platform::CWaitCursor waitCursor;
    UpdateRun& run = step.run;
    const UpdateSettings& settings = step.settings;
    run.resultLog += "[TervexUpdate] Reset Controller.\r\n";
    DebugLine("Reset Controller.");
    const image::ControllerKind kind = step.controllerKind;

    if (image::IsLoaderKind(kind)) {
        // A failed MCU reset sends a failed record and stops, without posting the failure message.
        if (!device::DevMCUReset(step.deviceHandle)) {
            // The procedure stops here and leaves the page as it is.
            if (!settings.autoRetry) ErrorBox(step, "MCU Reset Fail!\r\nPlease try again.");
            run.resultLog += "[TervexUpdate] MCU Reset Fail!\r\n";
            SendUpdateRecord(step, kUpdateFailed);
            return StopProcedure(step, "MCU Reset Fail!");
        }
        run.resultLog += "[TervexUpdate] MCU Reset success\r\n";
    }

    // Stopping the download wait keeps its timer from running while the parameters are reset.
    step.page.StopStepTimer(IStepPage::Timer::DownloadWait);
    step.page.SetBarPos(IStepPage::Bar::Wait, 0);
    step.page.ShowStatus("Reset parameters...");
    run.busy = 0;
    run.resultLog += "[TervexUpdate] Reset parameters\r\n";
    // In a loop test with one retry left a failed reset stops the loop where it is.
    const bool stopOnResetFailure = settings.loopTest && settings.retryCnt == 1;
    bool ok = true;

    // For kinds 4 and 5, failures only clear ok and the step goes on; the "Done" status lines are
    // set even after a failure.
    if (kind == 4) {
        ParametersResetNotice(step);
        if (!maintenance::ResetParameters(step.Maintenance())) {
            run.resultLog += "Reset parameters Fail!\r\n";
            ok = false;
        }
        step.texts.statusLine = "Reset Parameters Done!";
        if (!maintenance::RunAutoCalibration(step.Maintenance())) {
            run.resultLog += "Reset DS Fail!\r\n";
            ok = false;
        }
        step.texts.statusLine = "Reset Auto Calibration Done!";
    } else if (kind == 5) {
        ParametersResetNotice(step);
        if (!maintenance::RunAutoCalibration(step.Maintenance())) {
            run.resultLog += "[TervexUpdate] Reset DS Fail!\r\n";
            ok = false;
        }
        step.texts.statusLine = "Reset Auto Calibration Done!";
    } else if ((kind == 6 || kind == 8) && settings.runDACAfterUpdateDone) {
        if (!device::DevResetDAC(step.deviceHandle)) {
            run.resultLog += "[TervexUpdate] Reset DAC Fail!\r\n";
            ok = false;
            ErrorBox(step, "DAC Calibration Fail!\r\nPlease try again.");
            if (stopOnResetFailure) return StopProcedure(step, "Reset DAC Fail!");
        }
        step.texts.statusLine = "DAC Calibration Done!";
    }

    // Access-mode kinds never get DevResetFirmware; the other kinds get it only when everything
    // before it succeeded.
    if (image::NeedsAccessMode(kind)) {
        if (settings.run8840HWCal && !maintenance::RunChipCalibration(step.Maintenance())) {
            // This box has no owner window, and the status line is left unchanged.
            platform::MessageBox(nullptr, "Tv8840 Hardware Calibration Fail !!", "ERROR");
            ok = false;
        }
    } else if (ok && !device::DevResetFirmware(step.deviceHandle)) {
        run.resultLog += "[TervexUpdate] Reset DevFirmware Fail!\r\n";
        ok = false;
        ErrorBox(step, "Reset parameters Fail!\r\nPlease try again.");
        step.texts.statusLine = "Reset Controller Fail!";
        if (stopOnResetFailure) return StopProcedure(step, "Reset DevFirmware Fail!");
    }
    run.resultLog += "[TervexUpdate] Reset parameters success\r\n";

    // Clearing retryPending and resetPending before the next step is posted means the run is no
    // longer treated as waiting for a retry.
    if (ok) {
        run.retryPending = 0;
        run.resetPending = 0;
        run.updateDone = 1;
        run.resultLog += "[TervexUpdate] Firmware Update Success!\r\n";
        step.texts.statusLine = "Firmware Update Success!";
        step.texts.downloadPercent = PercentText(100);
        step.page.ShowTexts();
        step.page.PostNextStep();
        return;
    }
    // With autoRetry no box is shown; only the failure message is posted.
    if (!settings.autoRetry) ErrorBox(step, "Firmware Update Error!\r\nPlease try again.");
    run.resultLog += "[TervexUpdate] Firmware Update Error!\r\n";
    step.texts.statusLine = "Firmware Update Error!";
    step.page.ShowTexts();
    step.page.ReportFailure();
}

}  // namespace engine
