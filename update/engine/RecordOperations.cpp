// The update record of the open controller: filled from its names, sent to the families
// that keep it.
#include "device/CtlBridge.h"
#include "platform/system/LocalTime.h"
#include "update/engine/UpdateRecord.h"
#include "update/engine/UpdateSteps.h"

namespace engine {

void RenewUpdateRecord(const CStepContext& step) {
    step.run.updateRecord = BuildUpdateRecord(step.controllerKind, step.texts.modelName, step.texts.versionName,
                                              step.deviceRecord.value4, platform::GetLocalTime());
}

void SendUpdateRecord(const CStepContext& step, uint8_t status) {
    if (!KeepsUpdateRecord(step.controllerKind)) return;
    step.run.updateRecord[kRecordStatus] = status;
    // The controller's answer changes nothing: the record is for the controller's own use.
    device::DevWriteUpdateRecord(step.deviceHandle, step.run.updateRecord.data());
}

}  // namespace engine
