// The reset step: the controller is back with its new firmware; reset it and its
// parameters, calibrate what its family calibrates, and go on to the final step.
#include "device/CtlBridge.h"
#include "platform/Prompter.h"
#include "platform/WaitCursor.h"
#include "update/engine/StepText.h"
#include "update/engine/UpdateRecord.h"
#include "update/page/ControllerKinds.h"
#include "update/page/UpdatePage.h"

using namespace update_page;

namespace {

void ErrorBox(CUpdatePage& page, const std::string& text) {
    platform::MessageBox(&page, text, "Error!", platform::BoxIcon::Warning);
}

void ParametersResetNotice(CUpdatePage& page) {
    if (!page.settings.autoRun)
        platform::MessageBox(&page, "Download OK! Please wait for parameters reset!", "TervexUpdate",
                             platform::BoxIcon::Information);
}

}  // namespace

void CUpdatePage::RunResetStep() {
    platform::CWaitCursor waitCursor;
    resultLog += "[TervexUpdate] Reset Controller.\r\n";
    engine::DebugLine("Reset Controller.");
    const image::ControllerKind kind = controllerKind;

    if (IsLoaderKind(kind)) {
        if (!device::DevMCUReset(deviceHandle)) {
            // The procedure stops here and leaves the page as it is.
            if (!settings.autoRetry) ErrorBox(*this, "MCU Reset Fail!\r\nPlease try again.");
            resultLog += "[TervexUpdate] MCU Reset Fail!\r\n";
            SendUpdateRecord(engine::kUpdateFailed);
            return StopProcedure("MCU Reset Fail!");
        }
        resultLog += "[TervexUpdate] MCU Reset success\r\n";
    }

    StopTimer(kDownloadWaitTimer);
    SetProgressPos(kWaitProgress, 0);
    ShowStatus("Reset parameters...");
    busy = 0;
    resultLog += "[TervexUpdate] Reset parameters\r\n";
    // In a loop test with one retry left a failed reset stops the loop where it is.
    const bool stopOnResetFailure = settings.loopTest && settings.retryCnt == 1;
    bool ok = true;

    if (kind == 4) {
        ParametersResetNotice(*this);
        if (!maintenance::ResetParameters(Maintenance())) {
            resultLog += "Reset parameters Fail!\r\n";
            ok = false;
        }
        texts.statusLine = "Reset Parameters Done!";
        if (!maintenance::RunAutoCalibration(Maintenance())) {
            resultLog += "Reset DS Fail!\r\n";
            ok = false;
        }
        texts.statusLine = "Reset Auto Calibration Done!";
    } else if (kind == 5) {
        ParametersResetNotice(*this);
        if (!maintenance::RunAutoCalibration(Maintenance())) {
            resultLog += "[TervexUpdate] Reset DS Fail!\r\n";
            ok = false;
        }
        texts.statusLine = "Reset Auto Calibration Done!";
    } else if ((kind == 6 || kind == 8) && settings.runDACAfterUpdateDone) {
        if (!device::DevResetDAC(deviceHandle)) {
            resultLog += "[TervexUpdate] Reset DAC Fail!\r\n";
            ok = false;
            ErrorBox(*this, "DAC Calibration Fail!\r\nPlease try again.");
            if (stopOnResetFailure) return StopProcedure("Reset DAC Fail!");
        }
        texts.statusLine = "DAC Calibration Done!";
    }

    if (NeedsAccessMode(kind)) {
        if (settings.run8840HWCal && !maintenance::RunChipCalibration(Maintenance())) {
            platform::MessageBox(nullptr, "Tv8840 Hardware Calibration Fail !!", "ERROR");
            ok = false;
        }
    } else if (ok && !device::DevResetFirmware(deviceHandle)) {
        resultLog += "[TervexUpdate] Reset DevFirmware Fail!\r\n";
        ok = false;
        ErrorBox(*this, "Reset parameters Fail!\r\nPlease try again.");
        texts.statusLine = "Reset Controller Fail!";
        if (stopOnResetFailure) return StopProcedure("Reset DevFirmware Fail!");
    }
    resultLog += "[TervexUpdate] Reset parameters success\r\n";

    if (ok) {
        retryPending = 0;
        resetPending = 0;
        updateDone = 1;
        resultLog += "[TervexUpdate] Firmware Update Success!\r\n";
        texts.statusLine = "Firmware Update Success!";
        texts.downloadPercent = engine::PercentText(100);
        ShowTexts();
        PostToPage(WM_UPDATE_STEP);
        return;
    }
    if (!settings.autoRetry) ErrorBox(*this, "Firmware Update Error!\r\nPlease try again.");
    resultLog += "[TervexUpdate] Firmware Update Error!\r\n";
    texts.statusLine = "Firmware Update Error!";
    ShowTexts();
    PostToPage(WM_UPDATE_FAILED);
}
