/*
 * Keeps, for each day, station, model and layout, the count of runs, of out-of-range values, and
 * the sum and sum of squares of each matrix cell. Add grows these in memory from one run's matrix
 * at a time. Write then inserts each group, reads back its id and adds one stats row for every
 * cell that saw a run. The groups are dropped only after every group has been written.
 */
#include "tools/lineresults/CellSums.h"

#include "tools/lineresults/RowInserter.h"

namespace lineresults {

void CCellSums::Add(const CellGroupKey& key, const MatrixCells& matrix) {
    Group& group = groups[key];
    // The first matrix added to a group fixes its column count and its number of cells, and later
    // matrices must match it.
    if (group.cells.empty()) {
        group.columns = matrix.columns;
        group.cells.resize(matrix.cells.size());
    }
    // The layout in the key fixes the shape; the check keeps a stray record inside the vector.
    if (group.cells.size() != matrix.cells.size()) return;
    for (std::size_t i = 0; i < matrix.cells.size(); ++i) {
        const MatrixCells::Cell& from = matrix.cells[i];
        // A cell missing from a matrix counts no run, so cells of one group can have different run
        // counts.
        if (!from.present) continue;
        CellSum& cell = group.cells[i];
        const int64_t value = from.value;
        ++cell.runs;
        cell.failures += from.outOfRange;
        cell.sum += value;
        cell.squares += value * value;
    }
}

bool CCellSums::Write(CResultsDatabase& db, std::string& error) {
    QSqlQuery insertGroup, groupId;
    if (!db.Prepare(insertGroup, sql::kInsertCellGroup, error) || !db.Prepare(groupId, sql::kCellGroupId, error))
        return false;
    CRowInserter cells(sql::AddCellStats, 7);
    for (const auto& [key, group] : groups) {
        const QVariant day = QString::fromStdString(key.day), station = QString::fromStdString(key.station),
                       model = QString::fromStdString(key.model), layout = QString::fromStdString(key.layout);
        if (!db.Run(insertGroup, {day, station, model, layout}, error) ||
            !db.Run(groupId, {day, station, model, layout}, error))
            return false;
        if (!groupId.next()) {
            error = "the cell group just written cannot be found";
            return false;
        }
        // Finishing the id query lets it run again for the next group.
        const qlonglong id = groupId.value(0).toLongLong();
        groupId.finish();
        for (std::size_t i = 0; i < group.cells.size(); ++i) {
            const CellSum& sum = group.cells[i];
            if (sum.runs > 0)
                cells.Add({id, qlonglong(static_cast<int>(i) / group.columns), qlonglong(static_cast<int>(i) % group.columns),
                           qlonglong(sum.runs), qlonglong(sum.failures), qlonglong(sum.sum), qlonglong(sum.squares)});
        }
        // Each group's cell rows are flushed before the next group. Any failure returns before the
        // clear, so every group stays in memory.
        if (!cells.Write(db, error)) return false;
    }
    groups.clear();
    return true;
}

}  // namespace lineresults
