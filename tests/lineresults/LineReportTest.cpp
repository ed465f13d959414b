// A synthetic line collected and reported: the report shows the faults at the counts they
// were generated with, and its cell sums agree with the matrices in the files.
#include <QSqlQuery>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>

#include "tests/lineresults/LineFixture.h"
#include "tools/lineresults/PairSums.h"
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

ReportData Read(const std::string& target, const RunFilter& filter = {}, int tolerance = testlog::kDefaultChannelTolerance) {
    CResultsDatabase db;
    std::string error;
    ReportData data;
    data.tolerance = tolerance;
    EXPECT_TRUE(db.Open(target, CResultsDatabase::Use::Read, error)) << error;
    EXPECT_TRUE(ReadReportData(db, filter, data, error)) << error;
    return data;
}

TEST_P(LineTest, ReportShowsTheFaultsAtTheirGeneratedCounts) {
    const linegen::LineCounts generated =
        WriteSyntheticLine({.stations = 3, .runs = 120, .days = 3, .seed = 5, .cutShortRate = 0.03}, 0.05);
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

// The lines of a runs listing in CSV, without its heading.
std::vector<std::string> CsvRows(const ToolRun& run) {
    std::vector<std::string> rows;
    std::size_t start = run.out.find('\n') + 1;
    for (std::size_t end; (end = run.out.find('\n', start)) != std::string::npos; start = end + 1)
        rows.push_back(run.out.substr(start, end - start));
    return rows;
}

TEST_P(LineTest, DriftingStationIsOutOfControlOnItsLateDaysAndItsRunsAreListed) {
    // Station 3 drifts, and a pair runs close to its limit on every station.
    WriteSyntheticLine({.stations = 5,
                        .runs = 250,
                        .days = 5,
                        .seed = 11,
                        .driftStation = 3,
                        .driftRate = 0.8,
                        .weakPair = 10,
                        .weakPairMean = 2600},
                       0.004);
    const std::string line = Line();
    std::vector<std::string> folders;
    for (int s = 1; s <= 5; ++s) folders.push_back(line + "/station-0" + std::to_string(s));
    const ToolRun collected = Collect(folders);
    ASSERT_EQ(collected.exitCode, 0) << collected.err;
    const ReportData data = Read(db);

    ASSERT_TRUE(data.pairs.has_value());
    ASSERT_FALSE(data.pairs->empty());
    EXPECT_EQ(data.pairs->front().Name(), "Tx 10 - Tx 11");
    ASSERT_FALSE(data.hourly);
    ASSERT_EQ(data.pCharts.size(), 6u);  // the line, then station-01 ... station-05
    for (const PChart& chart : data.pCharts) {
        if (chart.name.empty()) continue;
        ASSERT_EQ(chart.points.size(), 5u) << chart.name;
        if (chart.name != "station-03") {
            EXPECT_TRUE(chart.InControl()) << chart.name;
            continue;
        }
        // Against its own centre line the last day is above its limit, no early day is; the
        // first days may lie below it, which a p-chart of a rising rate shows as well.
        EXPECT_EQ(chart.points[4].signal, Signal::Outside);
        EXPECT_GT(chart.points[4].fraction, chart.points[4].upper);
        for (std::size_t day = 0; day < 3; ++day) EXPECT_LE(chart.points[day].fraction, chart.points[day].upper) << day;
        // The drifting station's own last day, behind its link, is exactly its failed runs.
        const ChartPoint& last = chart.points[4];
        const auto list = data.runLists.lists.find(PeriodKey("station-03", last.count.period));
        ASSERT_NE(list, data.runLists.lists.end());
        EXPECT_EQ(list->second.total, last.count.failed);
        for (std::size_t index : list->second.shown) {
            EXPECT_EQ(data.runLists.runs[index].station, "station-03");
            EXPECT_EQ(data.runLists.runs[index].day, last.count.period);
        }
    }

    // The whole list on the command line: every failed run once, newest first, and the
    // runs of one station and cause as many as the page's table counts.
    const ToolRun all = RunTestLog({"runs", "--db", db, "--csv"}, folder);
    ASSERT_EQ(all.exitCode, 0) << all.err;
    const std::vector<std::string> rows = CsvRows(all);
    EXPECT_EQ(static_cast<int64_t>(rows.size()), data.runs - data.passed);
    EXPECT_TRUE(std::is_sorted(rows.rbegin(), rows.rend()));
    const ToolRun pairs =
        RunTestLog({"runs", "--db", db, "--csv", "--station", "station-03", "--cause", "Test1 pair"}, folder);
    ASSERT_EQ(pairs.exitCode, 0) << pairs.err;
    EXPECT_EQ(static_cast<int64_t>(CsvRows(pairs).size()),
              data.runLists.lists.at(StationCauseKey("station-03", Cause::Test1Pair)).total);
    for (const std::string& row : CsvRows(pairs)) EXPECT_NE(row.find(",station-03," + line + "/station-03/"), std::string::npos) << row;
    EXPECT_EQ(RunTestLog({"runs", "--db", db, "--cause", "no such cause"}, folder).exitCode, 2);
}

// The values pair Tx `channel` - Tx channel+1 read in every complete record of the line's files.
std::vector<testlog::ShortPair> PairInFiles(const std::string& folder, int channel) {
    std::vector<testlog::ShortPair> pairs;
    for (const auto& station : std::filesystem::directory_iterator(folder))
        for (const auto& file : std::filesystem::directory_iterator(station.path()))
            for (const testlog::LogRecord& record : testlog::ReadTestLog(ReadFile(file.path().string())).records)
                for (const testlog::ShortPair& pair : record.test1.pairs)
                    if (pair.channelA == channel) pairs.push_back(pair);
    return pairs;
}

TEST_P(LineTest, PairCloseToItsLimitHasTheWorstCapability) {
    WriteSyntheticLine({.stations = 3, .runs = 150, .days = 3, .seed = 21, .weakPair = 10, .weakPairMean = 2600}, 0.01);
    const std::string line = Line();
    ASSERT_EQ(Collect({line + "/station-01", line + "/station-02", line + "/station-03"}).exitCode, 0);
    const ReportData data = Read(db);

    // The weak pair first, its figures those of its values in the files.
    ASSERT_TRUE(data.pairs.has_value());
    ASSERT_GT(data.pairs->size(), 90u);
    const PairCapability& worst = data.pairs->front();
    EXPECT_EQ(worst.Name(), "Tx 10 - Tx 11");
    const std::vector<testlog::ShortPair> values = PairInFiles(line, 10);
    double sum = 0, squares = 0;
    int64_t failed = 0;
    std::map<int, int64_t> bins;
    for (const testlog::ShortPair& pair : values) {
        sum += pair.value;
        squares += static_cast<double>(pair.value) * pair.value;
        failed += pair.value <= 2500;
        ++bins[PairBin(pair.value)];
    }
    const double n = static_cast<double>(values.size());
    const double mean = sum / n, deviation = std::sqrt(squares / n - mean * mean);
    EXPECT_EQ(worst.spread.runs, static_cast<int64_t>(values.size()));
    EXPECT_EQ(worst.limit, 2500);
    EXPECT_NEAR(worst.spread.mean, mean, 1e-9);
    EXPECT_NEAR(worst.spread.deviation, deviation, 1e-6);
    EXPECT_NEAR(worst.cpk, (mean - 2500) / (3 * deviation), 1e-6);
    EXPECT_LT(worst.cpk, 1.0);
    for (std::size_t i = 1; i < data.pairs->size(); ++i) EXPECT_GT((*data.pairs)[i].cpk, worst.cpk) << (*data.pairs)[i].Name();
    // Its failures are the runs behind its count, and its histogram holds every value.
    ASSERT_GT(failed, 0);
    EXPECT_EQ(worst.failures, failed);
    EXPECT_EQ(data.runLists.lists.at(DetailKey(Cause::Test1Pair, "Tx 10 - Tx 11")).total, failed);
    const std::map<int, int64_t> read(data.worstPairBins.begin(), data.worstPairBins.end());
    EXPECT_EQ(read, bins);

    // Another tolerance narrows the cells' band (116 to 140 about values near 128): the
    // worst cell's capability falls below half, and the page says which band it used.
    const ReportData narrow = Read(db, {}, 29);
    ASSERT_FALSE(narrow.cells.empty());
    EXPECT_LT(narrow.cells.front().cpk, data.cells.front().cpk / 2);
    const std::string page = folder + "/report.html";
    ASSERT_EQ(RunTestLog({"report", "--db", db, "--tolerance", "29", "-o", page}, folder).exitCode, 0);
    EXPECT_NE(ReadFile(page).find("a value passes from 116 to 140"), std::string::npos);
    EXPECT_EQ(RunTestLog({"report", "--db", db, "--tolerance", "0", "-o", page}, folder).exitCode, 2);

    // A database collected before the pair sums were kept: the capability is not known.
    {
        CResultsDatabase old;
        std::string error;
        ASSERT_TRUE(old.Open(db, CResultsDatabase::Use::Write, error)) << error;
        QSqlQuery drop(old.Connection());
        ASSERT_TRUE(drop.exec("DROP TABLE pair_bins") && drop.exec("DROP TABLE pair_sums"));
    }
    EXPECT_FALSE(Read(db).pairs.has_value());
    ASSERT_EQ(RunTestLog({"report", "--db", db, "-o", page}, folder).exitCode, 0);
    EXPECT_NE(ReadFile(page).find("The capability of the Test1 pairs is not known"), std::string::npos);
}

TEST_P(LineTest, HeadlineSaysWhatTheLastCollectLeftOut) {
    const std::string station = Station("station-a");
    const std::string cut = Record(RunFault::Cell);
    WriteFile(station + "/" + LogName(1), Record());
    WriteFile(station + "/" + LogName(2), cut.substr(0, cut.size() / 2));
    std::string broken = Record(RunFault::ShortedPair);
    broken.replace(broken.find("Short, "), 5, "Shrt,");
    WriteFile(station + "/" + LogName(3), broken);
    EXPECT_EQ(Collect({station}).exitCode, 1);  // the broken file
    const ReportData first = Read(db);
    ASSERT_TRUE(first.lastCollect.has_value());
    EXPECT_EQ(first.lastCollect->runsAdded, 1);
    EXPECT_EQ(first.lastCollect->heldBack, 1);
    EXPECT_EQ(first.lastCollect->brokenFiles, 1);
    const std::string page = folder + "/report.html";
    ASSERT_EQ(RunTestLog({"report", "--db", db, "-o", page}, folder).exitCode, 0);
    EXPECT_NE(ReadFile(page).find("1 records cut short, held back until complete; 1 broken files"), std::string::npos);

    // The cut record completed and the broken file mended: the next collect left nothing out.
    WriteFile(station + "/" + LogName(2), cut.substr(cut.size() / 2), true);
    WriteFile(station + "/" + LogName(3), Record(RunFault::ShortedPair));
    EXPECT_EQ(Collect({station}).exitCode, 0);
    const ReportData second = Read(db);
    ASSERT_TRUE(second.lastCollect.has_value());
    EXPECT_EQ(second.lastCollect->runsAdded, 2);
    EXPECT_EQ(second.lastCollect->heldBack, 0);
    EXPECT_EQ(second.lastCollect->brokenFiles, 0);
}

TEST_P(LineTest, RunsNameEachRecordByItsNumberInItsFile) {
    // Two failed runs in one file, a third appended after the first collect.
    const std::string station = Station("station-a");
    const std::string file = station + "/" + LogName(1);
    WriteFile(file, Record(linegen::RunFault::ShortedPair) + Record() + Record(linegen::RunFault::Cell));
    ASSERT_EQ(Collect({station}).exitCode, 0);
    WriteFile(file, Record(linegen::RunFault::OpenRow), true);
    ASSERT_EQ(Collect({station}).exitCode, 0);

    const ToolRun listed = RunTestLog({"runs", "--db", db, "--csv"}, folder);
    ASSERT_EQ(listed.exitCode, 0) << listed.err;
    std::vector<std::string> records;
    for (const std::string& row : CsvRows(listed)) {
        const std::size_t at = row.find(file + ",");
        ASSERT_NE(at, std::string::npos) << row;
        records.push_back(row.substr(at + file.size() + 1, row.find(',', at + file.size() + 1) - at - file.size() - 1));
    }
    std::sort(records.begin(), records.end());
    EXPECT_EQ(records, (std::vector<std::string>{"1", "3", "4"}));
}

}  // namespace
}  // namespace lineresults::test
