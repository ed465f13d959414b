// tervex-testlog collect as a line runs it: again and again over growing station folders.
#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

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
    // Each, once complete, is kept as it was written.
    EXPECT_EQ(RunTexts(db, "SELECT id FROM runs WHERE main_cause = 'spread'"),
              std::vector<std::string>(std::size(cuts), second));
}

// A record that ends on its Test2 verdict (the controller left during Test2) ends where
// more of it could follow, so at the end of the data it waits; once anything follows it, it
// is taken, whether the next record is cut short or the line after it is not a test log's.
TEST_P(LineTest, RecordEndingOnItsTest2VerdictIsTakenOnceSomethingFollowsIt) {
    const std::string next = Record(RunFault::Spread);
    const std::string lost = next.substr(0, next.find("Test2 Log,Fail\r\n") + 16);
    const long nextLine = 1 + std::count(lost.begin(), lost.end(), '\n');
    const struct {
        std::string tail;
        int exitCode;
        const char* says;
    } cases[] = {
        {next.substr(0, next.find("Test1 Log,")), 0, ": note: a record cut short"},
        {"not a test log\r\n", 1, ":1: error: "},
    };
    const std::string station = Station("s");
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const std::string path = station + "/" + LogName(static_cast<int>(i));
        WriteFile(path, lost + cases[i].tail);
        const ToolRun run = Collect({station});
        EXPECT_EQ(run.exitCode, cases[i].exitCode) << run.err;
        EXPECT_NE(run.err.find(path + ":" + std::to_string(nextLine) + cases[i].says), std::string::npos) << run.err;
        EXPECT_EQ(Count("SELECT COUNT(*) FROM runs"), static_cast<int64_t>(i + 1));
    }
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

