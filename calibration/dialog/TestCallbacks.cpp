// The library's test callbacks. They run on the library's thread, so each only copies what
// it was given and posts the work to the window's thread, where the run data lives.
#include "calibration/dialog/ChkPnPDlg.h"
#include "calibration/dialog/ChkPnPDlgIds.h"
#include "calibration/run/MutualAnalysis.h"
#include "calibration/run/TestRecords.h"
#include "platform/DebugOutput.h"

namespace calibration {
namespace {

template <class Work>
void PostToDialog(void* context, Work work) {
    if (!context) return;
    auto* dialog = static_cast<CZORV_ChkPnPDlg*>(context);
    platform::PostToWindow(dialog, [dialog, work] { work(*dialog); });
}

}  // namespace

void CZORV_ChkPnPDlg::ShortRecordCallback(void* context, void*, const uint8_t* report) {
    if (!report) return;
    const TestRecord record = ReadTestRecord(kShortRecord, report);
    PostToDialog(context, [record](CZORV_ChkPnPDlg& dialog) { dialog.OnShortRecord(record); });
}

void CZORV_ChkPnPDlg::ShortDoneCallback(void* context, void*, const uint8_t*) {
    PostToDialog(context, [](CZORV_ChkPnPDlg& dialog) { dialog.OnShortDone(); });
}

void CZORV_ChkPnPDlg::MutualRecordCallback(void* context, void*, const uint8_t* report) {
    if (!report) return;
    const TestRecord record = ReadTestRecord(kMutualRecord, report);
    PostToDialog(context, [record](CZORV_ChkPnPDlg& dialog) { dialog.OnMutualRecord(record); });
}

void CZORV_ChkPnPDlg::MutualDoneCallback(void* context, void*, const uint8_t*) {
    PostToDialog(context, [](CZORV_ChkPnPDlg& dialog) { dialog.OnMutualDone(); });
}

// Results count only while their attempt waits for them: a result that arrives after the
// attempt was given up, or after the run has ended, must not judge or start anything.
void CZORV_ChkPnPDlg::OnShortRecord(const TestRecord& record) {
    if (run.state != StateShortTest || !run.awaitingResults) return;
    run.shortRecords.push_back(record);
    run.statusText = "Test1 Testing...";
    StartTimer(kResultTimer, kResultSilenceMs);
}

void CZORV_ChkPnPDlg::OnShortDone() {
    platform::DebugOutput("ShortDoneCallback()\r\n");
    if (run.state != StateShortTest || !run.awaitingResults) return;
    JudgeShortRecords(run);
    run.shortDone = true;
    run.statusText = "Short Test Finish!\r\n";
    ConcludeAttempt(run.shortFailCount, run.shortRetries, kShortSteps);
}

void CZORV_ChkPnPDlg::OnMutualRecord(const TestRecord& record) {
    if (run.state != StateMutualTest || !run.awaitingResults) return;
    run.mutualRecords.push_back(record);
    run.statusText = "Test2 Testing...";
    StartTimer(kResultTimer, kResultSilenceMs);
}

void CZORV_ChkPnPDlg::OnMutualDone() {
    platform::DebugOutput("MutualDoneCallback()\r\n");
    if (run.state != StateMutualTest || !run.awaitingResults) return;
    FillMutualGrid(run);
    run.mutualDone = true;
    AnalyseMutualData(run);
    ConcludeAttempt(run.mutualFailCount, run.mutualRetries, kMutualSteps);
}

// A passed attempt goes on, a failed one is tried again while attempts are left.
void CZORV_ChkPnPDlg::ConcludeAttempt(int32_t failCount, int32_t& retries, const TestSteps& test) {
    StopTimer(kResultTimer);
    run.awaitingResults = false;
    run.refusedStarts = 0;
    const std::string name = test.name;
    if (failCount == 0) {
        SetState(test.next, name + " OK");
    } else if (retries > 1) {
        --retries;
        SetState(test.attempt, name + " Retry");
    } else {
        SetState(StateFailed, name + " Fail");
    }
    DrawStatusPanel();
    PostStep();
}

}  // namespace calibration
