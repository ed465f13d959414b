/*
 * Recomputes the check byte and refuses a mismatch or an oversized length without sending.
 * Otherwise it hands page, block, length and data to the loader and reports Sent or Refused.
 */
#include "update/engine/RecordSend.h"

#include "device/CtlBridge.h"

namespace engine {

RecordSend SendRecord(device::DeviceHandle handle, const image::FirmwareRecord& record) {
    const uint8_t checkByte = image::RecordCheckByte(record);
    if (checkByte != record.checkByte || record.length > image::kRecordDataLength)
        return {RecordSend::BadCheckByte, checkByte};
    if (!device::DevIAPDownloadBlock(handle, record.page, record.block, record.length, checkByte, record.data))
        return {RecordSend::Refused, checkByte};
    return {RecordSend::Sent, checkByte};
}

}  // namespace engine
