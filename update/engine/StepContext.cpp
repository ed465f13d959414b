/*
 * Builds the maintenance context from the handle, settings, run log, box owner, hardware block and
 * parameter file.
 */
#include "update/engine/StepContext.h"

namespace engine {

maintenance::CMaintenanceContext CStepContext::Maintenance() const {
    return maintenance::CMaintenanceContext{deviceHandle,      settings,     run.resultLog, page.BoxOwner(),
                                            run.hardwareBlock, run.parameterFile};
}

}  // namespace engine
