// The line results' tests on a PostgreSQL server this program starts for itself and stops
// at its end.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <filesystem>
#include <thread>

#include "tests/lineresults/Backend.h"
#include "tests/lineresults/LineFixture.h"
#include "tests/lineresults/PostgresServer.h"
#include "tools/lineresults/ReportHtml.h"
#include "tools/lineresults/ReportQuery.h"

namespace lineresults::test {
namespace {

CPostgresServer server;

class ServerEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(server.Start(error)) << error;
    }
    void TearDown() override { server.Stop(); }
};

}  // namespace

std::string PostgresSocketFolder() { return server.SocketFolder(); }

INSTANTIATE_TEST_SUITE_P(Postgres, LineTest, ::testing::Values(Backend::Postgres));

std::string Page(const std::string& target) {
    CResultsDatabase db;
    std::string error;
    ReportData data;
    EXPECT_TRUE(db.Open(target, CResultsDatabase::Use::Read, error) && ReadReportData(db, {}, data, error)) << error;
    return RenderReport(data);
}

// Stations' collectors writing to one server at once: every run once, the same report as
// the same logs give from SQLite, and a copy of a station's folder adds nothing.
TEST_P(LineTest, CollectorsWritingAtOnceAgreeWithSqlite) {
    linegen::LineShape shape;
    shape.stations = 4;
    shape.runs = 40;
    shape.seed = 9;
    WriteSyntheticLine(shape, 0.06);
    const std::string line = Line();
    std::filesystem::copy(line + "/station-01", line + "/station-01 copy");

    const std::vector<std::vector<std::string>> shares = {
        {line + "/station-01", line + "/station-02"},
        {line + "/station-03", line + "/station-04"}};
    std::vector<ToolRun> runs(shares.size());
    std::vector<std::thread> collectors;
    for (std::size_t i = 0; i < shares.size(); ++i) {
        const std::string scratch = folder + "/collector " + std::to_string(i);
        std::filesystem::create_directories(scratch);
        std::vector<std::string> args{"collect", "--db", db};
        args.insert(args.end(), shares[i].begin(), shares[i].end());
        collectors.emplace_back([&runs, i, args, scratch] { runs[i] = RunTestLog(args, scratch); });
    }
    for (std::thread& collector : collectors) collector.join();
    for (const ToolRun& run : runs) ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(Count("SELECT COUNT(*) FROM runs"), shape.stations * shape.runs);

    const std::string sqlite = folder + "/same.sqlite";
    ASSERT_EQ(RunTestLog({"collect", "--db", sqlite, line + "/station-01", line + "/station-02", line + "/station-03",
                          line + "/station-04"},
                         folder)
                  .exitCode,
              0);
    EXPECT_EQ(Page(db), Page(sqlite));
    ASSERT_EQ(Collect({line + "/station-01 copy"}).exitCode, 0);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM runs"), shape.stations * shape.runs);
}

}  // namespace lineresults::test

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new lineresults::test::ServerEnvironment);
    return RUN_ALL_TESTS();
}
