// The two waits for the controller to come back, after the erase and after the download.
#include "platform/Prompter.h"
#include "platform/WaitCursor.h"
#include "update/page/UpdatePage.h"

using namespace update_page;

void CUpdatePage::OnWaitTick(uint32_t timerId) {
    platform::CWaitCursor waitCursor;
    // The limit is tested before counting, so from 0 with waitLimit 30, ticks 1 to 30 show 1 to 30
    // secs and tick 31 times out.
    if (run.waitSeconds >= run.waitLimit) {
        StopTimer(timerId);
        const std::string text = timerId == kEraseWaitTimer ? "Wait Erase PnP timeout!\r\nPlease try again."
                                                            : "Wait Download PnP timeout!\r\nPlease try again.";
        // With autoRetry on, the box is skipped so an unattended run does not stop.
        if (!settings.autoRetry) platform::MessageBox(this, text, "Error!", platform::BoxIcon::Warning);
        run.resultLog += "[TervexUpdate] " + text + "\r\n";
        PostToPage(WM_UPDATE_FAILED);
        return;
    }
    ++run.waitSeconds;
    SetProgressPos(kWaitProgress, run.waitSeconds);
    texts.statusLine = "Wait device response: " + std::to_string(run.waitSeconds) + " secs";
    ShowTexts();
}
