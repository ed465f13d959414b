// Reading result reports, judging the short test (Test1) and its log lines.
#include "calibration/run/TestRecords.h"

#include <gtest/gtest.h>

#include <array>

#include "calibration/run/TestLog.h"
#include "device/Reports.h"
#include "tests/calibration_run/RunBuilders.h"

namespace calibration {
namespace {

using fixtures::Record;

// The low byte of each word sits at its offset and the high byte right after it. The top bit of an
// index word goes to the flag field as 0x8000 and the other 15 bits are the index, so 0x8105 gives
// flag 0x8000 and index 0x105. The value word 0xFFFD is read as signed, giving -3.
TEST(ResultReport, ReadsIndexWordsWithTheirFlagsAndTheSignedValue) {
    std::array<uint8_t, 64> report{};
    report[device::kResultFirstIndexOffset] = 0x05;
    report[device::kResultFirstIndexOffset + 1] = 0x81;  // 0x8105: flag, index 0x105
    report[device::kResultSecondIndexOffset] = 0x3F;
    report[device::kResultSecondIndexOffset + 1] = 0x00;
    report[device::kResultValueOffset] = 0xFD;
    report[device::kResultValueOffset + 1] = 0xFF;  // -3
    const TestRecord record = ReadTestRecord(kMutualRecord, report.data());
    EXPECT_EQ(record.kind, kMutualRecord);
    EXPECT_EQ(record.flagA, 0x8000);
    EXPECT_EQ(record.indexA, 0x105);
    EXPECT_EQ(record.flagB, 0);
    EXPECT_EQ(record.indexB, 0x3F);
    EXPECT_EQ(record.value, -3);

    // The buffer is reused, so the first index is still 0x8105. Only the value and the second
    // index's high byte change: 0x0E2E is 3630, and 0xFF3F splits into flag 0x8000 and index
    // 0x7F3F.
    report[device::kResultValueOffset] = 0x2E;
    report[device::kResultValueOffset + 1] = 0x0E;  // 3630
    report[device::kResultSecondIndexOffset + 1] = 0xFF;  // 0xFF3F: flag, index 0x7F3F
    const TestRecord second = ReadTestRecord(kShortRecord, report.data());
    EXPECT_EQ(second.value, 3630);
    EXPECT_EQ(second.flagB, 0x8000);
    EXPECT_EQ(second.indexB, 0x7F3F);
}

// a and b are the record's column and row indices, 0-based; the logged line shows each plus one.
struct LineRow {
    int a, b, value;
    const char* line;
};

// Against the limit 2500, only values strictly above it pass. So 2501 gives PASS, while 2500 and
// the negative -7 give FAIL.
TEST(ShortTest, LineCountsChannelsFromOneAndPassesAboveTheLimit) {
    const LineRow rows[] = {
        {0, 1, 3630, "Short, Tx,1,Tx,2,2500,,3630,PASS\r\n"},
        {63, 64, 3654, "Short, Tx,64,Tx,65,2500,,3654,PASS\r\n"},
        {4, 5, 2501, "Short, Tx,5,Tx,6,2500,,2501,PASS\r\n"},
        {4, 5, 2500, "Short, Tx,5,Tx,6,2500,,2500,FAIL\r\n"},
        {4, 5, -7, "Short, Tx,5,Tx,6,2500,,-7,FAIL\r\n"},
    };
    for (const LineRow& row : rows) {
        // Puts the expected line into any failure message, so the failing table row can be told
        // apart.
        SCOPED_TRACE(row.line);
        EXPECT_EQ(ShortTestLine(Record(kShortRecord, row.a, row.b, row.value), 2500), row.line);
    }
}

// A record with either flag set is skipped. The two unflagged records, 2501 and 2500, give one
// PASS and one FAIL, so failCount is 1 and the log keeps their lines in record order.
TEST(ShortTest, JudgesEveryUnflaggedRecordAndSkipsFlaggedOnes) {
    RunData run;
    run.shortTest.records = {
        Record(kShortRecord, 0, 1, 2501),
        Record(kShortRecord, 1, 2, 3000, 0x8000, 0),  // flagged: neither judged nor logged
        Record(kShortRecord, 2, 3, 2500),
        Record(kShortRecord, 3, 4, 100, 0, 0x8000),  // flagged, would fail
    };
    FinishShortAttempt(run);
    EXPECT_EQ(run.shortTest.failCount, 1);
    EXPECT_EQ(run.shortTest.logText, "Short, Tx,1,Tx,2,2500,,2501,PASS\r\nShort, Tx,3,Tx,4,2500,,2500,FAIL\r\n");
}

TEST(ShortTest, ValueOf2501PassesAnd2500Fails) {
    RunData run;
    run.shortTest.records = {Record(kShortRecord, 0, 1, 2501)};
    FinishShortAttempt(run);
    EXPECT_EQ(run.shortTest.failCount, 0);
    run.shortTest.records = {Record(kShortRecord, 0, 1, 2500)};
    FinishShortAttempt(run);
    EXPECT_EQ(run.shortTest.failCount, 1);
}

// With no records, failCount becomes 1, not 0, and the earlier log text and count of 5 do not
// survive. The same happens when every record carries a flag.
TEST(ShortTest, AnAttemptWithoutJudgedRecordFails) {
    RunData run;
    run.shortTest.logText = "old\r\n";
    run.shortTest.failCount = 5;
    FinishShortAttempt(run);
    EXPECT_EQ(run.shortTest.failCount, 1);
    EXPECT_EQ(run.shortTest.logText, "");

    run.shortTest.records = {Record(kShortRecord, 0, 1, 3000, 0x8000, 0x8000), Record(kShortRecord, 1, 2, 3000, 0x8000)};
    FinishShortAttempt(run);
    EXPECT_EQ(run.shortTest.failCount, 1);
    EXPECT_EQ(run.shortTest.logText, "");
}

// The second call brings failCount from 2 back to 0, and its log holds only the new line.
TEST(ShortTest, EachJudgingStartsAfresh) {
    RunData run;
    run.shortTest.records = {Record(kShortRecord, 0, 1, 100), Record(kShortRecord, 1, 2, 100)};
    FinishShortAttempt(run);
    EXPECT_EQ(run.shortTest.failCount, 2);
    run.shortTest.records = {Record(kShortRecord, 0, 1, 3000)};
    FinishShortAttempt(run);
    EXPECT_EQ(run.shortTest.failCount, 0);
    EXPECT_EQ(run.shortTest.logText, "Short, Tx,1,Tx,2,2500,,3000,PASS\r\n");
}


}  // namespace
}  // namespace calibration
