#pragma once
// The line results database: a SQLite file, or a PostgreSQL server named by a
// "postgresql://" connection string, opened through Qt's SQL drivers.
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariant>
#include <initializer_list>
#include <string>

#include "tools/lineresults/ResultsSql.h"

namespace lineresults {

inline constexpr const char* kDefaultDatabase = "tervex-results.sqlite";

class CResultsDatabase {
public:
    CResultsDatabase();
    ~CResultsDatabase();
    CResultsDatabase(const CResultsDatabase&) = delete;
    CResultsDatabase& operator=(const CResultsDatabase&) = delete;

    // Opens `target` (a file path or a postgresql:// URL). To write, it creates the file
    // and the tables that are missing; to read, it refuses a SQLite file that does not
    // exist and takes no lock, so a report reads while collectors write.
    enum class Use { Write, Read };
    bool Open(const std::string& target, Use use, std::string& error);

    Dialect Kind() const { return dialect; }
    QSqlDatabase& Connection() { return connection; }

    bool Begin(std::string& error);
    bool Commit(std::string& error);
    void Rollback();

    // Prepares `statement` on a query of this connection; false with the driver's reason.
    bool Prepare(QSqlQuery& query, const std::string& statement, std::string& error);
    // Binds `values` in order and runs the query.
    bool Run(QSqlQuery& query, std::initializer_list<QVariant> values, std::string& error);

    // The driver's words for the last failure of `query`, one line.
    static std::string Reason(const QSqlQuery& query);

private:
    bool CreateSchema(std::string& error);

    QString name;  // the connection's own name, so several can be open in one process
    QSqlDatabase connection;
    Dialect dialect = Dialect::Sqlite;
};

}  // namespace lineresults
