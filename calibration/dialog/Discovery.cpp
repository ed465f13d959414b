// Finding the controller, the library's registrations, and noticing that it is gone.
#include <cstring>

#include "calibration/dialog/ChkPnPDlg.h"
#include "calibration/dialog/ChkPnPDlgIds.h"
#include "device/CtlBridge.h"
#include "device/Reports.h"
#include "platform/DebugOutput.h"

namespace calibration {
namespace {

struct SearchIdentity {
    uint32_t vendorId;
    uint32_t productId;
};
// Searched in this order when the general enumeration finds nothing.
constexpr SearchIdentity kFallbackIdentities[] = {{0x3A7D, 0x0E01}, {0x3A7D, 0x0E02}, {0x3A7D, 0x0F01}};

// Whole model name, byte for byte.
bool AcceptedModel(const std::string& model) { return model == "R3503-66" || model == "R3503-23"; }

// Bytes 1, 3 and 4 of a lost-link report.
bool IsLostLinkReport(const uint8_t* report) { return report[1] == 2 && report[3] == 0x70 && report[4] == 3; }

std::string ReadName(int (*query)(device::DeviceHandle, char*), device::DeviceHandle handle) {
    char name[device::kNameBufferSize] = {};
    query(handle, name);
    return std::string(name, strnlen(name, sizeof name));
}

}  // namespace

bool CZORV_ChkPnPDlg::FindDevice() {
    UnregisterCallbacks();
    for (PanelTest* test : PanelTests(run)) test->records.clear();
    if (deviceHandle) CloseDevice();
    deviceRecord = device::HidDeviceRecord{};

    device::EnumerateHidDevices(this, EnumerationCallback);
    for (const SearchIdentity& identity : kFallbackIdentities) {
        if (deviceRecord.devicePath[0]) break;
        device::EnumerateHidDevicesByID(identity.vendorId, identity.productId, this, EnumerationCallback);
    }
    if (!deviceRecord.devicePath[0]) return false;
    platform::DebugOutput("ZOVA : EnumerateHidDevices...OK\r\n");

    deviceHandle = device::OpenHIDDevice(deviceRecord);
    if (!deviceHandle) return false;
    // A controller that is unplugged sends no lost-link report: its removal ends a run too.
    handleRegistration = platform::RegisterHandleNotice(this, deviceHandle);
    device::DevResetFirmware(deviceHandle);
    device::DevQueryChannelCount(deviceHandle, &run.rowCount, &run.columnCount);
    run.modelText = ReadName(device::GetDevModelName, deviceHandle);
    run.versionText = ReadName(device::GetDevVersionName, deviceHandle);
    UpdateData(false);
    return AcceptedModel(run.modelText);
}

int CZORV_ChkPnPDlg::EnumerationCallback(void* context, const char* devicePath, void*, uint32_t value1,
                                         uint32_t value2) {
    if (!context) return 0;
    auto* dialog = static_cast<CZORV_ChkPnPDlg*>(context);
    platform::DebugOutput("Find HID Device\n");
    platform::DebugOutput(devicePath);
    device::HidDeviceRecord& record = dialog->deviceRecord;
    std::memset(record.devicePath, 0, sizeof record.devicePath);
    std::strncpy(record.devicePath, devicePath, sizeof record.devicePath - 1);
    record.value1 = value1;
    record.value2 = value2;
    return 1;
}

void CZORV_ChkPnPDlg::RegisterCallbacks() {
    registrations[0] = device::DevRegisterReportMessage(deviceHandle, this, device::kLinkReportCode, WM_ZOVA_REPORT);
    registrations[1] = device::DevRegisterShortCallback(deviceHandle, this, ShortRecordCallback);
    registrations[2] = device::DevRegisterShortDoneCallback(deviceHandle, this, ShortDoneCallback);
    registrations[3] = device::DevRegisterMutualCallback(deviceHandle, this, MutualRecordCallback);
    registrations[4] = device::DevRegisterMutualDoneCallback(deviceHandle, this, MutualDoneCallback);
}

void CZORV_ChkPnPDlg::UnregisterCallbacks() {
    for (uint32_t& cookie : registrations) {
        if (!cookie) continue;
        device::DevUnregisterCallback(deviceHandle, cookie);
        cookie = 0;
    }
}

void CZORV_ChkPnPDlg::CloseDevice() {
    platform::UnregisterHandleNotice(handleRegistration);
    handleRegistration = 0;
    device::CloseHIDDevice(deviceHandle);
    deviceHandle = 0;
}

intptr_t CZORV_ChkPnPDlg::OnZOVA(uintptr_t, const uint8_t* report) {
    platform::DebugOutput("CZORV_ChkPnPDlg : OnZOVA proc\n");
    if (!deviceHandle || !report) return 0;
    std::array<uint8_t, device::kReportSize> copy{};
    std::memcpy(copy.data(), report, copy.size());
    if (IsLostLinkReport(copy.data())) OnDeviceLost();
    return 0;
}

intptr_t CZORV_ChkPnPDlg::OnDeviceChange(uintptr_t event, const platform::HandleNoticeRecord* notice) {
    if (event != platform::kDeviceRemoveComplete || !notice || !deviceHandle) return 0;
    if (notice->registration != handleRegistration || notice->handle != deviceHandle) return 0;
    platform::DebugOutput("CZORV_ChkPnPDlg : device removed\n");
    OnDeviceLost();
    return 0;
}

void CZORV_ChkPnPDlg::OnDeviceLost() {
    UnregisterCallbacks();
    CloseDevice();
    if (RunGoingOn(run.state)) {
        // No countdown, pause or wait of the lost run may go on to a step of its own.
        StopTimer(kCountdownTimer);
        StopTimer(kAttemptTimer);
        StopTimer(kResultTimer);
        run.awaitingResults = false;
        SetState(StateDeviceLost, "Device Lost!");
        PostStep();
    } else if (run.state == StateReady) {
        // Nothing to judge yet; a run finds the controller again when it is back.
        SetState(StateReady, "Device Lost!");
    } else {
        // A judged run keeps its verdict and its one record; no link stays no link.
        platform::DebugOutput("Controller lost after the run; the verdict stands\r\n");
    }
}

}  // namespace calibration
