#pragma once
// The Tv8840 companion chips of the 3510/6210/3520/6220 families and the controller's
// 2048-byte hardware parameter block. A trigger measures in the mode register 2 bit 7
// selects: clear the ADC reading (registers 100/101), set the RS value (16/17). The chip
// drives its panel lines with the pattern table at registers 0x80 on, as long as
// registers 2 and 12 make it (groups in the low three bits of 2, 0 meaning 3, times the
// group size in the low seven bits of 12, at least 12); a reading scales with the drive
// that table gives. The front end is trimmed for one set-up of registers 0 to 15 per
// measurement, the gain in register 8 aside; under any other set-up the converter
// saturates. The ADC reading falls as the gain rises.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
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

    // The readings a chip gives at a gain under its trimmed set-up and pattern; public so
    // tests can reason about convergence.
    static int16_t AdcReading(int chip, uint8_t gain);
    static int16_t RsReading(int chip, uint8_t gain);
    static constexpr int16_t kSaturated = 0x7FFF;

    const std::array<uint8_t, kHardwareBlockSize>& Block() const { return block; }
    bool ReadBlock(uint16_t offset, uint16_t length, uint8_t* data) const;
    // Takes a write only when the block that results carries a valid length and check value.
    bool WriteBlock(uint16_t offset, uint16_t length, const uint8_t* data);
    static bool BlockValid(const std::array<uint8_t, kHardwareBlockSize>& block);
    static uint16_t BlockCheck(const std::array<uint8_t, kHardwareBlockSize>& block);
    // What the status shows of the chips' calibration: "done" once the stored block
    // carries both calibration flags and the chips have restarted since it was written.
    std::string CalibrationText() const;

private:
    bool Addressed(uint8_t chip) const { return chip == kAllChips || chip < chips.size(); }
    static int16_t Measure(int chip, const std::array<uint8_t, 256>& regs);
    std::vector<std::array<uint8_t, 256>> chips;
    std::array<uint8_t, kHardwareBlockSize> block{};
    bool restartedSinceWrite = true;
};

}  // namespace sim
