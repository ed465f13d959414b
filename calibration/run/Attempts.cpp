/*
 * Closes a test attempt by filling in its PanelTest: failCount as the verdict, logText as its log
 * section, and done set; ResetTests undoes all of this for a new run.
 */
#include "calibration/run/Attempts.h"

#include "calibration/run/MutualAnalysis.h"
#include "calibration/run/TestLog.h"
#include "calibration/run/TestRecords.h"

namespace calibration {

void ResetTests(RunData& run) {
    for (PanelTest* test : PanelTests(run)) {
        test->records.clear();
        // retries counts down from kAttempts as failed attempts are tried again.
        test->retries = kAttempts;
        test->done = false;
    }
    run.shortLimit = kShortLimit;
}

void FinishShortAttempt(RunData& run) {
    PanelTest& test = run.shortTest;
    test.failCount = JudgeShortRecords(test.records, run.shortLimit);
    test.logText = RenderShortSection(test.records, run.shortLimit);
    test.done = true;
}

void FinishMutualAttempt(RunData& run) {
    FillMutualGrid(run);
    MutualFindings findings = AnalyseMutualData(run);
    run.markGrid = findings.marks;
    PanelTest& test = run.mutualTest;
    test.failCount = findings.failCount;
    test.logText = RenderMutualSection(run);
    test.done = true;
}

void FailAttempt(PanelTest& test, const std::string& reason) {
    test.logText = NotAnalysedSection(test.kind, reason);
    // Any nonzero count fails the attempt; one stands for the missing results.
    test.failCount = 1;
    test.done = true;
}

}  // namespace calibration
