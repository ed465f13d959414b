// The command lines of collect and report: usage errors exit with 2 and say what is wrong;
// long options take their value as the next word or after "=".
#include <gtest/gtest.h>

#include <QSqlQuery>

#include <filesystem>
#include <map>
#include <regex>

#include "tests/lineresults/ToolRunner.h"
#include "tools/lineresults/ResultsDatabase.h"
#include "tools/linegen/SyntheticLine.h"

namespace lineresults::test {
namespace {

// A folder of the test's own: the tests run side by side and each keeps its tool's output there.
std::string Scratch() {
    // Each test gets its own folder under ScratchRoot(), named after the gtest test name, so tests
    // running side by side never share output. create_directories keeps whatever is already there,
    // so callers remove the files they need fresh.
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const auto path = std::filesystem::path(ScratchRoot()) / "command line" / test->name();
    std::filesystem::create_directories(path);
    return path.string();
}

// A fresh station folder "bench 3" in `scratch` with the log of one passed run.
std::string StationOfOneRun(const std::string& scratch) {
    const std::string station = scratch + "/bench 3";
    // Removing the folder first drops logs from an earlier run, so the station holds exactly one
    // log and the collect counts exactly one run.
    std::filesystem::remove_all(station);
    std::filesystem::create_directories(station);
    // The fixed seed makes the generated record the same on every run of the test.
    std::mt19937_64 random(1);
    // RunFault::None makes the record a passed run.
    WriteFile(station + "/TervexHWCalibration-20261201-080000.csv", linegen::RunRecord(linegen::RunFault::None, random));
    return station;
}

// Each case checks four things: exit code 2, the problem text somewhere in stderr, the "Try
// 'tervex-testlog" hint, and an empty stdout. Because find matches a substring, a case may give
// only the start of a message, as "\"yesterday\" is not a day" does.
TEST(CommandLine, UsageErrorsSayWhatIsWrong) {
    // The cases cover collect, report and runs. "2100-02-29" is refused because 2100 is divisible
    // by 100 but not by 400, so it is no leap year. "2026-13-01" gets the longer message naming
    // the YYYY-MM-DD form.
    const std::pair<std::vector<std::string>, const char*> cases[] = {
        {{"collect"}, "collect takes at least one FOLDER"},
        {{"collect", "--db"}, "option '--db' needs a value"},
        {{"collect", "--db=", "x"}, "--db needs a value that is not empty"},
        {{"collect", "--bogus", "x"}, "unknown or ambiguous option '--bogus'"},
        {{"report"}, "report needs -o REPORT.html"},
        {{"report", "-o"}, "option '-o' needs a value"},
        {{"report", "--from", "2026-13-01", "-o", "x"}, "\"2026-13-01\" is not a day of the calendar of the form YYYY-MM-DD"},
        {{"report", "--from", "2026-02-30", "-o", "x"}, "\"2026-02-30\" is not a day of the calendar"},
        {{"report", "--to", "2100-02-29", "-o", "x"}, "\"2100-02-29\" is not a day of the calendar"},
        {{"report", "--station=", "-o", "x"}, "--station needs a value that is not empty"},
        {{"collect", "--wait", "soon", "x"}, "--wait needs whole seconds from 0 to 86400, not \"soon\""},
        {{"report", "--to=yesterday", "-o", "x"}, "\"yesterday\" is not a day"},
        {{"report", "--from=2026-12-05", "--to=2026-12-01", "-o", "x"}, "--from 2026-12-05 lies after --to 2026-12-01"},
        {{"report", "-o", "x", "extra"}, "report takes no operand, found \"extra\""},
        {{"report", "--day", "2026-12-01", "-o", "x"}, "unknown or ambiguous option '--day'"},
        {{"collect", "--days=2", "x"}, "unknown or ambiguous option '--days'"},
        {{"collect", "--jobs", "0", "x"}, "collect: --jobs needs a whole number from 1 to 1024, found \"0\""},
        {{"collect", "-j", "all", "x"}, "collect: --jobs needs a whole number from 1 to 1024, found \"all\""},
        {{"runs", "--csv", "--text"}, "runs: --text and --csv do not go together"},
    };
    // All cases share one scratch folder. Each is a usage error, so none is expected to leave
    // output there.
    const std::string scratch = Scratch();
    for (const auto& [args, problem] : cases) {
        const ToolRun run = RunTestLog(args, scratch);
        // The loop has no SCOPED_TRACE, so the subcommand and the expected problem are streamed to
        // identify which case failed.
        EXPECT_EQ(run.exitCode, 2) << args[0] << " " << problem;
        EXPECT_NE(run.err.find(problem), std::string::npos) << run.err;
        EXPECT_NE(run.err.find("Try 'tervex-testlog"), std::string::npos) << run.err;
        EXPECT_EQ(run.out, "") << run.err;
    }
}

TEST(CommandLine, LongOptionsTakeTheirValueEitherWay) {
    const std::string scratch = Scratch();
    // Both the station path and the database path contain a space, so each must reach the tool as
    // one argument.
    const std::string station = StationOfOneRun(scratch), db = scratch + "/either way.sqlite";
    // The database is removed so the first report finds none.
    std::filesystem::remove(db);

    // A missing database is a failure to run (exit 1), not a usage error (exit 2). The report must
    // also not create the file, which is checked below.
    ToolRun run = RunTestLog({"report", "--db", db, "-o", scratch + "/none.html"}, scratch);
    EXPECT_EQ(run.exitCode, 1);  // no database yet, and none is made by a report
    EXPECT_NE(run.err.find("no results database"), std::string::npos) << run.err;
    EXPECT_FALSE(std::filesystem::exists(db));

    // These use the "=" form. The --station value contains a comma and a space and still stays one
    // name, and it replaces the folder's name "bench 3" as the station of the collected run.
    run = RunTestLog({"collect", "--db=" + db, "--station=line 2, bench 3", station}, scratch);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // This uses the next-word form, and --output is the long form of -o.
    run = RunTestLog({"report", "--db", db, "--station", "line 2, bench 3", "--output=" + scratch + "/one.html"}, scratch);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(ReadFile(scratch + "/one.html").find("1 runs, 1 PASS"), std::string::npos);
    // Only the name given at collect time matches, so asking for the folder's name selects
    // nothing. That is a usage error: exit 2.
    run = RunTestLog({"report", "--db=" + db, "--station=bench 3", "-o", scratch + "/other.html"}, scratch);
    EXPECT_EQ(run.exitCode, 2);  // the folder's name is not the station's
    EXPECT_NE(run.err.find("no run of station \"bench 3\""), std::string::npos) << run.err;
}

// A reader opens the database read-only: a write through it is refused, and a report
// leaves the file as it was.
TEST(CommandLine, ReportLeavesTheDatabaseAsItWas) {
    const std::string scratch = Scratch();
    const std::string station = StationOfOneRun(scratch), db = scratch + "/kept.sqlite";
    std::filesystem::remove(db);
    ASSERT_EQ(RunTestLog({"collect", "--db", db, station}, scratch).exitCode, 0);
    // The file's bytes are kept so that the report's effect on the database can be checked exactly
    // at the end.
    const std::string before = ReadFile(db);
    {
        CResultsDatabase reader;
        std::string error;
        ASSERT_TRUE(reader.Open(db, CResultsDatabase::Use::Read, error)) << error;
        QSqlQuery query(reader.Connection());
        // A successful read shows the connection is open, so the failed CREATE below is a refusal
        // and not a dead connection.
        EXPECT_TRUE(query.exec("SELECT 1"));
        EXPECT_FALSE(query.exec("CREATE TABLE intruder (a INTEGER)"));
    }
    const ToolRun run = RunTestLog({"report", "--db", db, "-o", scratch + "/kept.html"}, scratch);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(ReadFile(db), before);
}

// Repeated --station and --model select any of them; a name without a run, or a day that
// is not one, is refused with the names there are; the page says what it covers.
TEST(CommandLine, FiltersSelectTheUnionAndRefuseWhatMatchesNothing) {
    const std::string scratch = Scratch();
    const std::string db = scratch + "/filters.sqlite";
    std::filesystem::remove(db);
    // The stale page is removed so the exists checks below reflect only this test's reports.
    std::filesystem::remove(scratch + "/never.html");
    std::mt19937_64 random(2);
    std::vector<std::string> args{"collect", "--db", db};
    for (const char* name : {"bench 3", "bench 4", "bench 5"}) {
        const std::string station = scratch + "/" + name;
        std::filesystem::remove_all(station);
        std::filesystem::create_directories(station);
        // name[6] is the digit in "bench 3", "bench 4" or "bench 5". It becomes the last digit of
        // the file's time, so the three logs are named 080003, 080004 and 080005.
        WriteFile(station + "/TervexHWCalibration-20240229-08000" + name[6] + ".csv",
                  linegen::RunRecord(linegen::RunFault::None, random));
        args.push_back(station);
    }
    // A single collect takes all three station folders.
    ASSERT_EQ(RunTestLog(args, scratch).exitCode, 0);

    const std::string page = scratch + "/two.html";
    // The two spellings of --station combine into a union. Two of the three runs are selected, and
    // --from leaves them all in.
    ToolRun run = RunTestLog({"report", "--db", db, "--station", "bench 3", "--station=bench 5", "--from", "2024-02-29",
                              "-o", page},
                             scratch);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(ReadFile(page).find("2 runs, 2 PASS"), std::string::npos);
    // The page's header states the period, the stations joined with "or", and the database path.
    EXPECT_NE(ReadFile(page).find("runs from 2024-02-29; stations bench 3 or bench 5 &middot; " + db), std::string::npos);

    // A list containing one unknown station is refused as a whole, even though "bench 3" has runs.
    const std::pair<std::vector<std::string>, const char*> refused[] = {
        {{"--station", "bench 3", "--station", "nosuch"},
         "no run of station \"nosuch\" in " },
        {{"--model", "R3503-23"}, "no run of model \"R3503-23\" in "},
    };
    for (const auto& [options, problem] : refused) {
        std::vector<std::string> report{"report", "--db", db, "-o", scratch + "/never.html"};
        report.insert(report.end(), options.begin(), options.end());
        run = RunTestLog(report, scratch);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_NE(run.err.find(problem), std::string::npos) << run.err;
        // A refused report writes no page at all.
        EXPECT_FALSE(std::filesystem::exists(scratch + "/never.html"));
    }
    // After the loop, run holds the last case, the --model one, so its error lists the models the
    // database has.
    EXPECT_NE(run.err.find("its models: R3503-66"), std::string::npos) << run.err;
    run = RunTestLog({"report", "--db", db, "--station", "nosuch", "-o", scratch + "/never.html"}, scratch);
    // The stations are listed in this order, separated by commas.
    EXPECT_NE(run.err.find("its stations: bench 3, bench 4, bench 5"), std::string::npos) << run.err;
}

// The line generator says its default rates, like a line's, and draws every fault with them.
TEST(CommandLine, LineGeneratorStatesAndDrawsItsDefaultRates) {
    const std::string scratch = Scratch();
    const ToolRun help = RunProgram(TERVEX_LINEGEN_TOOL, {"--help"}, scratch);
    ASSERT_EQ(help.exitCode, 0);
    std::map<std::string, double> stated;
    // This matches help lines that start with two spaces, then a lowercase hyphenated fault name
    // or "in all", spaces, and a percentage.
    const std::regex rate(R"(\n  ([a-z-]+|in all) +([0-9.]+) %)");
    for (std::sregex_iterator it(help.out.begin(), help.out.end(), rate), end; it != end; ++it)
        stated[(*it)[1]] = std::stod((*it)[2]) / 100;
    ASSERT_EQ(stated.size(), static_cast<std::size_t>(linegen::kRunFaultCount)) << help.out;  // the faults and "in all"

    std::filesystem::remove_all(scratch + "/line");
    // 4 stations of 300 runs each give the 1,200 runs used below.
    const ToolRun made = RunProgram(TERVEX_LINEGEN_TOOL, {"--stations", "4", "--runs", "300", scratch + "/line"}, scratch);
    ASSERT_EQ(made.exitCode, 0) << made.err;
    std::smatch count;
    int64_t failed = 0;
    for (const auto& [fault, share] : stated) {
        if (fault == "in all") continue;
        // The generator's output must have a "fault NAME count" line for each fault stated in the
        // help.
        ASSERT_TRUE(std::regex_search(made.out, count, std::regex("fault " + fault + " +([0-9]+)\n"))) << made.out;
        // Each fault must be drawn at least once at its default rate.
        EXPECT_GT(std::stoll(count[1]), 0) << fault << " at " << share;
        failed += std::stoll(count[1]);
    }
    // 1,200 runs fail at about the rate stated in all.
    EXPECT_NEAR(static_cast<double>(failed) / 1200, stated["in all"], 0.03) << made.out;
}

// A folder named as the page or the database: a failure with the reason, never "written".
TEST(CommandLine, OutputThatIsAFolderFails) {
    const std::string scratch = Scratch();
    const std::string station = scratch + "/bench", db = scratch + "/results.sqlite", folder = scratch + "/a folder";
    std::filesystem::remove_all(station);
    std::filesystem::remove(db);
    std::filesystem::create_directories(station);
    // The folder exists and is empty, so is_empty below shows the report put nothing inside it.
    std::filesystem::create_directories(folder);
    std::mt19937_64 random(1);
    WriteFile(station + "/TervexHWCalibration-20261201-080000.csv", linegen::RunRecord(linegen::RunFault::None, random));
    ASSERT_EQ(RunTestLog({"collect", "--db", db, station}, scratch).exitCode, 0);

    // Writing a page onto a folder is a failure to run (exit 1), not a usage error.
    ToolRun run = RunTestLog({"report", "--db", db, "-o", folder}, scratch);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find(folder + ": cannot write the report: is a folder"), std::string::npos) << run.err;
    EXPECT_TRUE(std::filesystem::is_empty(folder));
    // The same folder given as the database makes collect fail with exit 1.
    run = RunTestLog({"collect", "--db", folder, station}, scratch);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find("cannot open the results database"), std::string::npos) << run.err;
}

}  // namespace
}  // namespace lineresults::test
