// The final step: report mode, the optional parameter comparison, the comparison with
// the target, the update record with the outcome, the result file and the exit code.
#include "device/CtlBridge.h"
#include "platform/EventLoop.h"
#include "platform/Prompter.h"
#include "platform/system/LocalTime.h"
#include "update/engine/StepText.h"
#include "update/engine/TargetCheck.h"
#include "update/engine/UpdateRecord.h"
#include "update/engine/UpdateSteps.h"

namespace engine {

void SetReportMode(const CStepContext& step) {
    const image::ControllerKind kind = step.controllerKind;
    const bool chips = image::NeedsAccessMode(kind);
    uint8_t mode = 0;
    if (IsWindows7OrLater()) {
        if (kind == 4 || kind == 5)
            mode = 4;
        else if (kind == 6 || kind == 8 || chips)
            mode = 6;
    } else {
        mode = 1;
    }
    if (!mode) return;
    const std::string line = ToolLine(mode == 4   ? "Set report mode: 0x04"
                                      : mode == 6 ? "Set report mode: 0x06"
                                                  : "Set report mode: 0x01");
    // The companion-chip families take the report mode only with the access mode open.
    if (chips) device::DevSetAccessMode(step.deviceHandle, 0x8000);
    step.run.resultLog += line;
    device::DevSetReportMode(step.deviceHandle, mode);
    if (chips) device::DevSetAccessMode(step.deviceHandle, 0);
}

void RunFinalStep(const CStepContext& step) {
    UpdateRun& run = step.run;
    const UpdateSettings& settings = step.settings;
    ResetUpdateState(step);
    SetReportMode(step);

    if (settings.checkReg) {
        DebugLine("Check FW Register.");
        // It has told the user; the procedure stops here.
        if (!maintenance::CompareParameters(step.Maintenance())) return StopProcedure(step, "Check Reg Fail!");
        step.texts.statusLine = "Check Reg OK!\r\n";
        run.resultLog += "Check Reg OK!\r\n";
    }

    if (settings.autoRun) {
        DebugLine("Check Download Result.");
        if (settings.loopTest) {
            ++run.loopCount;
            step.texts.loopText = std::to_string(run.loopCount);
            step.page.ReportFailure();  // starts the next cycle
        } else {
            TargetEntry& target = step.Target();
            if (!ControllerRunsTarget(step.texts, target)) {
                const std::string message = "Model: " + target.targetModel + ", Version: " + target.targetVersion +
                                            " is different with Target Firmware!";
                step.texts.statusLine = message;
                run.resultLog += message;
                // The result file is replaced here too, so a Pass left by an earlier run
                // never stands beside the exit code of this failed one.
                run.resultLog += "\r\nTervexAutoUpdate Result: FAIL!";
                WriteResultFile(step);
                step.page.ShowTexts();
                platform::MessageBox(step.page.BoxOwner(), message, "TervexUpdate", platform::BoxIcon::Error);
                platform::RequestQuit(0);
                return;
            }
            run.resultLog += "Check Model / Version / CRC\r\nModel: " + target.targetModel + " Pass\r\nFW Version: " +
                             target.targetVersion + " Pass\r\nCRC: " + target.targetCRC + " Pass\r\n";
        }
    }

    StoreTime(run.updateRecord, kRecordEndTime, platform::GetLocalTime());
    ReadControllerCodes(run.updateRecord, step.controllerKind, step.texts.modelName, step.texts.versionName,
                        kRecordModelAfter, kRecordVersionAfter, kRecordTextAfter);
    StoreWord(run.updateRecord, kRecordAfterMark, 0xFFFF);
    SendUpdateRecord(step, kUpdateSucceeded);

    run.resultLog += "[TervexUpdate] FW Update Finish\r\n";
    DebugLine("FW Update Finish.");
    run.resultLog += "TervexAutoUpdate Result: PASS!";
    WriteResultFile(step);
    step.page.ShowTexts();

    if (!settings.autoExit) {
        platform::MessageBox(step.page.BoxOwner(), "Firmware Update Finish!", "TervexUpdate",
                             platform::BoxIcon::Information);
        if (!settings.loopTest) EndIfNobodyCloses(step);
    } else if (!settings.loopTest) {
        platform::RequestQuit(1);
    }
}

}  // namespace engine
