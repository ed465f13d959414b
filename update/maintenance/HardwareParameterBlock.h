#pragma once
// The controller's 2048-byte hardware parameter block, read and written whole. It holds
// the companion chips' calibration: their number, ADC gains, RS values and the flags
// that tell which calibrations the controller has already received.
#include <array>
#include <cstddef>
#include <cstdint>

namespace maintenance {

struct HardwareParameterBlock {
    static constexpr size_t kSize = 2048;
    // Field offsets in bytes; words are little-endian.
    static constexpr size_t kLengthOffset = 0;       // used length L, header included
    static constexpr size_t kCheckOffset = 2;        // check value over bytes 4..L-1
    static constexpr size_t kFlagsOffset = 8;
    static constexpr size_t kChipCountOffset = 15;
    static constexpr size_t kReferenceRsOffset = 44;
    static constexpr size_t kRsOffset = 46;          // + 2 * chip
    static constexpr size_t kGainOffset = 402;       // + chip
    static constexpr uint8_t kAdcCalibratedFlag = 0x01;
    static constexpr uint8_t kRsCalibratedFlag = 0x02;

    std::array<uint8_t, kSize> bytes{};

    uint16_t Word(size_t offset) const;
    void SetWord(size_t offset, uint16_t value);
    int ChipCount() const { return bytes[kChipCountOffset]; }
    uint8_t Gain(int chip) const { return bytes[kGainOffset + chip]; }
    void SetGain(int chip, uint8_t gain) { bytes[kGainOffset + chip] = gain; }
    void SetRs(int chip, uint16_t value) { SetWord(kRsOffset + 2 * chip, value); }
    uint16_t Rs(int chip) const { return Word(kRsOffset + 2 * chip); }

    // The check value the used length calls for: the byte sum from 0x55 over bytes
    // 4..L-1 when 4 <= L <= 2046, else 0.
    uint16_t ComputeCheck() const;
    // The stored check value matches the computed one.
    bool IsValid() const { return Word(kCheckOffset) == ComputeCheck(); }
    // Stores the computed check value.
    void Seal() { SetWord(kCheckOffset, ComputeCheck()); }
};

}  // namespace maintenance
