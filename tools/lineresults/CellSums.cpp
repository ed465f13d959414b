#include "tools/lineresults/CellSums.h"

#include "tools/lineresults/RowInserter.h"

namespace lineresults {

void CCellSums::Add(const CellGroupKey& key, const testlog::MutualMatrix& matrix) {
    Group& group = groups[key];
    const std::size_t columns = static_cast<std::size_t>(matrix.channelCount);
    if (group.cells.empty()) {
        group.columns = matrix.channelCount;
        group.cells.resize(columns * matrix.rows.size());
    }
    // The layout in the key fixes the shape; the check keeps a stray record inside the vector.
    if (group.cells.size() != columns * matrix.rows.size()) return;
    for (std::size_t r = 0; r < matrix.rows.size(); ++r) {
        const auto& channels = matrix.rows[r].channels;
        for (std::size_t k = 0; k < columns && k < channels.size(); ++k) {
            CellSum& cell = group.cells[r * columns + k];
            const int64_t value = channels[k].value;
            ++cell.runs;
            cell.failures += channels[k].outOfRange;
            cell.sum += value;
            cell.squares += value * value;
        }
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
        const qlonglong id = groupId.value(0).toLongLong();
        groupId.finish();
        for (std::size_t i = 0; i < group.cells.size(); ++i) {
            const CellSum& sum = group.cells[i];
            if (sum.runs > 0)
                cells.Add({id, qlonglong(static_cast<int>(i) / group.columns), qlonglong(static_cast<int>(i) % group.columns),
                           qlonglong(sum.runs), qlonglong(sum.failures), qlonglong(sum.sum), qlonglong(sum.squares)});
        }
        if (!cells.Write(db, error)) return false;
    }
    groups.clear();
    return true;
}

}  // namespace lineresults
