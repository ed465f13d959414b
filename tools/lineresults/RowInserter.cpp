/*
 * Writes the rows a CRowInserter has buffered. On SQLite each row runs through a one-row
 * statement, prepared on the first call that has rows. Elsewhere rows go in chunks of
 * RowsPerStatement, or one at a time when rowByRow, and full chunks reuse one prepared query. Rows
 * a statement returns go to the callback, and the buffer is emptied only after every row has run.
 */
#include "tools/lineresults/RowInserter.h"

#include <QSqlRecord>
#include <algorithm>
#include <span>

namespace lineresults {

int RowsPerStatement(Dialect dialect) { return dialect == Dialect::Postgres ? 500 : 1; }

bool CRowInserter::Write(CResultsDatabase& db, std::string& error,
                         const std::function<void(int64_t, const std::string&)>& returned) {
    const std::size_t width = static_cast<std::size_t>(columns);
    if (db.Kind() == Dialect::Sqlite) {
        if (!direct.Prepared() && !values.empty() && !direct.Prepare(db, statement(1), error)) return false;
        for (std::size_t start = 0; start < values.size(); start += width)
            if (!direct.Run(std::span<const QVariant>(values).subspan(start, width), error, returned)) return false;
        values.clear();
        return true;
    }
    const std::size_t perStatement = rowByRow ? 1 : static_cast<std::size_t>(RowsPerStatement(db.Kind()));
    const std::size_t rows = values.size() / static_cast<std::size_t>(columns);
    for (std::size_t start = 0; start < rows; start += perStatement) {
        const std::size_t count = std::min(perStatement, rows - start);
        QSqlQuery tail;
        QSqlQuery* query = &full;
        // Only the last chunk can be shorter, and its size changes between calls, so it is
        // prepared fresh each time: 1203 rows run as 500 and 500 on the kept query, then 203 on
        // this one.
        if (count < perStatement) {
            if (!db.Prepare(tail, statement(static_cast<int>(count)), error)) return false;
            query = &tail;
        } else if (!prepared) {
            if (!db.Prepare(full, statement(static_cast<int>(count)), error)) return false;
            prepared = true;
        }
        if (!db.Run(*query, std::span<const QVariant>(values).subspan(start * width, count * width), error)) return false;
        if (returned) {
            const bool keyed = query->record().count() > 1;
            while (query->next())
                returned(query->value(0).toLongLong(), keyed ? query->value(1).toString().toStdString() : std::string());
        }
        query->finish();
    }
    values.clear();
    return true;
}

}  // namespace lineresults
