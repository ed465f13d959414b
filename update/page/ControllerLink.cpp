// The page's hold on the open controller: the removal notices registered for its handle,
// and forgetting it with the texts it showed.
#include "device/CtlBridge.h"
#include "update/page/UpdatePage.h"

namespace {
constexpr const char* kUnknownText = " Unknown ";
constexpr const char* kNoLoaderText = "-";
}  // namespace

void CUpdatePage::RegisterHandleNotification() {
    if (!deviceHandle) return;
    UnregisterHandleNotification();
    handleRegistration = platform::RegisterHandleNotice(this, deviceHandle);
}

void CUpdatePage::UnregisterHandleNotification() {
    if (!handleRegistration) return;
    platform::UnregisterHandleNotice(handleRegistration);
    handleRegistration = 0;
}

void CUpdatePage::ForgetDevice() {
    ResetControllerTexts();
    verifyState = 0;
    if (deviceHandle) {
        device::CloseHIDDevice(deviceHandle);
        deviceHandle = 0;
    }
    iniFile.reset();
    ShowTexts();
}

void CUpdatePage::ResetControllerTexts() {
    for (std::string* text : {&texts.typeName, &texts.modelName, &texts.versionName, &texts.fwUpdate,
                              &texts.interfaceName, &texts.supportTouch, &texts.crc})
        *text = kUnknownText;
    texts.loaderMajor = texts.loaderMinor = kNoLoaderText;
}
