// tervex-testlog collect as a line runs it: again and again over growing station folders.
#include <filesystem>

#include "tests/lineresults/LineFixture.h"
#include "tools/lineresults/ResultsDatabase.h"

namespace lineresults::test {
namespace {

using linegen::RunFault;
namespace fs = std::filesystem;

TEST_P(LineTest, CollectsEachRecordOnceAndLaterOnlyWhatWasAppended) {
    const std::string a = Station("station A"), b = Station("station B");
    WriteFile(a + "/" + LogName(0), Record());
    WriteFile(a + "/" + LogName(1), Record(RunFault::ShortedPair));
    WriteFile(b + "/" + LogName(2), Record(RunFault::OpenRow));
    ToolRun run = Collect({a, b});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(Count("SELECT COUNT(*) FROM runs"), 3);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM runs WHERE station = 'station B'"), 1);

    run = Collect({a, b});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("collected: 0 new runs from 0 files"), std::string::npos) << run.out;
    EXPECT_EQ(Count("SELECT COUNT(*) FROM runs"), 3);
    EXPECT_EQ(Count("SELECT SUM(runs) FROM cell_stats WHERE row_index = 0 AND column_index = 0"), 2);

    // The part read before is not read again: spoiling it in place changes nothing, and
    // the record appended since is taken.
    const std::string path = a + "/" + LogName(0);
    const std::string before = ReadFile(path);
    WriteFile(path, std::string(before.size(), '#'));
    WriteFile(path, Record(RunFault::Cell), true);
    run = Collect({a, b});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(Count("SELECT COUNT(*) FROM runs"), 4);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM runs WHERE main_cause = 'Test2 cell'"), 1);
    EXPECT_EQ(Count("SELECT MAX(source_line) FROM runs"), 1 + std::count(before.begin(), before.end(), '\n'));
    EXPECT_EQ(Count("SELECT SUM(runs) FROM cell_stats WHERE row_index = 0 AND column_index = 0"), 3);
}

TEST_P(LineTest, CopiesAndRepeatsOfARecordCountOnceButEqualRunsOfOtherClicksCount) {
    const std::string a = Station("a"), b = Station("b");
    const std::string pass = Record();
    WriteFile(a + "/" + LogName(0), pass);
    // Written again when the controller was lost after the run.
    WriteFile(a + "/" + LogName(1), pass + pass);
    // The same file copied to another station's folder.
    fs::copy_file(a + "/" + LogName(1), b + "/" + LogName(1));
    // Another click whose panel read exactly the same: a run of its own.
    WriteFile(b + "/" + LogName(2), pass);
    const ToolRun run = Collect({a, b});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(Count("SELECT COUNT(*) FROM runs"), 3);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM run_texts"), 3);
    EXPECT_EQ(Count("SELECT SUM(runs) FROM cell_stats WHERE row_index = 3 AND column_index = 5"), 3);
    EXPECT_NE(run.out.find("3 already there"), std::string::npos) << run.out;
}

// Where the power went while the second record was written: the complete one is taken,
// the cut one waits, and once it is whole it is taken as written.
TEST_P(LineTest, RecordCutShortIsHeldBackUntilComplete) {
    const std::string first = Record(), second = Record(RunFault::Spread);
    const std::size_t verdict = second.find("Test2 Log,Fail\r\n") + 16;
    const std::size_t cuts[] = {1, second.find("Test1 Log,"), verdict - 2, verdict, second.size() - 1};
    const std::string station = Station("s");
    for (std::size_t i = 0; i < std::size(cuts); ++i) {
        const std::string path = station + "/" + LogName(static_cast<int>(i));
        WriteFile(path, first + second.substr(0, cuts[i]));
        ToolRun run = Collect({station});
        ASSERT_EQ(run.exitCode, 0) << "cut at " << cuts[i] << ": " << run.err;
        EXPECT_NE(run.err.find(path + ":" + std::to_string(1 + std::count(first.begin(), first.end(), '\n'))),
                  std::string::npos)
            << "cut at " << cuts[i] << ": " << run.err;
        EXPECT_EQ(Count("SELECT COUNT(*) FROM runs WHERE main_cause = 'spread'"), static_cast<int64_t>(i));

        WriteFile(path, second.substr(cuts[i]), true);
        run = Collect({station});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(Count("SELECT COUNT(*) FROM runs WHERE main_cause = 'spread'"), static_cast<int64_t>(i + 1));
    }
    EXPECT_EQ(Count("SELECT COUNT(*) FROM runs"), 2 * static_cast<int64_t>(std::size(cuts)));
    EXPECT_EQ(Count("SELECT COUNT(*) FROM run_texts WHERE LENGTH(record) = " + std::to_string(second.size())),
              static_cast<int64_t>(std::size(cuts)));
}

TEST_P(LineTest, BrokenFileIsNamedWithItsLineAndTheOthersAreCollected) {
    const std::string station = Station("s");
    const std::string first = Record();
    std::string broken = first + Record(RunFault::ShortedPair);
    const std::size_t at = broken.find("Short, ", first.size());
    broken.replace(at, 5, "Shrt,");
    const long brokenLine = 1 + std::count(broken.begin(), broken.begin() + static_cast<long>(at), '\n');
    WriteFile(station + "/" + LogName(0), broken);
    WriteFile(station + "/" + LogName(1), Record(RunFault::NoisyRow));
    const ToolRun run = Collect({station});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find(station + "/" + LogName(0) + ":" + std::to_string(brokenLine) + ":"), std::string::npos)
        << run.err;
    EXPECT_EQ(Count("SELECT COUNT(*) FROM runs"), 2);  // the good record before the broken line and the other file
    EXPECT_EQ(Count("SELECT COUNT(*) FROM runs WHERE main_cause = 'deviation sum'"), 1);
}

