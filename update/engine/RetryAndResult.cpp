// After a failed step: another attempt once the controller is back, or the final
// failure with its result file, record and exit code.
#include "platform/EventLoop.h"
#include "platform/Prompter.h"
#include "platform/system/FileText.h"
#include "platform/system/ProgramPath.h"
#include "update/engine/ResultFile.h"
#include "update/engine/TargetCheck.h"
#include "update/engine/UpdateRecord.h"
#include "update/page/UpdatePage.h"

using namespace update_page;

intptr_t CUpdatePage::OnUpdateFailed() {
    busy = 0;
    retryPending = 1;
    if (settings.autoRetry && settings.retryCnt > 0) {
        resultLog += "[TervexUpdate] Update Error, Wait Retry!\r\n\r\n";
        if (!settings.loopTest) --settings.retryCnt;
        ForgetDevice();
        ResetUpdateState();
        texts.statusLine = settings.loopTest
                               ? "Update Error, Wait Retry (Loop-" + std::to_string(loopCount) + ")!"
                               : "Update Error, Wait Retry (" + std::to_string(settings.retryCnt) + ")!";
        // The wait times out if the controller does not come back; the poll ends it earlier.
        waitSeconds = 0;
        StartTimer(kDownloadWaitTimer, kWaitTickMs);
        ShowTexts();
        return 0;
    }

    resultLog += "TervexAutoUpdate Result: FAIL!";
    // A failed run says Fail also where its controller reports the target (a download
    // whose reset step never succeeded).
    WriteFailResult();
    SendUpdateRecord(engine::kUpdateFailed);
    if (!settings.autoRun)
        platform::MessageBox(nullptr, "Firmware update FAIL! Please try again", "TervexUpdate",
                             platform::BoxIcon::Warning);
    texts.statusLine = "Firmware update FAIL! Please try again!";
    if (settings.autoExit) {
        platform::RequestQuit(0);
    } else {
        ResetUpdateState();
        EndIfNobodyCloses();
    }
    ShowTexts();
    return 0;
}

void CUpdatePage::WriteResultFile() { WriteResult(true, resultLog); }

void CUpdatePage::WriteFailResult() { WriteResult(false, resultLog); }

void CUpdatePage::WriteNotYetUpdated() { WriteResult(false, engine::kNotYetUpdatedLine); }

void CUpdatePage::WriteResult(bool mayPass, std::string_view log) {
    TargetEntry& target = Target();
    // The comparison also puts the target's texts in upper case, as the summary shows them.
    const bool runsTarget = engine::ControllerRunsTarget(texts, target);
    resultPass = mayPass && runsTarget && settings.autoRun;
    // Written whole or not at all: whoever reads the file never sees half of it.
    platform::ReplaceFile(platform::BesideProgram(engine::kResultFileName),
                          engine::ResultFileText(target, resultPass, log));
}
