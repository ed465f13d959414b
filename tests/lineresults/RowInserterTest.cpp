// Rows written on SQLite through its own interface come out as Qt's driver writes them:
// the same storage class and the same value for every kind of value the collector binds.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QSqlQuery>
#include <filesystem>

#include "tests/lineresults/ToolRunner.h"
#include "tools/lineresults/ResultsDatabase.h"
#include "tools/lineresults/RowInserter.h"

namespace lineresults::test {
namespace {

std::string InsertValue(int rows) {
    std::string text = "INSERT INTO bound (way, value) VALUES (?, ?)";
    for (int i = 1; i < rows; ++i) text += ", (?, ?)";
    return text;
}

// A fresh SQLite file in the scratch folder `name` with the table "bound", its column way of `wayType`.
void OpenWithTable(CResultsDatabase& db, const std::string& name, const std::string& wayType) {
    const auto folder = std::filesystem::path(ScratchRoot()) / name;
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    std::string error;
    ASSERT_TRUE(db.Open((folder / "bound.sqlite").string(), CResultsDatabase::Use::Write, error)) << error;
    QSqlQuery create(db.Connection());
    const std::string table = "CREATE TABLE bound (id INTEGER PRIMARY KEY, way " + wayType + ", value)";
    ASSERT_TRUE(create.exec(QString::fromStdString(table)));
}

TEST(RowInserter, WritesEveryValueAsTheDriverDoes) {
    CResultsDatabase db;
    std::string error;
    ASSERT_NO_FATAL_FAILURE(OpenWithTable(db, "row inserter", "TEXT"));

    const QVariant values[] = {
        QVariant(QMetaType::fromType<QString>()),   // a missing cause
        QVariant(QMetaType::fromType<double>()),    // a missing mean
        QVariant(QMetaType::fromType<qlonglong>()),  // a missing minimum
        QVariant(QString()),
        QVariant(QString("")),
        QVariant(QString::fromLatin1("Modell \xe9\xff 14p0")),  // a log's 8-bit bytes
        QVariant(qlonglong(-9007199254740993LL)),
        QVariant(int(-7)),
        QVariant(true),
        QVariant(2.5e-3),
        QVariant(QByteArray("\x28\xb5\x2f\xfd\0\x01", 6)),  // a stored text, zero byte and all
        QVariant(QByteArray("")),
    };
    CRowInserter rows(InsertValue, 2);
    QSqlQuery driver(db.Connection());
    ASSERT_TRUE(driver.prepare("INSERT INTO bound (way, value) VALUES (?, ?)"));
    for (const QVariant& value : values) {
        rows.Add({QString("inserter"), value});
        driver.bindValue(0, QString("driver"));
        driver.bindValue(1, value);
        ASSERT_TRUE(driver.exec()) << CResultsDatabase::Reason(driver);
    }
    ASSERT_TRUE(db.Begin(error)) << error;
    ASSERT_TRUE(rows.Write(db, error)) << error;
    ASSERT_TRUE(db.Commit(error)) << error;

    QSqlQuery read(db.Connection());
    ASSERT_TRUE(read.exec("SELECT way, typeof(value), quote(value) FROM bound ORDER BY way, id"));
    std::vector<std::string> byDriver, byInserter;
    while (read.next())
        (read.value(0).toString() == "driver" ? byDriver : byInserter)
            .push_back((read.value(1).toString() + " " + read.value(2).toString()).toStdString());
    ASSERT_EQ(byDriver.size(), std::size(values));
    EXPECT_EQ(byInserter, byDriver);
}

TEST(RowInserter, SaysWhyARowIsRefused) {
    CResultsDatabase db;
    std::string error;
    ASSERT_NO_FATAL_FAILURE(OpenWithTable(db, "row inserter refused", "TEXT NOT NULL"));
    CRowInserter rows(InsertValue, 2);
    rows.Add({QString("kept"), 1});
    rows.Add({QVariant(QMetaType::fromType<QString>()), 2});
    EXPECT_FALSE(rows.Write(db, error));
    EXPECT_NE(error.find("NOT NULL"), std::string::npos) << error;
    // The statement is usable again after the refusal.
    rows.Clear();
    rows.Add({QString("later"), 3});
    EXPECT_TRUE(rows.Write(db, error)) << error;
    QSqlQuery read(db.Connection());
    ASSERT_TRUE(read.exec("SELECT group_concat(way) FROM bound") && read.next());
    EXPECT_EQ(read.value(0).toString().toStdString(), "kept,later");
}

}  // namespace
}  // namespace lineresults::test
