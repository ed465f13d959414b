// The controller's parameter block and the limits derived from it.
#include "calibration/dialog/ChkPnPDlg.h"
#include "calibration/dialog/ExternalContract.h"
#include "calibration/run/Limits.h"
#include "device/CtlBridge.h"
#include "platform/DebugOutput.h"
#include "platform/Prompter.h"

namespace calibration {

// Reads into a block of its own and keeps it only when the checksum matches and the
// working frequency answers, so a failed load leaves the last good limits in place.
bool CZORV_ChkPnPDlg::LoadParameters() {
    std::array<uint16_t, kParameterCount> words{};
    for (int i = 0; i < kParameterCount; ++i) {
        if (!device::DevGetParameter(deviceHandle, static_cast<uint16_t>(kFirstParameter + i), &words[i])) {
            platform::MessageBox(this, "Load paremeters Fail!", kErrorCaption, platform::BoxIcon::Error);
            return false;
        }
    }
    uint16_t stored = 0;
    device::DevGetParameter(deviceHandle, kChecksumParameter, &stored);
    if (ParameterChecksum(words) != stored) {
        platform::MessageBox(nullptr, "CRC Fail!", kErrorCaption, platform::BoxIcon::Error);
        return false;
    }
    platform::DebugOutput("CRC OK!\r\n");

    uint8_t frequency[device::kWorkFrequencySize] = {};
    if (!device::DevQueryWorkFrequency(deviceHandle, frequency, 0)) {
        platform::MessageBox(nullptr, "Query Work Freqency Error!", kFrequencyErrorCaption, platform::BoxIcon::Error);
        return false;
    }
    run.paramWords = words;
    ApplyTolerances(run);
    return true;
}

}  // namespace calibration
