#include "tools/lineresults/ResultsDatabase.h"

#include <QSqlError>
#include <QUrl>
#include <QUrlQuery>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

namespace lineresults {
namespace {

// The advisory lock a collect holds on a PostgreSQL database while it writes: collectors
// take turns, the creation of the tables among them.
constexpr qint64 kWritersLock = 0x54657276'0001;
// What a connection string may carry after "?", passed on to the client library; a password
// stays out of the command line (the password file, the service file, PGPASSWORD).
constexpr const char* kConnectionOptions[] = {"service", "passfile", "sslmode", "sslrootcert", "sslcert",
                                              "sslkey", "connect_timeout", "application_name"};
constexpr const char* kForm =
    "postgresql://[user[:password]@][host][:port][/database][?host=/socket/folder&service=NAME&passfile=FILE...]";

std::string Text(const QString& text) { return text.simplified().toStdString(); }

std::string Reason(const QSqlError& error) {
    std::string text = Text(error.databaseText());
    if (text.empty()) text = Text(error.driverText());
    if (text.empty()) text = Text(error.text());
    return text.empty() ? "the database gave no reason" : text;
}

// SQLite's SQLITE_BUSY and SQLITE_LOCKED; PostgreSQL's lock_not_available (a lock timeout).
bool IsBusy(const QSqlError& error) {
    const QString code = error.nativeErrorCode();
    return code == "5" || code == "6" || code == "55P03";
}

bool IsPostgresUrl(const std::string& target) {
    return target.starts_with("postgresql://") || target.starts_with("postgres://");
}

// A value of the client library's connection string, quoted as it reads them.
QString Quoted(QString value) {
    value.replace('\\', "\\\\").replace('\'', "\\'");
    return "'" + value + "'";
}

bool ConfigurePostgres(QSqlDatabase& db, const std::string& target, std::string& error) {
    const QUrl url(QString::fromStdString(target), QUrl::TolerantMode);
    const QString database = url.path().mid(1);
    const std::string refused = "\"" + ShownTarget(target) + "\" is not a PostgreSQL connection string of the form ";
    if (!url.isValid() || database.contains('/')) {
        error = refused + kForm;
        return false;
    }
    const QUrlQuery query(url);
    QString host = url.host(QUrl::FullyDecoded);
    QStringList options;
    bool timeout = false;
    for (const auto& [key, value] : query.queryItems(QUrl::FullyDecoded)) {
        if (key == "host") {
            host = value;
            continue;
        }
        const auto& known = kConnectionOptions;
        if (std::find(std::begin(known), std::end(known), key.toStdString()) == std::end(known)) {
            error = refused + kForm + (key == "password" ? "; keep the password in the password file (~/.pgpass or "
                                                           "PGPASSFILE), a service file or PGPASSWORD"
                                                         : "; \"" + key.toStdString() + "\" is none of its options");
            return false;
        }
        // The driver joins its options with ";": a value cannot hold one.
        if (value.contains(';')) {
            error = refused + kForm + "; the value of " + key.toStdString() + " holds a \";\"";
            return false;
        }
        options << key + "=" + Quoted(value);
        timeout = timeout || key == "connect_timeout";
    }
    if (!timeout) options << "connect_timeout=10";
    // What the string leaves out the client library takes from PGHOST, PGPORT, PGUSER,
    // PGDATABASE, the service file and the password file.
    if (!database.isEmpty()) db.setDatabaseName(url.path(QUrl::FullyDecoded).mid(1));
    if (!host.isEmpty()) db.setHostName(host);
    if (url.port() > 0) db.setPort(url.port());
    if (!url.userName().isEmpty()) db.setUserName(url.userName(QUrl::FullyDecoded));
    if (!url.password().isEmpty()) db.setPassword(url.password(QUrl::FullyDecoded));
    db.setConnectOptions(options.join(';'));
    return true;
}

}  // namespace

std::string ShownTarget(const std::string& target) {
    if (!IsPostgresUrl(target)) return target;
    std::string shown = target;
    // The user information ends at the last "@": a password may hold any character.
    const std::size_t start = shown.find("://") + 3, at = shown.rfind('@');
    if (at != std::string::npos && at > start) {
        const std::size_t colon = shown.find(':', start);
        if (colon < at) shown.replace(colon + 1, at - colon - 1, "****");
    }
    for (std::size_t key = shown.find("password="); key != std::string::npos; key = shown.find("password=", key + 1)) {
        const std::size_t value = key + 9, end = std::min(shown.find('&', value), shown.size());
        shown.replace(value, end - value, "****");
    }
    return shown;
}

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

void CResultsDatabase::SetWait(int seconds, std::function<void(const std::string&)> announce) {
    waitSeconds = std::max(seconds, 0);
    onWait = std::move(announce);
}

bool CResultsDatabase::Open(const std::string& target, Use use, std::string& error) {
    const bool postgres = IsPostgresUrl(target);
    dialect = postgres ? Dialect::Postgres : Dialect::Sqlite;
    shown = ShownTarget(target);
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
        // A reader opens the file read-only: whatever it does, it cannot change the database.
        connection.setConnectOptions(QString("QSQLITE_BUSY_TIMEOUT=%1%2")
                                         .arg(waitSeconds * 1000)
                                         .arg(use == Use::Read ? ";QSQLITE_OPEN_READONLY" : ""));
    }
    if (!connection.open()) {
        error = "cannot open the results database \"" + shown + "\": " + lineresults::Reason(connection.lastError());
        return false;
    }
    if (use == Use::Read) return true;
    // SQLite refuses one of two writers setting up a new file at once rather than let each
    // wait for the other: that one tries again until its wait is over.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(waitSeconds);
    while (!(TakeWritersTurn(error) && CreateSchema(error))) {
        if (!busy || dialect != Dialect::Sqlite || std::chrono::steady_clock::now() >= deadline) {
            error = "cannot set up the results database \"" + shown + "\": " + error;
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

bool CResultsDatabase::TakeWritersTurn(std::string& error) {
    const std::string waiting = "another collect holds the results database \"" + shown + "\"; waiting up to " +
                                std::to_string(waitSeconds) + " s for it";
    QSqlQuery query(connection);
    if (dialect == Dialect::Sqlite) {
        // A SQLite writer waits for the write lock of each batch; whether another writer
        // holds it now is looked at without waiting, so the wait is said before it begins.
        if (!Exec(query, "PRAGMA busy_timeout = 0", error)) return false;
        const bool free = query.exec("BEGIN IMMEDIATE");
        busy = !free && IsBusy(query.lastError());
        if (free) Rollback();
        if (!free && !busy) {
            error = Failure(query);
            return false;
        }
        if (busy && onWait && !announced) onWait(waiting);
        announced = announced || busy;
        return Exec(query, QString("PRAGMA busy_timeout = %1").arg(waitSeconds * 1000), error);
    }
    // A statement that waits for a lock gives up after the wait; the messages that a table
    // "already exists, skipping" are no news on every call but the first.
    if (!Exec(query, QString("SET lock_timeout = %1").arg(std::max(waitSeconds * 1000, 1)), error) ||
        !Exec(query, "SET client_min_messages = warning", error) ||
        !Exec(query, QString("SELECT pg_try_advisory_lock(%1)").arg(kWritersLock), error))
        return false;
    if (query.next() && query.value(0).toBool()) return true;
    if (onWait) onWait(waiting);
    return Exec(query, QString("SELECT pg_advisory_lock(%1)").arg(kWritersLock), error);
}

bool CResultsDatabase::CreateSchema(std::string& error) {
    QSqlQuery query(connection);
    if (dialect == Dialect::Sqlite) {
        // Foreign keys checked; a crash or power loss cannot leave half a batch behind.
        for (const char* pragma : {"PRAGMA foreign_keys = ON", "PRAGMA journal_mode = WAL", "PRAGMA synchronous = NORMAL"})
            if (!Exec(query, pragma, error)) return false;
    }
    if (!Begin(error)) return false;
    for (const std::string& statement : sql::Schema(dialect)) {
        if (!Exec(query, QString::fromStdString(statement), error)) {
            Rollback();
            return false;
        }
    }
    return Commit(error);
}

bool CResultsDatabase::Begin(std::string& error) {
    // SQLite takes the write lock at once, so a locked database is found before any work.
    QSqlQuery query(connection);
    return Exec(query, dialect == Dialect::Sqlite ? "BEGIN IMMEDIATE" : "BEGIN", error);
}

bool CResultsDatabase::Commit(std::string& error) {
    QSqlQuery query(connection);
    if (Exec(query, "COMMIT", error)) return true;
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
    error = Failure(query);
    return false;
}

bool CResultsDatabase::Run(QSqlQuery& query, std::initializer_list<QVariant> values, std::string& error) {
    return Run(query, std::span<const QVariant>(values.begin(), values.size()), error);
}

bool CResultsDatabase::Run(QSqlQuery& query, std::span<const QVariant> values, std::string& error) {
    int index = 0;
    for (const QVariant& value : values) query.bindValue(index++, value);
    if (query.exec()) return true;
    error = Failure(query);
    return false;
}

bool CResultsDatabase::Exec(QSqlQuery& query, const QString& statement, std::string& error) {
    if (query.exec(statement)) return true;
    error = Failure(query);
    return false;
}

std::string CResultsDatabase::Failure(const QSqlQuery& query) {
    busy = IsBusy(query.lastError());
    if (!busy) return lineresults::Reason(query.lastError());
    return "another collect holds the results database \"" + shown + "\": waited " + std::to_string(waitSeconds) +
           " s for it (--wait) (" + lineresults::Reason(query.lastError()) + ")";
}

std::string CResultsDatabase::Reason(const QSqlQuery& query) { return lineresults::Reason(query.lastError()); }

}  // namespace lineresults
