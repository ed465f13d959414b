#pragma once
// CUpdatePage: the one page of the update tool's sheet and the centre of the tool. It owns
// the settings, the chosen target entry, the open controller, the image buffers and the
// state of the update procedure, and it receives every message and timer that drives the
// tool. The page runs on the loop thread only, except OnModeReport (see below).
//
// Start-up makes the page on the heap and adds it as the only page of the sheet, which
// is the main window (title, icons, always-on-top):
//
//     platform::CPropertySheet sheet;
//     auto page = std::make_unique<CUpdatePage>();
//     sheet.AddPage(page.get());
//     sheet.DoModal();
//
// The operations are grouped by the file that defines them; the update steps, the image
// selection and the maintenance buttons live in their own rooms as further files of
// this class.
#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "device/DeviceTypes.h"
#include "platform/Canvas.h"
#include "platform/Dialog.h"
#include "platform/DeviceNotify.h"
#include "platform/Prompter.h"
#include "update/image/ControllerFamily.h"
#include "update/image/ImageInfo.h"
#include "update/image/LoadedImage.h"
#include "update/maintenance/Maintenance.h"
#include "update/page/UpdatePageIds.h"
#include "update/settings/IniFile.h"
#include "update/settings/UpdateSettings.h"

// The texts the page shows, one per text control; the data exchange moves them.
struct PageTexts {
    // Current controller: discovery fills them, ForgetDevice resets them.
    std::string typeName;       // 1000
    std::string modelName;      // 1001
    std::string versionName;    // 1002
    std::string crc;            // 1006
    std::string loaderMajor;    // 1011
    std::string loaderMinor;    // 1012
    std::string fwUpdate;       // 1013
    std::string supportTouch;   // 1025
    std::string interfaceName;  // 1026
    // Target firmware: the chosen image's texts.
    std::string imageName;       // 1004
    std::string imageFamily;     // 1014
    std::string imageModel;      // 1016
    std::string imageVersion;    // 1019
    std::string imageCRC;        // 1020
    std::string imageTouch;      // 1021
    std::string imageInterface;  // 1022
    // Progress and status.
    std::string erasePercent;     // 1009
    std::string downloadPercent;  // 1010
    std::string statusLine;       // 1017, shown through the banner
    std::string loopText;         // 1018
};

class CUpdatePage : public platform::CPropertyPage {
public:
    CUpdatePage();
    ~CUpdatePage() override;

