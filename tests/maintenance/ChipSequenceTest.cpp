// The companion-chip calibration lays the pattern table down before each series of
// measurements: once after the ADC preset, and again before the RS presets, whatever the
// chips still hold from the ADC series.
#include <vector>

#include "tests/maintenance/MaintenanceFixture.h"

using device::Ordinal;

namespace {

class ChipSequence : public maintenancetest::MaintenanceTest {
protected:
    ChipSequence() : MaintenanceTest(3510) {}
};

TEST_F(ChipSequence, PatternTableBeforeTheAdcSeriesAndBeforeTheRsSeries) {
    ASSERT_EQ(maintenance::RunChipCalibration(Page()), 1);

    // The chip operations in order: 'A' ADC preset, 'R' RS preset, 'P' pattern table of
    // 48 x 0x28 at 0x80 for all chips, 'T' trigger; other writes are left out.
    std::string sequence;
    const std::vector<uint8_t> pattern(48, 0x28);
    for (const sim::Request& r : sent) {
        if (r.ordinal == static_cast<uint16_t>(Ordinal::DevChipTrigger)) {
            if (sequence.empty() || sequence.back() != 'T') sequence += 'T';
            continue;
        }
        if (r.ordinal != static_cast<uint16_t>(Ordinal::DevChipWriteRegisters) || r.args[0] != 0xFF) continue;
        if (r.args[1] == 0x80 && r.data == pattern) sequence += 'P';
        else if (r.args[1] == 0 && r.data.size() == 16) sequence += r.data[2] == 0x84 ? 'R' : 'A';
    }
    EXPECT_EQ(sequence, "APTPRTRTRT");
}

}  // namespace
