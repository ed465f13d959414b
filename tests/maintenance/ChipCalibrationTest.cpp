// Companion-chip calibration against a simulated 3510 with three Tv8840 chips, whose ADC
// reading is 16000 + 150 * (chip % 3) - 40 * gain and whose RS reading rises with the gain.
#include <map>

#include "simulator/CompanionChips.h"
#include "tests/maintenance/MaintenanceFixture.h"

using device::Ordinal;
using maintenance::HardwareParameterBlock;
using sim::CCompanionChips;

namespace {

// Each test starts from the simulated 3510's stored 2048-byte block, taken before any run in
// `stored`, and from an empty request record, so the counts in `sent` cover only what the test's
// own calls send.
class ChipCalibration : public maintenancetest::MaintenanceTest {
protected:
    ChipCalibration() : MaintenanceTest(3510) {
        settings.autoRun = 1;  // the failure boxes show whatever the silencing settings say
        settings.autoRetry = 1;
        stored = StoredBlock();
        sent.clear();
    }

    HardwareParameterBlock StoredBlock() {
        HardwareParameterBlock block;
        device::DevSetAccessMode(handle, 0x8000);
        EXPECT_TRUE(device::DevReadHWParameter(handle, 1, 0, 2048, block.bytes.data()));
        return block;
    }
    void Store(const HardwareParameterBlock& block) {
        device::DevSetAccessMode(handle, 0x8001);
        ASSERT_TRUE(device::DevWriteHWParameter(handle, 1, 0, 2048, block.bytes.data(), 1));
    }
    int Run() {
        return maintenance::RunChipCalibration(Page());
    }
    // Readings taken per chip: triggers after a gain was written to that chip.
    std::map<int, int> AdcReadingsPerChip() const {
        std::map<int, int> readings;
        int chip = -1;
        // A register write with args[1] equal to 8 to a single chip (not 0xFF) makes that chip
        // current; any other register write clears it. Each trigger that follows counts for the
        // current chip: one such write to chip 2 and then three triggers give readings[2] == 3.
        for (const sim::Request& r : sent) {
            if (r.ordinal == static_cast<uint16_t>(Ordinal::DevChipWriteRegisters))
                chip = (r.args[0] != 0xFF && r.args[1] == 8) ? static_cast<int>(r.args[0]) : -1;
            else if (r.ordinal == static_cast<uint16_t>(Ordinal::DevChipTrigger) && chip >= 0)
                ++readings[chip];
        }
        return readings;
    }

