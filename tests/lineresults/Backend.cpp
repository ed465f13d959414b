/*
 * Gives the line-results tests a database of their own and helpers to read it. FreshDatabase
 * returns a SQLite file path in the test folder, or creates a new PostgreSQL database through an
 * admin connection and returns its URL. QueryNumber, QueryRows and RunTexts each open that target
 * for reading with CResultsDatabase. They return, in turn, one number, every row as text, or the
 * stored record texts of the chosen runs.
 */
#include "tests/lineresults/Backend.h"

#include <gtest/gtest.h>

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <atomic>

#include "tools/lineresults/RecordText.h"
#include "tools/lineresults/ResultsDatabase.h"

namespace lineresults::test {
namespace {

std::string DatabaseName() {
    // A process-wide counter keeps the names of databases created in one test program apart, even
    // when one test name is used more than once.
    static std::atomic<int> counter{0};
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = "t" + std::to_string(++counter) + "_" + test->name();
    // Lower case, with an underscore for every other character, keeps the name a plain identifier;
    // with the counter at 2, test "Foo/1" gives "t2_foo_1".
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    // PostgreSQL keeps at most 63 bytes of an identifier, so the name is cut to 60 characters.
    return name.substr(0, 60);
}

}  // namespace

std::string FreshDatabase(Backend backend, const std::string& folder) {
    // A SQLite target is only a file path, with a space in it; nothing is created here.
    if (backend == Backend::Sqlite) return folder + "/results db.sqlite";
    const std::string name = DatabaseName();
    {
        QSqlDatabase admin = QSqlDatabase::addDatabase("QPSQL", "tervex-test-admin");
        admin.setHostName(QString::fromStdString(PostgresSocketFolder()));
        admin.setUserName("tervex");
        admin.setDatabaseName("postgres");
        EXPECT_TRUE(admin.open()) << admin.lastError().text().toStdString();
        QSqlQuery query(admin);
        EXPECT_TRUE(query.exec(QString::fromStdString("CREATE DATABASE " + name))) << query.lastError().text().toStdString();
        // The query and the connection are let go before removeDatabase, so no handle still uses
        // that connection name.
        query = QSqlQuery();
        admin.close();
    }
    QSqlDatabase::removeDatabase("tervex-test-admin");
    // The URL names no host, only the socket folder in ?host=, so the client connects through the
    // local socket there.
    return "postgresql://tervex@/" + name + "?host=" + PostgresSocketFolder();
}

int64_t QueryNumber(const std::string& target, const std::string& statement) {
    CResultsDatabase db;
    std::string error;
    EXPECT_TRUE(db.Open(target, CResultsDatabase::Use::Read, error)) << error;
    QSqlQuery query(db.Connection());
    EXPECT_TRUE(query.exec(QString::fromStdString(statement))) << query.lastError().text().toStdString();
    // Returns -1 when the statement gives no row.
    return query.next() ? query.value(0).toLongLong() : -1;
}

std::string QueryRows(const std::string& target, const std::string& statement) {
    CResultsDatabase db;
    std::string error;
    EXPECT_TRUE(db.Open(target, CResultsDatabase::Use::Read, error)) << error;
    QSqlQuery query(db.Connection());
    EXPECT_TRUE(query.exec(QString::fromStdString(statement))) << query.lastError().text().toStdString();
    std::string rows;
    while (query.next()) {
        for (int i = 0; i < query.record().count(); ++i)
            rows += (i == 0 ? "" : "|") + query.value(i).toString().toStdString();
        rows += "\n";
    }
    return rows;
}

std::vector<std::string> RunTexts(const std::string& target, const std::string& statement) {
    CResultsDatabase db;
    std::string error;
    EXPECT_TRUE(db.Open(target, CResultsDatabase::Use::Read, error)) << error;
    QSqlQuery ids(db.Connection());
    EXPECT_TRUE(ids.exec(QString::fromStdString(statement))) << ids.lastError().text().toStdString();
    std::vector<std::string> texts;
    while (ids.next()) {
        std::string text;
        // Each id from the first column is read back with ReadRunText, so the texts come in the
        // order the statement gives the ids.
        EXPECT_TRUE(ReadRunText(db, ids.value(0).toLongLong(), text, error)) << error;
        texts.push_back(text);
    }
    return texts;
}

}  // namespace lineresults::test
