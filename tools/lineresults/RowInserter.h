#pragma once
// Rows of one INSERT written in as few statements as the database is best served by: many
// rows a statement on a server, where every statement is a round trip; one a statement on
// SQLite, in process, which looks each bound value up along the statement's list, and
// there through SQLite's own interface.
#include <QSqlQuery>
#include <QVariant>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "tools/lineresults/ResultsDatabase.h"
#include "tools/lineresults/SqliteStatement.h"

namespace lineresults {

int RowsPerStatement(Dialect dialect);

class CRowInserter {
public:
    // `statement(rows)` is the INSERT of that many rows of `columns` values. A statement whose
    // returned rows are told apart only by their order is written a row at a time
    // (`rowByRow`): a statement of many rows returns them in no promised order.
    CRowInserter(std::string (*statement)(int rows), int columns, bool rowByRow = false)
        : statement(statement), columns(columns), rowByRow(rowByRow) {}

    void Add(std::initializer_list<QVariant> row) { values.insert(values.end(), row.begin(), row.end()); }
    // Writes the rows added, in order, and forgets them; `returned` is called on each row a
    // statement returns, with its first column as an integer and its second as text (empty
    // when it has one column).
    bool Write(CResultsDatabase& db, std::string& error,
               const std::function<void(int64_t, const std::string&)>& returned = {});
    void Clear() { values.clear(); }

private:
    std::string (*statement)(int rows);
    int columns;
    bool rowByRow;
    std::vector<QVariant> values;
    QSqlQuery full;  // the statement of a whole chunk, prepared once
    CSqliteStatement direct;  // the statement of one row on SQLite
    bool prepared = false;
};

}  // namespace lineresults
