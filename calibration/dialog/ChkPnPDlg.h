#pragma once
// CZORV_ChkPnPDlg: the calibration tool's one window and the home of a run. It shows the
// controller's model and version, the status panel and the Run button, and it drives a
// run one step per WM_TEST_STEP: countdown, firmware check through the update tool,
// DAC calibration, the short test, the mutual test, the verdict and the CSV record.
//
// Everything runs on the loop thread. What the device library delivers on its own thread
// (test results, their ends, reports) is posted to this window before it touches `run`.
//
// The operations are grouped by the file that defines them.
#include <array>
#include <cstdint>
#include <string>

#include "calibration/dialog/ExternalContract.h"
#include "calibration/run/RunData.h"
#include "device/DeviceTypes.h"
#include "platform/Canvas.h"
#include "platform/Dialog.h"
#include "platform/DeviceNotify.h"

namespace calibration {

class CZORV_ChkPnPDlg : public platform::CDialog {
public:
    CZORV_ChkPnPDlg();
    ~CZORV_ChkPnPDlg() override;

    // ---- Window (ChkPnPDlg.cpp) ----
    bool OnInitDialog() override;
    void OnDestroy() override;
    void DoDataExchange(platform::CDataExchange& exchange) override;
    intptr_t OnMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) override;
    void OnSysCommand(uintptr_t command);
    void OnRun();
    void OnTimer(uint32_t timerId);
    // Posts WM_TEST_STEP to this window; once more after 10 ms when that fails.
    void PostStep();

    // ---- Status panel (StatusPanel.cpp) ----
    void DrawStatusPanel();

    // ---- Discovery (Discovery.cpp) ----
    bool FindDevice();
    static int EnumerationCallback(void* context, const char* devicePath, void* reserved, uint32_t value1,
                                   uint32_t value2);
    void RegisterCallbacks();
    void UnregisterCallbacks();
    intptr_t OnZOVA(uintptr_t wParam, const uint8_t* report);
    intptr_t OnDeviceChange(uintptr_t event, const platform::HandleNoticeRecord* notice);
    // The controller is gone (lost-link report or removal): close it, and end the run
    // as lost if one is going on. A run that has been judged keeps its verdict.
    void OnDeviceLost();
    // Closes the controller, its removal notices first.
    void CloseDevice();

    // ---- Parameters (Parameters.cpp) ----
    bool LoadParameters();

    // ---- Firmware check (FirmwareCheck.cpp) ----
    bool RunUpdateTool();
    void CheckFirmwareStep();

    // ---- Test sequence (TestStep.cpp, TestCallbacks.cpp) ----
    // The steps around one test: its attempt state, where a pass goes, its name in texts
    // and its part of the run data.
    struct TestSteps {
        int32_t state;
        int32_t next;
        const char* name;
        PanelTest RunData::*data;
    };
    static constexpr TestSteps kShortSteps{StateShortTest, StateMutualTest, kShortTestName, &RunData::shortTest};
    static constexpr TestSteps kMutualSteps{StateMutualTest, StatePassed, kMutualTestName, &RunData::mutualTest};
    // The test whose attempt `state` is, or nullptr.
    static const TestSteps* StepsOf(int32_t state);
    PanelTest& Test(const TestSteps& steps) { return run.*steps.data; }

    intptr_t OnTestStep();
    void CalibrationStep();
    void OnAttemptTimer();
    // An attempt begins: the results of the one before go.
    void BeginAttempt(const TestSteps& steps);
    void StartShortAttempt();
    void StartMutualAttempt();
    // The controller accepted an attempt's start: its results count, within their bound.
    void AwaitResults();
    // A start refused, or channel counts unusable: tried again, up to kStartRefusalLimit.
    void StartRefused(const std::string& reason);
    void OnResultSilence();
    // Ends the current attempt as a failure whose section says `reason`; retried as any.
    void FailUnfinishedAttempt(const std::string& reason);
    void FinishRun();
    static void ShortRecordCallback(void* context, void* reserved, const uint8_t* report);
    static void ShortDoneCallback(void* context, void* reserved, const uint8_t* report);
    static void MutualRecordCallback(void* context, void* reserved, const uint8_t* report);
    static void MutualDoneCallback(void* context, void* reserved, const uint8_t* report);
    // Results count only while the test's attempt waits for them.
    bool Awaits(const TestSteps& steps) const;
    void OnTestRecord(const TestSteps& steps, const TestRecord& record);
    void OnShortDone();
    void OnMutualDone();
    // A passed attempt goes on, a failed one is tried again while attempts are left.
    void ConcludeAttempt(const TestSteps& steps);

    // ---- Test log (TestLogWriter.cpp) ----
    void WriteTestLog();

    RunData run;
    device::DeviceHandle deviceHandle = 0;
    device::HidDeviceRecord deviceRecord{};
    std::array<uint32_t, 5> registrations{};
    uintptr_t handleRegistration = 0;  // removal notices of deviceHandle, 0 when none
    std::string programPath;
    platform::FontSpec bigFont;
    platform::FontSpec smallFont;
    int icon = 0;

private:
    void SetState(int32_t state, const std::string& statusText);
};

}  // namespace calibration
