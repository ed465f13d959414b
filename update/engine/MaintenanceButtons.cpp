// The page's two maintenance buttons: "Read/ Verify FW" and "Erase".
#include "device/CtlBridge.h"
#include "platform/Prompter.h"
#include "update/engine/StepText.h"
#include "update/page/UpdatePage.h"

using namespace update_page;

namespace {

constexpr size_t kVerifiedByte = 14;

bool ConfirmErase(CUpdatePage& page, const char* question) {
    return platform::MessageBox(&page, question, "Information!", platform::BoxIcon::Warning,
                                platform::BoxButtons::YesNo) == platform::IDYES;
}

}  // namespace

void CUpdatePage::OnVerifyClicked() {
    uint8_t status[device::kFirmwareStatusSize] = {};
    device::DevQueryFirmwareStatus(deviceHandle, status, sizeof status);
    if (status[kVerifiedByte] == 1) {
        platform::MessageBox(this, "Firmware Verify OK!", "Information!", platform::BoxIcon::Information);
        verifyState = 1;
    } else {
        platform::MessageBox(this, "Firmware Verify Fail!", "Error!", platform::BoxIcon::Warning);
        verifyState = -1;
    }
}

void CUpdatePage::OnEraseClicked() {
    if (ConfirmErase(*this, "Do you want to ERASE Firmware !?") &&
        ConfirmErase(*this, "Do you REALLY want to ERASE Firmware !?")) {
        const char* outcome = EraseThroughLoader() ? "Erase Finish!" : "Erase Fail!";
        texts.statusLine = outcome;
        platform::MessageBox(this, outcome, "Information!", platform::BoxIcon::Warning);
    }
    SetProgressRange(kEraseProgress, 0, 6);
    SetProgressStep(kEraseProgress, 1);
    SetEraseProgress(0, 0);
    EnableControl(kLoadImageButton, !settings.preLoadImage);
    ShowTexts();
}
