// Companion-chip hardware calibration: for every chip the ADC gain that brings its
// reading closest to the target, then every chip's RS value measured with its gain,
// all kept in the controller's hardware parameter block.
#include <array>
#include <cstdio>
#include <span>
#include <string>

#include "device/CtlBridge.h"
#include "update/maintenance/GainSearch.h"
#include "update/maintenance/Maintenance.h"
#include "update/maintenance/StepReport.h"

namespace maintenance {
namespace {

using Block = HardwareParameterBlock;
using Preset = std::array<uint8_t, 16>;

// This chip address is used for writes and triggers meant for every chip at once.
constexpr uint8_t kAllChips = 0xFF;
constexpr uint8_t kGainRegister = 8;
constexpr uint8_t kRsReadingRegister = 16;
constexpr uint8_t kAdcReadingRegister = 100;
constexpr uint8_t kPatternRegister = 0x80;
constexpr uint8_t kPatternByte = 0x28;
constexpr uint16_t kCalibrationAccess = 0x8000;
constexpr uint16_t kParameterWriteAccess = 0x8001;
constexpr uint8_t kHardwareArea = 1;

// These sixteen register values are written from register 0 before the ADC search. CalibrateRs
// writes kRsPreset the same way, with byte kGainRegister replaced by each chip's gain.
constexpr Preset kAdcPreset = {0x35, 0x35, 0x04, 0x1F, 0x00, 0x2A, 0x6B, 0x00,
                               0x80, 0x00, 0x00, 0x80, 0x8C, 0x30, 0xE0, 0x00};
constexpr Preset kRsPreset = {0x35, 0x35, 0x84, 0x0F, 0x00, 0x00, 0x41, 0x09,
                              0x00, 0x00, 0x00, 0x80, 0x8C, 0x30, 0x60, 0x00};

// The pattern table's length as a preset sets the chips up: groups (register 2, low
// three bits, 0 meaning 3) times group size (register 12, low seven bits, at least 12).
constexpr size_t PatternLength(const Preset& preset) {
    // Example: register 2 = 0x00 and register 12 = 0x05 give 3 groups of 12, a 36-byte table.
    const size_t groups = (preset[2] & 0x07) ? (preset[2] & 0x07) : 3;
    const size_t size = (preset[12] & 0x7F) < 12 ? 12 : (preset[12] & 0x7F);
    return groups * size;
}
constexpr size_t kPatternLength = PatternLength(kAdcPreset);
static_assert(kPatternLength == 48 && PatternLength(kRsPreset) == kPatternLength,
              "both presets set the chips up for the same pattern table");

// logLine goes to the result log, and boxText goes into the page box followed by the retry line.
struct StepFailure {
    const char* logLine;
    const char* boxText;
};
constexpr StepFailure kReadFailed = {"Read Hardware Parameter Fail!", "Tv8840 Read Hardware Parameter Fail!"};
constexpr StepFailure kAdcFailed = {"8840 Calibrate ADC Fail!", "Tv8840 Hardware Calibration 1 Fail!"};
constexpr StepFailure kRsFailed = {"8840 Calibrate RS Fail!", "Tv8840 Hardware Calibration 2 Fail!"};
constexpr StepFailure kWriteFailed = {"Update Hardware Parameter Fail!", "Tv8840 Update Hardware Parameter Fail!"};
constexpr StepFailure kRestartFailed = {"Tv8840 SoftRestart Fail!", "Tv8840 SoftRestart Fail!"};

// Shown whatever AutoRun and AutoRetry say: the chips' registers have been changed.
int Fail(const CMaintenanceContext& page, const StepFailure& failure) {
    LogLine(page, failure.logLine);
    PageBox(page, std::string(failure.boxText) + "\r\nPlease try again.", "ERROR", platform::BoxIcon::Warning);
    return 0;
}

// Leaves 40 <= calTolerance2 <= calTolerance1 <= 500. A reversed pair is replaced by 200 and 40
// with a warning, and then both are clamped: 30 and 600 become 200 and 40, and 600 and 10 become
// 500 and 40.
void CorrectTolerances(UpdateSettings& settings) {
    if (settings.calTolerance1 < settings.calTolerance2) {
        settings.calTolerance1 = 200;
        settings.calTolerance2 = 40;
        platform::MessageBox(nullptr, "Wrong Calibration Tolerance Value !!", "WARNNING");
    }
    for (int32_t* tolerance : {&settings.calTolerance1, &settings.calTolerance2})
        *tolerance = *tolerance < 40 ? 40 : (*tolerance > 500 ? 500 : *tolerance);
}

// Register access of one controller's chips. A chip that does not answer fails the
// calibration step, so a reading that was never taken is never stored.
class CChips {
public:
    explicit CChips(device::DeviceHandle handle) : handle(handle) {}

