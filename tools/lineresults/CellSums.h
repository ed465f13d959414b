#pragma once
// The per-cell sums of a batch of runs (count, failures, sum and sum of squares of each
// cell's value), kept per day, station, model and layout until the batch is written. A
// report reads these sums and never the matrices.
#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "tools/lineresults/MatrixCells.h"
#include "tools/lineresults/ResultsDatabase.h"

namespace lineresults {

struct CellSum {
    int64_t runs = 0;
    int64_t failures = 0;  // the cell was out of range
    int64_t sum = 0;
    int64_t squares = 0;
};

struct CellGroupKey {
    std::string day, station, model, layout;
    auto operator<=>(const CellGroupKey&) const = default;
};

class CCellSums {
public:
    // Adds the channel cells of `matrix` to the sums of `key`.
    void Add(const CellGroupKey& key, const MatrixCells& matrix);
    // Adds the sums to the database inside the caller's transaction, in key order so that
    // collectors writing at once take their row locks in the same order; then forgets them.
    bool Write(CResultsDatabase& db, std::string& error);
    bool Empty() const { return groups.empty(); }

    struct Group {
        int columns = 0;
        std::vector<CellSum> cells;  // row by row
    };
    const std::map<CellGroupKey, Group>& Groups() const { return groups; }

private:
    std::map<CellGroupKey, Group> groups;
};

}  // namespace lineresults
