// The line results' tests on SQLite, the database a station keeps beside its work.
#include "tests/lineresults/Backend.h"
#include "tests/lineresults/LineFixture.h"

namespace lineresults::test {

std::string PostgresSocketFolder() { return {}; }

INSTANTIATE_TEST_SUITE_P(Sqlite, LineTest, ::testing::Values(Backend::Sqlite));

}  // namespace lineresults::test
