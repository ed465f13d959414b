#pragma once
// Sending one firmware record to the boot loader, after checking its check byte.
#include <cstdint>

#include "device/DeviceTypes.h"
#include "update/image/FirmwareRecord.h"

namespace engine {

struct RecordSend {
    enum Result { Sent, BadCheckByte, Refused };
    Result result;
    uint8_t checkByte;  // as computed from the record's data
};

// Checks the record's check byte and, when it is right, sends the record's first
// `length` data bytes. A length beyond the record's data counts as a bad record.
RecordSend SendRecord(device::DeviceHandle handle, const image::FirmwareRecord& record);

}  // namespace engine
