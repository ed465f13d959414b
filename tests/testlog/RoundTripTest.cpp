// Records the calibration tool's own log writer builds from run data read back with the
// same values and marks.
#include <gtest/gtest.h>

#include <memory>

#include "calibration/run/TestLog.h"
#include "calibration/run/TestRecords.h"
#include "tests/testlog/RunDataMatch.h"
#include "tools/testlog/LogReader.h"

namespace testlog::test {
namespace {

using calibration::RunData;

// A run whose Test2 analysed `columns` channels of `reportedRows` rows, with every kind of mark.
std::unique_ptr<RunData> MarkedRun(int columns, int reportedRows) {
    auto run = std::make_unique<RunData>();
    run->modelText = "R3503-66";
    run->versionText = "03_T1";
    run->shortTest.done = true;
    run->shortTest.failCount = 1;
    // Channel fields 0 and 1, then 40 and 41, read back as pairs 1–2 and 41–42; the second reading
    // equals its 2500 limit and reads back as failing.
    run->shortTest.logText = calibration::ShortTestLine({calibration::kShortRecord, 3630, 0, 0, 0, 1}, 2500) +
                             calibration::ShortTestLine({calibration::kShortRecord, 2500, 0, 40, 0, 41}, 2500);
    run->mutualTest.done = true;
    run->mutualTest.failCount = 4;
    run->columnCount = static_cast<int8_t>(columns);
    run->rowCount = static_cast<int8_t>(reportedRows);
    // 64 columns over 36 rows is wide; 3 over 5 is not.
    run->wideLayout = columns > reportedRows;
    // The grid is indexed [column][row]: one row fewer than reported, each with its channels
    // followed by Sys Stray and IC Stray.
    for (int r = 0; r < reportedRows - 1; ++r)
        for (int k = 0; k < columns + 2; ++k)
            run->mutualGrid[k][r] = static_cast<int16_t>(120 + 3 * k - r);
    calibration::MarkGrid& marks = run->markGrid;
    // A mark's 0x8000 bit is the star and its low bits are the deviation: -3 is starred with no
    // deviation, 200 is starred with 40, and 7 has deviation 31 but no star.
    run->mutualGrid[0][0] = -3;
    marks.cell[0][0] = 0x8000;
    run->mutualGrid[1][1] = 200;
    marks.cell[1][1] = 0x8000 | 40;
    run->mutualGrid[2][1] = 7;
    marks.cell[2][1] = 31;
    marks.rowSum[1] = 45;
    marks.icStray[0] = true;
    marks.spread = true;
    marks.spreadValue = 12;
    // Rendered last, from the finished grid and marks.
    run->mutualTest.logText = calibration::RenderMutualSection(*run);
    return run;
}

TEST(LogRoundTrip, TheCalibrationToolsRecordsReadBackAsWritten) {
    const auto wide = MarkedRun(64, 36);
    const auto narrow = MarkedRun(3, 5);
    auto notReached = std::make_unique<RunData>();
    notReached->modelText = "R3503-23";
    notReached->versionText = "02_T9";
    const auto unanalysable = MarkedRun(3, 5);
    // The section is rendered again for 100 columns and reads back as a reason naming 100 in place
    // of a matrix.
    unanalysable->columnCount = 100;
    unanalysable->mutualTest.logText = calibration::RenderMutualSection(*unanalysable);

    const TestLog log = ReadTestLog(calibration::BuildLogRecord(*wide) + calibration::BuildLogRecord(*narrow) +
                                    calibration::BuildLogRecord(*notReached) +
                                    calibration::BuildLogRecord(*unanalysable));
    ASSERT_FALSE(log.error) << log.error->line << ":" << log.error->column << ": " << log.error->message;
    ASSERT_EQ(log.records.size(), 4u);

    const LogRecord& first = log.records[0];
    EXPECT_EQ(first.model, "R3503-66");
    EXPECT_EQ(first.version, "03_T1");
    EXPECT_EQ(first.test1.verdict, Verdict::Fail);
    EXPECT_EQ(first.test1.pairs, (std::vector<ShortPair>{{1, 2, 2500, 3630, true}, {41, 42, 2500, 2500, false}}));
    EXPECT_EQ(first.test2.verdict, Verdict::Fail);
    ASSERT_TRUE(first.test2.matrix);
    ExpectSameMatrix(*wide, *first.test2.matrix);
    ASSERT_TRUE(log.records[1].test2.matrix);
    ExpectSameMatrix(*narrow, *log.records[1].test2.matrix);

    EXPECT_EQ(log.records[2].model, "R3503-23");
    // A run with only its model and version set reaches neither test.
    EXPECT_EQ(log.records[2].test1.verdict, Verdict::NotReached);
    EXPECT_EQ(log.records[2].test2.verdict, Verdict::NotReached);

    EXPECT_FALSE(log.records[3].test2.matrix);
    EXPECT_NE(log.records[3].test2.notAnalysed.find("100"), std::string::npos) << log.records[3].test2.notAnalysed;
}

}  // namespace
}  // namespace testlog::test
