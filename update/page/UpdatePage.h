#pragma once
// CUpdatePage: the one page of the update tool's sheet and the centre of the tool. It owns
// the settings, the chosen target entry, the open controller, the texts on show and the
// update run, and it receives every message and timer that drives the tool. The page runs
// on the loop thread only, except OnModeReport (see below).
//
// Start-up makes the page on the heap and adds it as the only page of the sheet, which
// is the main window (title, icons, always-on-top):
//
//     platform::CPropertySheet sheet;
//     auto page = std::make_unique<CUpdatePage>();
//     sheet.AddPage(page.get());
//     sheet.DoModal();
//
// The page keeps the messages, timers and controls; the update procedure is plain
// functions in update/engine/ that work on the run and ask the page for what only a
// window can do (engine::IStepPage). The operations are grouped by the file that
// defines them.
#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "device/DeviceTypes.h"
#include "platform/Canvas.h"
#include "platform/Dialog.h"
#include "platform/DeviceNotify.h"
#include "update/engine/PageText.h"
#include "update/engine/StepContext.h"
#include "update/engine/StepPage.h"
#include "update/engine/UpdateRun.h"
#include "update/image/ControllerFamily.h"
#include "update/page/UpdatePageIds.h"
#include "update/settings/IniFile.h"
#include "update/settings/UpdateSettings.h"

class CUpdatePage : public platform::CPropertyPage, private engine::IStepPage {
public:
    CUpdatePage();
    ~CUpdatePage() override;

    // ---- What drives the page (PageMessages.cpp) ----
    bool OnInitDialog() override;
    bool PreTranslateKeyDown(const platform::KeyPress& key) override;
    intptr_t OnMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) override;
    // The update procedure's messages; the steps live in update/engine/.
    intptr_t OnUpdateStep();
    intptr_t OnUpdateFailed();

    // ---- The page itself (UpdatePage.cpp) ----
    void DoDataExchange(platform::CDataExchange& exchange) override;
    // Posts one of the page messages to the page; retries once after 10 ms.
    void PostToPage(uint32_t message);
    void SetDefaults();
    // Pushes the display texts to the controls.
    void ShowTexts() override { UpdateData(false); }
    // The run and the page's state as the steps of update/engine/ take them.
    engine::CStepContext Steps();
    // 1 when the result file this run wrote last says Pass, else 0: the exit code of a
    // run that ends without a quit request (the window closed).
    int ClosingExitCode() const { return engine::ClosingExitCode(run); }

    // ---- Target entry (TargetSelection.cpp) ----
    // Picks targetIndex at initialisation; false when no entry fits (quit request made).
    bool SelectTargetEntry();
    // Sets multiModel when the controller's model begins with "ZOVA3802".
    void NoteMultiModel();
    TargetEntry& Target() { return ChosenTarget(settings, targetIndex); }

    // ---- Status banner (Banner.cpp) ----
    void PaintBanner();
    // A new status line shown at once, banner included, for steps that hold the loop
    // (the banner timer cannot repaint it until they return).
    void ShowStatus(const std::string& text) override;

    // ---- Discovery (Discovery.cpp, LinkDisplay.cpp) ----
    int DiscoverController();
    static int AcceptCollection(void* context, const char* devicePath, void* reserved, uint32_t value1,
                                uint32_t value2);
    static int AcceptCollectionEx(void* context, const char* devicePath, void* reserved, uint32_t value1,
                                  uint32_t value2, uint16_t value3, uint16_t value4);
    // Runs on the device library's thread: it writes controllerKind and nothing else.
    static void OnModeReport(void* context, void* reserved, const uint8_t* report);
    void ShowLink();

    // ---- The open controller (ControllerLink.cpp) ----
    void RegisterHandleNotification();
    void UnregisterHandleNotification();
    void ForgetDevice() override;

    // ---- Arrival and removal (DeviceArrival.cpp, WaitTimers.cpp) ----
    intptr_t OnDeviceChange(uintptr_t event, const platform::HandleNoticeRecord* data);
    void OnDeviceRemoval(const platform::HandleNoticeRecord* data);
    intptr_t OnDeviceRemoved();
    void OnDevicePoll();
    // One tick of EraseWaitTimer or DownloadWaitTimer.
    void OnWaitTick(uint32_t timerId);

    // ---- Settings ----
    UpdateSettings settings;
    std::unique_ptr<CIniFile> iniFile;  // null while dropped (ForgetDevice)
    int32_t targetIndex = -1;           // the chosen entry, -1 while none

    // ---- Controller ----
    device::DeviceHandle deviceHandle = 0;
    device::HidDeviceRecord deviceRecord{};
    // Written by discovery and image loading on the loop thread and by OnModeReport on
    // the library's thread.
    std::atomic<image::ControllerKind> controllerKind{image::kUnknownKind};
    uint32_t reportCookie = 0;          // the mode-report registration, 0 when none
    uintptr_t handleRegistration = 0;   // removal notices of deviceHandle, 0 when none
    int32_t closeAfterReset = 0;        // found as kind 9: close the handle after a reset
    std::array<uint8_t, device::kInterfaceInfoSize> interfaceInfo{};
    int32_t multiModel = 0;             // model begins with "ZOVA3802"

    // ---- The update run: step flags, counters, image, run log, update record ----
    engine::UpdateRun run;

    // ---- Display ----
    int32_t verifyState = 0;            // 0 none, 1 verify passed, -1 verify failed
    platform::FontSpec bannerFont;
    engine::PageTexts texts;

private:
    // ---- What the steps may ask of the page (StepPage.cpp) ----
    platform::CWindow* BoxOwner() override { return this; }
    void RepaintPage() override { RepaintNow(); }
    void SetBarRange(Bar bar, int low, int high) override;
    void SetBarPos(Bar bar, int position) override;
    void SetBarStep(Bar bar, int step) override;
    void EnableButton(Button button, bool enabled) override;
    void StartStepTimer(Timer timer) override;
    void StopStepTimer(Timer timer) override;
    void PostNextStep() override { PostToPage(WM_UPDATE_STEP); }
    void ReportFailure() override { PostToPage(WM_UPDATE_FAILED); }
    void StopRemovalNotices() override { UnregisterHandleNotification(); }

    // The controller's texts as while none is open (ControllerLink.cpp).
    void ResetControllerTexts();
    // Discovery pieces (Discovery.cpp).
    bool StoreCollection(const char* devicePath);
    int QueryApplicationTexts(image::ControllerKind kind);
    int QueryLoaderTexts(image::ControllerKind kind, int loaderMajor, int loaderMinor);
    // A failed name query: its debug line, then the controller is forgotten.
    int NameQueryFailed(const char* debugLine);
    // The sheet holding the page, or the page itself when it stands alone.
    platform::CWindow& MainWindow();
};
