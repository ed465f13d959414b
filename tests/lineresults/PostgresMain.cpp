// The line results' tests on a PostgreSQL server this program starts for itself and stops
// at its end.
#include <gtest/gtest.h>

#include <QCoreApplication>

#include "tests/lineresults/Backend.h"
#include "tests/lineresults/LineFixture.h"
#include "tests/lineresults/PostgresServer.h"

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

}  // namespace lineresults::test

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new lineresults::test::ServerEnvironment);
    return RUN_ALL_TESTS();
}