// Another collect holds the database past the wait: the collector says so, fails and keeps
// nothing; the next call, with the database free again, takes everything.
TEST_P(LineTest, LockedDatabaseFailsClearlyAndTheNextCallTakesUp) {
    const std::string station = Station("s");
    for (int i = 0; i < 3; ++i) WriteFile(station + "/" + LogName(i), Record());
    {
        CResultsDatabase holder;
        std::string error;
        ASSERT_TRUE(holder.Open(db, CResultsDatabase::Use::Write, error)) << error;
        ASSERT_TRUE(holder.Begin(error)) << error;
        const ToolRun run = Collect({station}, {"--wait", "1"});
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.out, "");
        for (const char* said : {"another collect holds the results database", "waiting up to 1 s", "waited 1 s"})
            EXPECT_NE(run.err.find(said), std::string::npos) << said << "\n" << run.err;
        if (GetParam() == Backend::Sqlite) {
            // A report reads beside a writer (a server's collector never locks a table).
            QSqlQuery write(holder.Connection());
            ASSERT_TRUE(write.exec("INSERT INTO log_files VALUES ('x', 'y', 'z', 1, 1)"));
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

// A collect started while another writes (a scheduled one and one started by hand) says so,
// waits, and takes its turn once the other is done.
TEST_P(LineTest, CollectWaitsForTheOneWritingThenTakesItsTurn) {
    const std::string station = Station("s"), scratch = Station("waiting collect");
    for (int i = 0; i < 3; ++i) WriteFile(station + "/" + LogName(i), Record());
    auto holder = std::make_unique<CResultsDatabase>();
    std::string error;
    ASSERT_TRUE(holder->Open(db, CResultsDatabase::Use::Write, error)) << error;
    ASSERT_TRUE(holder->Begin(error)) << error;
    ToolRun run;
    std::atomic<bool> ended{false};
    std::thread collector([&] {
        run = RunTestLog({"collect", "--db", db, "--wait", "300", station}, scratch);
        ended = true;
    });
    // The holder lets go once the collector says it waits (or has given up, which fails below).
    for (int tenth = 0; tenth < 600 && !ended && ReadFile(scratch + "/.stderr").find("waiting up to 300 s") == std::string::npos;
         ++tenth)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    holder->Rollback();
    holder.reset();
    collector.join();
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.err.find("another collect holds the results database"), std::string::npos) << run.err;
    EXPECT_EQ(Count("SELECT COUNT(*) FROM runs"), 3);
}

// Two collects at once over the same folders: every run once, the same sums as one collect
// makes alone.
TEST_P(LineTest, TwoCollectsAtOnceCountAsOneDoes) {
    const linegen::LineShape shape{.stations = 3, .runs = 60, .seed = 21};
    WriteSyntheticLine(shape, 0.05);
    const std::vector<std::string> folders = {Line() + "/station-01", Line() + "/station-02", Line() + "/station-03"};
    const std::vector<ToolRun> runs = CollectAtOnce({folders, folders});
    for (const ToolRun& run : runs) ASSERT_EQ(run.exitCode, 0) << run.err;

    const std::string alone = FreshDatabase(GetParam(), Station("alone"));
    std::vector<std::string> args{"collect", "--db", alone};
    args.insert(args.end(), folders.begin(), folders.end());
    ASSERT_EQ(RunTestLog(args, folder).exitCode, 0);
    for (const char* figure : {"SELECT COUNT(*) FROM runs", "SELECT SUM(passed) FROM runs", "SELECT COUNT(*) FROM run_causes",
                               "SELECT SUM(runs) FROM cell_stats", "SELECT SUM(failures) FROM cell_stats",
                               "SELECT SUM(value_sum) FROM cell_stats", "SELECT COUNT(*) FROM log_files"})
        EXPECT_EQ(Count(figure), QueryNumber(alone, figure)) << figure;
    EXPECT_EQ(Count("SELECT COUNT(*) FROM runs"), shape.stations * shape.runs);
}

// Two PCs' default folders would both be station "tervex-station": refused until they are
// named apart, by --station per folder or by each folder's station-name file.
TEST_P(LineTest, FoldersThatWouldBeOneStationAreRefusedUntilNamedApart) {
    const std::string pc1 = Station("pc1/tervex-station"), pc2 = Station("pc2/tervex-station");
    WriteFile(pc1 + "/" + LogName(0), Record());
    WriteFile(pc2 + "/" + LogName(1), Record());
    ToolRun run = Collect({pc1, pc2});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.out, "");
    for (const char* said : {"would both be station \"tervex-station\"", "--station for each FOLDER", "station-name file",
                             "tervex-station init --name"})
        EXPECT_NE(run.err.find(said), std::string::npos) << said << "\n" << run.err;
    run = Collect({pc1, pc2, pc1}, {"--station", "line 1", "--station", "line 2"});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.err.find("one for each FOLDER in order, not 2 for 3"), std::string::npos) << run.err;

    run = Collect({pc1, pc2}, {"--station", "line 1", "--station", "line 2"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(Count("SELECT COUNT(*) FROM runs WHERE station = 'line 2'"), 1);
    WriteFile(pc1 + "/station-name", "pc 1\n");
    WriteFile(pc2 + "/station-name", " pc 2 \r\n");
    WriteFile(pc1 + "/" + LogName(2), Record(linegen::RunFault::Cell));
    WriteFile(pc2 + "/" + LogName(3), Record(linegen::RunFault::Cell));
    run = Collect({pc1, pc2, pc1 + "/"});  // the same folder twice is one station
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(Count("SELECT COUNT(*) FROM runs WHERE station = 'pc 2'"), 1);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM runs"), 4);
    // One --station for every folder names them one station on purpose.
    WriteFile(pc1 + "/" + LogName(4), Record());
    WriteFile(pc2 + "/" + LogName(5), Record());
    run = Collect({pc1, pc2}, {"--station", "bench"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(Count("SELECT COUNT(*) FROM runs WHERE station = 'bench'"), 2);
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

// What a run's record says is read back from the database byte for byte as it stands in
// its file: lines ending CR LF or LF alone, a model named in 8-bit bytes, texts kept
// compressed with the line's dictionary, and plain texts of databases collected before.
TEST_P(LineTest, RecordTextsReadBackAsTheyStandInTheirFiles) {
    const std::string station = Station("s");
    std::vector<std::string> written;
    int64_t bytes = 0;
    for (int i = 0; i < 40; ++i) {
        // Every fault but a device lost, whose record ends like the front of one still written.
        std::string text = Record(static_cast<RunFault>(i % (linegen::kRunFaultCount - 1)));
        if (i % 3 == 1) std::erase(text, '\r');
        if (i % 5 == 2) text.replace(text.find(", ") + 2, 2, "\xE9\xFF\x01\x7F \t");
        WriteFile(station + "/" + LogName(i), text);
        written.push_back(text);
        bytes += static_cast<int64_t>(text.size());
    }
    const ToolRun run = Collect({station});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(RunTexts(db, "SELECT id FROM runs ORDER BY source_path"), written);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM text_dictionaries"), 1);
    EXPECT_LT(Count("SELECT SUM(LENGTH(record)) FROM run_texts") * 5, bytes);
    // runs --text: each failed run's record after its line, as it stands.
    const ToolRun listed = RunTestLog({"runs", "--db", db, "--text"}, folder);
    ASSERT_EQ(listed.exitCode, 0) << listed.err;
    for (std::size_t i = 0; i < written.size(); ++i) {
        const std::size_t at = listed.out.find(LogName(static_cast<int>(i)) + " record 1 (line 1)");
        if (i % (linegen::kRunFaultCount - 1) == 0) {  // passed
            EXPECT_EQ(at, std::string::npos) << i;
            continue;
        }
        ASSERT_NE(at, std::string::npos) << i;
        EXPECT_EQ(listed.out.substr(listed.out.find('\n', at) + 1, written[i].size()), written[i]) << i;
    }

    CResultsDatabase admin;
    std::string error;
    ASSERT_TRUE(admin.Open(db, CResultsDatabase::Use::Write, error)) << error;
    QSqlQuery query(admin.Connection());
    ASSERT_TRUE(query.exec("INSERT INTO runs (content_hash, station, run_time, day, model, version, layout, passed, "
                           "source_path, source_line) VALUES ('kept plain', 's', '2026-11-30 08:00:00', '2026-11-30', "
                           "'R3503-66', '03_T1', '', 1, 'old.csv', 1)"))
        << CResultsDatabase::Reason(query);
    ASSERT_TRUE(query.prepare("INSERT INTO run_texts (run_id, record) SELECT id, ? FROM runs WHERE content_hash = "
                              "'kept plain'"));
    query.bindValue(0, QByteArray(written[1].data(), static_cast<qsizetype>(written[1].size())));
    ASSERT_TRUE(query.exec()) << CResultsDatabase::Reason(query);
    EXPECT_EQ(RunTexts(db, "SELECT id FROM runs WHERE content_hash = 'kept plain'"), std::vector<std::string>{written[1]});
}

// The files are read on as many threads as asked and written in their order: the same
// database and the same messages with one thread or many, a file too large to hold while
// it waits its turn among them.
TEST_P(LineTest, SameDatabaseAndMessagesWithOneThreadOrMany) {
    WriteSyntheticLine({.stations = 2, .runs = 70, .seed = 4}, 0.06);
    const std::string one = Line() + "/station-01", other = Line() + "/station-02";
    std::string many;
    for (int i = 0; i < 120; ++i) many += Record(static_cast<RunFault>(i % (linegen::kRunFaultCount - 1)));
    WriteFile(one + "/" + LogName(3000), many);
    std::string broken = Record() + Record(RunFault::ShortedPair);
    broken.replace(broken.rfind("Short, "), 5, "Shrt,");
    WriteFile(one + "/" + LogName(3001), broken);
    const std::string cut = Record(RunFault::Cell);
    WriteFile(other + "/" + LogName(3002), Record() + cut.substr(0, cut.size() / 2));

    const std::string dump[] = {
        "SELECT r.content_hash, r.station, r.run_time, r.model, r.layout, r.passed, r.main_cause, r.ic_stray_mean, "
        "r.source_path, r.source_line, n.record_number FROM runs r LEFT JOIN run_records n ON n.run_id = r.id ORDER BY r.id",
        "SELECT r.content_hash, c.cause, c.detail FROM run_causes c JOIN runs r ON r.id = c.run_id ORDER BY r.id, c.cause, "
        "c.detail",
        "SELECT g.day, g.station, g.model, g.layout, s.row_index, s.column_index, s.runs, s.failures, s.value_sum, "
        "s.value_squares FROM cell_stats s JOIN cell_groups g ON g.id = s.group_id ORDER BY 1, 2, 3, 4, 5, 6",
        "SELECT l.path, l.station, l.read_bytes, l.read_lines, f.read_records FROM log_files l LEFT JOIN file_records f "
        "ON f.path = l.path ORDER BY l.path",
        "SELECT dictionary FROM text_dictionaries",
    };
    std::vector<std::string> databases;
    std::vector<ToolRun> runs;
    for (const char* jobs : {"1", "2", "5"}) {
        databases.push_back(jobs == std::string("1") ? db : FreshDatabase(GetParam(), Station(std::string("jobs ") + jobs)));
        runs.push_back(RunTestLog({"collect", "--db", databases.back(), "--jobs", jobs, one, other}, folder));
    }
    EXPECT_EQ(runs[0].exitCode, 1);  // the broken file
    for (const char* said : {"error: ", "note: a record cut short"}) EXPECT_NE(runs[0].err.find(said), std::string::npos) << said;
    EXPECT_EQ(Count("SELECT read_records FROM file_records WHERE path LIKE '%" + LogName(3000) + "'"), 120);
    for (std::size_t i = 1; i < runs.size(); ++i) {
        EXPECT_EQ(runs[i].exitCode, runs[0].exitCode);
        EXPECT_EQ(runs[i].out, runs[0].out);
        EXPECT_EQ(runs[i].err, runs[0].err);
        for (const std::string& statement : dump)
            EXPECT_EQ(QueryRows(databases[i], statement), QueryRows(db, statement)) << statement;
        EXPECT_EQ(RunTexts(databases[i], "SELECT id FROM runs ORDER BY id"), RunTexts(db, "SELECT id FROM runs ORDER BY id"));
    }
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
