#include "simulator/CompanionChips.h"

#include <algorithm>
#include <cstring>

namespace sim {
namespace {

constexpr uint16_t kBlockLength = 420;  // used part of the hardware parameter block

void Put16(uint8_t* at, int value) {
    at[0] = static_cast<uint8_t>(value);
    at[1] = static_cast<uint8_t>(value >> 8);
}

}  // namespace

CCompanionChips::CCompanionChips(int count) : chips(static_cast<size_t>(std::max(count, 0))) {
    Put16(&block[0], kBlockLength);
    block[15] = static_cast<uint8_t>(chips.size());
    for (size_t i = 0; i < chips.size(); ++i) block[402 + i] = 0x80;
    for (size_t i = 16; i < 40; ++i) block[i] = static_cast<uint8_t>(i * 7);  // factory trim values
    Put16(&block[2], BlockCheck(block));
}

bool CCompanionChips::Write(uint8_t chip, uint8_t first, uint16_t count, const uint8_t* data) {
    if (!Addressed(chip) || !data || first + count > 256) return false;
    for (size_t i = 0; i < chips.size(); ++i)
        if (chip == kAllChips || chip == i) std::memcpy(chips[i].data() + first, data, count);
    return true;
}

bool CCompanionChips::Read(uint8_t chip, uint8_t first, uint16_t count, uint8_t* data) const {
    if (chip >= chips.size() || !data || first + count > 256) return false;
    std::memcpy(data, chips[chip].data() + first, count);
    return true;
}

bool CCompanionChips::Trigger(uint8_t chip) {
    if (!Addressed(chip)) return false;
    for (size_t i = 0; i < chips.size(); ++i) {
        if (chip != kAllChips && chip != i) continue;
        auto& regs = chips[i];
        bool rs = regs[2] & 0x80;
        int16_t value = rs ? RsReading(static_cast<int>(i), regs[8]) : AdcReading(static_cast<int>(i), regs[8]);
        Put16(&regs[rs ? 16 : 100], value);
    }
    return true;
}

void CCompanionChips::SoftRestart() {
    for (auto& regs : chips) regs.fill(0);
}

// Linear in the gain with a chip-to-chip spread, so the gain that reads 9200 lies in
// the middle of the range for every chip and neighbouring gains differ by 40.
int16_t CCompanionChips::AdcReading(int chip, uint8_t gain) {
    return static_cast<int16_t>(16000 + 150 * (chip % 3) - 40 * gain);
}

int16_t CCompanionChips::RsReading(int chip, uint8_t gain) {
    return static_cast<int16_t>(3000 + 4 * gain + 25 * chip);
}

bool CCompanionChips::ReadBlock(uint16_t offset, uint16_t length, uint8_t* data) const {
    if (!data || offset + length > kHardwareBlockSize) return false;
    std::memcpy(data, block.data() + offset, length);
    return true;
}

bool CCompanionChips::WriteBlock(uint16_t offset, uint16_t length, const uint8_t* data) {
    if (!data || offset + length > kHardwareBlockSize) return false;
    auto candidate = block;
    std::memcpy(candidate.data() + offset, data, length);
    if (!BlockValid(candidate)) return false;
    block = candidate;
    return true;
}

uint16_t CCompanionChips::BlockCheck(const std::array<uint8_t, kHardwareBlockSize>& data) {
    int length = data[0] | data[1] << 8;
    if (length < 4 || length > 2046) return 0;
    uint32_t sum = 0x55;
    for (int i = 4; i < length; ++i) sum += data[i];
    return static_cast<uint16_t>(sum);
}

bool CCompanionChips::BlockValid(const std::array<uint8_t, kHardwareBlockSize>& data) {
    return (data[2] | data[3] << 8) == BlockCheck(data);
}

}  // namespace sim
