#pragma once
// The mutual test's analysis: records into the grid, the limits over the grid, the marks.
#include "calibration/run/RunData.h"

namespace calibration {

// Clears mutualGrid and mutualReported, then stores every record of mutualRecords at
// (low 8 bits of indexA, low 8 bits of indexB); a later record for a cell overwrites an
// earlier one and records outside the grid are ignored.
void FillMutualGrid(RunData& run);

// Whether the attempt's channel counts can be judged inside the grid: columnCount 1 to
// kMaxColumns and rowCount 2 to kMaxRows (at least one analysed row).
bool MutualCountsSupported(const RunData& run);

// Judges the grid of the finished attempt: empties mutualLogText and mutualFailCount,
// fills markGrid, counts the failures and renders mutualLogText. An attempt that cannot
// be judged (channel counts beyond the grid, fewer than one analysed row) counts as one
// failure and touches nothing outside the grid. A channel cell of an analysed row that no
// record reported is out of range whatever the limits say.
void AnalyseMutualData(RunData& run);

}  // namespace calibration
