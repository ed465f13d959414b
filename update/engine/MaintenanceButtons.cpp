// The page's two maintenance buttons: "Read/ Verify FW" and "Erase".
#include "device/CtlBridge.h"
#include "platform/Prompter.h"
#include "update/engine/StepText.h"
#include "update/engine/UpdateSteps.h"

namespace engine {

namespace {

// Index into the status block; only the value 1 there counts as verified.
constexpr size_t kVerifiedByte = 14;

bool ConfirmErase(const CStepContext& step, const char* question) {
    return platform::MessageBox(step.page.BoxOwner(), question, "Information!", platform::BoxIcon::Warning,
                                platform::BoxButtons::YesNo) == platform::IDYES;
}

}  // namespace

// Returns 1 when verified and -1 otherwise. The buffer starts zeroed, so if the query fills
// nothing, the byte stays 0 and Fail is shown.
int32_t VerifyFirmware(const CStepContext& step) {
    uint8_t status[device::kFirmwareStatusSize] = {};
    device::DevQueryFirmwareStatus(step.deviceHandle, status, sizeof status);
    if (status[kVerifiedByte] == 1) {
        platform::MessageBox(step.page.BoxOwner(), "Firmware Verify OK!", "Information!",
                             platform::BoxIcon::Information);
        return 1;
    }
    platform::MessageBox(step.page.BoxOwner(), "Firmware Verify Fail!", "Error!", platform::BoxIcon::Warning);
    return -1;
}

void EraseOnRequest(const CStepContext& step) {
    // Two Yes answers are needed; && stops at the first No, and then nothing is erased.
    if (ConfirmErase(step, "Do you want to ERASE Firmware !?") &&
        ConfirmErase(step, "Do you REALLY want to ERASE Firmware !?")) {
        const char* outcome = EraseThroughLoader(step) ? "Erase Finish!" : "Erase Fail!";
        step.texts.statusLine = outcome;
        platform::MessageBox(step.page.BoxOwner(), outcome, "Information!", platform::BoxIcon::Warning);
    }
    // Whether or not an erase happened, the erase bar goes back to range 0..6 at position 0. The
    // load button is enabled again unless preLoadImage keeps it locked.
    step.page.SetBarRange(IStepPage::Bar::Erase, 0, 6);
    step.page.SetBarStep(IStepPage::Bar::Erase, 1);
    SetEraseProgress(step, 0, 0);
    step.page.EnableButton(IStepPage::Button::LoadImage, !step.settings.preLoadImage);
    step.page.ShowTexts();
}

}  // namespace engine
