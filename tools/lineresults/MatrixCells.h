#pragma once
// A record's mutual matrix reduced to what the cell sums add, in one block: made where the
// record is read, so the writing thread neither copies nor frees the matrix's rows.
#include <cstddef>
#include <vector>

#include "tools/testlog/LogRecord.h"

namespace lineresults {

struct MatrixCells {
    struct Cell {
        int value = 0;
        bool outOfRange = false;
        bool present = false;  // a row shorter than the channel count lacks its last cells
    };
    int columns = 0;  // the channel count
    std::size_t rows = 0;
    std::vector<Cell> cells;  // row by row, `columns` a row

    static MatrixCells Of(const testlog::MutualMatrix& matrix);
};

}  // namespace lineresults
