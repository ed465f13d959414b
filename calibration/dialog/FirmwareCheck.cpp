// The firmware check: the update tool copy beside the program brings the controller to
// the target firmware; only its exit code 1 passes.
#include <thread>

#include "calibration/dialog/ChkPnPDlg.h"
#include "calibration/dialog/ChkPnPDlgIds.h"
#include "device/CtlBridge.h"
#include "platform/DebugOutput.h"
#include "platform/Prompter.h"
#include "platform/WindowThread.h"
#include "platform/system/Process.h"
#include "platform/system/ProgramPath.h"

namespace calibration {
namespace {

std::string Describe(const platform::ProcessResult& result) {
    switch (result.status) {
    case platform::ProcessResult::Status::Exited:
        return result.signalled ? "ended by signal " + std::to_string(result.exitCode - 128)
                                : ExitCodeOutcome(result.exitCode);
    case platform::ProcessResult::Status::NotFound: return "not found";
    case platform::ProcessResult::Status::StartFailed: return "could not be started (errno " + std::to_string(result.error) + ")";
    }
    return "";
}

}  // namespace

// Waits without a time limit and runs no step meanwhile; the screen is kept drawn while
// the child runs, and input waits in the queue until it has ended.
bool CZORV_ChkPnPDlg::RunUpdateTool() {
    const std::string toolPath = platform::ReplaceFileName(programPath, kUpdateToolName);
    platform::ProcessResult result;
    std::thread child([&] { result = platform::RunProgram(toolPath, ""); });
    platform::AwaitThread(child);
    platform::DebugOutput(UpdateToolLine(toolPath, Describe(result)) + "\r\n");
    return result.status == platform::ProcessResult::Status::Exited && !result.signalled && result.exitCode == 1;
}

void CZORV_ChkPnPDlg::CheckFirmwareStep() {
    if (deviceHandle) {
        UnregisterCallbacks();
        CloseDevice();
    }
    if (!RunUpdateTool()) {
        platform::MessageBox(this, "Firmware update fail! please contat system vendor.", kCaption,
                             platform::BoxIcon::Error);
        SetState(StateFailed, "Check firmware fail");
    } else if (!FindDevice()) {
        platform::MessageBox(nullptr, "Find Device Fail!", kCaption);
        SetState(StateNoDevice, "Device not found");
    } else {
        RegisterCallbacks();
        LoadParameters();  // a failure keeps the last good limits
        SetState(StateCalibrate, "Calibration");
    }
    DrawStatusPanel();
    PostStep();
}

}  // namespace calibration
