#pragma once
// The update page's post-update maintenance steps: parameter reset, the controller's own
// panel calibration, the companion-chip hardware calibration, and the comparison of the
// parameter sets with the reference file (with its register log). Each runs on the page's
// thread with the controller open and blocks until the controller has answered.
//
// The page owns everything the steps read and change and hands it over in a context that
// only refers to that state, so a page operation is one line, for example
// `return maintenance::ResetParameters(Maintenance());`.
// Results follow the page's rule: 1 on success, 0 on failure (already told and logged).
#include <string>

#include "device/DeviceTypes.h"
#include "update/maintenance/HardwareParameterBlock.h"
#include "update/maintenance/ParameterFile.h"
#include "update/settings/UpdateSettings.h"

namespace platform {
class CWindow;
}

namespace maintenance {

struct CMaintenanceContext {
    device::DeviceHandle deviceHandle = 0;
    // Read by every step; RunChipCalibration corrects CalTolerance1 and CalTolerance2
    // here, so the correction holds for the rest of the run.
    UpdateSettings& settings;
    std::string& resultLog;
    platform::CWindow* page = nullptr;  // owner of the page's message boxes
    HardwareParameterBlock& hardwareBlock;
    // The controller's parameter image and frequency table as last read, with the
    // reference file's check words: what the register log records.
    ParameterFile& parameters;
};

// Adds one to the controller's status word (the parameter check word), so that the next
// firmware reset brings the parameters back to their defaults.
int ResetParameters(const CMaintenanceContext& page);
// The controller's own panel calibration; 1 also when ResetAutoCalibration is off.
int RunAutoCalibration(const CMaintenanceContext& page);
// ADC gain and RS calibration of every companion chip, written back into the
// controller's hardware parameter block, then a soft restart of the chips.
int RunChipCalibration(const CMaintenanceContext& page);
// Compares the controller's parameter words and frequency table with the reference
// file named by Reg; on a difference writes the register log, rewrites the differing
// set from the reference and resets the firmware. 1 when equal, when there is no
// usable reference, or when the rewrite read back; 0 when a rewrite did not hold.
int CompareParameters(const CMaintenanceContext& page);
// Writes page.parameters to "REGLOG-hhmmss.chk" beside the program; the outcome is a
// debug line.
void WriteRegisterLog(const CMaintenanceContext& page);

}  // namespace maintenance
