/*
 * Handles the window side of a calibration run. Initialisation finds the controller, registers the
 * library callbacks and loads the parameters. The message switch sends timers, the Run button,
 * system commands, library reports, test steps and device changes each to its handler. Run resets
 * the run data and starts the countdown, and the countdown's last tick posts the first
 * WM_TEST_STEP. Teardown clears the test records and unregisters the callbacks before it resets
 * and closes the controller.
 */
#include "calibration/dialog/ChkPnPDlg.h"

#include "calibration/dialog/AboutDlg.h"
#include "calibration/dialog/ChkPnPDlgIds.h"
#include "calibration/dialog/ChkPnPDlgTemplate.h"
#include "calibration/run/Attempts.h"
#include "calibration/run/TestLog.h"
#include "device/CtlBridge.h"
#include "platform/DebugOutput.h"
#include "platform/Prompter.h"
#include "platform/system/LocalTime.h"
#include "platform/system/ProgramPath.h"

namespace calibration {
namespace {

std::string CountdownText(int32_t seconds) { return "Test start in " + std::to_string(seconds) + " seconds"; }

}  // namespace

CZORV_ChkPnPDlg::CZORV_ChkPnPDlg() : platform::CDialog(MainDialogTemplate()) {}

CZORV_ChkPnPDlg::~CZORV_ChkPnPDlg() { Destroy(); }

// Binds the model and version edits to the run's text fields, in the direction the exchange is
// made.
void CZORV_ChkPnPDlg::DoDataExchange(platform::CDataExchange& exchange) {
    exchange.Text(kModelEdit, run.modelText);
    exchange.Text(kVersionEdit, run.versionText);
}

// Every step of a run is traced, so a station's output tells how a run went.
void CZORV_ChkPnPDlg::SetState(int32_t state, const std::string& statusText) {
    run.state = state;
    run.statusText = statusText;
    platform::DebugOutput(StateLine(state, statusText) + "\r\n");
}

// The panel timer and fonts are set before discovery, so the panel still redraws when no
// controller is found. In that case the Run button is disabled and initialisation returns false.
bool CZORV_ChkPnPDlg::OnInitDialog() {
    platform::CDialog::OnInitDialog();
    const std::string aboutText = AboutMenuText();
    if (!aboutText.empty()) {
        AppendSystemMenuItem(0, "");
        AppendSystemMenuItem(kAboutCommand, aboutText);
    }
    icon = kProgramIcon;
    SetIcon(icon);

    deviceHandle = 0;
    bigFont = platform::FontSpec{"Arial", 60, 700};
    smallFont = platform::FontSpec{"Arial", 30, 700};
    StartTimer(kPanelTimer, kPanelMs);
    EnableControl(kRunButton, true);

    if (!FindDevice()) {
        platform::MessageBox(nullptr, "Find Device Fail!", kCaption);
        SetState(StateNoDevice, "Device not found");
        EnableControl(kRunButton, false);
        return false;
    }
    UnregisterCallbacks();
    RegisterCallbacks();
    LoadParameters();  // a failure has shown its own box; the limits stay as they were
    SetState(StateReady, "Device Link");
    SetTitle(kRunTitle);
    return true;
}

void CZORV_ChkPnPDlg::OnDestroy() {
    // Records are dropped first, before the callbacks that append to them are unregistered.
    for (PanelTest* test : PanelTests(run)) test->records.clear();
    // The library must not call into a window that is going away.
    UnregisterCallbacks();
    if (deviceHandle) {
        device::DevResetFirmware(deviceHandle);
        device::DevSetOperatingMode(deviceHandle, 2, 1);
        CloseDevice();
    }
}

intptr_t CZORV_ChkPnPDlg::OnMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) {
    switch (message) {
    case platform::kSystemCommandMessage:
        OnSysCommand(wParam);
        return 0;
    case platform::kTimerMessage:
        OnTimer(static_cast<uint32_t>(wParam));
        return 0;
    case platform::kCommandMessage:
        if (wParam == kRunButton) {
            OnRun();
            return 0;
        }
        break;
    case WM_ZOVA_REPORT:
        return OnZOVA(wParam, reinterpret_cast<const uint8_t*>(lParam));
    case WM_TEST_STEP:
        return OnTestStep();
    case platform::kDeviceChangeMessage:
        return OnDeviceChange(wParam, reinterpret_cast<const platform::HandleNoticeRecord*>(lParam));
    default:
        break;
    }
    return platform::CDialog::OnMessage(message, wParam, lParam);
}

void CZORV_ChkPnPDlg::OnSysCommand(uintptr_t command) {
    // The low four bits are masked off before comparing with kAboutCommand. For example, a command
    // of 0x13 becomes 0x10 and opens About.
    if ((command & 0xFFF0) == kAboutCommand) {
        CAboutDlg about;
        about.DoModal();
    }
}

// The log name comes from the local time at the moment Run is pressed. Counters and flags from any
// earlier run are cleared here, and the button stays disabled until the run re-enables it.
void CZORV_ChkPnPDlg::OnRun() {
    programPath = platform::ProgramPath();
    run.logPath = platform::BesideProgram(LogFileName(platform::GetLocalTime()));
    ResetTests(run);
    run.refusedStarts = 0;
    run.awaitingResults = false;
    run.runInProgress = true;
    EnableControl(kRunButton, false);
    platform::MessageBox(this, "Please DO NOT touch while Hardware Cailabration is running!!", kCaption,
                         platform::BoxIcon::Exclamation);
    run.countdown = kCountdownSeconds;
    StartTimer(kCountdownTimer, kCountdownMs);
    SetState(StateCountdown, CountdownText(kCountdownSeconds));
}

// Countdown trace with kCountdownSeconds 3: the first tick shows 2, the second shows 1, and the
// third tick stops the timer and moves on. The first step is therefore posted about three ticks
// after Run.
void CZORV_ChkPnPDlg::OnTimer(uint32_t timerId) {
    if (timerId == kPanelTimer) {
        DrawStatusPanel();
    } else if (timerId == kAttemptTimer) {
        OnAttemptTimer();
    } else if (timerId == kResultTimer) {
        OnResultSilence();
    } else if (timerId == kCountdownTimer) {
        if (run.countdown > 1) {
            --run.countdown;
            SetState(StateCountdown, CountdownText(run.countdown));
        } else {
            StopTimer(kCountdownTimer);
            SetState(StateCheckFirmware, "Check firmware version");
            // Redrawing now shows the new state without waiting for the next panel tick.
            DrawStatusPanel();
            PostStep();
        }
    }
}

void CZORV_ChkPnPDlg::PostStep() { PostWithRetry(WM_TEST_STEP); }

}  // namespace calibration
