#pragma once
// A test's attempts, the same for both tests: their reset for a new run, and the end of
// an attempt with its results judged (or the reason why there were none to judge), its
// verdict and log section kept for the record, and the test marked as done.
#include <string>

#include "calibration/run/RunData.h"

namespace calibration {

// A new run: the tests' results of any earlier run go, each test has its attempts again
// and no verdict yet, and Test1 has its limit.
void ResetTests(RunData& run);

// Judges the records of the short test's attempt against shortLimit.
void FinishShortAttempt(RunData& run);

// Fills the grid from the mutual test's attempt, analyses it and keeps its marks.
void FinishMutualAttempt(RunData& run);

// An attempt that ended without results to judge (its end did not come, its start was
// refused): one failure, and its section says why.
void FailAttempt(PanelTest& test, const std::string& reason);

}  // namespace calibration