    // ---- Page (UpdatePage.cpp) ----
    bool OnInitDialog() override;
    void DoDataExchange(platform::CDataExchange& exchange) override;
    bool PreTranslateKeyDown(const platform::KeyPress& key) override;
    intptr_t OnMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) override;
    // Posts one of the page messages to the page; retries once after 10 ms.
    void PostToPage(uint32_t message);
    void SetDefaults();
    // Pushes the display texts to the controls.
    void ShowTexts() { UpdateData(false); }
    // A new status line shown at once, banner included, for steps that hold the loop
    // (the banner timer cannot repaint it until they return).
    void ShowStatus(const std::string& text);

    // ---- Target entry (TargetSelection.cpp) ----
    // Picks targetIndex at initialisation; false when no entry fits (quit request made).
    bool SelectTargetEntry();
    // Sets multiModel when the controller's model begins with "ZOVA3802".
    void NoteMultiModel();
    const TargetEntry& Target() const { return settings.targets[targetIndex < 0 ? 0 : targetIndex]; }
    TargetEntry& Target() { return settings.targets[targetIndex < 0 ? 0 : targetIndex]; }

    // ---- Status banner (Banner.cpp) ----
    void PaintBanner();

    // ---- Discovery (Discovery.cpp, LinkDisplay.cpp) ----
    int DiscoverController();
    static int AcceptCollection(void* context, const char* devicePath, void* reserved, uint32_t value1,
                                uint32_t value2);
    static int AcceptCollectionEx(void* context, const char* devicePath, void* reserved, uint32_t value1,
                                  uint32_t value2, uint16_t value3, uint16_t value4);
    // Runs on the device library's thread: it writes controllerKind and nothing else.
    static void OnModeReport(void* context, void* reserved, const uint8_t* report);
    void ShowLink();

    // ---- Arrival and removal (DeviceArrival.cpp, WaitTimers.cpp) ----
    void RegisterHandleNotification();
    void UnregisterHandleNotification();
    intptr_t OnDeviceChange(uintptr_t event, const platform::HandleNoticeRecord* data);
    void OnDeviceRemoval(const platform::HandleNoticeRecord* data);
    intptr_t OnDeviceRemoved();
    void ForgetDevice();
    void OnDevicePoll();
    // One tick of EraseWaitTimer or DownloadWaitTimer.
    void OnWaitTick(uint32_t timerId);

    // ---- Update procedure (UpdateState.cpp; the steps live in update/engine/) ----
    void ResetUpdateState();
    intptr_t OnUpdateStep();
    intptr_t OnUpdateFailed();
    void OnVerifyClicked();
    void OnEraseClicked();
    // One step each (UpdateProcedure.cpp, ResetStep.cpp, FinalStep.cpp).
    // True when the run ends here with the target already in place. A controller still
    // waiting for its reset step (resetPending) is not finished: the flags are set as
    // after its download, so the reset step and the final step follow.
    bool FinishIfAlreadyDownloaded();
    void RunLoadStep();
    void RunEraseStep();
    void RunDownloadStep();
    void RunResetStep();
    void RunFinalStep();
    void SetReportMode();

    // ---- Erase, download and verify (update/engine/) ----
    int EraseThroughLoader();
    // Loader ready and flash erased, the erase bar moving to its end; 0 after a failure,
    // told with `icon` and logged with the erase line of the layout.
    int PrepareLoaderFlash(platform::BoxIcon icon, std::string_view eraseFailLine);
    int DownloadBlockImage();
    void DownloadSection(std::span<const image::FirmwareRecord> records);
    // Moves the download bar to done of count; the percent text is written and the texts
    // shown again only when the percent differs from shownPercent (start with -1).
    void ShowDownloadProgress(int done, int count, int& shownPercent);
    int DownloadDirectoryImage();
    // Forgets the controller and has the device console remove and re-detect it; false
    // when there is no device console beside the program.
    bool RedetectDevice();
    // Erase bar position with its percentage text.
    void SetEraseProgress(int position, int percent);

    // ---- Update record (update/engine/) ----
    void BuildUpdateRecord();
    void ReadControllerCodes(size_t modelOffset, size_t versionOffset, size_t textOffset);
    // Sends the record with `status` when the controller's family keeps one.
    void SendUpdateRecord(uint8_t status);

    // ---- Result file (update/engine/) ----
    void WriteResultFile();
    // The same file with a Fail summary, whatever the controller reports.
    void WriteFailResult();
    // A Fail that says the run has not updated anything yet: the automatic start puts it
    // in place of an earlier run's file before it waits for a controller.
    void WriteNotYetUpdated();
    // 1 when the result file this run wrote last says Pass, else 0: the exit code of a
    // run that ends without a quit request (the window closed).
    int ClosingExitCode() const { return resultPass ? 1 : 0; }

    // ---- Runs nobody watches (update/engine/Unattended.cpp) ----
    // The procedure stops here without a result. With a person at the screen the page
    // stays open and a later step continues from the same flags. Off screen nobody can
    // go on or close the window, so the run ends: `reason` and the FAIL line go into the
    // result file, whose summary says Fail, and the exit code is 0.
    void StopProcedure(std::string_view reason);
    // The run is over and the page would stay open until a person closes it: off screen
    // the tool ends at once, with the code closing the window gives.
    void EndIfNobodyCloses();

    // ---- Maintenance steps (update/maintenance/, called through update/engine/) ----
    // The page's state as the steps in update/maintenance/ take it.
    maintenance::CMaintenanceContext Maintenance();

    // ---- Image selection (update/engine/) ----
    int LoadImage();
    void OnLoadImageClicked();
    bool AcceptImageForController(const image::ImageInfo& info);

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

    // ---- Update procedure state ----
    int32_t updateStarted = 0;          // a step has run with a controller (the automatic start)
    int32_t imageLoaded = 0;
    int32_t eraseDone = 0;
    int32_t downloadDone = 0;
    int32_t updateDone = 0;
    int32_t retryPending = 0;           // a restart waits for the controller
    // The controller took a download in this run and its reset step has not succeeded
    // since: a retry that finds the target in place resets it before the run may pass.
    int32_t resetPending = 0;
    int32_t busy = 0;                   // an erase or download runs: the poll does not probe
    int32_t waitSeconds = 0;
    int32_t waitLimit = 60;
    int32_t loopCount = 0;
    std::string imagePath;              // full path of the image to download
    std::string resultLog;              // the run log, written to the result file
    bool resultPass = false;            // the result file this run wrote last says Pass
    std::array<uint8_t, device::kUpdateRecordSize> updateRecord{};

    // ---- Image ----
    std::unique_ptr<image::LoadedImage> loadedImage;  // large: kept on the heap
    image::ImageInfo imageInfo;

    // ---- Maintenance data: what the controller held as last read ----
    maintenance::HardwareParameterBlock hardwareBlock;
    maintenance::ParameterFile parameterFile;

    // ---- Display ----
    int32_t verifyState = 0;            // 0 none, 1 verify passed, -1 verify failed
    platform::FontSpec bannerFont;
    PageTexts texts;

private:
    // Discovery pieces (Discovery.cpp).
    void ResetControllerTexts();
    bool StoreCollection(const char* devicePath);
    int QueryApplicationTexts(image::ControllerKind kind);
    int QueryLoaderTexts(image::ControllerKind kind, int loaderMajor, int loaderMinor);
    // A failed name query: its debug line, then the controller is forgotten.
    int NameQueryFailed(const char* debugLine);
    // The sheet holding the page, or the page itself when it stands alone.
    platform::CWindow& MainWindow();
    // Writes the result file, Pass only when `mayPass` and the controller runs the target
    // of an automatic run; keeps the summary for ClosingExitCode.
    void WriteResult(bool mayPass, std::string_view log);
};
