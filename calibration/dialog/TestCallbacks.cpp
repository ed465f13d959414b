// The library's test callbacks. They run on the library's thread, so each only copies what
// it was given and posts the work to the window's thread, where the run data lives.
#include "calibration/dialog/ChkPnPDlg.h"
#include "calibration/dialog/ChkPnPDlgIds.h"
#include "calibration/run/Attempts.h"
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
    PostToDialog(context, [record](CZORV_ChkPnPDlg& dialog) { dialog.OnTestRecord(kShortSteps, record); });
}

void CZORV_ChkPnPDlg::ShortDoneCallback(void* context, void*, const uint8_t*) {
    PostToDialog(context, [](CZORV_ChkPnPDlg& dialog) { dialog.OnShortDone(); });
}

void CZORV_ChkPnPDlg::MutualRecordCallback(void* context, void*, const uint8_t* report) {
    if (!report) return;
    const TestRecord record = ReadTestRecord(kMutualRecord, report);
    PostToDialog(context, [record](CZORV_ChkPnPDlg& dialog) { dialog.OnTestRecord(kMutualSteps, record); });
}

void CZORV_ChkPnPDlg::MutualDoneCallback(void* context, void*, const uint8_t*) {
    PostToDialog(context, [](CZORV_ChkPnPDlg& dialog) { dialog.OnMutualDone(); });
}

// A result that arrives after its attempt was given up, or after the run has ended, must
// not judge or start anything.
bool CZORV_ChkPnPDlg::Awaits(const TestSteps& steps) const { return run.state == steps.state && run.awaitingResults; }

void CZORV_ChkPnPDlg::OnTestRecord(const TestSteps& steps, const TestRecord& record) {
    if (!Awaits(steps)) return;
    Test(steps).records.push_back(record);
    run.statusText = std::string(steps.name) + " Testing...";
    StartTimer(kResultTimer, kResultSilenceMs);
}

void CZORV_ChkPnPDlg::OnShortDone() {
    platform::DebugOutput("ShortDoneCallback()\r\n");
    if (!Awaits(kShortSteps)) return;
    FinishShortAttempt(run);
    run.statusText = "Short Test Finish!\r\n";
    ConcludeAttempt(kShortSteps);
}

void CZORV_ChkPnPDlg::OnMutualDone() {
    platform::DebugOutput("MutualDoneCallback()\r\n");
    if (!Awaits(kMutualSteps)) return;
    FinishMutualAttempt(run);
    ConcludeAttempt(kMutualSteps);
}

void CZORV_ChkPnPDlg::ConcludeAttempt(const TestSteps& steps) {
    StopTimer(kResultTimer);
    run.awaitingResults = false;
    run.refusedStarts = 0;
    PanelTest& test = Test(steps);
    const std::string name = steps.name;
    if (test.failCount == 0) {
        SetState(steps.next, name + " OK");
    } else if (test.retries > 1) {
        --test.retries;
        SetState(steps.state, RetryText(name));
    } else {
        SetState(StateFailed, name + " Fail");
    }
    DrawStatusPanel();
    PostStep();
}

}  // namespace calibration
