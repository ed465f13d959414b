// The simulated Tv8840 chips measure only as the calibration sets them up: the trimmed
// set-up of registers 0 to 15 for each measurement, and the pattern table they drive.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "simulator/CompanionChips.h"

namespace devicetest {
namespace {

using Registers = std::array<uint8_t, 16>;
constexpr Registers kAdc = {0x35, 0x35, 0x04, 0x1F, 0x00, 0x2A, 0x6B, 0x00,
                           0x80, 0x00, 0x00, 0x80, 0x8C, 0x30, 0xE0, 0x00};
constexpr Registers kRs = {0x35, 0x35, 0x84, 0x0F, 0x00, 0x00, 0x41, 0x09,
                           0xAA, 0x00, 0x00, 0x80, 0x8C, 0x30, 0x60, 0x00};

// Sets all chips up, lays the pattern at 0x80, triggers and returns chip `chip`'s reading.
int16_t Reading(sim::CCompanionChips& chips, int chip, const Registers& setUp, const std::vector<uint8_t>& pattern) {
    EXPECT_TRUE(chips.Write(sim::kAllChips, 0, 16, setUp.data()));
    if (!pattern.empty()) {
        EXPECT_TRUE(chips.Write(sim::kAllChips, 0x80, static_cast<uint16_t>(pattern.size()), pattern.data()));
    }
    EXPECT_TRUE(chips.Trigger(sim::kAllChips));
    uint8_t bytes[2] = {};
    EXPECT_TRUE(chips.Read(static_cast<uint8_t>(chip), setUp[2] & 0x80 ? 16 : 100, 2, bytes));
    return static_cast<int16_t>(bytes[0] | bytes[1] << 8);
}

const std::vector<uint8_t> kPattern(48, 0x28);

TEST(CompanionChips, TheTrimmedSetUpAndPatternGiveTheCharacterisedReadings) {
    sim::CCompanionChips chips(3);
    EXPECT_EQ(Reading(chips, 0, kAdc, kPattern), 16000 - 40 * 0x80);
    EXPECT_EQ(Reading(chips, 1, kAdc, kPattern), 16150 - 40 * 0x80);
    EXPECT_EQ(Reading(chips, 2, kRs, kPattern), 3000 + 4 * 0xAA + 25 * 2);
}

TEST(CompanionChips, AnyOtherSetUpSaturatesTheConverter) {
    for (const Registers& trimmed : {kAdc, kRs}) {
        for (size_t r = 0; r < 16; ++r) {
            if (r == 8) continue;  // the gain is free
            SCOPED_TRACE(testing::Message() << (trimmed[2] & 0x80 ? "RS" : "ADC") << " register " << r);
            sim::CCompanionChips chips(1);
            Registers changed = trimmed;
            changed[r] ^= 0x01;
            EXPECT_EQ(Reading(chips, 0, changed, kPattern), sim::CCompanionChips::kSaturated);
        }
    }
}

TEST(CompanionChips, ReadingsScaleWithThePatternsDrive) {
    struct Case {
        const char* what;
        std::vector<uint8_t> pattern;
        int16_t reading;
    } cases[] = {
        {"no pattern written", {}, 0},
        {"47 bytes", std::vector<uint8_t>(47, 0x28), 9008},
        {"48 bytes of 0x27", std::vector<uint8_t>(48, 0x27), 8970},
        {"beyond the 48 bytes the set-up drives", std::vector<uint8_t>(60, 0x28), 9200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sim::CCompanionChips chips(1);
        Registers gain170 = kAdc;
        gain170[8] = 170;
        EXPECT_EQ(Reading(chips, 0, gain170, c.pattern), c.reading);
    }
}

// The status calls the chips calibrated only as a finished calibration leaves them: the
// block stored with both flags, then the chips restarted.
TEST(CompanionChips, CalibrationIsDoneOnlyWithBothFlagsStoredAndTheChipsRestarted) {
    sim::CCompanionChips chips(2);
    EXPECT_EQ(chips.CalibrationText(), "not done");
    auto block = chips.Block();
    for (const uint8_t flags : {0x01, 0x02, 0x03}) {
        SCOPED_TRACE(testing::Message() << "flags " << int{flags});
        block[8] = flags;
        const uint16_t check = sim::CCompanionChips::BlockCheck(block);
        block[2] = static_cast<uint8_t>(check);
        block[3] = static_cast<uint8_t>(check >> 8);
        ASSERT_TRUE(chips.WriteBlock(0, sim::kHardwareBlockSize, block.data()));
        EXPECT_EQ(chips.CalibrationText(), flags == 0x03 ? "written, chips not restarted" : "not done");
        chips.SoftRestart();
        EXPECT_EQ(chips.CalibrationText(), flags == 0x03 ? "done" : "not done");
    }
}

}  // namespace
}  // namespace devicetest
