// The update procedure: one short step per WM_UPDATE_STEP, chosen by the step flags.
// Each step ends by posting the next step, by starting a wait for the controller, by
// reporting a failure (WM_UPDATE_FAILED) or by ending the tool.
#include "device/CtlBridge.h"
#include "platform/DebugOutput.h"
#include "platform/EventLoop.h"
#include "platform/Prompter.h"
#include "platform/system/LocalTime.h"
#include "update/engine/StepText.h"
#include "update/engine/TargetCheck.h"
#include "update/engine/UpdateRecord.h"
#include "update/page/ControllerKinds.h"
#include "update/page/UpdatePage.h"

using namespace update_page;

intptr_t CUpdatePage::OnUpdateStep() {
    if (!deviceHandle) return 0;
    updateStarted = 1;
    if (engine::BuildsUpdateRecord(controllerKind)) BuildUpdateRecord();
    if (settings.autoRun && !imageLoaded && !eraseDone && !downloadDone && FinishIfAlreadyDownloaded() &&
        !settings.loopTest)
        return 0;

    if (!imageLoaded)
        RunLoadStep();
    else if (!eraseDone)
        RunEraseStep();
    else if (!downloadDone)
        RunDownloadStep();
    else if (!updateDone)
        RunResetStep();
    else
        RunFinalStep();
    return 0;
}

bool CUpdatePage::FinishIfAlreadyDownloaded() {
    engine::DebugLine("Check FW Information.");
    TargetEntry& target = Target();
    if (!engine::ControllerRunsTarget(texts, target)) return false;
    if (resetPending) {
        resultLog += "[TervexUpdate] Target firmware in place, Reset Controller again.\r\n";
        imageLoaded = eraseDone = downloadDone = 1;
        return false;
    }

    if (!NeedsAccessMode(controllerKind))
        resultLog += device::DevResetDAC(deviceHandle) ? "[TervexUpdate] Reset DAC OK!\r\n"
                                                       : "[TervexUpdate] Reset DAC Fail!\r\n";
    const std::string message = "Model: " + target.targetModel + ", Version: " + target.targetVersion +
                                ", CRC: " + target.targetCRC + " already download!\r\n";
    resultLog += message + "TervexAutoUpdate Result: PASS!";
    if (!settings.autoExit) platform::MessageBox(this, message, "TervexUpdate", platform::BoxIcon::Warning);
    WriteResultFile();
    if (!settings.loopTest) platform::RequestQuit(1);
    return true;
}

void CUpdatePage::RunLoadStep() {
    resultLog += "[TervexUpdate] Load Image.\r\n";
    engine::DebugLine("Load Image.");
    if (!LoadImage()) {
        PostToPage(WM_UPDATE_FAILED);
        return;
    }
    retryPending = 0;
    imageLoaded = 1;
    PostToPage(WM_UPDATE_STEP);
}

void CUpdatePage::RunEraseStep() {
    engine::DebugLine("Erase Flash.");
    engine::StoreTime(updateRecord, engine::kRecordEraseTime, platform::GetLocalTime());
    busy = 1;
    if (!EraseThroughLoader()) {
        resultLog += "[TervexUpdate] Erase device fail\r\n";
        PostToPage(WM_UPDATE_FAILED);
        texts.statusLine = "Erase Fail!";
        ShowTexts();
        return;
    }
    resultLog += "[TervexUpdate] Erase device success\r\n";
    busy = 0;
    waitSeconds = 0;
    StartTimer(kEraseWaitTimer, kWaitTickMs);
    retryPending = 0;
    eraseDone = 1;
    texts.statusLine = "Erase Finish!";
    ShowTexts();
}

void CUpdatePage::RunDownloadStep() {
    resultLog += "[TervexUpdate] Download Image.\r\n";
    engine::DebugLine("Download Image.");
    StopTimer(kEraseWaitTimer);
    busy = 1;
    // The wait is over: neither its bar nor its seconds stay on show during the download.
    SetProgressPos(kWaitProgress, 0);
    ShowStatus("Downloading...");

    int downloaded = 0;
    switch (controllerKind) {
        case 2:
            engine::DebugLine("Controller Type: 3100");
            downloaded = DownloadBlockImage();
            break;
        case 3:
        case 14:
        case 16:
            engine::DebugLine("Controller Type: 3500");
            downloaded = DownloadBlockImage();
            break;
        case 7:
        case 15:
        case 17:
            engine::DebugLine("Controller Type: 6200");
            downloaded = DownloadBlockImage();
            break;
        case 1:
            engine::DebugLine("Controller Type: 3400.");
            downloaded = DownloadDirectoryImage();
            break;
        default:  // no boot loader the tool can load (kind 9 included)
            break;
    }
    if (!downloaded) {
        resultLog += "[TervexUpdate] Download Image Fail\r\n";
        texts.statusLine = "Downloading Fail!";
        ShowTexts();
        PostToPage(WM_UPDATE_FAILED);
        return;
    }
    resultLog += "[TervexUpdate] Download Image success, Wait PnP\r\n";
    texts.statusLine = "Download Done!";
    busy = 0;
    waitSeconds = 0;
    retryPending = 0;
    downloadDone = 1;
    resetPending = 1;
    StartTimer(kDownloadWaitTimer, kWaitTickMs);
    engine::DebugLine("Download OK, Wait PnP!");
    ShowTexts();
}
