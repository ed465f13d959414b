#pragma once
// The database a test collects into: a SQLite file of its own, or a database of its own on
// the PostgreSQL server the test program started.
#include <cstdint>
#include <string>
#include <vector>

namespace lineresults::test {

enum class Backend { Sqlite, Postgres };

// A fresh, empty results database for the running test, as --db takes it.
std::string FreshDatabase(Backend backend, const std::string& folder);

// The first column of the first row of `statement` on the database at `target`.
int64_t QueryNumber(const std::string& target, const std::string& statement);

// Every row of `statement` on the database at `target`, a line each, the columns joined by "|".
std::string QueryRows(const std::string& target, const std::string& statement);

// The record texts of the runs whose ids `statement` selects, as the database gives them back.
std::vector<std::string> RunTexts(const std::string& target, const std::string& statement);

// Defined by each test program: where its PostgreSQL server listens (its socket folder).
std::string PostgresSocketFolder();

}  // namespace lineresults::test
