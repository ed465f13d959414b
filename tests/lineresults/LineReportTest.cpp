// A synthetic line collected and reported: the report shows the faults at the counts they
// were generated with, and its cell sums agree with the matrices in the files.
#include <filesystem>
#include <map>

#include "tests/lineresults/LineFixture.h"
#include "tools/lineresults/ReportQuery.h"
#include "tools/testlog/LogReader.h"

namespace lineresults::test {
namespace {

using linegen::RunFault;

// The main cause the report gives a run generated with each fault (see RunFactsTest).
std::optional<Cause> ExpectedCause(RunFault fault) {
    switch (fault) {
    case RunFault::None: return std::nullopt;
    case RunFault::FirmwareCheck:
    case RunFault::Calibration: return Cause::BeforeTest1;
    case RunFault::ShortedPair: return Cause::Test1Pair;
    case RunFault::Cell: return Cause::Test2Cell;
    case RunFault::OpenRow:
    case RunFault::OpenColumn: return Cause::OpenLine;
    case RunFault::NoisyRow: return Cause::DeviationSum;
    case RunFault::IcStray:
    case RunFault::Spread: return Cause::Spread;
    case RunFault::DeviceLost: return Cause::DeviceLost;
    }
    return std::nullopt;
}

struct DirectCell {
    int64_t runs = 0, failures = 0, sum = 0;
};

// Every channel cell of the complete records in the line's files, read without the database.
std::map<std::pair<int, int>, DirectCell> CellsInFiles(const std::string& folder, const std::string& onlyStation = "") {
    std::map<std::pair<int, int>, DirectCell> cells;
    for (const auto& station : std::filesystem::directory_iterator(folder)) {
        if (!station.is_directory() || (!onlyStation.empty() && station.path().filename() != onlyStation)) continue;
        for (const auto& file : std::filesystem::directory_iterator(station.path())) {
            const testlog::TestLog log = testlog::ReadTestLog(ReadFile(file.path().string()));
            for (const testlog::LogRecord& record : log.records) {
                if (!record.test2.matrix) continue;
                const auto& rows = record.test2.matrix->rows;
                for (std::size_t r = 0; r < rows.size(); ++r)
                    for (std::size_t k = 0; k < rows[r].channels.size(); ++k) {
                        DirectCell& cell = cells[{static_cast<int>(r), static_cast<int>(k)}];
                        ++cell.runs;
                        cell.failures += rows[r].channels[k].outOfRange;
                        cell.sum += rows[r].channels[k].value;
                    }
            }
        }
    }
    return cells;
}

void ExpectCells(const ReportData& data, const std::map<std::pair<int, int>, DirectCell>& direct) {
    ASSERT_EQ(data.layouts.size(), 1u);
    const HeatLayout& layout = data.layouts[0];
    ASSERT_EQ(layout.cells.size(), direct.size());
    for (const auto& [at, cell] : direct) {
        const HeatCell& read = layout.cells[static_cast<std::size_t>(at.first * layout.shape.columns + at.second)];
        ASSERT_EQ(read.runs, cell.runs) << at.first << "," << at.second;
        ASSERT_EQ(read.failures, cell.failures) << at.first << "," << at.second;
        ASSERT_NEAR(read.mean, static_cast<double>(cell.sum) / static_cast<double>(cell.runs), 1e-9);
    }
}

ReportData Read(const std::string& target, const RunFilter& filter = {}) {
    CResultsDatabase db;
    std::string error;
    ReportData data;
    EXPECT_TRUE(db.Open(target, CResultsDatabase::Use::Read, error)) << error;
    EXPECT_TRUE(ReadReportData(db, filter, data, error)) << error;
    return data;
}

TEST_P(LineTest, ReportShowsTheFaultsAtTheirGeneratedCounts) {
    linegen::LineShape shape;
    shape.stations = 3;
    shape.runs = 120;
    shape.days = 3;
    shape.seed = 5;
    shape.cutShortRate = 0.03;
    const linegen::LineCounts generated = WriteSyntheticLine(shape, 0.05);
    ASSERT_GT(generated.cutShort, 0);
    const std::string line = Line();

    const ToolRun run = Collect({line + "/station-01", line + "/station-02", line + "/station-03"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const ReportData data = Read(db);

    std::map<std::optional<Cause>, int64_t> expected;
    int64_t complete = 0;
    for (int f = 0; f < linegen::kRunFaultCount; ++f) {
        const int64_t runs = generated.runs[static_cast<std::size_t>(f)];
        expected[ExpectedCause(static_cast<RunFault>(f))] += runs;
        complete += runs;
    }
    EXPECT_EQ(data.runs, complete);
    EXPECT_EQ(data.passed, expected[std::nullopt]);
    std::map<std::optional<Cause>, int64_t> reported{{std::nullopt, data.passed}};
    for (const CauseRow& row : data.causes) reported[row.cause] = row.mainRuns;
    for (auto& [cause, runs] : expected)
        EXPECT_EQ(reported[cause], runs) << (cause ? CauseName(*cause) : "passed");
    for (std::size_t i = 1; i < data.causes.size(); ++i) EXPECT_GE(data.causes[i - 1].mainRuns, data.causes[i].mainRuns);
    ExpectCells(data, CellsInFiles(line));

    // A station and a day alone.
    ASSERT_EQ(data.byStation.size(), 3u);
    ASSERT_EQ(data.byDay.size(), 3u);
    const ReportData station = Read(db, {"", "", {"station-02"}, {}});
    EXPECT_EQ(station.runs, data.byStation[1].runs);
    EXPECT_EQ(station.passed, data.byStation[1].passed);
    ExpectCells(station, CellsInFiles(line, "station-02"));
    const ReportData day = Read(db, {data.byDay[1].key, data.byDay[1].key, {}, {}});
    EXPECT_EQ(day.runs, data.byDay[1].runs);
    EXPECT_EQ(Read(db, {"", "", {}, {"another model"}}).runs, 0);
}

}  // namespace
}  // namespace lineresults::test
