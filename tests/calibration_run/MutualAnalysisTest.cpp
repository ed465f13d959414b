// The mutual analysis over the grid and its marks, and how the log renders them.
#include "calibration/run/MutualAnalysis.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <tuple>

#include "calibration/run/TestLog.h"
#include "tests/calibration_run/RunBuilders.h"

namespace calibration {
namespace {

using namespace fixtures;

// Formats a label with a two-digit number, so Label("Tx", 5) gives "Tx[05]" and Label("Tx", 88)
// gives "Tx[88]".
std::string Label(const char* axis, int number) {
    char text[16];
    std::snprintf(text, sizeof text, "%s[%02d]", axis, number);
    return text;
}

// True only when every cell mark, every row sum annotation and every IC stray flag is clear and
// the spread flag is off; spreadValue is not checked.
bool MarksClear(const MarkGrid& marks) {
    for (const auto& column : marks.cell)
        if (std::any_of(column.begin(), column.end(), [](uint16_t m) { return m != 0; })) return false;
    return std::all_of(marks.rowSum.begin(), marks.rowSum.end(), [](int16_t s) { return s == 0; }) &&
           std::none_of(marks.icStray.begin(), marks.icStray.end(), [](bool b) { return b; }) && !marks.spread;
}

// --- Filling the grid -----------------------------------------------------------------

TEST(MutualGrid, StoresByLowBytesOfTheIndicesAndLaterRecordsWin) {
    // Indices 0x105 and 0x102 land at [5][2] by their low bytes, and the later record for 5, 2
    // replaces the 11 with 12.
    RunData run;
    run.mutualTest.records = {Record(kMutualRecord, 0x105, 0x102, 11), Record(kMutualRecord, 5, 2, 12),
                         Record(kMutualRecord, 1, 1, -4, 0x8000, 0x8000)};  // flags are not looked at
    // Seeding a stale value and reported flag shows that filling clears the grid and its flags
    // before storing.
    run.mutualGrid[7][7] = 99;  // from an earlier attempt
    run.mutualReported[7][7] = true;
    FillMutualGrid(run);
    EXPECT_EQ(run.mutualGrid[5][2], 12);
    EXPECT_EQ(run.mutualGrid[1][1], -4);
    EXPECT_EQ(run.mutualGrid[7][7], 0);
    EXPECT_TRUE(run.mutualReported[5][2]);
    EXPECT_TRUE(run.mutualReported[1][1]);
    EXPECT_FALSE(run.mutualReported[7][7]);
}

TEST(MutualGrid, RecordsOutsideTheGridAreIgnored) {
    RunData run;
    // Every pair of low bytes is sent once, so each cell inside the grid receives c × 256 + r
    // taken as int16_t, and the other records are dropped.
    for (int a = 0; a < 256; ++a)
        for (int b = 0; b < 256; ++b) run.mutualTest.records.push_back(Record(kMutualRecord, a, b, a * 256 + b));
    run.mutualTest.records.push_back(Record(kMutualRecord, 0x7F5A, 0, 1));  // low byte 90: outside
    const auto params = run.paramWords;
    run.shortTest.logText = "kept";
    FillMutualGrid(run);
    int reported = 0;
    for (int c = 0; c < kGridSize; ++c)
        for (int r = 0; r < kGridSize; ++r) {
            reported += run.mutualReported[c][r];
            EXPECT_EQ(run.mutualGrid[c][r], static_cast<int16_t>(c * 256 + r));
        }
    // The count equals the number of cells, so every cell was reported.
    EXPECT_EQ(reported, kGridSize * kGridSize);
    // Filling touches only the grid and its flags; the marks, the parameter words and the short
    // test log stay as they were.
    EXPECT_TRUE(MarksClear(run.markGrid));
    EXPECT_EQ(run.paramWords, params);
    EXPECT_EQ(run.shortTest.logText, "kept");
}

TEST(MutualGrid, FillingLeavesTheLastFinishedAttemptsSectionAlone) {
    // FillMutualGrid leaves the section log and the fail count alone, so they keep describing the
    // last finished attempt until the next one finishes.
    RunData run = PanelRun(4, 3);
    run.mutualTest.logText = "previous section";
    run.mutualTest.failCount = 2;
    FillMutualGrid(run);
    EXPECT_EQ(run.mutualTest.logText, "previous section");
    EXPECT_EQ(run.mutualTest.failCount, 2);
}

// --- Range band ---------------------------------------------------------------------------

struct BandRow {
    int value;
    int failures;
    uint16_t mark;
    const char* cell;
};

// The band these runs carry, 40 to 215, is inclusive. The edge values pass, and one step outside
// fails with mark 0x8000, which the log shows as a star before the value.
TEST(MutualAnalysis, ValueOnTheBandEdgePassesAndOneBeyondFails) {
    const BandRow rows[] = {
        {40, 0, 0, "40,"}, {39, 1, 0x8000, "*39,"}, {215, 0, 0, "215,"}, {216, 1, 0x8000, "*216,"}};
    for (const BandRow& row : rows) {
        SCOPED_TRACE(row.value);
        RunData run = PanelRun(4, 2);
        // The deviation limit becomes 2 × 200 = 400, far beyond any deviation these values
        // produce.
        run.channelTolerance = 200;  // no deviation marks: only the band counts here
        Report(run, 2, 0, row.value);
        FinishMutualAttempt(run);
        EXPECT_EQ(run.mutualTest.failCount, row.failures);
        EXPECT_EQ(run.markGrid.cell[2][0], row.mark);
        // The neighbouring cell has no mark, so only the out-of-band cell is flagged.
        EXPECT_EQ(run.markGrid.cell[1][0], 0);
        // RowValues lists the values after the label, so index 2 is the third channel of row 0.
        EXPECT_EQ(RowValues(RowLine(run.mutualTest.logText, 0)).at(2) + ",", row.cell);
    }
}

// A row of equal values has no deviation, so only the band judges it. Each of the 4 cells then
// fails on its own, giving 4 failures rather than 1.
TEST(MutualAnalysis, UniformRowOnTheEdgePassesAndBeyondFailsEveryCell) {
    const BandRow rows[] = {{40, 0, 0, ""}, {215, 0, 0, ""}, {39, 4, 0x8000, ""}, {216, 4, 0x8000, ""}};
    for (const BandRow& row : rows) {
        SCOPED_TRACE(row.value);
        // The third argument gives the channel value, the system stray and the IC stray of every
        // row, in the order the log lines show them.
        RunData run = PanelRun(4, 2, {static_cast<int16_t>(row.value), 130, 127});
        FinishMutualAttempt(run);
        EXPECT_EQ(run.mutualTest.failCount, row.failures);
        for (int j = 0; j < 4; ++j) EXPECT_EQ(run.markGrid.cell[j][0], row.mark);
    }
}

// --- Deviation and the row's deviation sum --------------------------------------------------

struct DeviationRow {
    int rowSumLimit;
    int failures;
    int16_t annotation;
    const char* label;
};

// Deviations above 20 go into the cell mark, but only their sum per row is judged against the row
// sum limit. The sum of 30 passes at limits 31 and 30 and fails at 29 and 1, and only a failing
// row carries the sum on its label.
TEST(MutualAnalysis, DeviationIsAnnotatedAndFailsOnlyThroughTheRowSum) {
    // 128, 128, 128, 88: average 118, deviations 10, 10, 10, 30; limit 2 x 10 = 20.
    const DeviationRow rows[] = {
        {31, 0, 0, "Rx[01]"}, {30, 0, 0, "Rx[01]"}, {29, 1, 30, "Rx[01] (30)"}, {1, 1, 30, "Rx[01] (30)"}};
    for (const DeviationRow& row : rows) {
        SCOPED_TRACE(row.rowSumLimit);
        RunData run = PanelRun(4, 2, {}, row.rowSumLimit);
        Report(run, 3, 0, 88);
        FinishMutualAttempt(run);
        EXPECT_EQ(run.mutualTest.failCount, row.failures);
        // The mark stays 30 whether or not the row fails, while cell 0 deviates by only 10 and
        // stays unmarked.
        EXPECT_EQ(run.markGrid.cell[3][0], 30);
        EXPECT_EQ(run.markGrid.cell[0][0], 0);
        EXPECT_EQ(run.markGrid.rowSum[0], row.annotation);
        EXPECT_EQ(RowLine(run.mutualTest.logText, 0), std::string(row.label) + ",128,128,128,88 (30),130,127,");
    }
}

TEST(MutualAnalysis, DeviationEqualToTheLimitIsNotMarked) {
    // Two channels: 128 and 88 average 108, both deviate by 20 = 2 x 10; 128 and 87
    // average 107 (truncated), deviations 21 and 20.
    const std::tuple<int, uint16_t, uint16_t> rows[] = {{88, 0, 0}, {87, 21, 0}};
    // A deviation of 20 equals the limit and is not marked, while 21 is; the row still passes with
    // that single mark.
    for (const auto& [value, first, second] : rows) {
        SCOPED_TRACE(value);
        RunData run = PanelRun(2, 2);
        Report(run, 1, 0, value);
        FinishMutualAttempt(run);
        EXPECT_EQ(run.markGrid.cell[0][0], first);
        EXPECT_EQ(run.markGrid.cell[1][0], second);
        EXPECT_EQ(run.mutualTest.failCount, 0);
    }
}

TEST(MutualAnalysis, RowSumAndDeviationSumWrapAt16Bits) {
    // 86 x 763 = 65618 wraps to 82: average 0, every cell deviates by 763, and the
    // deviation sum wraps to 82, below the row sum limit.
    RunData run = PanelRun(86, 2, {763, 130, 127}, 100);
    // The band is widened so that 763 passes and only the deviation path is exercised.
    run.rangeLow = 0;
    run.rangeHigh = 1000;
    // Tolerance 0 makes the deviation limit 0, so any nonzero deviation is marked.
    run.channelTolerance = 0;
    FinishMutualAttempt(run);
    EXPECT_EQ(run.mutualTest.failCount, 0);
    for (int j = 0; j < 86; ++j) EXPECT_EQ(run.markGrid.cell[j][0], 763);
    // The wrapped sum 82 stays below the row sum limit of 100, so no annotation is stored.
    EXPECT_EQ(run.markGrid.rowSum[0], 0);
}

// Cells −3 and 0 sum to −3, and −3 / 2 truncates to −1. The deviations are then |−3 − (−1)| = 2
// and |0 − (−1)| = 1, and with tolerance 0 both are marked.
TEST(MutualAnalysis, AverageIsTruncatedTowardZero) {
    RunData run = PanelRun(2, 2, {0, 130, 127});
    run.rangeLow = -10;
    run.rangeHigh = 10;
    run.channelTolerance = 0;
    Report(run, 0, 0, -3);
    FinishMutualAttempt(run);  // sum -3, average -1 (not -2)
    EXPECT_EQ(run.markGrid.cell[0][0], 2);
    EXPECT_EQ(run.markGrid.cell[1][0], 1);
    EXPECT_EQ(run.mutualTest.failCount, 0);
    // Values and marks from 0 to 9 are written with two digits, as in 00 and (02), while −3 keeps
    // its sign and single digit.
    EXPECT_EQ(RowLine(run.mutualTest.logText, 0), "Tx[01],-3 (02),00 (01),130,127,");
}

// --- IC stray ---------------------------------------------------------------------------------

struct StrayRow {
    int value;
    bool flagged;
    const char* cell;
};

// The IC stray band, 60 to 195 here, is inclusive, and a value outside it stars the IC stray and
// counts one failure. With a single analysed row there is no spread to fail.
TEST(MutualAnalysis, IcStrayOnTheBandEdgePassesAndOneBeyondFails) {
    const StrayRow rows[] = {{60, false, "60"}, {59, true, "*59"}, {195, false, "195"}, {196, true, "*196"}};
    for (const StrayRow& row : rows) {
        SCOPED_TRACE(row.value);
        RunData run = PanelRun(4, 2, {128, 130, static_cast<int16_t>(row.value)});
        FinishMutualAttempt(run);
        EXPECT_EQ(run.mutualTest.failCount, row.flagged ? 1 : 0);
        EXPECT_EQ(run.markGrid.icStray[0], row.flagged);
        EXPECT_FALSE(run.markGrid.spread);
        EXPECT_EQ(RowValues(RowLine(run.mutualTest.logText, 0)).back(), row.cell);
    }
}

struct SpreadRow {
    bool wide;
    int b6, rowSumLimit;
    int spread;
    bool fails;
};

// The spread is the highest IC stray minus the lowest over the analysed rows, and it fails when it
// reaches the limit: equal fails and one less passes. Rows 0 and 2 hold 110 and row 1 holds 110 +
// spread, so only rows 0 and 1 are starred.
TEST(MutualAnalysis, SpreadEqualToTheLimitFailsOnceAndOneLessPasses) {
    const SpreadRow rows[] = {
        {true, 12, 50, 12, true},   {true, 12, 50, 11, false},  // wide: 0xB6's high byte
        {true, 0, 15, 15, true},    {true, 0, 15, 14, false},   // wide, 0xB6 0: rowSumLimit
        {false, 12, 20, 20, true},  {false, 12, 20, 19, false}, // other layout: rowSumLimit
        {false, 12, 20, 12, false},
    };
    for (const SpreadRow& row : rows) {
        SCOPED_TRACE(testing::Message() << "wide " << row.wide << " spread " << row.spread);
        // 6 columns over 4 rows gives the wide layout; 3 over 4 does not.
        const int columns = row.wide ? 6 : 3;
        RunData run = PanelRun(columns, 4, {128, 130, 110}, row.rowSumLimit, row.b6);
        ASSERT_EQ(run.wideLayout, row.wide);
        Report(run, columns + 1, 1, 110 + row.spread);  // the maximum; the minimum is first in row 0
        // Row 3 is the last row and is not analysed, so its 500 sets neither the maximum nor a
        // failure.
        Report(run, columns + 1, 3, 500);               // the last row is not analysed
        FinishMutualAttempt(run);
        EXPECT_EQ(run.mutualTest.failCount, row.fails ? 1 : 0);
        EXPECT_EQ(run.markGrid.spread, row.fails);
        EXPECT_EQ(run.markGrid.spreadValue, row.spread);
        EXPECT_EQ(run.markGrid.icStray[0], row.fails);
        EXPECT_EQ(run.markGrid.icStray[1], row.fails);
        EXPECT_FALSE(run.markGrid.icStray[2]);
        const std::string star = row.fails ? "*" : "";
        EXPECT_EQ(RowValues(RowLine(run.mutualTest.logText, 0)).back(), star + "110");
        EXPECT_EQ(RowValues(RowLine(run.mutualTest.logText, 1)).back(), star + std::to_string(110 + row.spread));
        EXPECT_EQ(RowValues(RowLine(run.mutualTest.logText, 2)).back(), "110");
        // Index 2 + 3 is the header after the leading empty line, the dashes and three analysed
        // rows. A failing spread adds its value in brackets to IC Stray.
        const std::string header = Lines(run.mutualTest.logText).at(2 + 3);
        const std::string tail =
            row.fails ? "Sys Stray,IC Stray (" + std::to_string(row.spread) + ")," : "Sys Stray,IC Stray,";
        EXPECT_TRUE(header.ends_with(tail)) << header;
    }
}

// Rows that share the highest (or the lowest) IC stray: the first row that reached it is
// the one starred when the spread fails.
TEST(MutualAnalysis, SharedExtremeStarsTheFirstRowThatReachedIt) {
    struct Case {
        std::array<int, 4> strays;  // rows 0 to 3; the last row is not analysed
        std::array<bool, 3> starred;
    } cases[] = {
        {{110, 150, 150, 0}, {true, true, false}},
        {{150, 110, 110, 0}, {true, true, false}},
        {{130, 150, 110, 0}, {false, true, true}},
        {{150, 150, 110, 0}, {true, false, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.strays[0] << " " << c.strays[1] << " " << c.strays[2]);
        // The empty values keep the defaults. In this layout the spread limit is the row sum
        // limit, 20, and each case spreads by 150 − 110 = 40.
        RunData run = PanelRun(3, 4, {}, 20);  // other layout: spread limit 20
        // Row 3 gets 0, which would become the minimum if the last row were analysed.
        for (int r = 0; r < 4; ++r) Report(run, 4, r, c.strays[r]);
        FinishMutualAttempt(run);
        ASSERT_TRUE(run.markGrid.spread);
        EXPECT_EQ(run.mutualTest.failCount, 1);
        for (int r = 0; r < 3; ++r) {
            EXPECT_EQ(run.markGrid.icStray[r], c.starred[r]) << "row " << r;
            EXPECT_EQ(RowValues(RowLine(run.mutualTest.logText, r)).back(),
                      (c.starred[r] ? "*" : "") + std::to_string(c.strays[r]));
        }
    }
}

// --- Unreported cells -------------------------------------------------------------------------

std::vector<TestRecord> Without(std::vector<TestRecord> records, int column, int row) {
    // Erases every record for that one cell from the copy, leaving the cell unreported.
    std::erase_if(records, [&](const TestRecord& r) { return r.indexA == column && r.indexB == row; });
    return records;
}

// An analysed channel with no record fails the band even when rangeLow is 0, where its logged 00
// would otherwise pass. An unreported cell is therefore judged apart from its value.
TEST(MutualAnalysis, UnreportedChannelOfAnAnalysedRowIsOutOfRangeWhateverRangeLowIs) {
    RunData run = PanelRun(4, 3);
    run.rangeLow = 0;
    run.channelTolerance = 200;
    run.mutualTest.records = Without(run.mutualTest.records, 2, 1);
    FinishMutualAttempt(run);
    EXPECT_EQ(run.mutualTest.failCount, 1);
    EXPECT_EQ(run.markGrid.cell[2][1], 0x8000);
    EXPECT_EQ(RowLine(run.mutualTest.logText, 1), "Rx[02],128,128,*00,128,130,127,");
}

// A missing IC stray flags its row and counts once but stays out of the spread. With only row 1's
// value left, the spread is 0.
TEST(MutualAnalysis, UnreportedIcStrayFlagsItsRowAndStaysOutOfTheSpread) {
    RunData run = PanelRun(4, 3);
    run.mutualTest.records = Without(run.mutualTest.records, 5, 0);
    FinishMutualAttempt(run);
    EXPECT_EQ(run.mutualTest.failCount, 1);
    EXPECT_TRUE(run.markGrid.icStray[0]);
    EXPECT_FALSE(run.markGrid.icStray[1]);
    EXPECT_FALSE(run.markGrid.spread);
    EXPECT_EQ(run.markGrid.spreadValue, 0);
    EXPECT_EQ(RowLine(run.mutualTest.logText, 0), "Rx[01],128,128,128,128,130,*00,");
}

// A missing system stray only shows as 00, and a channel missing from the last row is not
// analysed, so neither counts.
TEST(MutualAnalysis, UnreportedSystemStrayOrLastRowIsNotJudged) {
    RunData run = PanelRun(4, 3);
    run.mutualTest.records = Without(Without(run.mutualTest.records, 4, 0), 1, 2);
    FinishMutualAttempt(run);
    EXPECT_EQ(run.mutualTest.failCount, 0);
    EXPECT_EQ(RowLine(run.mutualTest.logText, 0), "Rx[01],128,128,128,128,00,127,");
}

// Keeping the first three records leaves row 0 one channel short and row 1 with none, and neither
// row has an IC stray. System strays are not judged.
TEST(MutualAnalysis, PartialResultsFailWhenRangeLowIsAboveZero) {
    RunData run = PanelRun(4, 3);
    run.channelTolerance = 200;
    run.mutualTest.records.resize(3);  // row 0's first three channels only
    FinishMutualAttempt(run);
    EXPECT_EQ(run.mutualTest.failCount, 1 + 4 + 2);  // row 0: 1 channel; row 1: 4 channels; IC strays of both
}

// --- Counts the grid cannot hold ----------------------------------------------------------------

TEST(MutualAnalysis, CountsBeyondTheGridOrWithoutAnalysedRowFailOnce) {
    // Columns outside 1 to 86 or rows outside 2 to 89 stop the analysis with one failure and a log
    // that holds only the message. 64 × 1 fails because a single row leaves nothing to analyse.
    const std::pair<int, int> counts[] = {{87, 36}, {127, 36}, {64, 90}, {64, 127}, {0, 36},
                                          {-1, 36}, {64, 0},   {64, -5}, {64, 1},   {-128, -128}};
    for (const auto& [columns, rows] : counts) {
        SCOPED_TRACE(testing::Message() << columns << " x " << rows);
        RunData run = PanelRun(columns, rows);
        FinishMutualAttempt(run);
        EXPECT_EQ(run.mutualTest.failCount, 1);
        EXPECT_TRUE(MarksClear(run.markGrid));
        char expected[200];
        std::snprintf(expected, sizeof expected,
                      "\r\n------\r\nNot analysed: channel counts %d x %d (columns x rows); supported are 1 to 86 "
                      "columns and 2 to 89 rows\r\n\r\n------\r\n\r\n",
                      columns, rows);
        EXPECT_EQ(run.mutualTest.logText, expected);
    }
}

TEST(MutualAnalysis, OversizedChannelCountWritesNothingOutsideTheGrid) {
    RunData run;
    for (int a = 0; a < 256; ++a)
        for (int b = 0; b < 256; ++b) run.mutualTest.records.push_back(Record(kMutualRecord, a, b, 1000));
    FillMutualGrid(run);
    const auto grid = run.mutualGrid;
    const auto reported = run.mutualReported;
    // For each oversized count the analysis clears the seeded marks and keeps the filled grid, the
    // reported flags and the short log as they were. It writes no row labels, so the log contains
    // no '['.
    for (int8_t columns : {int8_t{87}, int8_t{88}, int8_t{89}, int8_t{127}}) {
        SCOPED_TRACE(int{columns});
        run.columnCount = columns;
        run.rowCount = 127;
        run.markGrid.cell[89][89] = 0x1234;  // the analysis starts from clear marks
        run.markGrid.rowSum.fill(7);
        run.markGrid.icStray.fill(true);
        run.shortTest.logText = "short";
        FinishMutualAttempt(run);
        EXPECT_EQ(run.mutualTest.failCount, 1);
        EXPECT_TRUE(MarksClear(run.markGrid));
        EXPECT_EQ(run.mutualGrid, grid);
        EXPECT_EQ(run.mutualReported, reported);
        EXPECT_EQ(run.shortTest.logText, "short");
        EXPECT_EQ(run.mutualTest.logText.find('['), std::string::npos);
    }
}

// 86 × 89 is the largest supported size, with 88 analysed rows of 86 channels. Since 86 is not
// greater than 89, rows are Tx and columns Rx.
TEST(MutualAnalysis, LargestSupportedPanelUsesTheWholeGrid) {
    RunData run = PanelRun(86, 89);
    FinishMutualAttempt(run);
    EXPECT_EQ(run.mutualTest.failCount, 0);
    const std::vector<std::string> lines = Lines(run.mutualTest.logText);
    // The log holds the empty line and the dashes, then 88 row lines, then the header and four
    // closing lines.
    ASSERT_EQ(lines.size(), 2u + 88 + 5);
    EXPECT_EQ(lines[2 + 87], "Tx[88]," + Repeat("128,", 86) + "130,127,");
    EXPECT_TRUE(lines[2 + 88].ends_with(",Rx[85],Rx[86],Sys Stray,IC Stray,")) << lines[2 + 88];
}

// --- Layout, labels and the 64 x 36 panel -----------------------------------------------------

TEST(MutualSection, WideLayoutLabelsRowsRxAndColumnsTx) {
    // 3 columns over 2 rows is the wide layout, so rows are labelled Rx and columns Tx.
    RunData run = PanelRun(3, 2);
    FinishMutualAttempt(run);
    EXPECT_EQ(run.mutualTest.logText,
              "\r\n------\r\n"
              "Rx[01],128,128,128,130,127,\r\n"
              ",Tx[01],Tx[02],Tx[03],Sys Stray,IC Stray,\r\n"
              "\r\n"
              "------\r\n\r\n");
}

TEST(MutualSection, OtherLayoutLabelsRowsTxAndColumnsRx) {
    // 2 × 2 also takes the other layout, so the wide layout needs strictly more columns than rows.
    for (int rows : {3, 2}) {  // 2 x 2: columnCount not greater than rowCount
        SCOPED_TRACE(rows);
        RunData run = PanelRun(2, rows);
        ASSERT_FALSE(run.wideLayout);
        FinishMutualAttempt(run);
        std::string expected = "\r\n------\r\n";
        for (int r = 1; r < rows; ++r) expected += Label("Tx", r) + ",128,128,130,127,\r\n";
        expected += ",Rx[01],Rx[02],Sys Stray,IC Stray,\r\n\r\n------\r\n\r\n";
        EXPECT_EQ(run.mutualTest.logText, expected);
    }
}

// 64 columns over 36 rows is wide: 35 analysed rows, each with 64 channels plus the system and IC
// strays, make 66 values.
TEST(MutualSection, Panel64x36GivesThirtyFiveRowsOfSixtySixValues) {
    RunData run = PanelRun(64, 36);
    FinishMutualAttempt(run);
    EXPECT_EQ(run.mutualTest.failCount, 0);
    const std::vector<std::string> lines = Lines(run.mutualTest.logText);
    ASSERT_EQ(lines.size(), 2u + 35 + 5);
    EXPECT_EQ(lines[0], "");
    EXPECT_EQ(lines[1], "------");
    for (int r = 0; r < 35; ++r) {
        EXPECT_EQ(lines[2 + r].rfind(Label("Rx", r + 1) + ",", 0), 0u);
        EXPECT_EQ(RowValues(lines[2 + r]).size(), 66u);
    }
    std::string header = ",";
    for (int j = 1; j <= 64; ++j) header += Label("Tx", j) + ",";
    // After the two opening lines and 35 rows comes the header, followed by an empty line, the
    // dashes and two empty lines from the closing CR LF pairs.
    EXPECT_EQ(lines[37], header + "Sys Stray,IC Stray,");
    EXPECT_EQ(lines[38], "");
    EXPECT_EQ(lines[39], "------");
    EXPECT_EQ(lines[40], "");
    EXPECT_EQ(lines[41], "");
}

// --- Every mark form ---------------------------------------------------------------------------

struct MarkRow {
    int value;
    uint16_t mark;
    const char* text;
};

// Bit 0x8000 of a mark puts a star before the value, and the remaining bits, when nonzero, follow
// in brackets. Numbers from 0 to 9 are padded to two digits, while negatives are not.
TEST(MutualSection, EveryMarkForm) {
    const MarkRow rows[] = {
        {200, 0, "200,"},         {200, 0x8000, "*200,"},    {200, 0x8000 | 40, "*200 (40),"},
        {200, 40, "200 (40),"},   {7, 0, "07,"},             {-3, 0, "-3,"},
        {0, 0, "00,"},            {-12, 0x8000, "*-12,"},     {5, 5, "05 (05),"},
        {127, 0x8000 | 3, "*127 (03),"},
    };
    for (const MarkRow& row : rows) {
        SCOPED_TRACE(row.text);
        RunData run = PanelRun(1, 2);
        FinishMutualAttempt(run);
        // The grid and the mark are written after the analysis, so RenderMutualSection draws them
        // as set without judging again.
        run.mutualGrid[0][0] = static_cast<int16_t>(row.value);
        run.markGrid.cell[0][0] = row.mark;
        EXPECT_EQ(RowLine(RenderMutualSection(run), 0), std::string("Tx[01],") + row.text + "130,127,");
    }
}

// Every field is at its widest: 0xFFFF gives a star and 32767, the row sum is −32768 and
// spreadValue is the lowest int, and the rendered lines must keep every character.
TEST(MutualSection, LongestTextsOfTheLargestPanel) {
    RunData run = PanelRun(86, 89, {-32768, -32768, -32768});
    FinishMutualAttempt(run);
    for (auto& column : run.markGrid.cell) column.fill(0xFFFF);
    run.markGrid.rowSum.fill(-32768);
    run.markGrid.icStray.fill(true);
    run.markGrid.spread = true;
    run.markGrid.spreadValue = -2147483647 - 1;
    const std::string section = RenderMutualSection(run);
    const std::vector<std::string> lines = Lines(section);
    ASSERT_EQ(lines.size(), 2u + 88 + 5);
    // The system stray shows no star while the IC stray does, since the row's icStray flag marks
    // only the IC stray value.
    EXPECT_EQ(lines[2 + 87], "Tx[88] (-32768)," + Repeat("*-32768 (32767),", 86) + "-32768,*-32768,");
    EXPECT_TRUE(lines[2 + 88].ends_with(",Rx[86],Sys Stray,IC Stray (-2147483648),")) << lines[2 + 88];
    EXPECT_TRUE(section.ends_with("\r\n\r\n------\r\n\r\n"));
}

// A row annotation goes after the label, the icStray flag stars the row's IC stray, and the spread
// value goes on the header; 7 and 5 are padded to (07) and (05).
TEST(MutualSection, RowAnnotationIcStrayStarAndSpreadHeader) {
    RunData run = PanelRun(1, 2);
    FinishMutualAttempt(run);
    run.markGrid.rowSum[0] = 45;
    run.markGrid.icStray[0] = true;
    run.markGrid.spread = true;
    run.markGrid.spreadValue = 12;
    EXPECT_EQ(RenderMutualSection(run),
              "\r\n------\r\n"
              "Tx[01] (45),128,130,*127,\r\n"
              ",Rx[01],Sys Stray,IC Stray (12),\r\n"
              "\r\n"
              "------\r\n\r\n");
    run.markGrid.rowSum[0] = 7;
    run.markGrid.spreadValue = 5;
    const std::string section = RenderMutualSection(run);
    EXPECT_EQ(RowLine(section, 0), "Tx[01] (07),128,130,*127,");
    EXPECT_EQ(Lines(section).at(3), ",Rx[01],Sys Stray,IC Stray (05),");
}

}  // namespace
}  // namespace calibration
