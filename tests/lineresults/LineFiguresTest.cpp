// The same figures everywhere: summary over station folders and the report over the same
// folders collected show the same runs, PASS, FAIL, yields and failure causes.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "tests/lineresults/LineFigures.h"
#include "tests/lineresults/ToolRunner.h"
#include "tools/linegen/SyntheticLine.h"

namespace lineresults::test {
namespace {

std::filesystem::path Scratch() {
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const auto path = std::filesystem::path(ScratchRoot()) / "line figures" / test->name();
    std::filesystem::remove_all(path);
    std::filesystem::create_directories(path);
    return path;
}

TEST(LineFigures, SummaryAndReportAgreeOverALineWithEveryFault) {
    const auto scratch = Scratch();
    linegen::LineShape shape;
    shape.stations = 3;
    shape.runs = 250;
    shape.seed = 12;
    shape.cutShortRate = 0.02;
    for (int f = 1; f < linegen::kRunFaultCount; ++f) shape.rates[static_cast<std::size_t>(f)] = 0.03;
    linegen::LineCounts generated;
    std::string error;
    ASSERT_TRUE(linegen::WriteLine((scratch / "line").string(), shape, generated, error)) << error;
    for (int f = 0; f < linegen::kRunFaultCount; ++f)
        ASSERT_GT(generated.runs[static_cast<std::size_t>(f)], 0) << linegen::FaultName(static_cast<linegen::RunFault>(f));

    std::vector<std::string> stations;
    for (const char* name : {"station-01", "station-02", "station-03"}) stations.push_back((scratch / "line" / name).string());
    const FiguresBothWays figures = FiguresOfFolders(stations, (scratch / "tools").string());
    EXPECT_EQ(figures.error, "");
    EXPECT_EQ(figures.summary, figures.report) << "summary:\n" << figures.summary << "report:\n" << figures.report;
    EXPECT_EQ(figures.summary.stations.size(), 3u);
    // Every fault shows as its cause; an IC stray out of band is named under the spread it fails.
    EXPECT_EQ(figures.summary.causes.size(), 7u) << figures.summary;
}

// 1,999 of 2,000 is 99.9 %, never 100.0 %; and a cut at the same place in both.
TEST(LineFigures, YieldIsCutAlikeInSummaryAndReport) {
    const auto scratch = Scratch();
    const std::string station = (scratch / "bench").string();
    std::filesystem::create_directories(station);
    std::string pass, fail;
    ASSERT_TRUE(linegen::PanelRecord(4, 6, {}, pass));
    ASSERT_TRUE(linegen::PanelRecord(4, 6, {{sim::PanelFaultKind::Pair, 2}}, fail));
    for (int run = 0; run < 2000; ++run) {
        char name[64];
        std::snprintf(name, sizeof name, "/TervexHWCalibration-202612%02d-%02d%02d%02d.csv", 1 + run / 1440,
                      run / 60 % 24, run % 60, 0);
        WriteFile(station + name, run == 0 ? fail : pass);
    }
    const FiguresBothWays figures = FiguresOfFolders({station}, (scratch / "tools").string());
    EXPECT_EQ(figures.error, "");
    EXPECT_EQ(figures.report.overall, (RunFigures{2000, 1999, 1, "99.9 %"}));
    EXPECT_EQ(figures.summary, figures.report) << "summary:\n" << figures.summary << "report:\n" << figures.report;
}

}  // namespace
}  // namespace lineresults::test