// Another writer holds the database: the collector says so, fails and keeps nothing; the
// next call, with the database free again, takes everything.
TEST_P(LineTest, LockedDatabaseFailsClearlyAndTheNextCallTakesUp) {
    const std::string station = Station("s");
    for (int i = 0; i < 3; ++i) WriteFile(station + "/" + LogName(i), Record());
    {
        CResultsDatabase holder;
        std::string error;
        ASSERT_TRUE(holder.Open(db, CResultsDatabase::Use::Write, error)) << error;
        ASSERT_TRUE(holder.Begin(error)) << error;
        QSqlQuery lock(holder.Connection());
        if (GetParam() == Backend::Postgres) {
            ASSERT_TRUE(lock.exec("LOCK TABLE runs IN ACCESS EXCLUSIVE MODE"));
        }
        const ToolRun run = Collect({station});
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_NE(run.err.find(GetParam() == Backend::Sqlite ? "locked" : "lock timeout"), std::string::npos) << run.err;
        if (GetParam() == Backend::Sqlite) {
            // A report reads beside a writer (a collector never locks a whole table on a server).
            ASSERT_TRUE(lock.exec("INSERT INTO log_files VALUES ('x', 'y', 'z', 1, 1)"));
            const ToolRun report = RunTestLog({"report", "--db", db, "-o", folder + "/report.html"}, folder);
            EXPECT_EQ(report.exitCode, 0) << report.err;
        }
        holder.Rollback();
    }
    const ToolRun run = Collect({station});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(Count("SELECT COUNT(*) FROM runs"), 3);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM log_files"), 3);
}

// The database refuses a record halfway through a batch: the batch is taken back whole,
// records and file positions alike, and the next call takes every file again.
TEST_P(LineTest, DatabaseFailingMidBatchKeepsNothingOfTheBatch) {
    const std::string station = Station("s");
    for (int i = 0; i < 3; ++i) WriteFile(station + "/" + LogName(i), Record(i == 0 ? RunFault::Cell : RunFault::None));
    const bool sqlite = GetParam() == Backend::Sqlite;
    const std::vector<std::string> refuse =
        sqlite ? std::vector<std::string>{"CREATE TRIGGER refuse BEFORE INSERT ON runs WHEN NEW.source_path LIKE '%080002.csv' "
                                          "BEGIN SELECT RAISE(ABORT, 'the disk is full'); END"}
               : std::vector<std::string>{"CREATE FUNCTION refuse() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN IF "
                                          "NEW.source_path LIKE '%080002.csv' THEN RAISE EXCEPTION 'the disk is full'; END "
                                          "IF; RETURN NEW; END $$",
                                          "CREATE TRIGGER refuse BEFORE INSERT ON runs FOR EACH ROW EXECUTE FUNCTION refuse()"};
    auto execute = [&](const std::vector<std::string>& statements) {
        CResultsDatabase admin;
        std::string error;
        ASSERT_TRUE(admin.Open(db, CResultsDatabase::Use::Write, error)) << error;
        QSqlQuery query(admin.Connection());
        for (const std::string& statement : statements)
            ASSERT_TRUE(query.exec(QString::fromStdString(statement))) << CResultsDatabase::Reason(query);
    };
    execute(refuse);
    ToolRun run = Collect({station});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("the disk is full"), std::string::npos) << run.err;
    for (const char* table : {"runs", "run_texts", "run_causes", "cell_stats", "log_files"})
        EXPECT_EQ(Count(std::string("SELECT COUNT(*) FROM ") + table), 0) << table;

    execute({"DROP TRIGGER refuse" + std::string(sqlite ? "" : " ON runs")});
    run = Collect({station});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(Count("SELECT COUNT(*) FROM runs"), 3);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM log_files"), 3);
}

TEST_P(LineTest, UnreachableDatabaseFailsClearly) {
    const std::string station = Station("s");
    WriteFile(station + "/" + LogName(0), Record());
    const std::string target = GetParam() == Backend::Sqlite ? folder + "/no such folder/results.sqlite"
                                                             : "postgresql://tervex@/lines?host=" + folder + "/no server";
    const ToolRun run = RunTestLog({"collect", "--db=" + target, station}, folder);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("cannot open the results database"), std::string::npos) << run.err;
}

}  // namespace
}  // namespace lineresults::test
