// A station program in miniature for the daemon tests: it links CtlBridge like the
// programs do and reaches the daemon through CTLBRIDGE_SOCKET.
//   device_probe identity   prints "model version crc"
//   device_probe update     updates the controller to R3503-66 03_T1, then prints its identity
#include <cstdio>
#include <cstring>
#include <string>

#include "device/CtlBridge.h"
#include "platform/Clock.h"
#include "tests/device/TestImage.h"

using namespace device;

namespace {

int AcceptAny(void* context, const char* path, void*, uint32_t, uint32_t, uint16_t collection, uint16_t) {
    if (collection < 2) return 0;
    std::strncpy(static_cast<HidDeviceRecord*>(context)->devicePath, path, kDevicePathSize - 1);
    return 1;
}

// Waits for the controller to come back from a reset, as the update tool's poll does.
DeviceHandle WaitForController() {
    for (int i = 0; i < 100; ++i) {
        HidDeviceRecord record{};
        EnumerateHidDevicesEx(&record, AcceptAny);
        if (record.devicePath[0])
            if (DeviceHandle handle = OpenHIDDevice(record)) return handle;
        platform::Clock().SleepMs(50);
    }
    return 0;
}

int Identity(DeviceHandle handle) {
    char model[kNameBufferSize] = {}, version[kNameBufferSize] = {};
    uint8_t status[kFirmwareStatusSize] = {};
    if (!GetDevModelName(handle, model) || !GetDevVersionName(handle, version) ||
        !DevQueryFirmwareStatus(handle, status, sizeof status))
        return 3;
    std::printf("%s %s 0x%04X\n", model, version, status[12] << 8 | status[13]);
    return 0;
}

int Update(DeviceHandle handle) {
    if (!DevIAPInvalidAppInfo(handle) || !DevMCUReset(handle)) return 4;
    CloseHIDDevice(handle);
    DeviceHandle loader = WaitForController();
    auto image = testimage::Make("R3503-66", "03_T1", "ZOVA3500 Series", 64);
    if (!loader || GetDevKind(loader, {}) != 3 || !DevIAPQueryReady(loader) || !DevIAPEraseFirmware(loader)) return 5;
    for (const auto& r : image.records)
        if (!DevIAPDownloadBlock(loader, r.page, r.block, r.length, r.check, r.data)) return 6;
    if (!DevIAPCheckCRC(loader, image.checkLength, image.checksum) || !DevMCUReset(loader)) return 7;
    CloseHIDDevice(loader);
    DeviceHandle updated = WaitForController();
    return updated ? Identity(updated) : 8;
}

}  // namespace

int main(int argc, char** argv) {
    std::string what = argc > 1 ? argv[1] : "";
    DeviceHandle handle = WaitForController();
    if (!handle) {
        std::fputs("no controller\n", stderr);
        return 2;
    }
    return what == "update" ? Update(handle) : Identity(handle);
}
