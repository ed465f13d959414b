// The final step: report mode, the optional parameter comparison, the comparison with
// the target, the update record with the outcome, the result file and the exit code.
#include "device/CtlBridge.h"
#include "platform/EventLoop.h"
#include "platform/Prompter.h"
#include "platform/system/LocalTime.h"
#include "update/engine/StepText.h"
#include "update/engine/TargetCheck.h"
#include "update/engine/UpdateRecord.h"
#include "update/page/ControllerKinds.h"
#include "update/page/UpdatePage.h"

using namespace update_page;

void CUpdatePage::SetReportMode() {
    const image::ControllerKind kind = controllerKind;
    const bool chips = NeedsAccessMode(kind);
    uint8_t mode = 0;
    if (engine::IsWindows7OrLater()) {
        if (kind == 4 || kind == 5)
            mode = 4;
        else if (kind == 6 || kind == 8 || chips)
            mode = 6;
    } else {
        mode = 1;
    }
    if (!mode) return;
    const std::string line = engine::ToolLine(mode == 4 ? "Set report mode: 0x04"
                                              : mode == 6 ? "Set report mode: 0x06"
                                                          : "Set report mode: 0x01");
    // The companion-chip families take the report mode only with the access mode open.
    if (chips) device::DevSetAccessMode(deviceHandle, 0x8000);
    resultLog += line;
    device::DevSetReportMode(deviceHandle, mode);
    if (chips) device::DevSetAccessMode(deviceHandle, 0);
}

void CUpdatePage::RunFinalStep() {
    ResetUpdateState();
    SetReportMode();

    if (settings.checkReg) {
        engine::DebugLine("Check FW Register.");
        // It has told the user; the procedure stops here.
        if (!maintenance::CompareParameters(Maintenance())) return StopProcedure("Check Reg Fail!");
        texts.statusLine = "Check Reg OK!\r\n";
        resultLog += "Check Reg OK!\r\n";
    }

    if (settings.autoRun) {
        engine::DebugLine("Check Download Result.");
        if (settings.loopTest) {
            ++loopCount;
            texts.loopText = std::to_string(loopCount);
            PostToPage(WM_UPDATE_FAILED);  // starts the next cycle
        } else {
            TargetEntry& target = Target();
            if (!engine::ControllerRunsTarget(texts, target)) {
                const std::string message = "Model: " + target.targetModel + ", Version: " + target.targetVersion +
                                            " is different with Target Firmware!";
                texts.statusLine = message;
                resultLog += message;
                // The result file is replaced here too, so a Pass left by an earlier run
                // never stands beside the exit code of this failed one.
                resultLog += "\r\nTervexAutoUpdate Result: FAIL!";
                WriteResultFile();
                ShowTexts();
                platform::MessageBox(this, message, "TervexUpdate", platform::BoxIcon::Error);
                platform::RequestQuit(0);
                return;
            }
            resultLog += "Check Model / Version / CRC\r\nModel: " + target.targetModel + " Pass\r\nFW Version: " +
                         target.targetVersion + " Pass\r\nCRC: " + target.targetCRC + " Pass\r\n";
        }
    }

    engine::StoreTime(updateRecord, engine::kRecordEndTime, platform::GetLocalTime());
    ReadControllerCodes(engine::kRecordModelAfter, engine::kRecordVersionAfter, engine::kRecordTextAfter);
    engine::StoreWord(updateRecord, engine::kRecordAfterMark, 0xFFFF);
    SendUpdateRecord(engine::kUpdateSucceeded);

    resultLog += "[TervexUpdate] FW Update Finish\r\n";
    engine::DebugLine("FW Update Finish.");
    resultLog += "TervexAutoUpdate Result: PASS!";
    WriteResultFile();
    ShowTexts();

    if (!settings.autoExit) {
        platform::MessageBox(this, "Firmware Update Finish!", "TervexUpdate", platform::BoxIcon::Information);
        if (!settings.loopTest) EndIfNobodyCloses();
    } else if (!settings.loopTest) {
        platform::RequestQuit(1);
    }
}
