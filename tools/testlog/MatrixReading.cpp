/*
 * Works on the marks of a parsed Test2 matrix: row deviation sums, whether any row has one, and
 * the rows and channel columns whose values are all starred out of range, which OpenLines::Covers
 * then checks against a cell.
 */
#include "tools/testlog/MatrixReading.h"

#include <algorithm>
#include <cstdint>

namespace testlog {
namespace {

bool Contains(const std::vector<std::size_t>& lines, std::size_t line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

}  // namespace

int RowDeviationSum(const MatrixRow& row) {
    if (row.deviationSum != 0) return row.deviationSum;
    // The 16-bit accumulator wraps as the tool's does: deviations adding to 40000 give -25536.
    std::int16_t sum = 0;
    for (const MatrixCell& cell : row.channels) sum = static_cast<std::int16_t>(sum + cell.deviation);
    return sum;
}

bool HasRowDeviationSums(const MutualMatrix& matrix) {
    return std::any_of(matrix.rows.begin(), matrix.rows.end(),
                       [](const MatrixRow& row) { return RowDeviationSum(row) != 0; });
}

bool OpenLines::Covers(std::size_t row, std::size_t channel) const {
    return Contains(rows, row) || Contains(columns, channel);
}

OpenLines FindOpenLines(const MutualMatrix& matrix) {
    OpenLines open;
    const auto starred = [](const MatrixCell& cell) { return cell.outOfRange; };
    const auto channels = static_cast<std::size_t>(matrix.channelCount);
    for (std::size_t r = 0; r < matrix.rows.size(); ++r) {
        const auto& cells = matrix.rows[r].channels;
        // A row must hold more than one cell, and every one of them starred, to count as open.
        if (cells.size() > 1 && std::all_of(cells.begin(), cells.end(), starred)) open.rows.push_back(r);
    }
    // With fewer than two rows, a column would be a single value, so none is reported.
    if (matrix.rows.size() < 2) return open;
    for (std::size_t k = 0; k < channels; ++k) {
        bool whole = true, beyondOpenRows = false;
        for (std::size_t r = 0; r < matrix.rows.size() && whole; ++r) {
            const auto& cells = matrix.rows[r].channels;
            whole = k < cells.size() && cells[k].outOfRange;
            // Records whether some starred row of this column lies outside the open rows; a column
            // starred only across open rows is left out.
            beyondOpenRows = beyondOpenRows || !Contains(open.rows, r);
        }
        if (whole && beyondOpenRows) open.columns.push_back(k);
    }
    return open;
}

}  // namespace testlog
