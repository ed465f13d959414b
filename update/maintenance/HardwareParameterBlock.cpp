/*
 * Reads and writes the block's little-endian words and computes its check value over the used
 * length stored at kLengthOffset.
 */
#include "update/maintenance/HardwareParameterBlock.h"

#include "update/image/FirmwareRecord.h"

namespace maintenance {

uint16_t HardwareParameterBlock::Word(size_t offset) const {
    return static_cast<uint16_t>(bytes[offset] | (bytes[offset + 1] << 8));
}

void HardwareParameterBlock::SetWord(size_t offset, uint16_t value) {
    bytes[offset] = static_cast<uint8_t>(value & 0xFF);
    bytes[offset + 1] = static_cast<uint8_t>(value >> 8);
}

uint16_t HardwareParameterBlock::ComputeCheck() const {
    const size_t length = Word(kLengthOffset);
    // A length of 10 sums bytes 4..9, and any length outside 4..2046 gives a check value of 0.
    if (length < 4 || length > kSize - 2) return 0;
    return image::SumBytes16(0x55, bytes.data() + 4, length - 4);
}

}  // namespace maintenance
