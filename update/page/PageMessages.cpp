// What drives the page: its initialisation, the hot keys, and the dispatch of its
// messages, timers and buttons to the page's parts and to the update steps.
#include "platform/DebugOutput.h"
#include "platform/system/ProgramPath.h"
#include "update/engine/UpdateSteps.h"
#include "update/page/UpdatePage.h"

using namespace update_page;

bool CUpdatePage::OnInitDialog() {
    platform::CPropertyPage::OnInitDialog();
    // The first ShowLink runs before the settings load, so the title is built with an empty case
    // name. ShowLink runs again after discovery.
    settings.caseName.clear();
    bannerFont = platform::FontSpec{"Arial", 20, 700};
    SetDefaults();
    ShowLink();
    // The banner is repainted on every tick of this timer, which is how a new verifyState or
    // status line reaches it.
    StartTimer(kBannerTimer, kBannerMs);
    ApplyPresets(settings);

    // The settings come from the INI file beside the program, read after the presets have been
    // applied.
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
    // A failed discovery only disables Go; the device poll timer started below keeps looking for a
    // controller.
    if (DiscoverController())
        engine::ResetUpdateState(Steps());
    else
        EnableControl(kGoButton, false);
    ShowLink();
    platform::DebugOutput("[TervexUpdate] Check Current Controller Information.\r\n");

    // A false result means SelectTargetEntry has already requested quit, so neither the poll timer
    // nor the auto run starts.
    if (!SelectTargetEntry()) return true;

    NoteMultiModel();
    StartTimer(kDevicePollTimer, kDevicePollMs);

    // The automatic run posts its first step now. Its image is the target's firmware beside the
    // program, unless a named preload image is set.
    if (settings.autoRun) {
        // A preloaded image without a name leaves the choice to the target entry.
        if (!settings.preLoadImage || settings.preLoadImageName.empty())
            run.imagePath = platform::BesideProgram(Target().targetFirmware);
        PostToPage(WM_UPDATE_STEP);
    }
    // A named preload image replaces the target's firmware and the run's image path. It locks Load
    // Image and enables Go.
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
    // Ctrl+Alt+U enables the Load Image button and Ctrl+Alt+L disables it. The key is never
    // consumed, because the function always returns false.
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
                // Both wait timers share one handler, which tells them apart by the timer id.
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
                // The verify result only reaches the banner on the next banner timer tick.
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

intptr_t CUpdatePage::OnUpdateStep() {
    // Each message runs a single step; a step asks for the next one through PostNextStep, which
    // posts WM_UPDATE_STEP again.
    engine::RunNextStep(Steps());
    return 0;
}

intptr_t CUpdatePage::OnUpdateFailed() {
    engine::RetryOrFail(Steps());
    return 0;
}
