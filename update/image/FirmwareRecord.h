#pragma once
// The 36-byte record that both image layouts store and the downloader sends one by one.
#include <cstddef>
#include <cstdint>

namespace image {

inline constexpr int kRecordDataLength = 32;

struct FirmwareRecord {
    std::uint8_t page;
    std::uint8_t block;
    std::uint8_t data[kRecordDataLength];
    std::uint8_t checkByte;  // 0x55 plus the 32 data bytes, modulo 256
    std::uint8_t length;     // how many data bytes are sent, 0..32
};
static_assert(sizeof(FirmwareRecord) == 36, "records are stored and read as 36 raw bytes");
static_assert(offsetof(FirmwareRecord, checkByte) == 34 && offsetof(FirmwareRecord, length) == 35);

inline constexpr int kRecordSize = sizeof(FirmwareRecord);

// start plus each byte (0..255), modulo 2^16; count 0 returns start.
std::uint16_t SumBytes16(std::uint16_t start, const void* bytes, std::size_t count);

// The check byte a record must carry: the low byte of SumBytes16(0x55, data, 32).
std::uint8_t RecordCheckByte(const FirmwareRecord& record);

}  // namespace image
