// The page's side of the update record: filled from the open controller, sent to the
// families that keep it.
#include "device/CtlBridge.h"
#include "update/engine/UpdateRecord.h"
#include "update/page/UpdatePage.h"

void CUpdatePage::BuildUpdateRecord() {
    updateRecord = engine::BuildUpdateRecord(controllerKind, texts.modelName, texts.versionName, deviceRecord.value4,
                                             platform::GetLocalTime());
}

void CUpdatePage::ReadControllerCodes(size_t modelOffset, size_t versionOffset, size_t textOffset) {
    engine::ReadControllerCodes(updateRecord, controllerKind, texts.modelName, texts.versionName, modelOffset,
                                versionOffset, textOffset);
}

void CUpdatePage::SendUpdateRecord(uint8_t status) {
    if (!engine::KeepsUpdateRecord(controllerKind)) return;
    updateRecord[engine::kRecordStatus] = status;
    // The controller's answer changes nothing: the record is for the controller's own use.
    device::DevWriteUpdateRecord(deviceHandle, updateRecord.data());
}
