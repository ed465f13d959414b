#include "tools/lineresults/ResultsDatabase.h"

#include <QSqlError>
#include <QUrl>
#include <QUrlQuery>
#include <atomic>
#include <filesystem>

namespace lineresults {
namespace {

// How long SQLite waits for another writer before it reports the database locked.
constexpr int kBusyTimeoutMs = 3000;
// The advisory lock that guards the creation of the tables on a PostgreSQL server.
constexpr qint64 kSchemaLock = 0x54657276'0001;

std::string Text(const QString& text) { return text.simplified().toStdString(); }

std::string Reason(const QSqlError& error) {
    std::string text = Text(error.databaseText());
    if (text.empty()) text = Text(error.driverText());
    if (text.empty()) text = Text(error.text());
    return text.empty() ? "the database gave no reason" : text;
}

bool IsPostgresUrl(const std::string& target) {
    return target.starts_with("postgresql://") || target.starts_with("postgres://");
}

// postgresql://[user[:password]@][host][:port]/database[?host=/socket/folder]
bool ConfigurePostgres(QSqlDatabase& db, const std::string& target, std::string& error) {
    const QUrl url(QString::fromStdString(target), QUrl::TolerantMode);
    const QString database = url.path().mid(1);
    if (!url.isValid() || database.isEmpty() || database.contains('/')) {
        error = "\"" + target + "\" is not a PostgreSQL connection string of the form "
                "postgresql://[user[:password]@][host][:port]/database[?host=/socket/folder]";
        return false;
    }
    const QUrlQuery query(url);
    const QString host = query.hasQueryItem("host") ? query.queryItemValue("host", QUrl::FullyDecoded)
                                                    : url.host(QUrl::FullyDecoded);
    db.setDatabaseName(database);
    if (!host.isEmpty()) db.setHostName(host);
    if (url.port() > 0) db.setPort(url.port());
    if (!url.userName().isEmpty()) db.setUserName(url.userName(QUrl::FullyDecoded));
    if (!url.password().isEmpty()) db.setPassword(url.password(QUrl::FullyDecoded));
    db.setConnectOptions("connect_timeout=10");
    return true;
}

}  // namespace

CResultsDatabase::CResultsDatabase() {
    static std::atomic<int> counter{0};
    name = QString("tervex-results-%1").arg(++counter);
}

CResultsDatabase::~CResultsDatabase() {
    if (connection.isValid()) {
        connection.close();
        connection = QSqlDatabase();
    }
    QSqlDatabase::removeDatabase(name);
}

bool CResultsDatabase::Open(const std::string& target, Use use, std::string& error) {
    const bool postgres = IsPostgresUrl(target);
    dialect = postgres ? Dialect::Postgres : Dialect::Sqlite;
    const char* driver = postgres ? "QPSQL" : "QSQLITE";
    if (!QSqlDatabase::isDriverAvailable(driver)) {
        error = std::string("Qt's ") + driver + " database driver is not installed";
        return false;
    }
    connection = QSqlDatabase::addDatabase(driver, name);
    if (postgres) {
        if (!ConfigurePostgres(connection, target, error)) return false;
    } else {
        std::error_code ignored;
        if (use == Use::Read && !std::filesystem::exists(target, ignored)) {
            error = "no results database at \"" + target + "\"";
            return false;
        }
        connection.setDatabaseName(QString::fromStdString(target));
        connection.setConnectOptions(QString("QSQLITE_BUSY_TIMEOUT=%1").arg(kBusyTimeoutMs));
    }
    if (!connection.open()) {
        error = "cannot open the results database \"" + target + "\": " + lineresults::Reason(connection.lastError());
        return false;
    }
    if (use == Use::Write && !CreateSchema(error)) {
        error = "cannot set up the results database \"" + target + "\": " + error;
        return false;
    }
    return true;
}

bool CResultsDatabase::CreateSchema(std::string& error) {
    QSqlQuery query(connection);
    // "already exists, skipping" is no news on every call but the first; a table another
    // session holds locked is an error after a while, not a wait without end.
    if (dialect == Dialect::Postgres) {
        for (const char* setting : {"SET client_min_messages = warning", "SET lock_timeout = '10s'"})
            if (!query.exec(setting)) {
                error = Reason(query);
                return false;
            }
    }
    if (dialect == Dialect::Sqlite) {
        // Foreign keys checked; a crash or power loss cannot leave half a batch behind.
        for (const char* pragma : {"PRAGMA foreign_keys = ON", "PRAGMA journal_mode = WAL", "PRAGMA synchronous = NORMAL"})
            if (!query.exec(pragma)) {
                error = Reason(query);
                return false;
            }
    }
    if (!Begin(error)) return false;
    // Collectors starting at once on a new server database take turns creating the tables.
    if (dialect == Dialect::Postgres && !query.exec(QString("SELECT pg_advisory_xact_lock(%1)").arg(kSchemaLock))) {
        error = Reason(query);
        Rollback();
        return false;
    }
    for (const std::string& statement : sql::Schema(dialect)) {
        if (!query.exec(QString::fromStdString(statement))) {
            error = Reason(query);
            Rollback();
            return false;
        }
    }
    return Commit(error);
}

bool CResultsDatabase::Begin(std::string& error) {
    // SQLite takes the write lock at once, so a locked database is found before any work.
    QSqlQuery query(connection);
    if (query.exec(dialect == Dialect::Sqlite ? "BEGIN IMMEDIATE" : "BEGIN")) return true;
    error = Reason(query);
    return false;
}

bool CResultsDatabase::Commit(std::string& error) {
    QSqlQuery query(connection);
    if (query.exec("COMMIT")) return true;
    error = Reason(query);
    Rollback();
    return false;
}

void CResultsDatabase::Rollback() {
    QSqlQuery query(connection);
    query.exec("ROLLBACK");
}

bool CResultsDatabase::Prepare(QSqlQuery& query, const std::string& statement, std::string& error) {
    query = QSqlQuery(connection);
    if (query.prepare(QString::fromStdString(statement))) return true;
    error = Reason(query);
    return false;
}

bool CResultsDatabase::Run(QSqlQuery& query, std::initializer_list<QVariant> values, std::string& error) {
    int index = 0;
    for (const QVariant& value : values) query.bindValue(index++, value);
    if (query.exec()) return true;
    error = Reason(query);
    return false;
}

std::string CResultsDatabase::Reason(const QSqlQuery& query) { return lineresults::Reason(query.lastError()); }

}  // namespace lineresults
