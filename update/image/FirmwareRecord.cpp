#include "update/image/FirmwareRecord.h"

#include "update/image/ByteSum.h"

namespace image {

std::uint32_t AddBytes(std::uint32_t start, const void* bytes, std::size_t count)
{
    // Fixed-size blocks with a 16-bit partial sum (256 x 255 fits) let the compiler
    // vectorise the loop; a whole image is summed in about the time it takes to read.
    constexpr std::size_t kBlock = 256;
    const auto* p = static_cast<const std::uint8_t*>(bytes);
    std::uint32_t sum = start;
    std::size_t i = 0;
    for (; i + kBlock <= count; i += kBlock) {
        std::uint16_t partial = 0;
        for (std::size_t j = 0; j < kBlock; ++j)
            partial = static_cast<std::uint16_t>(partial + p[i + j]);
        sum += partial;
    }
    for (; i < count; ++i)
        sum += p[i];
    return sum;
}

std::uint16_t SumBytes16(std::uint16_t start, const void* bytes, std::size_t count)
{
    return static_cast<std::uint16_t>(AddBytes(start, bytes, count));
}

std::uint8_t RecordCheckByte(const FirmwareRecord& record)
{
    // Modulo 256 from the start: a fixed-length loop of byte additions the compiler vectorises.
    std::uint8_t check = 0x55;
    for (std::uint8_t byte : record.data)
        check = static_cast<std::uint8_t>(check + byte);
    return check;
}

}  // namespace image
