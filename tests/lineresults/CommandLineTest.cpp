// The command lines of collect and report: usage errors exit with 2 and say what is wrong;
// long options take their value as the next word or after "=".
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/lineresults/ToolRunner.h"
#include "tools/linegen/SyntheticLine.h"

namespace lineresults::test {
namespace {

// A folder of the test's own: the tests run side by side and each keeps its tool's output there.
std::string Scratch() {
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const auto path = std::filesystem::path(::testing::TempDir()) / "tervex lineresults" / "command line" / test->name();
    std::filesystem::create_directories(path);
    return path.string();
}

TEST(CommandLine, UsageErrorsSayWhatIsWrong) {
    const std::pair<std::vector<std::string>, const char*> cases[] = {
        {{"collect"}, "collect takes at least one FOLDER"},
        {{"collect", "--db"}, "option '--db' needs a value"},
        {{"collect", "--db=", "x"}, "--db needs a value that is not empty"},
        {{"collect", "--bogus", "x"}, "unknown or ambiguous option '--bogus'"},
        {{"report"}, "report needs -o REPORT.html"},
        {{"report", "-o"}, "option '-o' needs a value"},
        {{"report", "--from", "2026-13-01", "-o", "x"}, "\"2026-13-01\" is not a day of the form YYYY-MM-DD"},
        {{"report", "--to=yesterday", "-o", "x"}, "\"yesterday\" is not a day"},
        {{"report", "--from=2026-12-05", "--to=2026-12-01", "-o", "x"}, "--from 2026-12-05 lies after --to 2026-12-01"},
        {{"report", "-o", "x", "extra"}, "report takes no operand, found \"extra\""},
    };
    const std::string scratch = Scratch();
    for (const auto& [args, problem] : cases) {
        const ToolRun run = RunTestLog(args, scratch);
        EXPECT_EQ(run.exitCode, 2) << args[0] << " " << problem;
        EXPECT_NE(run.err.find(problem), std::string::npos) << run.err;
        EXPECT_NE(run.err.find("Try 'tervex-testlog"), std::string::npos) << run.err;
        EXPECT_EQ(run.out, "") << run.err;
    }
}

TEST(CommandLine, LongOptionsTakeTheirValueEitherWay) {
    const std::string scratch = Scratch();
    const std::string station = scratch + "/bench 3", db = scratch + "/either way.sqlite";
    std::filesystem::remove_all(station);
    std::filesystem::remove(db);
    std::filesystem::create_directories(station);
    std::mt19937_64 random(1);
    WriteFile(station + "/TervexHWCalibration-20261201-080000.csv", linegen::RunRecord(linegen::RunFault::None, random));

    ToolRun run = RunTestLog({"report", "--db", db, "-o", scratch + "/none.html"}, scratch);
    EXPECT_EQ(run.exitCode, 1);  // no database yet, and none is made by a report
    EXPECT_NE(run.err.find("no results database"), std::string::npos) << run.err;
    EXPECT_FALSE(std::filesystem::exists(db));

    run = RunTestLog({"collect", "--db=" + db, "--station=line 2, bench 3", station}, scratch);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    run = RunTestLog({"report", "--db", db, "--station", "line 2, bench 3", "--output=" + scratch + "/one.html"}, scratch);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(ReadFile(scratch + "/one.html").find("1 runs, 1 PASS"), std::string::npos);
    run = RunTestLog({"report", "--db=" + db, "--station=bench 3", "-o", scratch + "/other.html"}, scratch);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(ReadFile(scratch + "/other.html").find("0 runs, 0 PASS"), std::string::npos);
}

}  // namespace
}  // namespace lineresults::test
