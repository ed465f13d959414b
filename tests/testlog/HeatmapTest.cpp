// The heat map: the colour scale, and the picture tervex-testlog heatmap writes, read back.
#include <QImage>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <tuple>

#include "tests/testlog/LogFixtures.h"
#include "tests/testlog/PictureProbe.h"
#include "tests/testlog/ToolHarness.h"
#include "tools/testlog/Heatmap.h"
#include "tools/testlog/HeatmapScale.h"
#include "tools/testlog/LogReader.h"
#include "tools/testlog/ShortChart.h"

namespace testlog::test {
namespace {

// Builds a wide-layout matrix from the given cells. Every row gets the same fixed fields around
// its cells, and channelCount comes from the first row, so all rows passed in should have the same
// length.
MutualMatrix Rows(std::initializer_list<std::vector<MatrixCell>> rows) {
    MutualMatrix matrix;
    matrix.wideLayout = true;
    matrix.channelCount = static_cast<int>(rows.begin()->size());
    for (const auto& cells : rows) matrix.rows.push_back({0, cells, 40, 128, false});
    return matrix;
}

// Packs the scale's Rgb into Qt's QRgb, so that the picture probes Pale, Strong, Reddish and
// Bluish can judge it.
QRgb AsQRgb(Rgb colour) { return qRgb(colour.r, colour.g, colour.b); }

TEST(HeatmapScale, PaleWithinTheJudgedDeviationStrongBeyondItDeepestAtThreeSpans) {
    enum Look { AllButWhite, Tinted, Standing };
    enum Hue { None, Blue, Red };
    // Each case gives a departure from the centre and the span that is judged acceptable. Up to
    // the span the colour stays pale, so 20 on 20 is still a tint while 21 on 20 is strong. Small
    // departures such as 4 on 20 stay all but white, and a span of 0 still gives 1 only a tint.
    const struct {
        int departure, span;
        Look look;
        Hue hue;
    } cases[] = {
        {0, 20, AllButWhite, None}, {4, 20, AllButWhite, None}, {-4, 20, AllButWhite, None},  // a healthy panel's noise
        {15, 20, Tinted, Red},      {-15, 20, Tinted, Blue},    {20, 20, Tinted, Red},
        {-20, 20, Tinted, Blue},    {21, 20, Standing, Red},    {-21, 20, Standing, Blue},
        {122, 20, Standing, Red},   {-125, 20, Standing, Blue}, {21, 30, Tinted, Red},
        {-7, 3, Standing, Blue},    {3, 1, Standing, Red},      {1, 0, Tinted, Red},
    };
    for (const auto& c : cases) {
        const QRgb colour = AsQRgb(DepartureColour(c.departure, c.span));
        const int lowest = std::min({qRed(colour), qGreen(colour), qBlue(colour)});
        const std::string at = std::to_string(c.departure) + " on " + std::to_string(c.span);
        // The three looks exclude each other: all but white means every channel is at least 235,
        // tinted means Pale but below that, and standing means Strong.
        EXPECT_EQ(c.look == AllButWhite, lowest >= 235) << at;
        EXPECT_EQ(c.look == Tinted, Pale(colour) && lowest < 235) << at;
        EXPECT_EQ(c.look == Standing, Strong(colour)) << at;
        if (c.hue != None) {
            EXPECT_TRUE(c.hue == Red ? Reddish(colour) : Bluish(colour)) << at;
        }
    }
    // Alike on both sides, deeper the farther, and no deeper than three spans.
    const auto paleness = [](Rgb c) { return c.r + c.g + c.b; };
    EXPECT_NEAR(paleness(DepartureColour(15, 20)), paleness(DepartureColour(-15, 20)), 40);
    EXPECT_LT(paleness(DepartureColour(50, 20)), paleness(DepartureColour(25, 20)));
    // Three spans of 20 is 60, so any departure farther than that gets the same colour.
    EXPECT_EQ(DepartureColour(60, 20), DepartureColour(600, 20));
    EXPECT_EQ(DepartureColour(-60, 20), DepartureColour(-600, 20));
}

TEST(HeatmapScale, CentresOnTheMedianOfTheValuesNotStarred) {
    // Starred cells are left out of the median. Row 2 is starred throughout, so under Row centring
    // it has no values of its own.
    const MutualMatrix matrix = Rows({
        {{120}, {126}, {128}, {5, true}, {250, true}},  // its own median 126
        {{150}, {152}, {151}, {0, true}, {0, true}},    // a row running higher: 151
        {{0, true}, {0, true}, {0, true}, {0, true}, {0, true}},  // open: measured from the panel
    });
    // For Panel, the six unstarred values sorted are 120 126 128 150 151 152, and the centre is
    // 150, the upper of the two middle ones. For Row, row 0 gives 126 and row 1 gives 151, while
    // the all-starred row 2 takes the panel's 150.
    const struct {
        ScaleCentre centring;
        int row0, row1, row2;
    } cases[] = {
        {ScaleCentre::Panel, 150, 150, 150},  // the median of the six values not starred
        {ScaleCentre::Row, 126, 151, 150},
    };
    for (const auto& c : cases) {
        const CValueScale scale(matrix, 20, c.centring);
        EXPECT_EQ(scale.Centre(0), c.row0);
        EXPECT_EQ(scale.Centre(1), c.row1);
        EXPECT_EQ(scale.Centre(2), c.row2);
    }
    // Every value starred: the median of them all.
    EXPECT_EQ(CValueScale(Rows({{{5, true}, {7, true}, {250, true}}}), 20, ScaleCentre::Panel).Centre(0), 7);
}

TEST(HeatmapScale, AColourMeansTheSameDistanceWhateverTheValuesSpan) {
    // A quiet panel and a noisy one around the same median.
    const CValueScale quiet(Rows({{{126}, {128}, {130}}}), 20, ScaleCentre::Panel);
    const CValueScale noisy(Rows({{{80}, {128}, {190}}}), 20, ScaleCentre::Panel);
    // Both panels have the median 128 and a span of 20, so the noisy panel's wider spread does not
    // stretch the scale: the same value gets the same colour in both.
    for (const int value : {100, 120, 126, 128, 130, 150, 190})
        EXPECT_EQ(quiet.Colour(0, value), noisy.Colour(0, value)) << value;
}

using TestLogHeatmap = TestLogTool;

TEST_F(TestLogHeatmap, DrawsTheMatrixWithItsMarks) {
    // The log holds three records, and record 2 is the one drawn. The tool's first output line
    // names the picture, the record and the kind of chart.
    const std::string log = Write("TervexHWCalibration-20240311-101500.csv", kWidePass + kNarrowFail + kTest1Fail);
    const std::string picture = Folder() + "/narrow.png";
    const ToolRun run = Tool("heatmap " + log + " --record 2 -o " + picture);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(run.out.starts_with(picture + ": record 2, Test2 heat map, ")) << run.out;

    QImage image(QString::fromStdString(picture));
    ASSERT_FALSE(image.isNull());
    // Only the first two records are needed to rebuild the layout the tool used; records[1] is
    // record 2, because the tool counts records from 1.
    const TestLog read = ReadTestLog(kWidePass + kNarrowFail);
    const HeatmapSubject subject{read.records[1], 2, "TervexHWCalibration-20240311-101500.csv"};
    const CHeatmapLayout layout = LayoutHeatmap(subject);
    // The picture's size must match the rebuilt layout exactly, or the cell rectangles sampled
    // below would point at the wrong pixels.
    ASSERT_EQ(image.size(), layout.ImageSize());
    EXPECT_GT(image.width(), 400);
    EXPECT_LT(image.width(), 2000);
    EXPECT_GT(image.height(), 250);
    EXPECT_LT(image.height(), 1000);

    // Starred cells, channel or IC stray, are framed; the others are not.
    const QRgb outline = kOutlineColour.rgb();
    // Samples one pixel just inside the cell's left edge at mid-height, which is where the outline
    // of a starred cell lies.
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
        // Column 2 is the last channel and column 3 is Sys Stray, so the point halfway between
        // their edges must be white in each of the four rows.
        const int gap = (layout.CellRect(row, 2).right() + layout.CellRect(row, 3).left()) / 2;
        EXPECT_EQ(image.pixel(gap, layout.CellRect(row, 2).center().y()), qRgb(255, 255, 255)) << row;
    }
    // Every row has its deviation sum; red only where the log marks it over its limit.
    const auto reddish = [](QRgb p) { return qRed(p) > 150 && qGreen(p) < 120 && qBlue(p) < 120; };
    const auto ink = [](QRgb p) { return qGray(p) < 160; };
    ASSERT_TRUE(layout.RowNotes());
    for (int row = 0; row < 4; ++row) {
        // Only row 1's note has red, since the log marks only that row over its limit; every note
        // has some dark ink, since each row has a sum.
        EXPECT_EQ(AnyPixel(image, layout.RowNoteRect(row), reddish), row == 1) << row;
        EXPECT_TRUE(AnyPixel(image, layout.RowNoteRect(row), ink)) << row;
    }
}

TEST(HeatmapLayout, DrawsTheRowDeviationSumColumnOnlyWhereARowHasOne) {
    const struct {
        std::string record;
        bool column;
    } cases[] = {
        {kWidePass, true},  // one deviation logged, under the row limit
        {kNarrowFail, true},
        {WideRecord("Pass", {"127,128,129,", "126,127,130,"}), false},
        {WideRecord("Fail", {"127,*250,129,", "126,127,130,"}), false},  // out of range, no deviation
    };
    // The column depends on whether any row logged a deviation, the number in brackets after a
    // value, not on Pass or Fail: the two records without one show no column, even the failing
    // one.
    for (const auto& c : cases) {
        const TestLog read = ReadTestLog(c.record);
        ASSERT_EQ(read.records.size(), 1u);
        const HeatmapSubject subject{read.records[0], 1, "log.csv"};
        const CHeatmapLayout layout = LayoutHeatmap(subject);
        EXPECT_EQ(layout.RowNotes(), c.column) << c.record;
    }
}

// Cells of the picture whose fill is strong, and whether every other one is pale.
struct CellLooks {
    // The row and channel of each cell whose fill is Strong.
    std::vector<std::pair<int, int>> strong;
    // Becomes false once any cell that is not strong is also not pale.
    bool restPale = true;
};

// Reads the picture back and judges each channel cell; the stray columns lie beyond channelCount
// and are not looked at. The layout is rebuilt from the same subject the tool drew, so the
// subject's record needs a Test2 matrix.
CellLooks LookAtCells(const std::string& picture, const HeatmapSubject& subject) {
    const QImage image(QString::fromStdString(picture));
    const CHeatmapLayout layout = LayoutHeatmap(subject);
    CellLooks looks;
    const MutualMatrix& matrix = *subject.record.test2.matrix;
    for (int r = 0; r < static_cast<int>(matrix.rows.size()); ++r)
        for (int k = 0; k < matrix.channelCount; ++k) {
            // Inside the frame a starred value has.
            const QRgb fill = Fill(image, layout.CellRect(r, k).adjusted(5, 5, -5, -5));
            if (Strong(fill))
                looks.strong.push_back({r, k});
            else
                looks.restPale = looks.restPale && Pale(fill);
        }
    return looks;
}

TEST_F(TestLogHeatmap, HealthyNoiseStaysPaleAndOnlyARealDepartureIsStrong) {
    const std::string healthy = HealthyPanel(), oneHigh = HealthyPanel("*250 (122)"), oneLow = HealthyPanel("*40 (88)");
    using Cells = std::vector<std::pair<int, int>>;
    // The healthy panel's values more than 2 from its median, 128.
    std::size_t beyondTwo = 0;
    const TestLog healthyLog = ReadTestLog(healthy);
    // Counts the cells that a tolerance of 1 should make strong, so the expected count follows the
    // fixture's data.
    for (const MatrixRow& row : healthyLog.records[0].test2.matrix->rows)
        for (const MatrixCell& cell : row.channels) beyondTwo += std::abs(cell.value - 128) > 2;
    // With --tolerance t a cell stays pale up to 2t from the centre. So 70 keeps 250, which is 122
    // above the median, pale, and 1 turns every value more than 2 away strong. The value changed
    // in oneHigh and oneLow sits at row 10, channel 20.
    const struct {
        const std::string& record;
        std::string options;
        Cells strong;
        std::size_t strongCount;
    } cases[] = {
        {healthy, "", {}, 0},
        {healthy, "--centre row", {}, 0},
        {oneHigh, "", {{10, 20}}, 1},
        {oneLow, "--centre row", {{10, 20}}, 1},
        {oneHigh, "--tolerance 70", {}, 0},  // pale within 140 of the median; 250 is 122 above it
        // A tolerance of 1 judges the noise itself: 124 (row 1, channel 1) stands out, 127 does not.
        {healthy, "--tolerance 1", {{0, 0}}, beyondTwo},
    };
    for (const auto& c : cases) {
        // Every case writes the same log and picture names, so each run replaces the files of the
        // one before.
        const std::string log = Write("log.csv", c.record), picture = Folder() + "/panel.png";
        const ToolRun run = Tool("heatmap " + log + " " + c.options + " -o " + picture);
        // A case can check more than the expected cells: the count must also match, so no other
        // cell may turn strong.
        ASSERT_EQ(run.exitCode, 0) << c.options << ": " << run.err;
        const TestLog read = ReadTestLog(c.record);
        const CellLooks looks = LookAtCells(picture, {read.records[0], 1, "log.csv"});
        EXPECT_EQ(looks.strong.size(), c.strongCount) << c.options;
        for (const auto& cell : c.strong)
            EXPECT_NE(std::find(looks.strong.begin(), looks.strong.end(), cell), looks.strong.end())
                << c.options << " " << cell.first << "," << cell.second;
        EXPECT_TRUE(looks.restPale) << c.options;
    }
}

// A record whose Test1 logged `count` pairs, all passing.
std::string ManyPairs(std::size_t count) {
    // Each pair line joins Tx i with Tx i+1 and passes; the Test2 part has no matrix, so heatmap
    // falls back to the Test1 pairs.
    std::string record = "Controller Model, R3503-66\r\nController Version, 03_T1\r\n\r\nTest1 Log,Pass\r\n";
    for (std::size_t i = 1; i <= count; ++i)
        record += "Short, Tx," + std::to_string(i) + ",Tx," + std::to_string(i + 1) + ",2500,,3630,PASS\r\n";
    return record + "\r\nTest2 Log,--\r\n\r\n";
}

TEST_F(TestLogHeatmap, DrawsTheRecordAskedForOrSaysWhyNot) {
    // Record 1 has a matrix, record 2 fails in Test1, and the interrupted record at the end is not
    // counted, so the file holds three complete records.
    const std::string log = Write("log.csv", kWidePass + kTest1Fail + kInterrupted);
    const std::string picture = Folder() + "/wide.png";
    const ToolRun first = Tool("heatmap " + log + " --record 1 --output " + picture);
    ASSERT_EQ(first.exitCode, 0) << first.err;
    EXPECT_FALSE(QImage(QString::fromStdString(picture)).isNull());

    // A record without a matrix shows its Test1 pairs; by default the last record with either.
    for (const std::string& options : {"--record 2", ""}) {
        const ToolRun pairs = Tool("heatmap " + log + " " + options + " -o " + picture);
        ASSERT_EQ(pairs.exitCode, 0) << pairs.err;
        EXPECT_TRUE(pairs.out.starts_with(picture + ": record 2, Test1 pairs, ")) << pairs.out;
    }

    // Each refused case must exit with code 1 and print this message to the error stream. Adding
    // one pair beyond kMostPairsDrawn gives 1025, one more than a picture shows. A record cut
    // short after its model line gives a parse error naming the file, line and column.
    const std::tuple<std::string, std::string, std::string> refused[] = {
        {log, "--record 3", "record 3 has no Test2 matrix (Test2 Pass) and no judged Test1 pair (Test1 Pass)"},
        {log, "--record 4", "there is no record 4; the file holds 3 complete records"},
        {Write("none.csv", kFirmwareFail + kInterrupted), "", "no record has a Test2 matrix or a judged Test1 pair"},
        {Write("many.csv", ManyPairs(kMostPairsDrawn + 1)), "", "record 1 has 1025 judged Test1 pairs; a picture shows at most 1024"},
        {Write("broken.csv", kWidePass + "Controller Model, R3503-66\r\nTest1"), "",
         "broken.csv:18:1: error: expected \"Controller Version, \""},
    };
    for (const auto& [file, options, message] : refused) {
        const ToolRun run = Tool("heatmap " + file + " " + options + " -o " + Folder() + "/refused.png");
        EXPECT_EQ(run.exitCode, 1) << options;
        EXPECT_NE(run.err.find(message), std::string::npos) << run.err;
    }
    // None of the refused runs may leave a picture behind.
    EXPECT_FALSE(std::filesystem::exists(Folder() + "/refused.png"));
    // A folder that does not exist makes the write itself fail, which is also reported with exit
    // code 1.
    const ToolRun unwritable = Tool("heatmap " + log + " -o " + Folder() + "/no/such/folder.png");
    EXPECT_EQ(unwritable.exitCode, 1);
    EXPECT_NE(unwritable.err.find("cannot write the picture"), std::string::npos) << unwritable.err;
}

}  // namespace
}  // namespace testlog::test
