/*
 * Runs SQL through SQLite's C interface on the raw connection handle that Qt's SQLite driver
 * already holds, skipping QSqlQuery for each statement. Prepare takes that handle and compiles the
 * text once. Run binds values, steps until the statement is done and resets it, so the same
 * statement can be run again. Every failure goes through Fail, which copies SQLite's message and
 * resets the statement, so the next Run starts with no leftover bindings.
 */
#include "tools/lineresults/SqliteStatement.h"

#include <QByteArray>
#include <QSqlDriver>
#include <QString>
#include <sqlite3.h>

#include "tools/lineresults/ResultsDatabase.h"

namespace lineresults {

// Finalizing a null statement is a no-op in SQLite, so an object that was never prepared can be
// destroyed.
CSqliteStatement::~CSqliteStatement() { sqlite3_finalize(statement); }

bool CSqliteStatement::Prepare(CResultsDatabase& db, const std::string& text, std::string& error) {
    const QVariant handle = db.Connection().driver()->handle();
    // The handle's type name must match before data() is cast, because another driver would hold
    // something else in the QVariant.
    if (qstrcmp(handle.typeName(), "sqlite3*") != 0 || !handle.isValid()) {
        error = "the SQLite driver gives no connection handle";
        return false;
    }
    connection = *static_cast<sqlite3* const*>(handle.data());
    // A second Prepare drops the earlier statement first. If compiling fails, SQLite leaves the
    // pointer null, so Prepared() reports false.
    sqlite3_finalize(statement);
    statement = nullptr;
    // The length counts the terminating NUL (size + 1), which lets SQLite skip its own scan. The
    // persistent flag tells SQLite the statement is meant for many runs.
    if (sqlite3_prepare_v3(connection, text.c_str(), static_cast<int>(text.size() + 1), SQLITE_PREPARE_PERSISTENT,
                           &statement, nullptr) == SQLITE_OK)
        return true;
    return Fail(error);
}

bool CSqliteStatement::Run(std::span<const QVariant> values, std::string& error,
                           const std::function<void(int64_t, const std::string&)>& returned) {
    int index = 0, code = SQLITE_OK;
    // The values outlive the step, so SQLite reads them where they are.
    for (const QVariant& value : values) {
        // Binding stops at the first bad code, and SQLite's parameter index is 1-based, so the
        // first value binds as 1.
        if (code != SQLITE_OK) break;
        ++index;
        if (value.isNull()) {
            code = sqlite3_bind_null(statement, index);
            continue;
        }
        switch (value.typeId()) {
        case QMetaType::LongLong:
        case QMetaType::Int:
        case QMetaType::Bool:
            // Int and Bool widen to 64 bits; a true Bool binds as 1.
            code = sqlite3_bind_int64(statement, index, value.toLongLong());
            break;
        case QMetaType::Double:
            code = sqlite3_bind_double(statement, index, value.toDouble());
            break;
        case QMetaType::QByteArray: {
            const QByteArray& bytes = *static_cast<const QByteArray*>(value.constData());
            if (bytes.isNull()) {  // as Qt's driver writes it
                code = sqlite3_bind_null(statement, index);
                break;
            }
            // SQLITE_STATIC makes SQLite point at the bytes without copying them, so they must
            // stay valid until the reset below.
            code = sqlite3_bind_blob64(statement, index, bytes.constData(), static_cast<sqlite3_uint64>(bytes.size()),
                                       SQLITE_STATIC);
            break;
        }
        case QMetaType::QString: {
            const QString& text = *static_cast<const QString*>(value.constData());
            if (text.isNull()) {
                code = sqlite3_bind_null(statement, index);
                break;
            }
            // bind_text16 takes a length in bytes, and each UTF-16 unit is 2 bytes, so 5
            // characters give 10.
            code = sqlite3_bind_text16(statement, index, text.utf16(), static_cast<int>(text.size() * 2), SQLITE_STATIC);
            break;
        }
        default:
            // An unsupported type is reported here instead of going through Fail, because the
            // message is ours, not SQLite's. The reset still clears the values already bound.
            error = std::string("a value of type ") + value.typeName() + " cannot be written";
            sqlite3_reset(statement);
            sqlite3_clear_bindings(statement);
            return false;
        }
    }
    if (code != SQLITE_OK) return Fail(error);
    for (;;) {
        code = sqlite3_step(statement);
        if (code == SQLITE_DONE) break;
        // Any result other than a row or done (a busy database or a constraint error, for example)
        // ends the run as a failure.
        if (code != SQLITE_ROW) return Fail(error);
        if (returned) {
            // The second column is read only when the row has one. A NULL there yields a null
            // pointer and so an empty string.
            const unsigned char* text = sqlite3_column_count(statement) > 1 ? sqlite3_column_text(statement, 1) : nullptr;
            returned(sqlite3_column_int64(statement, 0),
                     text ? std::string(reinterpret_cast<const char*>(text),
                                        static_cast<std::size_t>(sqlite3_column_bytes(statement, 1)))
                          : std::string());
        }
    }
    // Clearing the bindings after the reset keeps the STATIC pointers from outliving the caller's
    // values.
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    return true;
}

bool CSqliteStatement::Fail(std::string& error) {
    // The message is read before the reset. When Prepare fails there is no statement, so only the
    // message is set.
    error = sqlite3_errmsg(connection);
    if (statement) {
        sqlite3_reset(statement);
        sqlite3_clear_bindings(statement);
    }
    return false;
}

}  // namespace lineresults
