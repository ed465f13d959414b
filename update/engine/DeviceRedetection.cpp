// Forcing the controller's re-enumeration with the device console beside the program,
// instead of waiting for the system to notice it.
#include <filesystem>

#include "device/CtlBridge.h"
#include "platform/Clock.h"
#include "platform/Prompter.h"
#include "platform/system/Process.h"
#include "platform/system/ProgramPath.h"
#include "update/engine/DeviceConsole.h"
#include "update/engine/UpdateSteps.h"

namespace engine {

// Example: \\?\hid#vid_1234&pid_0001 upper-cases to \\?\HID#VID_1234&PID_0001. The id starts right
// after "HID#" and ends before the '&', giving remove "*VID_1234*" with a trailing space. With no
// '&', the rest of the path is taken.
std::string DeviceConsoleRemoveArguments(std::string_view devicePath) {
    const std::string upper = ToUpper(devicePath);
    const size_t marker = upper.find("HID#");
    if (marker == std::string::npos) return {};
    const size_t start = marker + 4;
    const size_t end = upper.find('&', start);
    return "remove \"*" + upper.substr(start, end == std::string::npos ? std::string::npos : end - start) + "*\" ";
}

// Failures are only shown in a box; nothing is returned to the caller.
void RunDeviceConsole(const std::string& program, std::string_view arguments) {
    const platform::ProcessResult result = platform::RunProgram(program, arguments);
    switch (result.status) {
        case platform::ProcessResult::Status::NotFound:
            platform::MessageBox(nullptr, "devcon.exe not found!", "Error", platform::BoxIcon::Error);
            break;
        case platform::ProcessResult::Status::StartFailed:
            platform::MessageBox(nullptr, "devcon_Cal test Error!", "Error", platform::BoxIcon::Error);
            break;
        case platform::ProcessResult::Status::Exited:
            if (result.exitCode != 0) platform::MessageBox(nullptr, "devcon Fail!", "Update", platform::BoxIcon::Error);
            break;
    }
}

// Stops the poll timer and removal notices before closing the handle, then waits a second. It
// removes the device and rescans through the console with a second between, waits again and
// restarts the poll. Returns whether the console file exists; without it only the waits happen.
bool RedetectDevice(const CStepContext& step) {
    step.page.StopStepTimer(IStepPage::Timer::DevicePoll);
    step.page.StopRemovalNotices();
    if (step.deviceHandle) {
        device::CloseHIDDevice(step.deviceHandle);
        step.deviceHandle = 0;
    }
    platform::IClock& clock = platform::Clock();
    clock.SleepMs(1000);

    const std::string console = platform::BesideProgram(kDeviceConsoleName);
    // The error_code form keeps exists from throwing; an error counts as absent.
    std::error_code error;
    const bool present = std::filesystem::exists(console, error);
    if (present) {
        RunDeviceConsole(console, DeviceConsoleRemoveArguments(step.deviceRecord.devicePath));
        clock.SleepMs(1000);
        RunDeviceConsole(console, "rescan ");
    }
    clock.SleepMs(1000);
    step.page.StartStepTimer(IStepPage::Timer::DevicePoll);
    return present;
}

}  // namespace engine
