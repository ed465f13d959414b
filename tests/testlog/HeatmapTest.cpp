// The heat map: the colour scale, and the picture tervex-testlog heatmap writes, read back.
#include <QImage>
#include <algorithm>
#include <filesystem>
#include <map>
#include <tuple>

#include "tests/testlog/LogFixtures.h"
#include "tests/testlog/ToolHarness.h"
#include "tools/testlog/Heatmap.h"
#include "tools/testlog/HeatmapScale.h"
#include "tools/testlog/LogReader.h"

namespace testlog::test {
namespace {

MutualMatrix OneRow(std::initializer_list<MatrixCell> cells) {
    MutualMatrix matrix;
    matrix.channelCount = static_cast<int>(cells.size());
    matrix.rows.push_back({0, cells, 40, 128, false});
    return matrix;
}

TEST(HeatmapScale, CentresOnTheUnmarkedMedianAndIsStrongBeyondTheUnmarkedValues) {
    const CValueScale scale(OneRow({{5, true}, {120}, {126}, {128}, {130}, {132}, {136}, {250, true}}));
    EXPECT_EQ(scale.Centre(), 130);  // the median of the unmarked values, the starred ones left out
    const Rgb centre = scale.Colour(130);
    EXPECT_GT(std::min({centre.r, centre.g, centre.b}), 235);

    // Pale within the unmarked values, alike at equal distances on both sides.
    const Rgb below = scale.Colour(124), above = scale.Colour(136);
    EXPECT_GT(below.b, below.r);
    EXPECT_GT(above.r, above.b);
    const auto paleness = [](Rgb c) { return c.r + c.g + c.b; };
    EXPECT_NEAR(paleness(below), paleness(above), 40);
    EXPECT_GT(std::min(below.g, above.g), 150);

    // Strong beyond them, and the stronger the farther.
    const Rgb low = scale.Colour(5), lowish = scale.Colour(119), high = scale.Colour(250);
    EXPECT_TRUE(low.Dark());
    EXPECT_GT(low.b, low.r + 80);
    EXPECT_GT(high.r, high.b + 80);
    EXPECT_LT(paleness(low), paleness(lowish));
    EXPECT_LT(paleness(lowish), paleness(below));
    ASSERT_EQ(scale.Segments().size(), 4u);
    EXPECT_EQ(scale.Segments().front().from, 5);
    EXPECT_EQ(scale.Segments()[1].from, 120);
    EXPECT_EQ(scale.Segments().back().from, 137);
    EXPECT_EQ(scale.Segments().back().to, 250);
}

// The colour that fills most of a cell: its background, whatever text stands on it.
QRgb Fill(const QImage& image, const QRect& cell) {
    std::map<QRgb, int> counts;
    for (int y = cell.top(); y <= cell.bottom(); ++y)
        for (int x = cell.left(); x <= cell.right(); ++x) ++counts[image.pixel(x, y)];
    return std::max_element(counts.begin(), counts.end(), [](auto& a, auto& b) { return a.second < b.second; })->first;
}

bool AnyPixel(const QImage& image, const QRect& area, bool (*test)(QRgb)) {
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (test(image.pixel(x, y))) return true;
    return false;
}

using TestLogHeatmap = TestLogTool;

TEST_F(TestLogHeatmap, DrawsTheMatrixWithItsMarks) {
    const std::string log = Write("TervexHWCalibration-20240311-101500.csv", kWidePass + kNarrowFail + kTest1Fail);
    const std::string picture = Folder() + "/narrow.png";
    // By default the last record that has a matrix: the second.
    const ToolRun run = Tool("heatmap " + log + " -o " + picture);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(run.out.starts_with(picture + ": record 2, ")) << run.out;

    QImage image(QString::fromStdString(picture));
    ASSERT_FALSE(image.isNull());
    const TestLog read = ReadTestLog(kWidePass + kNarrowFail);
    const HeatmapSubject subject{read.records[1], 2, "TervexHWCalibration-20240311-101500.csv"};
    const CHeatmapLayout layout = LayoutHeatmap(subject);
    ASSERT_EQ(image.size(), layout.ImageSize());
    EXPECT_GT(image.width(), 400);
    EXPECT_LT(image.width(), 2000);
    EXPECT_GT(image.height(), 250);
    EXPECT_LT(image.height(), 1000);

    // Starred cells, channel or IC stray, are framed; the others are not.
    const QRgb outline = kOutlineColour.rgb();
    const auto frame = [&](int row, int column) {
        const QRect cell = layout.CellRect(row, column);
        return image.pixel(cell.left() + 1, cell.center().y());
    };
    EXPECT_EQ(frame(2, 0), outline);  // *07
    EXPECT_EQ(frame(1, 1), outline);  // *200 (70)
    EXPECT_EQ(frame(0, 4), outline);  // IC stray *150
    EXPECT_NE(frame(0, 0), outline);  // 128
    EXPECT_NE(frame(1, 0), outline);  // 90 (38): a deviation alone is no failure
    EXPECT_NE(frame(1, 4), outline);  // IC stray 128
    EXPECT_NE(frame(0, 3), outline);  // Sys Stray

    // Far below in blue, far above in red, the typical value pale.
    const QColor low(Fill(image, layout.CellRect(1, 2)));   // *-3
    const QColor high(Fill(image, layout.CellRect(1, 1)));  // *200
    const QColor typical(Fill(image, layout.CellRect(2, 1)));  // 129, the median
    EXPECT_GT(low.blue(), low.red() + 80);
    EXPECT_GT(high.red(), high.blue() + 80);
    EXPECT_GT(std::min({typical.red(), typical.green(), typical.blue()}), 230);

    // The stray columns stand apart: white between the last channel and Sys Stray.
    for (int row = 0; row < 4; ++row) {
        const int gap = (layout.CellRect(row, 2).right() + layout.CellRect(row, 3).left()) / 2;
        EXPECT_EQ(image.pixel(gap, layout.CellRect(row, 2).center().y()), qRgb(255, 255, 255)) << row;
    }
    // The deviation sum stands beside its row only.
    const auto reddish = [](QRgb p) { return qRed(p) > 150 && qGreen(p) < 120 && qBlue(p) < 120; };
    EXPECT_TRUE(AnyPixel(image, layout.RowNoteRect(1), reddish));
    EXPECT_FALSE(AnyPixel(image, layout.RowNoteRect(0), reddish));
    EXPECT_FALSE(AnyPixel(image, layout.RowNoteRect(2), reddish));
}

TEST_F(TestLogHeatmap, DrawsTheRecordAskedForOrSaysWhyNot) {
    const std::string log = Write("log.csv", kWidePass + kTest1Fail + kInterrupted);
    const std::string picture = Folder() + "/wide.png";
    const ToolRun first = Tool("heatmap " + log + " --record 1 --output " + picture);
    ASSERT_EQ(first.exitCode, 0) << first.err;
    EXPECT_FALSE(QImage(QString::fromStdString(picture)).isNull());

    const std::tuple<std::string, std::string, std::string> refused[] = {
        {log, "--record 2", "record 2 has no Test2 matrix (Test2 --)"},
        {log, "--record 3", "record 3 has no Test2 matrix (Test2 Pass)"},
        {log, "--record 4", "there is no record 4; the file holds 3 complete records"},
        {Write("none.csv", kTest1Fail + kFirmwareFail), "", "no record has a Test2 matrix"},
        {Write("broken.csv", kWidePass + "Controller Model, R3503-66\r\nTest1"), "",
         "broken.csv:18:1: error: expected \"Controller Version, \""},
    };
    for (const auto& [file, options, message] : refused) {
        const ToolRun run = Tool("heatmap " + file + " " + options + " -o " + Folder() + "/refused.png");
        EXPECT_EQ(run.exitCode, 1) << options;
        EXPECT_NE(run.err.find(message), std::string::npos) << run.err;
    }
    EXPECT_FALSE(std::filesystem::exists(Folder() + "/refused.png"));
    const ToolRun unwritable = Tool("heatmap " + log + " -o " + Folder() + "/no/such/folder.png");
    EXPECT_EQ(unwritable.exitCode, 1);
    EXPECT_NE(unwritable.err.find("cannot write the picture"), std::string::npos) << unwritable.err;
}

}  // namespace
}  // namespace testlog::test
