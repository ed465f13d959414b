// The line results' tests on a PostgreSQL server this program starts for itself and stops
// at its end.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <filesystem>

#include "tests/lineresults/Backend.h"
#include "tests/lineresults/LineFixture.h"
#include "tests/lineresults/PostgresServer.h"
#include "tests/lineresults/ToolRunner.h"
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
        // Every connection of the tests and their tools finds the password there.
        setenv("PGPASSFILE", server.PasswordFile().c_str(), 1);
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
    // The runs alone: the collects that brought them differ in number and time.
    data.lastCollect.reset();
    return RenderReport(data);
}

// Stations' collectors writing to one server at once: every run once, the same report as
// the same logs give from SQLite, and a copy of a station's folder adds nothing.
TEST_P(LineTest, CollectorsWritingAtOnceAgreeWithSqlite) {
    const linegen::LineShape shape{.stations = 4, .runs = 40, .seed = 9};
    WriteSyntheticLine(shape, 0.06);
    const std::string line = Line();
    std::filesystem::copy(line + "/station-01", line + "/station-01 copy");

    const std::vector<std::vector<std::string>> shares = {
        {line + "/station-01", line + "/station-02"},
        {line + "/station-03", line + "/station-04"}};
    const std::vector<ToolRun> runs = CollectAtOnce(shares);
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

// The database name in the test's connection string, which names the server's socket folder.
std::string DatabaseOf(const std::string& target) {
    const std::size_t start = target.find("@/") + 2;
    return target.substr(start, target.find('?') - start);
}

// A password in the connection string works, and no page, message or error shows it.
TEST_P(LineTest, PasswordInTheConnectionStringIsNeverShown) {
    const std::string station = Station("bench");
    WriteFile(station + "/" + LogName(0), Record(linegen::RunFault::Cell));
    const std::string socket = PostgresSocketFolder(), name = DatabaseOf(db);
    const std::string secret = "line%20secret%3A7";  // kPostgresPassword, as a URL writes it
    const std::vector<std::string> noPasswordFile{"PGPASSFILE", "HOME=" + folder};
    auto shows = [](const ToolRun& run) {
        return (run.out + run.err).find("secret") != std::string::npos;
    };

    const std::string withPassword = "postgresql://tervex:" + secret + "@/" + name + "?host=" + socket;
    ToolRun run = RunTestLog({"collect", "--db", withPassword, station}, folder, noPasswordFile);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    run = RunTestLog({"report", "--db", withPassword, "-o", folder + "/page.html"}, folder, noPasswordFile);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::string page = ReadFile(folder + "/page.html");
    EXPECT_EQ(page.find("secret"), std::string::npos);
    EXPECT_NE(page.find("postgresql://tervex:****@/" + name), std::string::npos);
    EXPECT_FALSE(shows(run)) << run.out << run.err;

    const std::pair<std::string, const char*> failing[] = {
        {"postgresql://tervex:wrong%20secret@/" + name + "?host=" + socket, "password authentication failed"},
        {"postgresql://tervex:" + secret + "@/" + name + "?host=" + folder + "/no server", "cannot open the results database"},
        {"postgresql://tervex@/" + name + "?host=" + socket + "&password=secret", "keep the password in the password file"},
    };
    for (const auto& [target, problem] : failing) {
        for (const std::vector<std::string>& args : {std::vector<std::string>{"collect", "--db", target, station},
                                                     std::vector<std::string>{"report", "--db", target, "-o", folder + "/x.html"}}) {
            run = RunTestLog(args, folder, noPasswordFile);
            EXPECT_NE(run.exitCode, 0) << args[0] << " " << target;
            EXPECT_NE(run.err.find(problem), std::string::npos) << run.err;
            EXPECT_NE(run.err.find("****"), std::string::npos) << run.err;
            EXPECT_FALSE(shows(run)) << run.err;
        }
    }
}

// The client library's own ways to keep the password out of the command line: the password
// file, a service file and the PG... variables; without any of them the server refuses.
TEST_P(LineTest, PasswordFileServiceFileAndEnvironmentSignIn) {
    const std::string station = Station("bench");
    WriteFile(station + "/" + LogName(0), Record());
    const std::string socket = PostgresSocketFolder(), name = DatabaseOf(db);
    WriteFile(folder + "/services", "[line]\nhost=" + socket + "\ndbname=" + name + "\nuser=tervex\n");
    const struct {
        const char* way;
        std::string target;
        std::vector<std::string> environment;
    } ways[] = {
        {"the password file", "postgresql://tervex@/" + name + "?host=" + socket, {}},
        {"a service file and the password file", "postgresql://?service=line", {"PGSERVICEFILE=" + folder + "/services"}},
        {"the PG variables", "postgresql://",
         {"PGPASSFILE", "PGHOST=" + socket, "PGDATABASE=" + name, "PGUSER=tervex",
          std::string("PGPASSWORD=") + kPostgresPassword}},
    };
    for (const auto& way : ways) {
        const ToolRun run = RunTestLog({"collect", "--db", way.target, station}, folder, way.environment);
        EXPECT_EQ(run.exitCode, 0) << way.way << ": " << run.err;
    }
    EXPECT_EQ(Count("SELECT COUNT(*) FROM runs"), 1);
    const ToolRun refused = RunTestLog({"collect", "--db", "postgresql://tervex@/" + name + "?host=" + socket, station},
                                       folder, {"PGPASSFILE", "HOME=" + folder});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_NE(refused.err.find("cannot open the results database"), std::string::npos) << refused.err;
}

}  // namespace lineresults::test

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new lineresults::test::ServerEnvironment);
    return RUN_ALL_TESTS();
}
