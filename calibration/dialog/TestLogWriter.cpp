// Appends the run's record to its CSV log; a record that cannot be written is said.
#include "calibration/dialog/ChkPnPDlg.h"
#include "calibration/dialog/ChkPnPDlgIds.h"
#include "calibration/run/TestLog.h"
#include "platform/DebugOutput.h"
#include "platform/Prompter.h"

namespace calibration {

void CZORV_ChkPnPDlg::WriteTestLog() {
    if (run.logPath.empty()) return;  // no run has started: there is no log to add to
    std::string error;
    if (AppendLogRecord(run.logPath, BuildLogRecord(run), error)) return;
    platform::DebugOutput("Test log not written: " + error + "\r\n");
    platform::MessageBox(this, "The test record could not be written to " + run.logPath + ":\n" + error, kCaption,
                         platform::BoxIcon::Warning);
}

}  // namespace calibration
