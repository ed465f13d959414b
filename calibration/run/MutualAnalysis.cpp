#include "calibration/run/MutualAnalysis.h"

#include <cstdlib>

#include "calibration/run/Limits.h"

namespace calibration {
namespace {

constexpr uint16_t kOutOfRange = 0x8000;
constexpr uint16_t kDeviationBits = 0x7FFF;

// The 16-bit signed accumulators of the analysis wrap modulo 65536.
int16_t WrappingAdd(int16_t sum, int value) {
    return static_cast<int16_t>(static_cast<uint16_t>(sum + value));
}

}  // namespace

void FillMutualGrid(RunData& run) {
    run.mutualGrid = {};
    run.mutualReported = {};
    for (const TestRecord& record : run.mutualTest.records) {
        const int column = record.indexA & 0xFF;
        const int row = record.indexB & 0xFF;
        if (column >= kGridSize || row >= kGridSize) continue;
        run.mutualGrid[column][row] = record.value;
        run.mutualReported[column][row] = true;
    }
}

MutualFindings AnalyseMutualData(const RunData& run) {
    MutualFindings findings;
    MarkGrid& marks = findings.marks;
    int32_t& failures = findings.failCount;

    if (!MutualCountsSupported(run)) {
        // Counts beyond the grid, or no analysed row: nothing was judged, so no PASS.
        failures = 1;
        return findings;
    }

    const int n = run.columnCount;
    const int lastRow = run.rowCount - 2;
    const int deviationLimit = DeviationLimit(run);
    const int rowSumLimit = RowSumLimit(run);
    int maximum = -1000, maximumRow = -1;
    int minimum = 1000, minimumRow = -1;

    for (int r = 0; r <= lastRow; ++r) {
        // Range check and the row sum.
        int16_t rowSum = 0;
        for (int j = 0; j < n; ++j) {
            const int16_t v = run.mutualGrid[j][r];
            if (!run.mutualReported[j][r] || v > run.rangeHigh || v < run.rangeLow) {
                marks.cell[j][r] |= kOutOfRange;
                ++failures;
            }
            rowSum = WrappingAdd(rowSum, v);
        }
        const int average = rowSum / n;  // truncated toward zero

        // Deviations from the row average; marked, and failing only through the row's sum.
        int16_t deviationSum = 0;
        for (int j = 0; j < n; ++j) {
            const int d = std::abs(run.mutualGrid[j][r] - average);
            if (d > deviationLimit) {
                // The annotation keeps to bits 0 to 14; bit 15 says out of range only.
                marks.cell[j][r] |= static_cast<uint16_t>(d > kDeviationBits ? kDeviationBits : d);
                deviationSum = WrappingAdd(deviationSum, d);
            }
        }
        if (deviationSum > rowSumLimit) {
            marks.rowSum[r] = deviationSum;
            ++failures;
        }

        // IC stray band; an unreported IC stray is out of band and takes no part in the spread.
        const int s = run.mutualGrid[n + 1][r];
        if (!run.mutualReported[n + 1][r]) {
            marks.icStray[r] = true;
            ++failures;
            continue;
        }
        if (s > run.strayHigh || s < run.strayLow) {
            marks.icStray[r] = true;
            ++failures;
        }
        if (s > maximum) maximum = s, maximumRow = r;
        if (s < minimum) minimum = s, minimumRow = r;
    }

    // Spread of the IC strays: one failure, stars on the rows of the maximum and minimum.
    // (A maximum or minimum still at its start value has no row: strays beyond +-1000.)
    marks.spreadValue = maximum - minimum;
    if (marks.spreadValue >= SpreadLimit(run)) {
        if (maximumRow >= 0) marks.icStray[maximumRow] = true;
        if (minimumRow >= 0) marks.icStray[minimumRow] = true;
        marks.spread = true;
        ++failures;
    }
    return findings;
}

}  // namespace calibration
