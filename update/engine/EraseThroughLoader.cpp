// Sending the controller into its boot loader: the update record, the security key,
// the application marked invalid, a reset.
#include "device/CtlBridge.h"
#include "platform/WaitCursor.h"
#include "update/engine/StepText.h"
#include "update/engine/UpdateRecord.h"
#include "update/engine/UpdateSteps.h"

namespace engine {

using Bar = IStepPage::Bar;
using Button = IStepPage::Button;

void SetEraseProgress(const CStepContext& step, int position, int percent) {
    step.page.SetBarPos(Bar::Erase, position);
    step.texts.erasePercent = PercentText(percent);
}

int EraseThroughLoader(const CStepContext& step) {
    platform::CWaitCursor waitCursor;
    step.page.SetBarRange(Bar::Erase, 0, 6);
    step.page.SetBarStep(Bar::Erase, 1);
    SetEraseProgress(step, 0, 0);
    step.page.EnableButton(Button::LoadImage, false);
    step.texts.statusLine = "Erasing...";
    step.page.EnableButton(Button::Go, false);

    SendUpdateRecord(step, kUpdateUnderWay);
    const std::string& key = step.settings.securityLockKey;
    if (!key.empty()) device::DevIAPSetSecurityLockKey(step.deviceHandle, key.c_str(), static_cast<int>(key.size()));

    if (!device::DevIAPInvalidAppInfo(step.deviceHandle))
        return StepError(step, "DevIAPInvalidAppInfo Fail!\r\nPlease try again.", "Error!",
                         "DevIAPInvalidAppInfo Fail!", platform::BoxIcon::Warning);
    SetEraseProgress(step, 3, 25);
    step.page.ShowTexts();
    step.texts.statusLine = "Eras Finish, Wait for controller reset!";
    step.page.ShowTexts();

    if (!device::DevMCUReset(step.deviceHandle))
        return StepError(step, "DevMCUReset Fail!\r\nPlease try again.", "Error!", "DevMCUReset Fail!",
                         platform::BoxIcon::Warning);
    // The boot loader comes back as a new device; without waiting for the system's notice
    // the poll finds it once this handle is gone.
    if ((step.closeAfterReset || step.settings.disableWaitPnP) && step.deviceHandle) {
        device::CloseHIDDevice(step.deviceHandle);
        step.deviceHandle = 0;
    }
    return 1;
}

}  // namespace engine
