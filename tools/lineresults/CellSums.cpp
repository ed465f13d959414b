#include "tools/lineresults/CellSums.h"

#include <algorithm>

namespace lineresults {
namespace {

// Rows per INSERT: many save a server round trips; SQLite, in process, looks each bound
// value's name up along the statement's list, so long statements cost it more than they save.
int RowsPerStatement(Dialect dialect) { return dialect == Dialect::Postgres ? 500 : 1; }

struct CellRow {
    int row, column;
    const CellSum* sum;
};

}  // namespace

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
    const int perStatement = RowsPerStatement(db.Kind());
    QSqlQuery insertGroup, groupId, fullChunk;
    if (!db.Prepare(insertGroup, sql::kInsertCellGroup, error) || !db.Prepare(groupId, sql::kCellGroupId, error) ||
        !db.Prepare(fullChunk, sql::AddCellStats(perStatement), error))
        return false;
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

        std::vector<CellRow> rows;
        for (std::size_t i = 0; i < group.cells.size(); ++i)
            if (group.cells[i].runs > 0)
                rows.push_back({static_cast<int>(i) / group.columns, static_cast<int>(i) % group.columns, &group.cells[i]});
        for (std::size_t start = 0; start < rows.size(); start += static_cast<std::size_t>(perStatement)) {
            const int count = static_cast<int>(std::min<std::size_t>(static_cast<std::size_t>(perStatement), rows.size() - start));
            QSqlQuery last;
            QSqlQuery* query = &fullChunk;
            if (count < perStatement) {
                if (!db.Prepare(last, sql::AddCellStats(count), error)) return false;
                query = &last;
            }
            int index = 0;
            for (int i = 0; i < count; ++i) {
                const CellRow& row = rows[start + static_cast<std::size_t>(i)];
                for (qlonglong value : {id, qlonglong(row.row), qlonglong(row.column), qlonglong(row.sum->runs),
                                        qlonglong(row.sum->failures), qlonglong(row.sum->sum), qlonglong(row.sum->squares)})
                    query->bindValue(index++, value);
            }
            if (!query->exec()) {
                error = CResultsDatabase::Reason(*query);
                return false;
            }
        }
    }
    groups.clear();
    return true;
}

}  // namespace lineresults
