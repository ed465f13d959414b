// The run's steps after the firmware check: calibration, the two tests, the end of a run.
#include "calibration/dialog/ChkPnPDlg.h"
#include "calibration/dialog/ChkPnPDlgIds.h"
#include "calibration/run/Attempts.h"
#include "device/CtlBridge.h"
#include "platform/DebugOutput.h"
#include "platform/Prompter.h"

namespace calibration {
namespace {

constexpr const char* kPanelFailText = "Check Touch Panel Fail! Please contact system vendor!";

// Channel counts as the controller reports them, signed 8-bit.
bool UsableCounts(int8_t rows, int8_t columns) { return rows > 0 && columns > 0; }

// Before the mutual test the option word goes back with bit 7 cleared. A word the
// controller did not give is never written back: the asking word would set every other
// bit. Either failure leaves the test to run as the controller stands, as before.
void ClearOptionBit7(device::DeviceHandle handle) {
    uint16_t option = 0xFFFF;  // asks without setting
    if (!device::DevGetSetOption(handle, &option)) {
        platform::DebugOutput("Option word not read; left as it is\r\n");
        return;
    }
    option &= 0xFF7F;
    if (!device::DevGetSetOption(handle, &option)) platform::DebugOutput("Option word not written\r\n");
}

}  // namespace

intptr_t CZORV_ChkPnPDlg::OnTestStep() {
    switch (run.state) {
    case StateCheckFirmware: CheckFirmwareStep(); break;
    case StateCalibrate: CalibrationStep(); break;
    case StateShortTest:
    case StateMutualTest: StartTimer(kAttemptTimer, kAttemptPauseMs); break;
    case StatePassed:
    case StateFailed:
    case StateDeviceLost:
    case StateNoDevice: FinishRun(); break;
    default: break;
    }
    return 0;
}

// Marks the parameter block as changed so that the firmware reset restores the defaults,
// then has the controller calibrate its DAC. Every step must succeed.
void CZORV_ChkPnPDlg::CalibrationStep() {
    uint16_t checksum = 0;
    bool done = device::DevGetParameter(deviceHandle, kChecksumParameter, &checksum) &&
                device::DevSetParameter(deviceHandle, kChecksumParameter, static_cast<uint16_t>(checksum + 1)) &&
                device::DevResetFirmware(deviceHandle) && device::DevResetDAC(deviceHandle);
    if (done)
        SetState(StateShortTest, "Calibration OK");
    else
        SetState(StateFailed, "Calibration Fail");
    DrawStatusPanel();
    PostStep();
}

// The pause before an attempt runs on a timer, so the window stays alive during it and
// an attempt whose run has ended meanwhile (controller lost) never starts.
void CZORV_ChkPnPDlg::OnAttemptTimer() {
    StopTimer(kAttemptTimer);
    if (run.state == StateShortTest) StartShortAttempt();
    if (run.state == StateMutualTest) StartMutualAttempt();
}

const CZORV_ChkPnPDlg::TestSteps* CZORV_ChkPnPDlg::StepsOf(int32_t state) {
    if (state == kShortSteps.state) return &kShortSteps;
    if (state == kMutualSteps.state) return &kMutualSteps;
    return nullptr;
}

void CZORV_ChkPnPDlg::BeginAttempt(const TestSteps& steps) {
    Test(steps).records.clear();
    run.statusText = std::string(steps.name) + " Testing";
}

void CZORV_ChkPnPDlg::StartShortAttempt() {
    BeginAttempt(kShortSteps);
    if (device::DevStartShortTest(deviceHandle, 1, static_cast<uint16_t>(run.shortLimit),
                                  static_cast<uint16_t>(run.shortLimit), 0, 0))
        AwaitResults();
    else
        StartRefused("the controller refused to start the test");
}

void CZORV_ChkPnPDlg::StartMutualAttempt() {
    BeginAttempt(kMutualSteps);
    ClearOptionBit7(deviceHandle);
    if (!device::DevQueryMutualChannelCount(deviceHandle, &run.rowCount, &run.columnCount) ||
        !UsableCounts(run.rowCount, run.columnCount)) {
        StartRefused("the controller reported no usable channel counts (last " + std::to_string(run.columnCount) +
                     " x " + std::to_string(run.rowCount) + ", columns x rows)");
        return;
    }
    run.wideLayout = run.columnCount > run.rowCount;
    if (device::DevStartMutualTest(deviceHandle, 1, 0, 0))
        AwaitResults();
    else
        StartRefused("the controller refused to start the test");
}

void CZORV_ChkPnPDlg::AwaitResults() {
    run.refusedStarts = 0;
    run.awaitingResults = true;
    StartTimer(kResultTimer, kResultSilenceMs);
}

void CZORV_ChkPnPDlg::StartRefused(const std::string& reason) {
    if (++run.refusedStarts < kStartRefusalLimit) {
        PostStep();  // the attempt starts again after another pause
        return;
    }
    FailUnfinishedAttempt(reason + " " + std::to_string(run.refusedStarts) + " times in a row");
}

void CZORV_ChkPnPDlg::OnResultSilence() {
    StopTimer(kResultTimer);
    const TestSteps* steps = StepsOf(run.state);
    if (!run.awaitingResults || !steps) return;
    const size_t received = Test(*steps).records.size();
    FailUnfinishedAttempt("the test did not end within " + std::to_string(kResultSilenceMs / 1000) +
                          " s of its start or its last result (" + std::to_string(received) + " results received)");
}

void CZORV_ChkPnPDlg::FailUnfinishedAttempt(const std::string& reason) {
    platform::DebugOutput("Attempt not finished: " + reason + "\r\n");
    const TestSteps* steps = StepsOf(run.state);
    if (!steps) return;
    FailAttempt(Test(*steps), reason);
    ConcludeAttempt(*steps);
}

// The record is written before any box, so a station switched off at the box keeps it.
// Whatever is still queued for the run (a step, a loss during the box) finds it ended.
void CZORV_ChkPnPDlg::FinishRun() {
    if (!run.runInProgress) return;
    run.runInProgress = false;
    run.awaitingResults = false;
    StopTimer(kAttemptTimer);
    StopTimer(kResultTimer);
    const int32_t state = run.state;
    if (deviceHandle && (state == StatePassed || state == StateFailed)) device::DevResetFirmware(deviceHandle);
    WriteTestLog();
    if (state == StatePassed) SetState(state, "Test Done!");
    if (state == StateDeviceLost) SetState(state, "Device Lost!");
    DrawStatusPanel();
    platform::DebugOutput(RunEndedLine(state) + "\r\n");
    if (state == StateNoDevice) return;  // the run button stays off until a restart
    if (state != StatePassed) platform::MessageBox(this, kPanelFailText, kCaption, platform::BoxIcon::Error);
    EnableControl(kRunButton, true);
}

}  // namespace calibration
