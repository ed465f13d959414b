#pragma once
// A statement run through SQLite's own interface on the connection Qt's driver opened:
// the hot inserts bind each value straight into SQLite, without the driver's per-value
// bookkeeping. The statement is finalized before the connection closes (its owner lives
// inside the database's lifetime).
#include <QVariant>
#include <cstdint>
#include <functional>
#include <span>
#include <string>

struct sqlite3;
struct sqlite3_stmt;

namespace lineresults {

class CResultsDatabase;

class CSqliteStatement {
public:
    CSqliteStatement() = default;
    ~CSqliteStatement();
    CSqliteStatement(const CSqliteStatement&) = delete;
    CSqliteStatement& operator=(const CSqliteStatement&) = delete;

    bool Prepare(CResultsDatabase& db, const std::string& statement, std::string& error);
    bool Prepared() const { return statement != nullptr; }
    // Binds `values` in order, runs the statement to its end and resets it; `returned` is
    // called on each row it gives with the row's first column as an integer and its second
    // as text (empty when it has one column).
    bool Run(std::span<const QVariant> values, std::string& error,
             const std::function<void(int64_t, const std::string&)>& returned = {});

private:
    bool Fail(std::string& error);

    sqlite3* connection = nullptr;
    sqlite3_stmt* statement = nullptr;
};

}  // namespace lineresults
