/*
 * Checks field by field that a matrix read from a log holds the run data it was rendered from:
 * layout and sizes first, then for each logged row its deviation sum, every channel's value, with
 * star and deviation split from the mark's top bit and low fifteen bits, the two strays stored
 * after the channels, the IC stray flag, and last the spread.
 */
#pragma once
// Compares a matrix read from a log with the calibration tool's run data it came from.
#include <gtest/gtest.h>

#include "calibration/run/RunData.h"
#include "tools/testlog/LogRecord.h"

namespace testlog::test {

inline void ExpectSameMatrix(const calibration::RunData& run, const MutualMatrix& matrix) {
    EXPECT_EQ(matrix.wideLayout, run.wideLayout);
    ASSERT_EQ(matrix.channelCount, run.columnCount);
    // The log carries one row fewer than the run reports, and a failed ASSERT returns from the
    // helper, so the loops never index past the rows read.
    ASSERT_EQ(static_cast<int>(matrix.rows.size()), run.rowCount - 1);
    const calibration::MarkGrid& marks = run.markGrid;
    for (int r = 0; r < run.rowCount - 1; ++r) {
        const MatrixRow& row = matrix.rows[static_cast<std::size_t>(r)];
        EXPECT_EQ(row.deviationSum, marks.rowSum[r]) << r;
        for (int k = 0; k < run.columnCount; ++k) {
            const MatrixCell& cell = row.channels[static_cast<std::size_t>(k)];
            EXPECT_EQ(cell.value, run.mutualGrid[k][r]) << r << "," << k;
            EXPECT_EQ(cell.outOfRange, (marks.cell[k][r] & 0x8000) != 0) << r << "," << k;
            EXPECT_EQ(cell.deviation, marks.cell[k][r] & 0x7FFF) << r << "," << k;
        }
        EXPECT_EQ(row.sysStray, run.mutualGrid[run.columnCount][r]);
        EXPECT_EQ(row.icStray, run.mutualGrid[run.columnCount + 1][r]);
        EXPECT_EQ(row.icStrayFlagged, marks.icStray[r]);
    }
    if (marks.spread)
        EXPECT_EQ(matrix.spread, marks.spreadValue);
    else
        EXPECT_FALSE(matrix.spread);
}

}  // namespace testlog::test
