/*
 * Simulates a set of companion chips, each a 256-byte register file, together with the
 * controller's hardware parameter block. Write, Read and SoftRestart act on the register files
 * directly. Trigger checks each addressed chip's set-up, derives a reading from the gain register
 * and the pattern drive, and stores the reading back in that chip's registers, where Read picks it
 * up. The constructor fills the block with a length, a chip count, per-chip bytes and a check
 * value, and WriteBlock commits only copies whose check value matches. The restartedSinceWrite
 * flag links the two halves: WriteBlock clears it, SoftRestart sets it, and CalibrationText
 * reports from it.
 */
#include "simulator/CompanionChips.h"

#include <algorithm>
#include <cstring>

namespace sim {
namespace {

// This value is stored in block bytes 0 and 1. BlockCheck sums bytes 4 up to this length, so bytes
// 4 to 419 are covered.
constexpr uint16_t kBlockLength = 420;  // used part of the hardware parameter block

// The set-ups the front end is trimmed for; register 8, the gain, is free.
using SetUp = std::array<uint8_t, 16>;
constexpr SetUp kAdcSetUp = {0x35, 0x35, 0x04, 0x1F, 0x00, 0x2A, 0x6B, 0x00,
                             0,    0x00, 0x00, 0x80, 0x8C, 0x30, 0xE0, 0x00};
constexpr SetUp kRsSetUp = {0x35, 0x35, 0x84, 0x0F, 0x00, 0x00, 0x41, 0x09,
                            0,    0x00, 0x00, 0x80, 0x8C, 0x30, 0x60, 0x00};
// SetUpIs skips this register, so any gain passes the set-up check.
constexpr uint8_t kGainRegister = 8;
constexpr uint8_t kPatternRegister = 0x80;
// This equals 48 pattern bytes of 0x28. Under both set-ups Drive sums 48 bytes (4 groups from
// register 2, size 12 from 0x8C & 0x7F), so such a table leaves the trimmed reading unscaled.
constexpr int kTrimmedDrive = 48 * 0x28;  // the drive the readings are trimmed at

bool SetUpIs(const std::array<uint8_t, 256>& regs, const SetUp& setUp) {
    for (size_t r = 0; r < setUp.size(); ++r)
        if (r != kGainRegister && regs[r] != setUp[r]) return false;
    return true;
}

// The sum of the pattern bytes the chip drives with, as long as registers 2 and 12 make it.
int Drive(const std::array<uint8_t, 256>& regs) {
    // For example, register 2 at 0x04 gives 4 groups, while 0x80 (low bits 0) gives 3. Register 12
    // at 0x8C gives size 12, and any size below 12 is raised to 12.
    const int groups = (regs[2] & 0x07) ? (regs[2] & 0x07) : 3;
    const int size = std::max(regs[12] & 0x7F, 12);
    // The cap of 128 keeps the sum from running past register 255; 7 groups of 127 would otherwise
    // ask for 889 bytes.
    const int length = std::min(groups * size, 256 - kPatternRegister);
    int drive = 0;
    for (int i = 0; i < length; ++i) drive += regs[kPatternRegister + i];
    return drive;
}

void Put16(uint8_t* at, int value) {
    at[0] = static_cast<uint8_t>(value);
    at[1] = static_cast<uint8_t>(value >> 8);
}

}  // namespace

// A negative count gives no chips. The check value is written last so it covers the length, chip
// count and trim bytes set before it. Byte 8 stays 0, so a fresh block has no calibration flags
// and CalibrationText starts at "not done".
CCompanionChips::CCompanionChips(int count) : chips(static_cast<size_t>(std::max(count, 0))) {
    Put16(&block[0], kBlockLength);
    block[15] = static_cast<uint8_t>(chips.size());
    for (size_t i = 0; i < chips.size(); ++i) block[402 + i] = 0x80;
    for (size_t i = 16; i < 40; ++i) block[i] = static_cast<uint8_t>(i * 7);  // factory trim values
    Put16(&block[2], BlockCheck(block));
}

bool CCompanionChips::Write(uint8_t chip, uint8_t first, uint16_t count, const uint8_t* data) {
    // The sum is taken in int, so first 200 with count 100 is refused rather than wrapping.
    // kAllChips writes the same bytes into every chip.
    if (!Addressed(chip) || !data || first + count > 256) return false;
    for (size_t i = 0; i < chips.size(); ++i)
        if (chip == kAllChips || chip == i) std::memcpy(chips[i].data() + first, data, count);
    return true;
}

bool CCompanionChips::Read(uint8_t chip, uint8_t first, uint16_t count, uint8_t* data) const {
    // Reading has no broadcast: kAllChips is checked only as an index against the chip count.
    if (chip >= chips.size() || !data || first + count > 256) return false;
    std::memcpy(data, chips[chip].data() + first, count);
    return true;
}

bool CCompanionChips::Trigger(uint8_t chip) {
    if (!Addressed(chip)) return false;
    for (size_t i = 0; i < chips.size(); ++i) {
        if (chip != kAllChips && chip != i) continue;
        auto& regs = chips[i];
        // The result is stored little-endian in the register pair of the mode it was measured in
        // (16/17 for RS, 100/101 for ADC), overwriting what was there.
        Put16(&regs[regs[2] & 0x80 ? 16 : 100], Measure(static_cast<int>(i), regs));
    }
    return true;
}

void CCompanionChips::SoftRestart() {
    // Zeroing every register also breaks both trimmed set-ups, so a Trigger before the set-up is
    // written again reads kSaturated.
    for (auto& regs : chips) regs.fill(0);
    restartedSinceWrite = true;
}

int16_t CCompanionChips::Measure(int chip, const std::array<uint8_t, 256>& regs) {
    const bool rs = regs[2] & 0x80;
    if (!SetUpIs(regs, rs ? kRsSetUp : kAdcSetUp)) return kSaturated;
    const int trimmed = rs ? RsReading(chip, regs[kGainRegister]) : AdcReading(chip, regs[kGainRegister]);
    // The reading is scaled by Drive over kTrimmedDrive with integer division. For example, an ADC
    // reading of 16000 at half the trimmed drive (960) gives 8000. The product is then clamped
    // into the int16 range.
    return static_cast<int16_t>(std::clamp(trimmed * Drive(regs) / kTrimmedDrive, -32768, int{kSaturated}));
}

// Linear in the gain with a chip-to-chip spread, so the gain that reads 9200 lies in
// the middle of the range for every chip and neighbouring gains differ by 40.
int16_t CCompanionChips::AdcReading(int chip, uint8_t gain) {
    // Chip 0 at gain 170 reads 16000 - 6800 = 9200. Each chip index adds 150, and the pattern
    // repeats every three chips.
    return static_cast<int16_t>(16000 + 150 * (chip % 3) - 40 * gain);
}

int16_t CCompanionChips::RsReading(int chip, uint8_t gain) {
    // This reading rises with the gain, unlike the ADC reading: chip 1 at gain 10 reads 3000 + 40
    // + 25 = 3065.
    return static_cast<int16_t>(3000 + 4 * gain + 25 * chip);
}

bool CCompanionChips::ReadBlock(uint16_t offset, uint16_t length, uint8_t* data) const {
    if (!data || offset + length > kHardwareBlockSize) return false;
    std::memcpy(data, block.data() + offset, length);
    return true;
}

bool CCompanionChips::WriteBlock(uint16_t offset, uint16_t length, const uint8_t* data) {
    if (!data || offset + length > kHardwareBlockSize) return false;
    // The write is tried on a copy, so a write that breaks the length or the check leaves the
    // stored block and restartedSinceWrite as they were.
    auto candidate = block;
    std::memcpy(candidate.data() + offset, data, length);
    if (!BlockValid(candidate)) return false;
    block = candidate;
    restartedSinceWrite = false;
    return true;
}

uint16_t CCompanionChips::BlockCheck(const std::array<uint8_t, kHardwareBlockSize>& data) {
    int length = data[0] | data[1] << 8;
    // A length outside 4 to 2046 gives 0. The sum starts at 0x55, skips the check bytes 2 and 3
    // themselves, and keeps only its low 16 bits.
    if (length < 4 || length > 2046) return 0;
    uint32_t sum = 0x55;
    for (int i = 4; i < length; ++i) sum += data[i];
    return static_cast<uint16_t>(sum);
}

std::string CCompanionChips::CalibrationText() const {
    constexpr uint8_t kBothCalibrations = 0x03;  // bit 0 ADC gains, bit 1 RS values
    // The flags count only in a block whose check value matches.
    if (!BlockValid(block) || (block[8] & kBothCalibrations) != kBothCalibrations) return "not done";
    return restartedSinceWrite ? "done" : "written, chips not restarted";
}

bool CCompanionChips::BlockValid(const std::array<uint8_t, kHardwareBlockSize>& data) {
    return (data[2] | data[3] << 8) == BlockCheck(data);
}

}  // namespace sim
