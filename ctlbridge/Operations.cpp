// Each operation turns its arguments into one request, checks the caller's buffers
// before touching them, and copies no more than the reply holds or the buffer takes.
#include "ctlbridge/Operations.h"

#include <algorithm>
#include <cstring>

#include "ctlbridge/Library.h"

namespace ctlbridge::op {
namespace {

CLibrary& Lib() { return CLibrary::Instance(); }

// Calls that are not about an open handle (enumeration, opening) pass handle 0; the ordinal is
// narrowed to the request's 16-bit field.
sim::Reply Send(Ordinal ordinal, DeviceHandle handle, std::vector<int64_t> args = {}, std::vector<uint8_t> data = {}) {
    sim::Request request{static_cast<uint16_t>(ordinal), handle, std::move(args), std::move(data)};
    return Lib().Call(request);
}

// Operations on a handle the library does not hold open fail without asking anyone.
sim::Reply OnHandle(Ordinal ordinal, DeviceHandle handle, std::vector<int64_t> args = {},
                    std::vector<uint8_t> data = {}) {
    // Checked locally, so a closed or never-opened handle costs no round trip and the reply's text
    // says why.
    if (!Lib().IsOpen(handle)) return sim::Reply::Fail("handle not open");
    return Send(ordinal, handle, std::move(args), std::move(data));
}

// Any nonzero reply result counts as success and becomes 1; a failed or local refusal becomes 0.
int Simple(Ordinal ordinal, DeviceHandle handle, std::vector<int64_t> args = {}, std::vector<uint8_t> data = {}) {
    return OnHandle(ordinal, handle, std::move(args), std::move(data)).result ? 1 : 0;
}

// Copies the reply's data into a buffer of `size` bytes; fails when it does not fit.
int Fill(const sim::Reply& reply, uint8_t* buffer, size_t size) {
    // A reply larger than the buffer is refused without copying anything; a shorter one copies
    // only its own bytes and leaves the rest of the buffer as it was.
    if (!reply.result || reply.data.size() > size) return 0;
    std::copy(reply.data.begin(), reply.data.end(), buffer);
    return 1;
}

int NameInto(Ordinal ordinal, DeviceHandle handle, char* name, std::vector<int64_t> args = {}) {
    // A null buffer is refused before any request is sent.
    if (!name) return 0;
    sim::Reply reply = OnHandle(ordinal, handle, std::move(args));
    if (!reply.result) return 0;
    // Longer names are cut to kNameBufferSize - 1 bytes so the terminator always fits; a reply of
    // exactly kNameBufferSize bytes loses its last byte.
    size_t length = std::min(reply.data.size(), kNameBufferSize - 1);
    std::memcpy(name, reply.data.data(), length);
    name[length] = '\0';
    return 1;
}

int Value(Ordinal ordinal, DeviceHandle handle, std::vector<int64_t> args, int64_t& value) {
    sim::Reply reply = OnHandle(ordinal, handle, std::move(args));
    // A successful reply that carries no values still fails; only the first value is used and
    // `value` is left alone on failure.
    if (!reply.result || reply.values.empty()) return 0;
    value = reply.values[0];
    return 1;
}

std::vector<uint8_t> Bytes(const void* data, size_t size) {
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    return std::vector<uint8_t>(bytes, bytes + size);
}

template <typename Accept>
int Enumerate(Ordinal ordinal, std::vector<int64_t> args, Accept accept) {
    // Goes through Send, not OnHandle, because enumeration needs no open handle.
    sim::Reply reply = Send(ordinal, 0, std::move(args));
    // A failed reply carries a reason text, never device entries: nothing to offer.
    if (!reply.result) return 0;
    // `accept` runs once per decoded entry before Enumerate returns, and an empty list still
    // returns 1.
    for (const sim::DeviceEntry& entry : sim::DecodeDevices(reply.data)) accept(entry);
    return 1;
}

int ChannelCounts(Ordinal ordinal, DeviceHandle handle, int8_t* rows, int8_t* columns) {
    if (!rows || !columns) return 0;
    sim::Reply reply = OnHandle(ordinal, handle);
    // Both counts must be present; the outputs are written only on success.
    if (!reply.result || reply.values.size() < 2) return 0;
    *rows = static_cast<int8_t>(reply.values[0]);
    *columns = static_cast<int8_t>(reply.values[1]);
    return 1;
}

// The controller's side confirms the handle first, so a registration can fail there too.
uint32_t Register(Ordinal ordinal, const Registration& registration) {
    // The library's cookie is issued only after the controller accepts; 0 means failure, and the
    // library's cookies start at 1.
    return OnHandle(ordinal, registration.handle).result ? Lib().Register(registration) : 0;
}

uint32_t Listen(Ordinal ordinal, DeviceHandle handle, Listener listener, void* context, ReportCallback callback,
                uint8_t code = 0, uint8_t subCode = 0) {
    // A null callback is refused before the controller is asked.
    if (!callback) return 0;
    Registration registration;
    registration.handle = handle;
    registration.listener = listener;
    registration.code = code;
    registration.subCode = subCode;
    registration.context = context;
    registration.callback = callback;
    return Register(ordinal, registration);
}

}  // namespace

int EnumerateHidDevices(void* context, EnumDeviceCallback callback) {
    if (!callback) return 0;
    // The lambda captures `context` and `callback` by reference, which holds because Enumerate
    // calls it synchronously; the second callback argument is always null here.
    return Enumerate(Ordinal::EnumerateHidDevices, {}, [&](const sim::DeviceEntry& e) {
        callback(context, e.path.c_str(), nullptr, e.value1, e.value2);
    });
}

int EnumerateHidDevicesEx(void* context, EnumDeviceCallbackEx callback) {
    if (!callback) return 0;
    return Enumerate(Ordinal::EnumerateHidDevicesEx, {}, [&](const sim::DeviceEntry& e) {
        callback(context, e.path.c_str(), nullptr, e.value1, e.value2, e.value3, e.value4);
    });
}

int EnumerateHidDevicesByID(uint32_t vendorId, uint32_t productId, void* context, EnumDeviceCallback callback) {
    if (!callback) return 0;
    // The vendor and product ids are the request's two arguments, in that order.
    return Enumerate(Ordinal::EnumerateHidDevicesByID, {vendorId, productId}, [&](const sim::DeviceEntry& e) {
        callback(context, e.path.c_str(), nullptr, e.value1, e.value2);
    });
}

DeviceHandle OpenHIDDevice(HidDeviceRecord record) {
    // strnlen never reads past the fixed path field; a length equal to kDevicePathSize means the
    // field held no terminator.
    size_t length = strnlen(record.devicePath, kDevicePathSize);
    if (length == 0 || length == kDevicePathSize) return 0;  // empty, or not terminated
    // The path goes as data without its terminator, and handle 0 because none is open yet.
    sim::Reply reply = Send(Ordinal::OpenHIDDevice, 0, {}, Bytes(record.devicePath, length));
    // A positive result is the new handle; zero or negative means failure.
    if (reply.result <= 0) return 0;
    DeviceHandle handle = static_cast<DeviceHandle>(reply.result);
    // Recording the handle is what lets OnHandle pass for later operations on it.
    Lib().Opened(handle);
    return handle;
}

int CloseHIDDevice(DeviceHandle handle) {
    if (!handle) return 0;
    // Forgotten locally first, so later operations on this handle fail without a round trip
    // whatever the controller answers; Send is used because the handle no longer counts as open.
    bool wasOpen = Lib().Closed(handle);
    int released = Send(Ordinal::CloseHIDDevice, handle).result ? 1 : 0;
    // Example: a handle that was open but whose release request fails still returns 1; an unknown
    // handle the controller does not release returns 0.
    return wasOpen || released;  // a handle whose controller left still closes
}

// The record is not used; -1 stands for any failure, including a reply without values.
int GetDevKind(DeviceHandle handle, HidDeviceRecord) {
    int64_t kind = -1;
    return Value(Ordinal::GetDevKind, handle, {}, kind) ? static_cast<int>(kind) : -1;
}

int GetDevModelName(DeviceHandle handle, char* name) { return NameInto(Ordinal::GetDevModelName, handle, name); }
int GetDevTypeName(DeviceHandle handle, char* name) { return NameInto(Ordinal::GetDevTypeName, handle, name); }
int GetDevVersionName(DeviceHandle handle, char* name) { return NameInto(Ordinal::GetDevVersionName, handle, name); }
int GetDevModelNameEx(DeviceHandle handle, char* name, int source) {
    return NameInto(Ordinal::GetDevModelNameEx, handle, name, {source});
}

int GetDevInterfaceInfo(DeviceHandle handle, uint8_t* info) {
    return info ? Fill(OnHandle(Ordinal::GetDevInterfaceInfo, handle), info, kInterfaceInfoSize) : 0;
}

// The buffer must hold at least kFirmwareStatusSize bytes; its size is also sent, and the reply
// may fill up to that many.
int DevQueryFirmwareStatus(DeviceHandle handle, uint8_t* status, int size) {
    if (!status || size < static_cast<int>(kFirmwareStatusSize)) return 0;
    return Fill(OnHandle(Ordinal::DevQueryFirmwareStatus, handle, {size}), status, static_cast<size_t>(size));
}

int DevWriteControlByte(DeviceHandle handle, uint8_t value) {
    return Simple(Ordinal::DevWriteControlByte, handle, {value});
}

int DevIAPQueryVersion(DeviceHandle handle, uint8_t* major, uint8_t* minor) {
    if (!major || !minor) return 0;
    sim::Reply reply = OnHandle(Ordinal::DevIAPQueryVersion, handle);
    if (!reply.result || reply.values.size() < 2) return 0;
    *major = static_cast<uint8_t>(reply.values[0]);
    *minor = static_cast<uint8_t>(reply.values[1]);
    return 1;
}

int DevIAPQuerySupport(DeviceHandle handle) { return Simple(Ordinal::DevIAPQuerySupport, handle); }
int DevIAPQueryReady(DeviceHandle handle) { return Simple(Ordinal::DevIAPQueryReady, handle); }
int DevIAPInvalidAppInfo(DeviceHandle handle) { return Simple(Ordinal::DevIAPInvalidAppInfo, handle); }
int DevIAPEraseFirmware(DeviceHandle handle) { return Simple(Ordinal::DevIAPEraseFirmware, handle); }

int DevIAPDownloadBlock(DeviceHandle handle, uint8_t page, uint8_t block, uint8_t length, uint8_t checkByte,
                        const uint8_t* data) {
    // Null data is accepted only for length 0, which then sends an empty payload.
    if (length > kRecordDataSize || (length > 0 && !data)) return 0;
    return Simple(Ordinal::DevIAPDownloadBlock, handle, {page, block, length, checkByte}, Bytes(data, length));
}

int DevIAPCheckCRC(DeviceHandle handle, uint16_t checkLength, uint16_t checksum) {
    return Simple(Ordinal::DevIAPCheckCRC, handle, {checkLength, checksum});
}

int DevIAPSetSecurityLockKey(DeviceHandle handle, const char* key, int length) {
    // The key is limited to 64 bytes; a negative length is refused before the cast to size_t.
    if (length < 0 || length > 64 || (length > 0 && !key)) return 0;
    return Simple(Ordinal::DevIAPSetSecurityLockKey, handle, {}, Bytes(key, static_cast<size_t>(length)));
}

int DevMCUReset(DeviceHandle handle) { return Simple(Ordinal::DevMCUReset, handle); }

int DevWriteUpdateRecord(DeviceHandle handle, const uint8_t* record) {
    // Exactly kUpdateRecordSize bytes are read from `record`.
    return record ? Simple(Ordinal::DevWriteUpdateRecord, handle, {}, Bytes(record, kUpdateRecordSize)) : 0;
}

int DevSetReportMode(DeviceHandle handle, uint8_t mode) { return Simple(Ordinal::DevSetReportMode, handle, {mode}); }
int DevSetAccessMode(DeviceHandle handle, uint16_t mode) { return Simple(Ordinal::DevSetAccessMode, handle, {mode}); }
int DevSetOperatingMode(DeviceHandle handle, uint8_t mode, uint8_t option) {
    return Simple(Ordinal::DevSetOperatingMode, handle, {mode, option});
}

int DevGetParameter(DeviceHandle handle, uint16_t index, uint16_t* word) {
    int64_t value = 0;
    // The reply's value is cut to 16 bits; `*word` is untouched on failure.
    if (!word || !Value(Ordinal::DevGetParameter, handle, {index}, value)) return 0;
    *word = static_cast<uint16_t>(value);
    return 1;
}

int DevSetParameter(DeviceHandle handle, uint16_t index, uint16_t word) {
    return Simple(Ordinal::DevSetParameter, handle, {index, word});
}

int DevGetTableParameter(DeviceHandle handle, uint8_t table, uint16_t index, uint16_t* word) {
    int64_t value = 0;
    if (!word || !Value(Ordinal::DevGetTableParameter, handle, {table, index}, value)) return 0;
    *word = static_cast<uint16_t>(value);
    return 1;
}

int DevSetTableParameter(DeviceHandle handle, uint8_t table, uint16_t index, uint16_t word) {
    return Simple(Ordinal::DevSetTableParameter, handle, {table, index, word});
}

int DevResetFirmware(DeviceHandle handle) { return Simple(Ordinal::DevResetFirmware, handle); }
int DevResetDAC(DeviceHandle handle) { return Simple(Ordinal::DevResetDAC, handle); }
int DevAutoCalibrate(DeviceHandle handle) { return Simple(Ordinal::DevAutoCalibrate, handle); }

int DevQueryWorkFrequency(DeviceHandle handle, uint8_t* buffer, uint8_t entry) {
    return buffer ? Fill(OnHandle(Ordinal::DevQueryWorkFrequency, handle, {entry}), buffer, kWorkFrequencySize) : 0;
}

int DevGetSetOption(DeviceHandle handle, uint16_t* option) {
    int64_t value = 0;
    // `*option` is both input and output: its current value is sent and replaced by the reply's
    // first value, and stays as it was on failure.
    if (!option || !Value(Ordinal::DevGetSetOption, handle, {*option}, value)) return 0;
    *option = static_cast<uint16_t>(value);
    return 1;
}

int DevChipWriteRegisters(DeviceHandle handle, uint8_t chip, uint8_t firstRegister, uint16_t count,
                          const uint8_t* data) {
    // The sum is computed in int, so it cannot wrap: first register 250 with count 6 ends at 256
    // and passes, count 7 is refused.
    if (firstRegister + count > 256 || (count > 0 && !data)) return 0;
    return Simple(Ordinal::DevChipWriteRegisters, handle, {chip, firstRegister, count}, Bytes(data, count));
}

int DevChipReadRegisters(DeviceHandle handle, uint8_t chip, uint8_t firstRegister, uint16_t count, uint8_t* data) {
    if (firstRegister + count > 256 || (count > 0 && !data)) return 0;
    // The reply must fit in `count` bytes, so a controller answering with more fails the read.
    return Fill(OnHandle(Ordinal::DevChipReadRegisters, handle, {chip, firstRegister, count}), data, count);
}

int DevChipTrigger(DeviceHandle handle, uint8_t chips, uint8_t measurement) {
    return Simple(Ordinal::DevChipTrigger, handle, {chips, measurement});
}

int DevChipSoftRestart(DeviceHandle handle, uint16_t mode) { return Simple(Ordinal::DevChipSoftRestart, handle, {mode}); }

int DevReadHWParameter(DeviceHandle handle, uint8_t area, uint16_t offset, uint16_t length, uint8_t* block) {
    // The same end check against the hardware parameter area: offset 10 with length
    // kHardwareParameterSize - 10 passes, one byte more is refused.
    if (offset + length > kHardwareParameterSize || (length > 0 && !block)) return 0;
    return Fill(OnHandle(Ordinal::DevReadHWParameter, handle, {area, offset, length}), block, length);
}

int DevWriteHWParameter(DeviceHandle handle, uint8_t area, uint16_t offset, uint16_t length, const uint8_t* block,
                        uint8_t commit) {
    if (offset + length > kHardwareParameterSize || (length > 0 && !block)) return 0;
    // The commit flag travels as the fourth argument after the range.
    return Simple(Ordinal::DevWriteHWParameter, handle, {area, offset, length, commit}, Bytes(block, length));
}

int DevQueryChannelCount(DeviceHandle handle, int8_t* rows, int8_t* columns) {
    return ChannelCounts(Ordinal::DevQueryChannelCount, handle, rows, columns);
}

int DevQueryMutualChannelCount(DeviceHandle handle, int8_t* rows, int8_t* columns) {
    return ChannelCounts(Ordinal::DevQueryMutualChannelCount, handle, rows, columns);
}

int DevStartShortTest(DeviceHandle handle, uint8_t mode, uint16_t limit1, uint16_t limit2, uint16_t option1,
                      uint16_t option2) {
    return Simple(Ordinal::DevStartShortTest, handle, {mode, limit1, limit2, option1, option2});
}

int DevStartMutualTest(DeviceHandle handle, uint8_t mode, uint16_t option1, uint16_t option2) {
    return Simple(Ordinal::DevStartMutualTest, handle, {mode, option1, option2});
}

uint32_t DevRegisterReportCallback(DeviceHandle handle, uint8_t code, uint8_t subCode, void* context,
                                   ReportCallback callback) {
    // The code and sub-code are stored as the registration's report filter.
    return Listen(Ordinal::DevRegisterReportCallback, handle, Listener::Report, context, callback, code, subCode);
}

uint32_t DevRegisterReportMessage(DeviceHandle handle, platform::CWindow* window, uint8_t code, uint32_t message) {
    // A null window is refused before the controller is asked; the sub-code stays 0.
    if (!window) return 0;
    Registration registration;
    registration.handle = handle;
    registration.listener = Listener::ReportMessage;
    registration.code = code;
    registration.window = window;
    registration.message = message;
    return Register(Ordinal::DevRegisterReportMessage, registration);
}

uint32_t DevRegisterShortCallback(DeviceHandle handle, void* context, ReportCallback callback) {
    return Listen(Ordinal::DevRegisterShortCallback, handle, Listener::Short, context, callback);
}
uint32_t DevRegisterShortDoneCallback(DeviceHandle handle, void* context, ReportCallback callback) {
    return Listen(Ordinal::DevRegisterShortDoneCallback, handle, Listener::ShortDone, context, callback);
}
uint32_t DevRegisterMutualCallback(DeviceHandle handle, void* context, ReportCallback callback) {
    return Listen(Ordinal::DevRegisterMutualCallback, handle, Listener::Mutual, context, callback);
}
uint32_t DevRegisterMutualDoneCallback(DeviceHandle handle, void* context, ReportCallback callback) {
    return Listen(Ordinal::DevRegisterMutualDoneCallback, handle, Listener::MutualDone, context, callback);
}

// The handle is ignored: the cookie alone identifies the registration, and cookie 0 is refused
// without touching the library.
int DevUnregisterCallback(DeviceHandle, uint32_t cookie) { return cookie && Lib().Unregister(cookie) ? 1 : 0; }

}  // namespace ctlbridge::op
