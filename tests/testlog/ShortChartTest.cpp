// The Test1 picture tervex-testlog draws for a record without a Test2 matrix, read back:
// every pair's bar on the side of its limit that its value lies, coloured as the log
// marks it; and the tool's output free of Qt's start-up notices.
#include <QImage>
#include <cstdlib>
#include <optional>
#include <sys/stat.h>

#include "tests/testlog/LogFixtures.h"
#include "tests/testlog/PictureProbe.h"
#include "tests/testlog/ToolHarness.h"
#include "tools/testlog/LogReader.h"
#include "tools/testlog/ShortChart.h"

namespace testlog::test {
namespace {

using TestLogShortChart = TestLogTool;

TEST_F(TestLogShortChart, DrawsEachPairAgainstItsLimitMarkedAsLogged) {
    const struct {
        const char* line;
        bool aboveLimit;  // the bar reaches clearly past its limit line
    } pairs[] = {
        {"Short, Tx,1,Tx,2,2500,,3630,PASS", true},
        {"Short, Tx,5,Tx,6,2500,,180,FAIL", false},  // a shorted pair
        {"Short, Tx,6,Tx,7,2500,,1890,FAIL", false},
        {"Short, Tx,7,Tx,8,2500,,-40,FAIL", false},  // below 0
        {"Short, Tx,8,Tx,9,2500,,3000,PASS", true},
        {"Short, Tx,9,Tx,10,3200,,3000,FAIL", false},  // its own limit, as the line states it
    };
    std::string record = "Controller Model, R3503-66\r\nController Version, 03_T1\r\n\r\nTest1 Log,Fail\r\n";
    for (const auto& pair : pairs) record += std::string(pair.line) + "\r\n";
    record += "\r\nTest2 Log,--\r\n\r\n";
    const std::string log = Write("TervexHWCalibration-20261213-100000.csv", kWidePass + record);
    const std::string picture = Folder() + "/pairs.png";
    const ToolRun run = Tool("heatmap " + log + " -o " + picture);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(run.out.starts_with(picture + ": record 2, Test1 pairs, ")) << run.out;

    const QImage image(QString::fromStdString(picture));
    const TestLog read = ReadTestLog(kWidePass + record);
    const HeatmapSubject subject{read.records[1], 2, "log.csv"};
    const CShortChartLayout layout = LayoutShortChart(subject);
    ASSERT_EQ(image.size(), layout.ImageSize());
    const auto& logged = read.records[1].test1.pairs;
    ASSERT_EQ(logged.size(), std::size(pairs));
    for (int i = 0; i < static_cast<int>(logged.size()); ++i) {
        const QRect bar = layout.BarRect(i);
        const int limit = layout.ValueY(logged[static_cast<std::size_t>(i)].limit);
        // The bar's colour says what the log says.
        const QColor expected = logged[static_cast<std::size_t>(i)].pass ? kPairPassFill : kPairFailFill;
        EXPECT_EQ(Fill(image, bar.adjusted(1, 1, -1, -1)), expected.rgb()) << pairs[i].line;
        // Just under the limit line the bar is there when its value is past the limit, else white.
        const QRect underLimit(bar.left() + 1, limit + 4, bar.width() - 2, 6);
        EXPECT_EQ(Fill(image, underLimit) == expected.rgb(), pairs[i].aboveLimit) << pairs[i].line;
        EXPECT_EQ(Fill(image, underLimit) == qRgb(255, 255, 255), !pairs[i].aboveLimit) << pairs[i].line;
        // The limit line crosses every pair's place.
        EXPECT_TRUE(AnyPixel(image, QRect(bar.center().x(), limit - 1, 1, 3), [](QRgb p) { return qGray(p) < 60; }))
            << pairs[i].line;
    }
    // The negative value reaches below the zero line.
    const QRect belowZero(layout.BarRect(3).left() + 1, layout.ValueY(0) + 2, layout.BarRect(3).width() - 2, 3);
    EXPECT_EQ(Fill(image, belowZero), kPairFailFill.rgb());
}

TEST_F(TestLogShortChart, PrintsNoQtStartUpNotices) {
    const std::string log = Write("log.csv", kTest1Fail);
    const std::string wrongPermissions = Folder() + "/runtime";
    mkdir(wrongPermissions.c_str(), 0755);
    const std::optional<std::string> saved =
        std::getenv("XDG_RUNTIME_DIR") ? std::optional<std::string>(std::getenv("XDG_RUNTIME_DIR")) : std::nullopt;
    // Unset, and a folder others may enter: Qt notes either as it starts.
    for (const std::optional<std::string>& runtime : {std::optional<std::string>(), std::optional(wrongPermissions)}) {
        if (runtime)
            setenv("XDG_RUNTIME_DIR", runtime->c_str(), 1);
        else
            unsetenv("XDG_RUNTIME_DIR");
        const ToolRun run = Tool("heatmap " + log + " -o " + Folder() + "/pairs.png");
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(run.err, "") << runtime.value_or("unset");
        EXPECT_TRUE(run.out.starts_with(Folder() + "/pairs.png: record 1, Test1 pairs, ")) << run.out;
    }
    if (saved)
        setenv("XDG_RUNTIME_DIR", saved->c_str(), 1);
    else
        unsetenv("XDG_RUNTIME_DIR");
}

}  // namespace
}  // namespace testlog::test
