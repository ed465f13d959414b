#pragma once
// What the marks of a Test2 matrix add up to: the deviation sum of each row, and the
// lines (rows or channel columns) whose every value is out of range, an open line.
#include <cstddef>
#include <vector>

#include "tools/testlog/LogRecord.h"

namespace testlog {

// The row's deviation sum as the calibration tool adds it up: the sum of the deviations
// logged on its values, in a signed 16-bit accumulator. The log states it after the row
// label only where it is over its limit; that figure is taken as written.
int RowDeviationSum(const MatrixRow& row);
// Some row has a deviation sum other than 0.
bool HasRowDeviationSums(const MutualMatrix& matrix);

struct OpenLines {
    std::vector<std::size_t> rows;
    // Channel columns whose every value is out of range, save those whose values lie
    // wholly in open rows: a matrix starred throughout counts its rows only.
    std::vector<std::size_t> columns;
    // The value at (row, channel) lies in an open line.
    bool Covers(std::size_t row, std::size_t channel) const;
};

// A line of a single value is a value, not a line.
OpenLines FindOpenLines(const MutualMatrix& matrix);

}  // namespace testlog
