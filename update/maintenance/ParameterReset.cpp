// Parameter reset and the controller's own panel calibration.
#include "device/CtlBridge.h"
#include "update/maintenance/Maintenance.h"
#include "update/maintenance/StepReport.h"

namespace maintenance {

int ResetParameters(const CMaintenanceContext& page) {
    const bool silenced = page.settings.autoRetry != 0;
    uint16_t status = 0;
    if (!device::DevGetParameter(page.deviceHandle, kCheckWordIndex, &status))
        return RetryableError(page, "Get controller status Fail!", silenced);
    // A check word that no longer matches the parameters makes the next firmware reset
    // restore the defaults; 0xFFFF wraps to 0.
    if (!device::DevSetParameter(page.deviceHandle, kCheckWordIndex, static_cast<uint16_t>(status + 1)))
        return RetryableError(page, "Set controller status Fail!", silenced);
    return 1;
}

int RunAutoCalibration(const CMaintenanceContext& page) {
    if (!page.settings.resetAutoCalibration) return 1;
    if (device::DevAutoCalibrate(page.deviceHandle)) return 1;
    if (!page.settings.autoRun) PageBox(page, "Hardware Calibration Fail!", "Error!", platform::BoxIcon::Warning);
    LogLine(page, "Hardware Calibration Fail!");
    return 0;
}

}  // namespace maintenance
