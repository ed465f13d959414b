#include "update/page/UpdatePage.h"

#include <cstring>

#include "device/CtlBridge.h"
#include "platform/DebugOutput.h"
#include "platform/system/ProgramPath.h"
#include "update/engine/UpdateSteps.h"
#include "update/page/UpdatePageTemplate.h"

using namespace update_page;

namespace {

struct TextBinding {
    int controlId;
    std::string engine::PageTexts::*member;
};

constexpr TextBinding kTextBindings[] = {
    {kTypeText, &engine::PageTexts::typeName},
    {kModelText, &engine::PageTexts::modelName},
    {kVersionText, &engine::PageTexts::versionName},
    {kCrcText, &engine::PageTexts::crc},
    {kLoaderMajorText, &engine::PageTexts::loaderMajor},
    {kLoaderMinorText, &engine::PageTexts::loaderMinor},
    {kFwUpdateText, &engine::PageTexts::fwUpdate},
    {kSupportTouchText, &engine::PageTexts::supportTouch},
    {kInterfaceText, &engine::PageTexts::interfaceName},
    {kImageFamilyText, &engine::PageTexts::imageFamily},
    {kImageModelText, &engine::PageTexts::imageModel},
    {kImageVersionText, &engine::PageTexts::imageVersion},
    {kImageCrcText, &engine::PageTexts::imageCRC},
    {kImageTouchText, &engine::PageTexts::imageTouch},
    {kImageInterfaceText, &engine::PageTexts::imageInterface},
    {kErasePercentText, &engine::PageTexts::erasePercent},
    {kDownloadPercentText, &engine::PageTexts::downloadPercent},
    {kStatusText, &engine::PageTexts::statusLine},
    {kLoopCountText, &engine::PageTexts::loopText},
};
constexpr size_t kImageNameLimit = 2048;

constexpr const char* kZeroPercent = " 0 %";
constexpr const char* kNoImageText = "-";

}  // namespace

CUpdatePage::CUpdatePage() : platform::CPropertyPage(UpdatePageTemplate()) {}

CUpdatePage::~CUpdatePage() {
    // The library would otherwise go on calling OnModeReport on a page that is gone.
    if (reportCookie) device::DevUnregisterCallback(deviceHandle, reportCookie);
    if (deviceHandle) {
        device::CloseHIDDevice(deviceHandle);
        deviceHandle = 0;
    }
    iniFile.reset();
    platform::DebugOutput("[TervexUpdate] Exit.\n");
}

platform::CWindow& CUpdatePage::MainWindow() {
    if (platform::CPropertySheet* sheet = Sheet()) return *sheet;
    return *this;
}

void CUpdatePage::DoDataExchange(platform::CDataExchange& exchange) {
    for (const TextBinding& binding : kTextBindings) exchange.Text(binding.controlId, texts.*binding.member);
    exchange.Text(kImageNameText, texts.imageName, kImageNameLimit);
}

void CUpdatePage::PostToPage(uint32_t message) { PostWithRetry(message); }

void CUpdatePage::SetDefaults() {
    ApplyBaseValues(settings);
    deviceHandle = 0;
    iniFile.reset();
    handleRegistration = 0;
    verifyState = 0;
    multiModel = 0;
    targetIndex = -1;
    run.waitLimit = 60;
    run.waitSeconds = 0;
    run.loopCount = 0;
    run.imageLoaded = run.eraseDone = run.downloadDone = run.updateDone = 0;
    run.retryPending = run.resetPending = run.busy = 0;
    run.imagePath.clear();
    run.resultLog.clear();

    SetProgressRange(kEraseProgress, 0, 6);
    SetProgressPos(kEraseProgress, 0);
    SetProgressStep(kEraseProgress, 1);
    SetProgressRange(kWaitProgress, 0, run.waitLimit);
    SetProgressPos(kWaitProgress, 0);
    SetProgressStep(kWaitProgress, 1);
    texts.erasePercent = texts.downloadPercent = kZeroPercent;
    for (std::string* text : {&texts.imageFamily, &texts.imageModel, &texts.imageVersion, &texts.imageCRC,
                              &texts.imageTouch, &texts.imageInterface})
        *text = kNoImageText;
}