    // Sends data.size() consecutive registers starting at firstRegister. A nonzero result from the
    // bridge counts as success.
    bool Write(uint8_t chip, uint8_t firstRegister, std::span<const uint8_t> data) {
        return device::DevChipWriteRegisters(handle, chip, firstRegister, static_cast<uint16_t>(data.size()),
                                             data.data()) != 0;
    }
    bool WritePattern() {
        // Every byte of the table is kPatternByte, and its length follows both presets' setup, as
        // the static_assert checks.
        std::array<uint8_t, kPatternLength> pattern;
        pattern.fill(kPatternByte);
        return Write(kAllChips, kPatternRegister, pattern);
    }
    // Triggers a measurement on all chips and reads chip `chip`'s signed result.
    bool Measure(uint8_t chip, uint8_t resultRegister, int16_t& value) {
        uint8_t bytes[2] = {};
        // The trigger goes to all chips on every reading, but only the given chip's two result
        // bytes are read back.
        if (!device::DevChipTrigger(handle, kAllChips, kAllChips)) return false;
        if (!device::DevChipReadRegisters(handle, chip, resultRegister, 2, bytes)) return false;
        // Low byte first, read as signed: the bytes 0x10 and 0xFF give 0xFF10, which is -240.
        value = static_cast<int16_t>(bytes[0] | (bytes[1] << 8));
        return true;
    }

private:
    device::DeviceHandle handle;
};

void ChipFailedBox(int chip, const GainSearchResult& result) {
    char text[128];
    std::snprintf(text, sizeof text, "Tv8840 HW Calibration Fail - ChipNum: %d, TargetGain: %d, TargetValue: %d",
                  chip, result.gain, result.value);
    platform::MessageBox(nullptr, text, "ERROR");
}

// Presets all chips for the ADC reading, then searches the gain of each chip from 0 to
// ChipCount()-1 and stores it in the block. The first chip that does not answer or misses the
// tolerance ends the step before any later chip is searched.
bool CalibrateAdc(const CMaintenanceContext& page, CChips& chips) {
    const UpdateSettings& settings = page.settings;
    Block& block = page.hardwareBlock;
    // Only the low 16 bits of calIndex count, taken as signed: 0x12345 gives 0x2345, which is
    // 9029.
    const auto target = static_cast<int16_t>(settings.calIndex & 0xFFFF);
    if (!chips.Write(kAllChips, 0, kAdcPreset) || !chips.WritePattern()) return false;
    for (int chip = 0; chip < block.ChipCount(); ++chip) {
        const auto number = static_cast<uint8_t>(chip);
        const GainSearchResult result =
            SearchGain(target, settings.calTolerance1, [&](uint8_t gain, int16_t& value) {
                const uint8_t gainByte[] = {gain};
                return chips.Write(number, kGainRegister, gainByte) && chips.Measure(number, kAdcReadingRegister, value);
            });
        if (result.accessFailed) {
            DebugLine("Tv8840 Chip " + std::to_string(chip) + " does not answer!");
            return false;
        }
        if (GainSearchFailed(result, target, settings.calTolerance2)) {
            ChipFailedBox(chip, result);
            return false;
        }
        block.SetGain(chip, static_cast<uint8_t>(result.gain));
    }
    // Mode 0 gives every chip chip 0's searched gain. The other chips' searches have still run and
    // still had to pass.
    if (settings.calibrateMode == 0)
        for (int chip = 1; chip < block.ChipCount(); ++chip) block.SetGain(chip, block.Gain(0));
    // This flag is set only when every chip passed. It reaches the controller only after the RS
    // step also succeeds and the block is written back.
    block.bytes[Block::kFlagsOffset] |= Block::kAdcCalibratedFlag;
    return true;
}

// Measures each chip's RS using that chip's gain from the ADC step, so CalibrateAdc must have
// filled the same block first.
bool CalibrateRs(const CMaintenanceContext& page, CChips& chips) {
    Block& block = page.hardwareBlock;
    if (!page.deviceHandle) return false;
    // The reference RS value is taken at the first RS calibration a controller receives
    // and kept from then on.
    const bool firstRsCalibration = !(block.bytes[Block::kFlagsOffset] & Block::kRsCalibratedFlag);
    // The pattern table is written once. The per-chip preset writes cover registers 0..15 only and
    // do not reach kPatternRegister.
    if (!chips.WritePattern()) return false;
    for (int chip = 0; chip < block.ChipCount(); ++chip) {
        Preset preset = kRsPreset;
        preset[kGainRegister] = block.Gain(chip);
        int16_t rs = 0;
        // The preset goes to all chips each time, so while chip n is measured, every chip runs
        // with chip n's gain.
        if (!chips.Write(kAllChips, 0, preset) || !chips.Measure(static_cast<uint8_t>(chip), kRsReadingRegister, rs)) {
            DebugLine("Tv8840 Chip " + std::to_string(chip) + " does not answer!");
            return false;
        }
        // The reading is stored as its bit pattern, so -1 becomes 0xFFFF.
        block.SetRs(chip, static_cast<uint16_t>(rs));
    }
    // The flag was tested before it is set below, so only the run that first sets it copies chip
    // 0's RS into the reference word.
    if (firstRsCalibration) block.SetWord(Block::kReferenceRsOffset, block.Rs(0));
    block.bytes[Block::kFlagsOffset] |= Block::kRsCalibratedFlag;
    return true;
}

}  // namespace

// The steps run in a fixed order: correct the tolerances, set calibration access, read and check
// the block, do ADC and then RS in the block in memory, seal it, write it back under
// parameter-write access, then soft-restart the chips. Each failure returns 0 through Fail.
int RunChipCalibration(const CMaintenanceContext& page) {
    CorrectTolerances(page.settings);
    const device::DeviceHandle handle = page.deviceHandle;
    device::DevSetAccessMode(handle, kCalibrationAccess);  // refused only by a controller that is gone

    Block& block = page.hardwareBlock;
    // The block is read whole and must carry a matching check value before any gain or RS value is
    // written into it.
    if (!device::DevReadHWParameter(handle, kHardwareArea, 0, Block::kSize, block.bytes.data()) || !block.IsValid())
        return Fail(page, kReadFailed);

    CChips chips(handle);
    if (!CalibrateAdc(page, chips)) return Fail(page, kAdcFailed);
    if (!CalibrateRs(page, chips)) return Fail(page, kRsFailed);

    // Sealing must follow the last change to the block, because the flags, gains and RS values
    // fall inside the checked bytes 4..L-1 whenever the used length covers them.
    block.Seal();
    // Writing the block needs its own access mode, set just before the write.
    if (!device::DevSetAccessMode(handle, kParameterWriteAccess) ||
        !device::DevWriteHWParameter(handle, kHardwareArea, 0, Block::kSize, block.bytes.data(), 1))
        return Fail(page, kWriteFailed);
    if (!device::DevChipSoftRestart(handle, kCalibrationAccess)) return Fail(page, kRestartFailed);
    return 1;
}

}  // namespace maintenance
