/*
 * MatrixCells::Of flattens a mutual matrix into one row-major vector of rows × channel-count
 * cells, marking each cell filled from a channel as present.
 */
#include "tools/lineresults/MatrixCells.h"

#include <algorithm>

namespace lineresults {

MatrixCells MatrixCells::Of(const testlog::MutualMatrix& matrix) {
    MatrixCells reduced;
    reduced.columns = matrix.channelCount;
    reduced.rows = matrix.rows.size();
    // A negative channel count gives zero columns, so no cells are made.
    const std::size_t columns = static_cast<std::size_t>(std::max(matrix.channelCount, 0));
    reduced.cells.resize(columns * matrix.rows.size());
    for (std::size_t r = 0; r < matrix.rows.size(); ++r) {
        const auto& channels = matrix.rows[r].channels;
        for (std::size_t k = 0; k < columns && k < channels.size(); ++k)
            reduced.cells[r * columns + k] = {channels[k].value, channels[k].outOfRange, true};
    }
    return reduced;
}

}  // namespace lineresults
