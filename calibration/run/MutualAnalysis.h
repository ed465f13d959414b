#pragma once
// The mutual test's analysis: records into the grid, the limits over the grid, the marks.
#include <cstdint>

#include "calibration/run/RunData.h"

namespace calibration {

// Clears mutualGrid and mutualReported, then stores every record of the mutual test's
// attempt at (low 8 bits of indexA, low 8 bits of indexB); a later record for a cell
// overwrites an earlier one and records outside the grid are ignored.
void FillMutualGrid(RunData& run);

// What the analysis of one attempt's grid found: the marks the log shows, and the failures.
struct MutualFindings {
    MarkGrid marks;
    int32_t failCount = 0;
};

// Judges the grid against the limits. An attempt that cannot be judged (channel counts
// beyond the grid, fewer than one analysed row) counts as one failure and reads nothing
// of the grid. A channel cell of an analysed row that no record reported is out of range
// whatever the limits say.
MutualFindings AnalyseMutualData(const RunData& run);

}  // namespace calibration
