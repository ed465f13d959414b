// tervex-testlog over the logs the calibration dialog writes on the in-process simulator, as
// a station folder holds them after a PASS run and a run on a panel with a shorted pair:
// the summary's yield and failing record, the healthy panel's heat map pale throughout, one
// hot cell strong alone, and the shorted pair below its limit.
#include <QImage>
#include <fstream>
#include <iterator>

#include "calibration/run/TestLog.h"
#include "tests/calibration/CalibrationFixture.h"
#include "tests/testlog/PictureProbe.h"
#include "tests/testlog/ToolHarness.h"
#include "tools/testlog/Heatmap.h"
#include "tools/testlog/LogReader.h"
#include "tools/testlog/ShortChart.h"

namespace testlog::test {
namespace {

class StationPictures : public calibrationtest::CalibrationTest {
protected:
    StationPictures() {
        bus.AddController(calibrationtest::Controller());
        PlaceUpdateTool(1);
        Start();
    }

    // A run whose click on Run falls at 10:00:`second`, so it writes a file of its own.
    std::string RunAt(int second) {
        platform::SetLocalTimeSource([second] { return platform::LocalTime{2026, 12, 13, 10, 0, second}; });
        RunToEnd();
        return folder + "/" + calibration::LogFileName({2026, 12, 13, 10, 0, second});
    }

    ToolRun Tool(const std::string& arguments) { return RunTestLogTool(arguments, folder); }

    TestLog Read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        const TestLog log = ReadTestLog(text);
        EXPECT_FALSE(log.error) << path;
        EXPECT_EQ(log.records.size(), 1u) << path;
        return log;
    }

    // The matrix cells of the picture of `log`'s record whose fill is strong; false in
    // `restPale` when another one is not pale either.
    std::vector<std::pair<int, int>> StrongCells(const TestLog& log, const std::string& picture, bool& restPale) {
        const QImage image(QString::fromStdString(picture));
        const HeatmapSubject subject{log.records[0], 1, "log.csv"};
        const CHeatmapLayout layout = LayoutHeatmap(subject);
        EXPECT_EQ(image.size(), layout.ImageSize());
        std::vector<std::pair<int, int>> strong;
        restPale = true;
        const MutualMatrix& matrix = *log.records[0].test2.matrix;
        for (int r = 0; r < static_cast<int>(matrix.rows.size()); ++r)
            for (int k = 0; k < matrix.channelCount; ++k) {
                const QRgb fill = Fill(image, layout.CellRect(r, k).adjusted(5, 5, -5, -5));
                if (Strong(fill))
                    strong.push_back({r, k});
                else
                    restPale = restPale && Pale(fill);
            }
        return strong;
    }
};

TEST_F(StationPictures, APassAndAShortedPairGiveHalfTheYieldAndPicturesThatShowWhy) {
    const std::string passed = RunAt(0);
    ASSERT_EQ(dialog->run.state, calibration::StatePassed);
    PanelFault(sim::PanelFaultKind::Pair, 5);
    const std::string shorted = RunAt(30);
    ASSERT_EQ(dialog->run.state, calibration::StateFailed);

    // The summary: half the runs passed, and the failing record is named with its pair.
    const TestLog failedLog = Read(shorted);
    std::vector<ShortPair> failing;
    for (const ShortPair& pair : failedLog.records[0].test1.pairs)
        if (!pair.pass) failing.push_back(pair);
    ASSERT_EQ(failing.size(), 1u);
    const ToolRun summary = Tool("summary " + folder);
    EXPECT_EQ(summary.exitCode, 0) << summary.err;
    EXPECT_NE(summary.out.find("overall: 1 PASS, 1 FAIL, yield 50 %\n"), std::string::npos) << summary.out;
    const std::string named = "failing records:\n  " + shorted + " record 1 (main cause: Test1 pair):\n    Test1 pair: Tx " +
                              std::to_string(failing[0].channelA) + " - Tx " + std::to_string(failing[0].channelB) +
                              ", " + std::to_string(failing[0].value) + " FAIL (limit 2500)\n\n";
    EXPECT_NE(summary.out.find(named), std::string::npos) << named << "---\n" << summary.out;

    // The healthy panel's heat map is pale throughout.
    const std::string healthyPicture = folder + "/passed.png";
    ASSERT_EQ(Tool("picture " + passed + " -o " + healthyPicture).exitCode, 0);
    bool restPale = false;
    EXPECT_TRUE(StrongCells(Read(passed), healthyPicture, restPale).empty());
    EXPECT_TRUE(restPale);

    // The shorted pair's bar is red and stops below the limit line; the others reach past it.
    const std::string pairsPicture = folder + "/shorted.png";
    const ToolRun drawn = Tool("picture " + shorted + " -o " + pairsPicture);
    ASSERT_EQ(drawn.exitCode, 0) << drawn.err;
    EXPECT_NE(drawn.out.find("Test1 pairs"), std::string::npos) << drawn.out;
    const QImage image(QString::fromStdString(pairsPicture));
    const CShortChartLayout layout = LayoutShortChart({failedLog.records[0], 1, "log.csv"});
    ASSERT_EQ(image.size(), layout.ImageSize());
    const auto& pairs = failedLog.records[0].test1.pairs;
    for (int i = 0; i < static_cast<int>(pairs.size()); ++i) {
        const QRect bar = layout.BarRect(i);
        const QRect underLimit(bar.left() + 1, layout.ValueY(2500) + 4, bar.width() - 2, 6);
        const QRgb fill = (pairs[static_cast<std::size_t>(i)].pass ? kPairPassFill : kPairFailFill).rgb();
        EXPECT_EQ(Fill(image, bar.adjusted(1, 1, -1, -1)), fill) << i;
        EXPECT_EQ(Fill(image, underLimit) == fill, pairs[static_cast<std::size_t>(i)].pass) << i;
    }
}

TEST_F(StationPictures, OneHotCellIsTheOnlyStrongOne) {
    PanelFault(sim::PanelFaultKind::Cell, 4, 8);  // reads 250
    const std::string hot = RunAt(0);
    ASSERT_EQ(dialog->run.state, calibration::StateFailed);
    const TestLog log = Read(hot);
    std::vector<std::pair<int, int>> starred;
    const MutualMatrix& matrix = *log.records[0].test2.matrix;
    for (int r = 0; r < static_cast<int>(matrix.rows.size()); ++r)
        for (int k = 0; k < matrix.channelCount; ++k)
            if (matrix.rows[static_cast<std::size_t>(r)].channels[static_cast<std::size_t>(k)].value == 250)
                starred.push_back({r, k});
    ASSERT_EQ(starred.size(), 1u);

    const std::string picture = folder + "/hot.png";
    ASSERT_EQ(Tool("heatmap " + hot + " -o " + picture).exitCode, 0);
    bool restPale = false;
    EXPECT_EQ(StrongCells(log, picture, restPale), starred);
    EXPECT_TRUE(restPale);
}

}  // namespace
}  // namespace testlog::test
