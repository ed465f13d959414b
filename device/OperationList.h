/*
 * Lists the device library's operations once, as an X-macro, and the other declarations are
 * generated from it: CtlBridge.h expands each entry into a function declaration,
 * OperationNames.cpp into an ordinal and name table, and the Ordinal enum below into enumerators.
 * An entry gives the ordinal, the function name, the result type, the parenthesised parameter list
 * with types, and the parenthesised argument list with the same names untyped, so one macro can
 * declare an operation and another can forward a call to it. Ordinals are sparse and unordered,
 * from 2 to 191 here. Nothing in this header checks that they are unique; OperationNames.cpp
 * proves that with a static_assert.
 */
#pragma once
// Every operation of the device library with its ordinal and signature. The library is
// bound by ordinal alone, so this list is the contract between the programs and any
// library that stands in for CtlBridge: an ordinal never changes its meaning.
//
// X(ordinal, name, result type, (parameters), (arguments))
#include "device/DeviceTypes.h"

// Wrapping the parameters and the arguments in their own parentheses keeps their commas inside one
// macro argument. For example, under the declaring macro of CtlBridge.h, X(4, CloseHIDDevice, int,
// (DeviceHandle handle), (handle)) becomes int CloseHIDDevice (DeviceHandle handle); and the
// argument column is dropped. The group labels are block comments because line splicing happens
// before comments are removed, so a line comment here would swallow every later entry. Each line
// but the last must end in a backslash. OpenHIDDevice and GetDevKind take the 524-byte
// HidDeviceRecord by value, and the registration entries return uint32_t cookies that
// DevUnregisterCallback takes back.
#define TERVEX_DEVICE_OPERATIONS(X)                                                                               \
    /* enumeration and opening */                                                                                 \
    X(2, EnumerateHidDevices, int, (void* context, EnumDeviceCallback callback), (context, callback))            \
    X(61, EnumerateHidDevicesEx, int, (void* context, EnumDeviceCallbackEx callback), (context, callback))       \
    X(103, EnumerateHidDevicesByID, int,                                                                          \
      (uint32_t vendorId, uint32_t productId, void* context, EnumDeviceCallback callback),                        \
      (vendorId, productId, context, callback))                                                                   \
    X(3, OpenHIDDevice, DeviceHandle, (HidDeviceRecord record), (record))                                         \
    X(4, CloseHIDDevice, int, (DeviceHandle handle), (handle))                                                    \
    /* identity */                                                                                                \
    X(160, GetDevKind, int, (DeviceHandle handle, HidDeviceRecord record), (handle, record))                      \
    X(25, GetDevModelName, int, (DeviceHandle handle, char* name), (handle, name))                                \
    X(26, GetDevTypeName, int, (DeviceHandle handle, char* name), (handle, name))                                 \
    X(27, GetDevVersionName, int, (DeviceHandle handle, char* name), (handle, name))                              \
    X(63, GetDevModelNameEx, int, (DeviceHandle handle, char* name, int source), (handle, name, source))          \
    X(124, GetDevInterfaceInfo, int, (DeviceHandle handle, uint8_t* info), (handle, info))                        \
    X(123, DevQueryFirmwareStatus, int, (DeviceHandle handle, uint8_t* status, int size), (handle, status, size)) \
    X(182, DevWriteControlByte, int, (DeviceHandle handle, uint8_t value), (handle, value))                       \
    /* boot loader */                                                                                             \
    X(70, DevIAPQueryVersion, int, (DeviceHandle handle, uint8_t* major, uint8_t* minor), (handle, major, minor)) \
    X(65, DevIAPQuerySupport, int, (DeviceHandle handle), (handle))                                               \
    X(69, DevIAPQueryReady, int, (DeviceHandle handle), (handle))                                                 \
    X(67, DevIAPInvalidAppInfo, int, (DeviceHandle handle), (handle))                                             \
    X(66, DevIAPEraseFirmware, int, (DeviceHandle handle), (handle))                                              \
    X(71, DevIAPDownloadBlock, int,                                                                               \
      (DeviceHandle handle, uint8_t page, uint8_t block, uint8_t length, uint8_t checkByte, const uint8_t* data), \
      (handle, page, block, length, checkByte, data))                                                             \
    X(72, DevIAPCheckCRC, int, (DeviceHandle handle, uint16_t checkLength, uint16_t checksum),                     \
      (handle, checkLength, checksum))                                                                            \
    X(163, DevIAPSetSecurityLockKey, int, (DeviceHandle handle, const char* key, int length),                     \
      (handle, key, length))                                                                                      \
    X(68, DevMCUReset, int, (DeviceHandle handle), (handle))                                                      \
    X(149, DevWriteUpdateRecord, int, (DeviceHandle handle, const uint8_t* record), (handle, record))             \
    /* modes, parameters and calibration */                                                                       \
    X(31, DevSetReportMode, int, (DeviceHandle handle, uint8_t mode), (handle, mode))                             \
    X(177, DevSetAccessMode, int, (DeviceHandle handle, uint16_t mode), (handle, mode))                           \
    X(41, DevSetOperatingMode, int, (DeviceHandle handle, uint8_t mode, uint8_t option), (handle, mode, option))  \
    X(6, DevGetParameter, int, (DeviceHandle handle, uint16_t index, uint16_t* word), (handle, index, word))      \
    X(7, DevSetParameter, int, (DeviceHandle handle, uint16_t index, uint16_t word), (handle, index, word))       \
    X(101, DevGetTableParameter, int, (DeviceHandle handle, uint8_t table, uint16_t index, uint16_t* word),       \
      (handle, table, index, word))                                                                               \
    X(102, DevSetTableParameter, int, (DeviceHandle handle, uint8_t table, uint16_t index, uint16_t word),        \
      (handle, table, index, word))                                                                               \
    X(40, DevResetFirmware, int, (DeviceHandle handle), (handle))                                                 \
    X(129, DevResetDAC, int, (DeviceHandle handle), (handle))                                                     \
    X(76, DevAutoCalibrate, int, (DeviceHandle handle), (handle))                                                 \
    X(154, DevQueryWorkFrequency, int, (DeviceHandle handle, uint8_t* buffer, uint8_t entry),                     \
      (handle, buffer, entry))                                                                                    \
    X(135, DevGetSetOption, int, (DeviceHandle handle, uint16_t* option), (handle, option))                       \
    /* companion chips */                                                                                         \
    X(178, DevChipWriteRegisters, int,                                                                            \
      (DeviceHandle handle, uint8_t chip, uint8_t firstRegister, uint16_t count, const uint8_t* data),            \
      (handle, chip, firstRegister, count, data))                                                                 \
    X(179, DevChipReadRegisters, int,                                                                             \
      (DeviceHandle handle, uint8_t chip, uint8_t firstRegister, uint16_t count, uint8_t* data),                  \
      (handle, chip, firstRegister, count, data))                                                                 \
    X(180, DevChipTrigger, int, (DeviceHandle handle, uint8_t chips, uint8_t measurement),                        \
      (handle, chips, measurement))                                                                               \
    X(181, DevChipSoftRestart, int, (DeviceHandle handle, uint16_t mode), (handle, mode))                         \
    X(184, DevReadHWParameter, int,                                                                               \
      (DeviceHandle handle, uint8_t area, uint16_t offset, uint16_t length, uint8_t* block),                      \
      (handle, area, offset, length, block))                                                                      \
    X(191, DevWriteHWParameter, int,                                                                              \
      (DeviceHandle handle, uint8_t area, uint16_t offset, uint16_t length, const uint8_t* block, uint8_t commit), \
      (handle, area, offset, length, block, commit))                                                              \
    /* panel tests */                                                                                             \
    X(44, DevQueryChannelCount, int, (DeviceHandle handle, int8_t* rows, int8_t* columns),                        \
      (handle, rows, columns))                                                                                    \
    X(45, DevQueryMutualChannelCount, int, (DeviceHandle handle, int8_t* rows, int8_t* columns),                  \
      (handle, rows, columns))                                                                                    \
    X(47, DevStartShortTest, int,                                                                                 \
      (DeviceHandle handle, uint8_t mode, uint16_t limit1, uint16_t limit2, uint16_t option1, uint16_t option2),  \
      (handle, mode, limit1, limit2, option1, option2))                                                           \
    X(48, DevStartMutualTest, int, (DeviceHandle handle, uint8_t mode, uint16_t option1, uint16_t option2),       \
      (handle, mode, option1, option2))                                                                           \
    /* registrations: each returns a non-zero cookie, 0 on failure */                                             \
    X(60, DevRegisterReportCallback, uint32_t,                                                                    \
      (DeviceHandle handle, uint8_t code, uint8_t subCode, void* context, ReportCallback callback),               \
      (handle, code, subCode, context, callback))                                                                 \
    X(96, DevRegisterReportMessage, uint32_t,                                                                     \
      (DeviceHandle handle, platform::CWindow* window, uint8_t code, uint32_t message),                           \
      (handle, window, code, message))                                                                            \
    X(97, DevRegisterShortCallback, uint32_t, (DeviceHandle handle, void* context, ReportCallback callback),      \
      (handle, context, callback))                                                                                \
    X(98, DevRegisterShortDoneCallback, uint32_t, (DeviceHandle handle, void* context, ReportCallback callback),  \
      (handle, context, callback))                                                                                \
    X(99, DevRegisterMutualCallback, uint32_t, (DeviceHandle handle, void* context, ReportCallback callback),     \
      (handle, context, callback))                                                                                \
    X(100, DevRegisterMutualDoneCallback, uint32_t, (DeviceHandle handle, void* context, ReportCallback callback), \
      (handle, context, callback))                                                                                \
    X(59, DevUnregisterCallback, int, (DeviceHandle handle, uint32_t cookie), (handle, cookie))

namespace device {
// Ordinals by name, for logs and for tools that address an operation by its name.
enum class Ordinal : uint16_t {
// Each entry becomes Name = ordinal, so Ordinal::DevMCUReset is 68 and Ordinal::CloseHIDDevice is
// 4, and the trailing comma after the last enumerator is allowed. A repeated name would fail to
// compile here, but a repeated ordinal would not, since enumerators may share a value. Every
// ordinal must also fit uint16_t; the largest in the list is 191.
#define TERVEX_ORDINAL(ordinal, name, result, params, args) name = ordinal,
    // The enumerators follow the list's grouping, not numeric order. The helper macro is undefined
    // right after the expansion, so the same helper name stays free for other expansions.
    TERVEX_DEVICE_OPERATIONS(TERVEX_ORDINAL)
#undef TERVEX_ORDINAL
};
}  // namespace device