    HardwareParameterBlock stored;  // the controller's block before the run
};

TEST_F(ChipCalibration, EachChipGetsItsGainAndRsValueAndTheBlockIsWrittenBack) {
    settings.calibrateMode = 1;
    // Run returns 1 when the calibration succeeded and 0 when it failed.
    ASSERT_EQ(Run(), 1);
    // The soft restart comes last, after the block has been written back.
    EXPECT_EQ(sent.back().ordinal, static_cast<uint16_t>(Ordinal::DevChipSoftRestart));
    const HardwareParameterBlock block = StoredBlock();
    EXPECT_TRUE(block.IsValid());
    EXPECT_EQ(block.bytes[8] & 3, 3);
    EXPECT_EQ(block.Gain(0), 170);  // reads 9200 exactly
    EXPECT_EQ(block.Gain(1), 174);  // reads 9190, within 9200 / 200
    for (int chip = 0; chip < 3; ++chip) {
        SCOPED_TRACE(chip);
        // The allowed distance of 46 is the target divided by 200, and a chip may use at most
        // eight readings to reach it.
        EXPECT_LE(std::abs(CCompanionChips::AdcReading(chip, block.Gain(chip)) - 9200), 46);
        EXPECT_EQ(block.Rs(chip), CCompanionChips::RsReading(chip, block.Gain(chip)));
        EXPECT_LE(AdcReadingsPerChip()[chip], 8);
    }
    // On the first calibration, the reference RS word takes chip 0's measured RS value.
    EXPECT_EQ(block.Word(HardwareParameterBlock::kReferenceRsOffset), block.Rs(0));
    // Bytes the calibration does not own come back as they were (factory trim values).
    EXPECT_TRUE(std::equal(block.bytes.begin() + 16, block.bytes.begin() + 40, stored.bytes.begin() + 16));
    // A run that succeeds writes nothing to the result log and shows no box.
    EXPECT_TRUE(resultLog.empty());
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(ChipCalibration, ModeZeroGivesEveryChipTheFirstChipsGainAlsoForRs) {
    settings.calibrateMode = 0;
    ASSERT_EQ(Run(), 1);
    const HardwareParameterBlock block = StoredBlock();
    std::vector<int> rsPresetGains;
    for (const sim::Request& r : sent)
        if (r.ordinal == static_cast<uint16_t>(Ordinal::DevChipWriteRegisters) && r.args[1] == 0 && r.data[2] == 0x84)
            rsPresetGains.push_back(r.data[8]);
    EXPECT_EQ(rsPresetGains, (std::vector<int>{170, 170, 170}));
    for (int chip = 0; chip < 3; ++chip) {
        EXPECT_EQ(block.Gain(chip), 170);
        EXPECT_EQ(block.Rs(chip), CCompanionChips::RsReading(chip, 170));
    }
}

TEST_F(ChipCalibration, ToleranceSettingsAreCorrectedForTheRestOfTheRun) {
    struct Case { int tolerance1, tolerance2; bool warned; int used1, used2; };
    const Case cases[] = {
        {30, 60, true, 200, 40},     // inverted: replaced, with a warning
        {1000, 10, false, 500, 40},  // out of range: clamped silently
        {40, 40, false, 40, 40},
        {5, 1, false, 40, 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.tolerance1 << "/" << c.tolerance2);
        // Boxes build up across the cases, so each case counts only what its own run adds.
        const size_t boxesBefore = Boxes().size();
        settings.calTolerance1 = c.tolerance1;
        settings.calTolerance2 = c.tolerance2;
        EXPECT_EQ(Run(), 1);
        // The run writes the corrected tolerances back into `settings`. For example, 1000/10
        // becomes 500/40 with no box, and 30/60 becomes 200/40 with one warning.
        EXPECT_EQ(settings.calTolerance1, c.used1);
        EXPECT_EQ(settings.calTolerance2, c.used2);
        EXPECT_EQ(Boxes().size(), boxesBefore + (c.warned ? 1 : 0));
        if (c.warned) {
            EXPECT_TRUE(ShowedBox(boxesBefore, nullptr, "Wrong Calibration Tolerance Value !!", "WARNNING",
                                  platform::BoxIcon::None));
        }
    }
}

TEST_F(ChipCalibration, ReferenceRsValueComesFromTheFirstCalibrationOnly) {
    ASSERT_EQ(Run(), 1);
    const uint16_t firstReference = StoredBlock().Word(HardwareParameterBlock::kReferenceRsOffset);
    EXPECT_EQ(firstReference, CCompanionChips::RsReading(0, 170));

    // Chip 0 at gain 176 reads 16000 - 40 * 176 = 8960, within 9000 / 200 = 45 of the new target,
    // so it stops there.
    settings.calIndex = 9000;  // chip 0 now stops at gain 176 (8960) and measures another RS value
    ASSERT_EQ(Run(), 1);
    const HardwareParameterBlock second = StoredBlock();
    EXPECT_EQ(second.Gain(0), 176);
    EXPECT_EQ(second.Rs(0), CCompanionChips::RsReading(0, 176));
    // The second run changes the gain and RS value but leaves the reference RS word from the first
    // run.
    EXPECT_EQ(second.Word(HardwareParameterBlock::kReferenceRsOffset), firstReference);
}

TEST_F(ChipCalibration, ChipThatMissesTheTargetFailsTheRunAndLeavesTheStoredBlock) {
    struct Case { int target, tolerance1, tolerance2; const char* chipBox; };
    const Case cases[] = {
        // Beyond every reading (16000 at most): the search ends at gain 1 after eight readings.
        {20000, 200, 40, "Tv8840 HW Calibration Fail - ChipNum: 0, TargetGain: 1, TargetValue: 15960"},
        // Equal tolerances: 8000 lies exactly 8020 / 401 away, which stops the search and fails.
        {8020, 401, 401, "Tv8840 HW Calibration Fail - ChipNum: 0, TargetGain: 200, TargetValue: 8000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        // The log and the request record are cleared for each case, so the checks below see only
        // this case's run.
        resultLog.clear();
        const size_t boxesBefore = Boxes().size();
        settings.calIndex = c.target;
        settings.calTolerance1 = c.tolerance1;
        settings.calTolerance2 = c.tolerance2;
        sent.clear();
        EXPECT_EQ(Run(), 0);
        EXPECT_EQ(resultLog, "[TervexUpdate] 8840 Calibrate ADC Fail!\r\n");
        EXPECT_EQ(Boxes().size(), boxesBefore + 2);
        EXPECT_TRUE(ShowedBox(boxesBefore, nullptr, c.chipBox, "ERROR", platform::BoxIcon::None));
        EXPECT_TRUE(ShowedBox(boxesBefore + 1, &pageWindow, "Tv8840 Hardware Calibration 1 Fail!\r\nPlease try again.",
                              "ERROR", platform::BoxIcon::Warning));
        // The run stops at chip 0: chip 1 never gets a gain write followed by a trigger.
        EXPECT_EQ(AdcReadingsPerChip().count(1), 0u) << "later chips are not calibrated";
        EXPECT_EQ(Sent(Ordinal::DevWriteHWParameter), 0u);
        // No parameter write is sent, so the stored block still matches the one taken before the
        // test.
        EXPECT_EQ(StoredBlock().bytes, stored.bytes);
    }
}

TEST_F(ChipCalibration, ShortUsedLengthsAreAcceptedWithTheirCheckValue) {
    for (const auto& [length, check] : {std::pair<uint16_t, uint16_t>{3, 0}, {4, 0x55}}) {
        SCOPED_TRACE(length);
        HardwareParameterBlock block = stored;
        // Only the used-length and check words are changed; the run must keep the stored check
        // word as it is and still write a gain for chip 2.
        block.SetWord(HardwareParameterBlock::kLengthOffset, length);
        block.SetWord(HardwareParameterBlock::kCheckOffset, check);
        Store(block);
        EXPECT_EQ(Run(), 1);
        const HardwareParameterBlock written = StoredBlock();
        EXPECT_EQ(written.Word(HardwareParameterBlock::kCheckOffset), check);
        EXPECT_EQ(written.Gain(2), 170);
    }
}

TEST_F(ChipCalibration, FailingStepsAreLoggedAndShownAndNeverWriteUnmeasuredValues) {
    struct Case {
        Ordinal fault;
        const char* logLine;
        const char* boxText;
        bool blockWritten;
    };
    const Case cases[] = {
        {Ordinal::DevReadHWParameter, "[TervexUpdate] Read Hardware Parameter Fail!\r\n",
         "Tv8840 Read Hardware Parameter Fail!\r\nPlease try again.", false},
        // A chip that does not answer gives no reading to store.
        {Ordinal::DevChipReadRegisters, "[TervexUpdate] 8840 Calibrate ADC Fail!\r\n",
         "Tv8840 Hardware Calibration 1 Fail!\r\nPlease try again.", false},
        {Ordinal::DevWriteHWParameter, "[TervexUpdate] Update Hardware Parameter Fail!\r\n",
         "Tv8840 Update Hardware Parameter Fail!\r\nPlease try again.", false},
        {Ordinal::DevChipSoftRestart, "[TervexUpdate] Tv8840 SoftRestart Fail!\r\n",
         "Tv8840 SoftRestart Fail!\r\nPlease try again.", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.logLine);
        // Each case first clears the simulator's state and stores the original block again, so the
        // previous case's fault and writes do not carry over.
        Control(sim::Control::Clear);
        Store(stored);
        resultLog.clear();
        const size_t boxesBefore = Boxes().size();
        Fault(c.fault, 1);
        EXPECT_EQ(Run(), 0);
        EXPECT_EQ(resultLog, c.logLine);
        EXPECT_EQ(Boxes().size(), boxesBefore + 1);
        EXPECT_TRUE(ShowedBox(boxesBefore, &pageWindow, c.boxText, "ERROR", platform::BoxIcon::Warning));
        // Only the soft-restart fault comes after the block was written, so only that case leaves
        // stored bytes that differ.
        EXPECT_EQ(StoredBlock().bytes != stored.bytes, c.blockWritten);
    }
}

}  // namespace
