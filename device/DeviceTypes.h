#pragma once
// Shapes shared by the programs and the device library: the controller handle, the
// device record filled by enumeration, the callback shapes and the fixed buffer sizes.
#include <cstddef>
#include <cstdint>

namespace platform {
class CWindow;
}

namespace device {

// Non-zero while open. It is also the handle the platform layer's removal notices are
// registered for, so it stays a plain integer the size of a pointer.
using DeviceHandle = uintptr_t;

constexpr size_t kDevicePathSize = 512;
constexpr size_t kReportSize = 64;           // every input report and test result report
constexpr size_t kNameBufferSize = 64;       // model, type and version name buffers
constexpr size_t kInterfaceInfoSize = 64;    // GetDevInterfaceInfo
constexpr size_t kWorkFrequencySize = 64;    // DevQueryWorkFrequency
constexpr size_t kFirmwareStatusSize = 15;   // DevQueryFirmwareStatus
constexpr size_t kUpdateRecordSize = 52;     // DevWriteUpdateRecord
constexpr size_t kHardwareParameterSize = 2048;  // DevReadHWParameter, DevWriteHWParameter
constexpr size_t kRecordDataSize = 32;       // data bytes of one downloaded record

// One HID device collection as enumeration reports it. The callers store it and hand it
// back unchanged; what the values mean is the library's business (here: vendor id,
// product id, collection number and device release number).
struct HidDeviceRecord {
    char devicePath[kDevicePathSize];  // NUL-terminated
    uint32_t value1;
    uint32_t value2;
    uint16_t value3;
    uint16_t value4;
};
static_assert(sizeof(HidDeviceRecord) == 524, "HidDeviceRecord is a 524-byte record");
static_assert(offsetof(HidDeviceRecord, value1) == 512 && offsetof(HidDeviceRecord, value2) == 516 &&
                  offsetof(HidDeviceRecord, value3) == 520 && offsetof(HidDeviceRecord, value4) == 522,
              "HidDeviceRecord layout: path, two 32-bit values, two 16-bit values");

// Enumeration: one call per device collection; return 1 to accept, 0 to skip.
using EnumDeviceCallback = int (*)(void* context, const char* devicePath, void* reserved, uint32_t value1,
                                   uint32_t value2);
using EnumDeviceCallbackEx = int (*)(void* context, const char* devicePath, void* reserved, uint32_t value1,
                                     uint32_t value2, uint16_t value3, uint16_t value4);

// Input reports and test results. `report` points to kReportSize bytes that stay valid
// only during the call; done callbacks of the panel tests receive nullptr.
using ReportCallback = void (*)(void* context, void* reserved, const uint8_t* report);

}  // namespace device
