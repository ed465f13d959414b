// Keeping the page's notion of the open controller true: removal notices, the probe and
// the poll that finds a controller again.
#include "device/CtlBridge.h"
#include "platform/DebugOutput.h"
#include "update/engine/UpdateSteps.h"
#include "update/page/UpdatePage.h"

using namespace update_page;

namespace {
constexpr const char* kPnPEventText = "System PnP event.";
}  // namespace

intptr_t CUpdatePage::OnDeviceChange(uintptr_t event, const platform::HandleNoticeRecord* data) {
    if (event == platform::kDeviceRemoveComplete) OnDeviceRemoval(data);
    return 1;
}

void CUpdatePage::OnDeviceRemoval(const platform::HandleNoticeRecord* data) {
    // Only the notice for the open controller under the standing registration counts.
    if (!data || data->deviceType != platform::kDeviceTypeHandle || !deviceHandle || data->handle != deviceHandle ||
        !handleRegistration || data->registration != handleRegistration)
        return;
    platform::DebugOutput("[TervexUpdate] OnDeviceRemoval()\r\n");
    texts.statusLine = kPnPEventText;
    UnregisterHandleNotification();
    PostToPage(WM_DEVICE_REMOVED);
}

intptr_t CUpdatePage::OnDeviceRemoved() {
    platform::DebugOutput("[TervexUpdate] OnDeviceRemoved()\r\n");
    texts.statusLine = kPnPEventText;
    ForgetDevice();
    return 1;
}

void CUpdatePage::OnDevicePoll() {
    if (!deviceHandle) {
        deviceRecord.devicePath[0] = '\0';
        if (!DiscoverController()) {
            platform::DebugOutput("[TervexUpdate] Scan device Fail!\r\n");
        } else if (!run.downloadDone && !run.eraseDone && !run.retryPending) {
            engine::ResetUpdateState(Steps());
            if (settings.autoRun && !run.updateStarted) {
                // The automatic start found no controller at initialisation: it starts now.
                NoteMultiModel();
                PostToPage(WM_UPDATE_STEP);
            }
        } else {
            // The procedure waits for this controller: it goes on with its next step.
            StopTimer(kDownloadWaitTimer);
            PostToPage(WM_UPDATE_STEP);
        }
        ShowLink();
        return;
    }
    // Without removal notices a controller that no longer answers has left.
    if (!settings.supportPnP && !run.busy && !device::DevIAPQuerySupport(deviceHandle)) {
        UnregisterHandleNotification();
        PostToPage(WM_DEVICE_REMOVED);
    }
}
