#include "update/image/FirmwareRecord.h"

namespace image {

std::uint16_t SumBytes16(std::uint16_t start, const void* bytes, std::size_t count)
{
    const auto* p = static_cast<const std::uint8_t*>(bytes);
    std::uint32_t sum = start;  // wide accumulator: cut to 16 bits once at the end
    for (std::size_t i = 0; i < count; ++i)
        sum += p[i];
    return static_cast<std::uint16_t>(sum);
}

std::uint8_t RecordCheckByte(const FirmwareRecord& record)
{
    return static_cast<std::uint8_t>(SumBytes16(0x55, record.data, kRecordDataLength));
}

}  // namespace image
