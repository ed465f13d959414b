// Comparison of the controller's parameter words and frequency table with the
// reference file, and the rewrite of a set that differs.
#include <algorithm>
#include <optional>

#include "device/CtlBridge.h"
#include "platform/system/FileText.h"
#include "platform/system/ProgramPath.h"
#include "update/maintenance/Maintenance.h"
#include "update/maintenance/StepReport.h"

namespace maintenance {
namespace {

// The controller's check words as read.
struct CheckWords {
    uint16_t parameters = 0;
    uint16_t frequencies = 0;
};

// Fills the compared words of page.parameters from the controller. Every word that is
// not read, or cannot be, is 0, so nothing older than this run is compared or logged.
CheckWords ReadControllerSets(const CMaintenanceContext& page) {
    const device::DeviceHandle handle = page.deviceHandle;
    ParameterFile& held = page.parameters;
    held.parameters.fill(0);
    held.frequencies.fill(0);
    auto parameter = [&](int index, uint16_t& into) {
        uint16_t word = 0;
        const bool read = device::DevGetParameter(handle, static_cast<uint16_t>(index), &word) != 0;
        into = read ? word : 0;
        return read;
    };
    auto frequency = [&](int index, uint16_t& into) {
        uint16_t word = 0;
        into = device::DevGetTableParameter(handle, kFrequencyTable, static_cast<uint16_t>(index), &word) ? word : 0;
    };
    CheckWords check;
    for (int index = kFirstComparedParameter; index <= kLastComparedParameter; ++index) {
        // An unread word differs from the reference, so the rewrite restores it and its
        // read-back tells whether the controller took it. No waiting for anyone here:
        // the tool runs unattended.
        if (!parameter(index, held.parameters[index])) DebugLine("Load Parameter Fail !");
    }
    parameter(kCheckWordIndex, check.parameters);
    for (int index = 0; index <= kLastComparedFrequency; ++index) frequency(index, held.frequencies[index]);
    frequency(kCheckWordIndex, check.frequencies);
    return check;
}

// The reference file named by Reg, or nothing when there is none to compare with. A
// file shorter than the layout counts as unusable: comparing it would rewrite the
// controller with words that were never read.
std::optional<ParameterFile> ReadReference(const CMaintenanceContext& page) {
    std::string content;
    int error = 0;
    if (page.settings.reg.empty() || !platform::ReadWholeFile(platform::BesideProgram(page.settings.reg), content, error)) {
        DebugLine("Compare File Not Found !");
        return std::nullopt;
    }
    if (content.size() < ParameterFile::kSize) {
        const std::string line = "Compare File Too Short (" + std::to_string(content.size()) + " of " +
                                 std::to_string(ParameterFile::kSize) + " bytes), Not Compared !";
        DebugLine(line);
        LogLine(page, line);
        return std::nullopt;
    }
    const auto* bytes = reinterpret_cast<const uint8_t*>(content.data());
    return ParameterFile::Decode(std::span<const uint8_t, ParameterFile::kSize>(bytes, ParameterFile::kSize));
}

bool Equal(std::span<const uint16_t> a, std::span<const uint16_t> b) { return std::ranges::equal(a, b); }

// Writes the reference words of one set and their check word; returns the check word.
uint16_t RewriteParameters(const CMaintenanceContext& page, const ParameterFile& reference) {
    for (int index = kFirstComparedParameter; index <= kLastComparedParameter; ++index)
        device::DevSetParameter(page.deviceHandle, static_cast<uint16_t>(index), reference.parameters[index]);
    const uint16_t check = ParameterCheckWord(ComparedParameters(reference));
    device::DevSetParameter(page.deviceHandle, kCheckWordIndex, check);
    return check;
}

uint16_t RewriteFrequencies(const CMaintenanceContext& page, const ParameterFile& reference) {
    for (int index = 0; index <= kLastComparedFrequency; ++index)
        device::DevSetTableParameter(page.deviceHandle, kFrequencyTable, static_cast<uint16_t>(index),
                                     reference.frequencies[index]);
    const uint16_t check = ParameterCheckWord(ComparedFrequencies(reference));
    device::DevSetTableParameter(page.deviceHandle, kFrequencyTable, kCheckWordIndex, check);
    return check;
}

// A check word that cannot be read back counts as not taken.
int UpdateFailed(const CMaintenanceContext& page, const char* debugText, const char* boxText) {
    DebugLine(debugText);
    PageBox(page, std::string(boxText) + "\r\nPlease try again.", "Error!", platform::BoxIcon::Error);
    return 0;
}

}  // namespace

int CompareParameters(const CMaintenanceContext& page) {
    const CheckWords controller = ReadControllerSets(page);
    const std::optional<ParameterFile> reference = ReadReference(page);
    if (!reference) return 1;

    ParameterFile& held = page.parameters;
    held.parameterCheck = reference->parameterCheck;
    held.frequencyCheck = reference->frequencyCheck;
    bool checksGood = true;
    if (controller.parameters != reference->parameterCheck) {
        DebugLine("ParamCRC Fail!");
        checksGood = false;
    }
    if (controller.frequencies != reference->frequencyCheck) {
        DebugLine("FreqCRC Fail!");
        checksGood = false;
    }
    const bool parametersEqual = Equal(ComparedParameters(held), ComparedParameters(*reference));
    const bool frequenciesEqual = Equal(ComparedFrequencies(held), ComparedFrequencies(*reference));
    if (parametersEqual && frequenciesEqual && checksGood) {
        DebugLine("Compare TVC3400 FW Param PASS !");
        return 1;
    }

    DebugLine("Compare TVC3400 FW Param FAIL !");
    WriteRegisterLog(page);
    const uint16_t parameterCheck = parametersEqual ? 0 : RewriteParameters(page, *reference);
    const uint16_t frequencyCheck = frequenciesEqual ? 0 : RewriteFrequencies(page, *reference);
    device::DevResetFirmware(page.deviceHandle);

    uint16_t readBack = 0;
    if (!parametersEqual &&
        (!device::DevGetParameter(page.deviceHandle, kCheckWordIndex, &readBack) || readBack != parameterCheck))
        return UpdateFailed(page, "Update Param1 Fail!", "Update Param Fail!");
    if (!frequenciesEqual &&
        (!device::DevGetTableParameter(page.deviceHandle, kFrequencyTable, kCheckWordIndex, &readBack) ||
         readBack != frequencyCheck))
        return UpdateFailed(page, "Update Freq Fail!", "Update Param2 Fail!");
    return 1;
}

}  // namespace maintenance
