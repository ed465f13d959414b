#pragma once
// The database a test collects into: a SQLite file of its own, or a database of its own on
// the PostgreSQL server the test program started.
#include <cstdint>
#include <string>

namespace lineresults::test {

enum class Backend { Sqlite, Postgres };

// A fresh, empty results database for the running test, as --db takes it.
std::string FreshDatabase(Backend backend, const std::string& folder);

// The first column of the first row of `statement` on the database at `target`.
int64_t QueryNumber(const std::string& target, const std::string& statement);

// Defined by each test program: where its PostgreSQL server listens (its socket folder).
std::string PostgresSocketFolder();

}  // namespace lineresults::test
