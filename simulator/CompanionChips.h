#pragma once
// The Tv8840 companion chips of the 3510/6210/3520/6220 families and the controller's
// 2048-byte hardware parameter block. A trigger measures with the preset the chip holds:
// register 2 bit 7 clear measures the ADC (registers 100/101), set measures RS (16/17).
// The ADC reading falls as the gain in register 8 rises.
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace sim {

constexpr uint8_t kAllChips = 0xFF;
constexpr size_t kHardwareBlockSize = 2048;

class CCompanionChips {
public:
    explicit CCompanionChips(int count = 0);

    int Count() const { return static_cast<int>(chips.size()); }
    bool Write(uint8_t chip, uint8_t first, uint16_t count, const uint8_t* data);
    bool Read(uint8_t chip, uint8_t first, uint16_t count, uint8_t* data) const;
    bool Trigger(uint8_t chip);
    void SoftRestart();

    // The ADC reading a chip gives at a gain; public so tests can reason about convergence.
    static int16_t AdcReading(int chip, uint8_t gain);
    static int16_t RsReading(int chip, uint8_t gain);

    const std::array<uint8_t, kHardwareBlockSize>& Block() const { return block; }
    bool ReadBlock(uint16_t offset, uint16_t length, uint8_t* data) const;
    // Takes a write only when the block that results carries a valid length and check value.
    bool WriteBlock(uint16_t offset, uint16_t length, const uint8_t* data);
    static bool BlockValid(const std::array<uint8_t, kHardwareBlockSize>& block);
    static uint16_t BlockCheck(const std::array<uint8_t, kHardwareBlockSize>& block);

private:
    bool Addressed(uint8_t chip) const { return chip == kAllChips || chip < chips.size(); }
    std::vector<std::array<uint8_t, 256>> chips;
    std::array<uint8_t, kHardwareBlockSize> block{};
};

}  // namespace sim