bool CUpdatePage::OnInitDialog() {
    platform::CPropertyPage::OnInitDialog();
    settings.caseName.clear();
    bannerFont = platform::FontSpec{"Arial", 20, 700};
    SetDefaults();
    ShowLink();
    StartTimer(kBannerTimer, kBannerMs);
    ApplyPresets(settings);

    iniFile = std::make_unique<CIniFile>(platform::BesideProgram(kSettingsFileName));
    LoadSettings(*iniFile, settings);
    // A result file of an earlier run must not stand beside this run, not even while it
    // waits for a controller: until this run has an outcome, the file says Fail.
    if (settings.autoRun) engine::WriteNotYetUpdated(Steps());

    if (settings.alwaysOnTop) {
        MainWindow().SetTopMost(true);
        MainWindow().RepaintNow();
    }

    deviceRecord.devicePath[0] = '\0';
    if (DiscoverController())
        engine::ResetUpdateState(Steps());
    else
        EnableControl(kGoButton, false);
    ShowLink();
    platform::DebugOutput("[TervexUpdate] Check Current Controller Information.\r\n");

    if (!SelectTargetEntry()) return true;

    NoteMultiModel();
    StartTimer(kDevicePollTimer, kDevicePollMs);

    if (settings.autoRun) {
        // A preloaded image without a name leaves the choice to the target entry.
        if (!settings.preLoadImage || settings.preLoadImageName.empty())
            run.imagePath = platform::BesideProgram(Target().targetFirmware);
        PostToPage(WM_UPDATE_STEP);
    }
    if (settings.preLoadImage) {
        const std::string& name = settings.preLoadImageName;
        if (name.empty()) {
            platform::DebugOutput("[TervexUpdate] PreLoadImage Fail.\r\n");
        } else {
            platform::DebugOutput("[TervexUpdate] PreLoadImage: " + name + "\r\n");
            texts.imageName = std::string(engine::FileNamePart(name));
            Target().targetFirmware = name;
            run.imagePath = name;
            EnableControl(kLoadImageButton, false);
            EnableControl(kGoButton, true);
        }
    }
    ShowTexts();
    return true;
}

bool CUpdatePage::PreTranslateKeyDown(const platform::KeyPress& key) {
    if (key.ctrl && key.alt && (key.key == 'L' || key.key == 'U')) {
        const bool unlock = key.key == 'U';
        platform::DebugOutput(unlock ? "[TervexUpdate] Ctrl + Alt + U\r\n" : "[TervexUpdate] Ctrl + Alt + L\r\n");
        EnableControl(kLoadImageButton, unlock);
        RepaintNow();
    }
    return false;
}

intptr_t CUpdatePage::OnMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) {
    switch (message) {
        case platform::kTimerMessage:
            switch (wParam) {
                case kEraseWaitTimer:
                case kDownloadWaitTimer: OnWaitTick(static_cast<uint32_t>(wParam)); break;
                case kDevicePollTimer: OnDevicePoll(); break;
                case kBannerTimer: PaintBanner(); break;
                default: break;
            }
            break;
        case platform::kCommandMessage:
            switch (wParam) {
                case kGoButton: PostToPage(WM_UPDATE_STEP); return 0;
                case kLoadImageButton: engine::ChooseImage(Steps()); return 0;
                case kVerifyButton: verifyState = engine::VerifyFirmware(Steps()); return 0;
                case kEraseButton: engine::EraseOnRequest(Steps()); return 0;
                default: break;
            }
            break;
        case WM_UPDATE_STEP:
            return OnUpdateStep();
        case WM_UPDATE_FAILED:
            return OnUpdateFailed();
        case platform::kDeviceChangeMessage:
            return OnDeviceChange(wParam, reinterpret_cast<const platform::HandleNoticeRecord*>(lParam));
        case WM_DEVICE_REMOVED:
            return OnDeviceRemoved();
        default:
            break;
    }
    return platform::CPropertyPage::OnMessage(message, wParam, lParam);
}

engine::CStepContext CUpdatePage::Steps() {
    return engine::CStepContext{run,          settings,       targetIndex,     iniFile,    texts, deviceHandle,
                                deviceRecord, controllerKind, closeAfterReset, multiModel, *this};
}

intptr_t CUpdatePage::OnUpdateStep() {
    engine::RunNextStep(Steps());
    return 0;
}

intptr_t CUpdatePage::OnUpdateFailed() {
    engine::RetryOrFail(Steps());
    return 0;
}
