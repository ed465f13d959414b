// Sending the controller into its boot loader: the update record, the security key,
// the application marked invalid, a reset.
#include "device/CtlBridge.h"
#include "platform/WaitCursor.h"
#include "update/engine/StepText.h"
#include "update/engine/UpdateRecord.h"
#include "update/page/UpdatePage.h"

using namespace update_page;

void CUpdatePage::SetEraseProgress(int position, int percent) {
    SetProgressPos(kEraseProgress, position);
    texts.erasePercent = engine::PercentText(percent);
}

int CUpdatePage::EraseThroughLoader() {
    platform::CWaitCursor waitCursor;
    SetProgressRange(kEraseProgress, 0, 6);
    SetProgressStep(kEraseProgress, 1);
    SetEraseProgress(0, 0);
    EnableControl(kLoadImageButton, false);
    texts.statusLine = "Erasing...";
    EnableControl(kGoButton, false);

    SendUpdateRecord(engine::kUpdateUnderWay);
    const std::string& key = settings.securityLockKey;
    if (!key.empty()) device::DevIAPSetSecurityLockKey(deviceHandle, key.c_str(), static_cast<int>(key.size()));

    if (!device::DevIAPInvalidAppInfo(deviceHandle))
        return engine::StepError(*this, "DevIAPInvalidAppInfo Fail!\r\nPlease try again.", "Error!",
                                 "DevIAPInvalidAppInfo Fail!", platform::BoxIcon::Warning);
    SetEraseProgress(3, 25);
    ShowTexts();
    texts.statusLine = "Eras Finish, Wait for controller reset!";
    ShowTexts();

    if (!device::DevMCUReset(deviceHandle))
        return engine::StepError(*this, "DevMCUReset Fail!\r\nPlease try again.", "Error!", "DevMCUReset Fail!",
                                 platform::BoxIcon::Warning);
    // The boot loader comes back as a new device; without waiting for the system's notice
    // the poll finds it once this handle is gone.
    if ((closeAfterReset || settings.disableWaitPnP) && deviceHandle) {
        device::CloseHIDDevice(deviceHandle);
        deviceHandle = 0;
    }
    return 1;
}
