#pragma once
// The line results database: a SQLite file, or a PostgreSQL server named by a
// "postgresql://" connection string, opened through Qt's SQL drivers.
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariant>
#include <functional>
#include <initializer_list>
#include <span>
#include <string>

#include "tools/lineresults/ResultsSql.h"

namespace lineresults {

inline constexpr const char* kDefaultDatabase = "tervex-results.sqlite";
// How long a collect waits for another one that holds the database, by default.
inline constexpr int kDefaultWaitSeconds = 600;

// `target` as messages and pages show it: a password in a connection string replaced by "****".
std::string ShownTarget(const std::string& target);

class CResultsDatabase {
public:
    CResultsDatabase();
    ~CResultsDatabase();
    CResultsDatabase(const CResultsDatabase&) = delete;
    CResultsDatabase& operator=(const CResultsDatabase&) = delete;

    // Opens `target` (a file path or a postgresql:// URL). To write, it takes the writers'
    // turn (on a server a lock held until the connection closes, on SQLite the write lock
    // of each batch), waiting for another writer up to the bound SetWait gives, and creates
    // the file and the tables that are missing; to read, it refuses a SQLite file that
    // does not exist and takes no lock, so a report reads while collectors write.
    enum class Use { Write, Read };
    bool Open(const std::string& target, Use use, std::string& error);
    // The bound of a writer's wait for another, and what to say when the wait begins.
    void SetWait(int seconds, std::function<void(const std::string&)> onWait);

    Dialect Kind() const { return dialect; }
    QSqlDatabase& Connection() { return connection; }

    bool Begin(std::string& error);
    bool Commit(std::string& error);
    void Rollback();

    // Prepares `statement` on a query of this connection; false with the driver's reason.
    bool Prepare(QSqlQuery& query, const std::string& statement, std::string& error);
    // Binds `values` in order and runs the query.
    bool Run(QSqlQuery& query, std::initializer_list<QVariant> values, std::string& error);
    bool Run(QSqlQuery& query, std::span<const QVariant> values, std::string& error);

    // The driver's words for the last failure of `query`, one line.
    static std::string Reason(const QSqlQuery& query);

private:
    bool TakeWritersTurn(std::string& error);
    bool CreateSchema(std::string& error);
    // The driver's reason, or, when another writer held the database past the wait, that.
    std::string Failure(const QSqlQuery& query);
    bool Exec(QSqlQuery& query, const QString& statement, std::string& error);

    QString name;  // the connection's own name, so several can be open in one process
    QSqlDatabase connection;
    Dialect dialect = Dialect::Sqlite;
    std::string shown;  // ShownTarget of the target
    int waitSeconds = kDefaultWaitSeconds;
    std::function<void(const std::string&)> onWait;
    bool announced = false;  // the wait for another writer was said
    bool busy = false;       // the last failure was another writer holding the database
};

}  // namespace lineresults
