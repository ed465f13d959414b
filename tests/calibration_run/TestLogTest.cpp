// The log file's name, the record of a run byte for byte, and appending it.
#include "calibration/run/TestLog.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <sys/resource.h>
#include <sys/stat.h>

#include "calibration/run/MutualAnalysis.h"
#include "calibration/run/TestRecords.h"
#include "tests/calibration_run/RunBuilders.h"
#include "tests/platform_system/TempFolder.h"

namespace calibration {
namespace {

using namespace fixtures;

// --- File name ------------------------------------------------------------------------------

TEST(LogFileName, IsStampedWithTheLocalTimeOfTheClick) {
    // Fields are year, month, day, hour, minute, second, each zero-padded, so 2026-3-7 9:05:02
    // becomes 20260307-090502.
    EXPECT_EQ(LogFileName({2026, 3, 7, 9, 5, 2}), "TervexHWCalibration-20260307-090502.csv");
    EXPECT_EQ(LogFileName({1999, 12, 31, 23, 59, 59}), "TervexHWCalibration-19991231-235959.csv");
    // GetLocalTime takes its value from the installed source. The empty source given afterwards
    // keeps this fixed clock out of later tests.
    platform::SetLocalTimeSource([] { return platform::LocalTime{2031, 10, 1, 0, 0, 0}; });
    EXPECT_EQ(LogFileName(platform::GetLocalTime()), "TervexHWCalibration-20311001-000000.csv");
    platform::SetLocalTimeSource({});
}

// --- The record -----------------------------------------------------------------------------

RunData Identified() {
    // Only the controller texts are set, so every test section of this run is still unreached.
    RunData run;
    run.modelText = "R3503-66";
    run.versionText = "03_T1";
    return run;
}

// Test1 fails because 2500 is not above the limit. Test2 passes: 128 lies in the band 40..215, and
// 130 and 127 lie in 60..195. Only 2 of the 3 reported rows get a line. With 2 columns and 3 rows
// the rows are labelled Tx and the columns Rx, the reverse of the 64 x 36 panel below.
TEST(LogRecord, SmallRunByteForByte) {
    RunData run = PanelRun(2, 3);
    run.modelText = "R3503-66";
    run.versionText = "03_T1";
    run.shortTest.records = {Record(kShortRecord, 0, 1, 3630), Record(kShortRecord, 1, 2, 2500)};
    FinishShortAttempt(run);
    FinishMutualAttempt(run);
    EXPECT_EQ(BuildLogRecord(run),
              "Controller Model, R3503-66\r\n"
              "Controller Version, 03_T1\r\n"
              "\r\n"
              "Test1 Log,Fail\r\n"
              "Short, Tx,1,Tx,2,2500,,3630,PASS\r\n"
              "Short, Tx,2,Tx,3,2500,,2500,FAIL\r\n"
              "\r\n"
              "Test2 Log,Pass\r\n"
              "\r\n"
              "------\r\n"
              "Tx[01],128,128,130,127,\r\n"
              "Tx[02],128,128,130,127,\r\n"
              ",Rx[01],Rx[02],Sys Stray,IC Stray,\r\n"
              "\r\n"
              "------\r\n"
              "\r\n");
}

// Before any attempt both sections show "--" with no lines. After a failed Test1, Test2 keeps
// "--".
TEST(LogRecord, SectionsOfTestsNotReachedShowDashes) {
    RunData run = Identified();
    EXPECT_EQ(BuildLogRecord(run),
              "Controller Model, R3503-66\r\nController Version, 03_T1\r\n\r\n"
              "Test1 Log,--\r\n\r\n\r\nTest2 Log,--\r\n\r\n");

    run.shortTest.records = {Record(kShortRecord, 0, 1, 100)};
    FinishShortAttempt(run);  // the run failed in Test1
    EXPECT_EQ(BuildLogRecord(run),
              "Controller Model, R3503-66\r\nController Version, 03_T1\r\n\r\n"
              "Test1 Log,Fail\r\nShort, Tx,1,Tx,2,2500,,100,FAIL\r\n\r\nTest2 Log,--\r\n\r\n");
}

// Every record is flagged, so Test1 shows Fail with no Short lines beneath it.
TEST(LogRecord, ShortTestWithoutJudgedRecordsIsLoggedAsFail) {
    RunData run = Identified();
    run.shortTest.records = {Record(kShortRecord, 0, 1, 3000, 0x8000)};
    FinishShortAttempt(run);
    const std::string record = BuildLogRecord(run);
    EXPECT_NE(record.find("Test1 Log,Fail\r\n\r\nTest2 Log,--\r\n\r\n"), std::string::npos) << record;
}

// Test1 is only marked done, with no records, and is logged as Pass. 100 columns exceed the
// supported 86, so in place of rows and header the Test2 section holds a single reason line and
// shows Fail.
TEST(LogRecord, UnanalysedMutualAttemptIsLoggedAsFailWithItsReason) {
    RunData run = Identified();
    run.shortTest.done = true;
    run.mutualTest.records = PanelRecords(100, 36);
    run.columnCount = 100;
    run.rowCount = 36;
    FinishMutualAttempt(run);
    EXPECT_EQ(BuildLogRecord(run),
              "Controller Model, R3503-66\r\nController Version, 03_T1\r\n\r\n"
              "Test1 Log,Pass\r\n\r\n"
              "Test2 Log,Fail\r\n\r\n------\r\n"
              "Not analysed: channel counts 100 x 36 (columns x rows); supported are 1 to 86 columns and 2 to 89 rows\r\n"
              "\r\n------\r\n\r\n");
}

// Lengths 13 and 6 keep the embedded NUL in the strings. Each of CR, LF, DEL, 0x01, tab, NUL and
// ESC becomes one space, so neither text can add a line.
TEST(LogRecord, ControlCharactersInTheControllerTextsCannotSplitALine) {
    RunData run;
    run.modelText = std::string("R35\r\n03\x7f-66\x01\t", 13);
    run.versionText = std::string("03\0T1\x1b", 6);
    const std::vector<std::string> lines = Lines(BuildLogRecord(run));
    EXPECT_EQ(lines.at(0), "Controller Model, R35  03 -66  ");
    EXPECT_EQ(lines.at(1), "Controller Version, 03 T1 ");
    EXPECT_EQ(lines.at(2), "");
    EXPECT_EQ(lines.at(3), "Test1 Log,--");
    // Bytes from 0x80 up, whether part of a UTF-8 sequence or lone like 0x80 and 0xFF, are copied
    // unchanged.
    const std::string bytes = "Controller Model, \xe6\x96\xb0 \x80\xff";  // other bytes stay as they are
    run.modelText = "\xe6\x96\xb0 \x80\xff";
    EXPECT_EQ(Lines(BuildLogRecord(run)).at(0), bytes);
}

// A 64 x 36 panel whose row 35 holds one annotated value.
TEST(LogRecord, WorkedExampleShape) {
    // A 64 x 36 panel with row sum limit 40 and 0xB6 high byte 20, with uniform values in every
    // row before the reports below.
    RunData run = PanelRun(64, 36, {128, 130, 127}, 40, 20);
    run.modelText = "R3503-66";
    run.versionText = "03_T1";
    for (int k = 0; k < 64; ++k) run.shortTest.records.push_back(Record(kShortRecord, k, k + 1, 3630));
    FinishShortAttempt(run);
    // Row 35 (index 34): 63 values 122 and one 85, average 121; 85 deviates by 36.
    for (int k = 0; k < 64; ++k) Report(run, k, 34, k == 1 ? 85 : 122);
    // The reports come after the panel's records, so they replace row 34's values.
    FinishMutualAttempt(run);
    EXPECT_EQ(run.shortTest.failCount, 0);
    EXPECT_EQ(run.mutualTest.failCount, 0);

    const std::string record = BuildLogRecord(run);
    const std::vector<std::string> lines = Lines(record);
    // The count is 4 opening lines, 64 Short lines, a blank line and "Test2 Log", a blank line and
    // "------", 35 row lines, then the header, a blank line, "------", a blank line and the empty
    // part after the final CRLF.
    ASSERT_EQ(lines.size(), 4u + 64 + 2 + 2 + 35 + 5);
    EXPECT_EQ(lines[0], "Controller Model, R3503-66");
    EXPECT_EQ(lines[1], "Controller Version, 03_T1");
    EXPECT_EQ(lines[2], "");
    EXPECT_EQ(lines[3], "Test1 Log,Pass");
    for (int k = 0; k < 64; ++k)
        EXPECT_EQ(lines[4 + k], "Short, Tx," + std::to_string(k + 1) + ",Tx," + std::to_string(k + 2) + ",2500,,3630,PASS");
    EXPECT_EQ(lines[68], "");
    EXPECT_EQ(lines[69], "Test2 Log,Pass");
    EXPECT_EQ(lines[70], "");
    EXPECT_EQ(lines[71], "------");
    // Rows 0 to 33 keep the uniform values. Rows are labelled Rx because 64 columns exceed 36
    // rows, and %02d pads the number to two digits.
    for (int r = 0; r < 34; ++r) {
        char label[16];
        std::snprintf(label, sizeof label, "Rx[%02d],", r + 1);
        EXPECT_EQ(lines[72 + r], label + Repeat("128,", 64) + "130,127,");
    }
    // The deviation of 36 is written in parentheses after 85, yet failCount above stays 0.
    EXPECT_EQ(lines[72 + 34], "Rx[35],122,85 (36)," + Repeat("122,", 62) + "130,127,");
    EXPECT_TRUE(lines[107].starts_with(",Tx[01],Tx[02],")) << lines[107];
    EXPECT_TRUE(lines[107].ends_with(",Tx[63],Tx[64],Sys Stray,IC Stray,")) << lines[107];
    EXPECT_EQ(lines[108], "");
    EXPECT_EQ(lines[109], "------");
    EXPECT_EQ(lines[110], "");
    EXPECT_EQ(lines[111], "");
    EXPECT_TRUE(record.ends_with("IC Stray,\r\n\r\n------\r\n\r\n"));
    EXPECT_EQ(record.find('\n'), record.find("\r\n") + 1);  // CRLF, no BOM
    // With start position 0, rfind matches only at the very beginning, so nothing precedes the
    // first line.
    EXPECT_EQ(record.rfind("Controller Model", 0), 0u);
}

// --- Appending --------------------------------------------------------------------------------

TEST(AppendLog, CreatesTheFileAndAppendsRecordAfterRecord) {
    CTempFolder folder;
    const std::string path = folder.Path("TervexHWCalibration-20260307-090502.csv");
    std::string error;
    ASSERT_TRUE(AppendLogRecord(path, "first\r\n", error)) << error;
    EXPECT_EQ(error, "");
    ASSERT_TRUE(AppendLogRecord(path, "second\r\n", error)) << error;
    EXPECT_EQ(CTempFolder::Read(path), "first\r\nsecond\r\n");

    // umask returns the old mask while setting a new one, so it is set to 0 and put straight back
    // to read it. The file must then carry 0644 minus the masked bits.
    const mode_t mask = umask(0);
    umask(mask);
    struct stat info{};
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0644 & ~mask);
}

TEST(AppendLog, KeepsTheContentOfAnExistingFile) {
    CTempFolder folder;
    // Write creates the file with earlier content and returns its path. The record must follow
    // that content, not replace it.
    const std::string path = folder.Write("log.csv", "earlier run\r\n");
    std::string error;
    ASSERT_TRUE(AppendLogRecord(path, BuildLogRecord(Identified()), error)) << error;
    EXPECT_EQ(CTempFolder::Read(path), "earlier run\r\n" + BuildLogRecord(Identified()));
}

TEST(AppendLog, EmptyPathFailsWithAReason) {
    std::string error;
    EXPECT_FALSE(AppendLogRecord("", "record\r\n", error));
    EXPECT_NE(error.find("empty"), std::string::npos) << error;
}

// The error names the path and the system text for a missing folder. The folder itself must not be
// created.
TEST(AppendLog, PathInAMissingFolderFailsAndNamesThePath) {
    CTempFolder folder;
    const std::string path = folder.Path("missing/log.csv");
    std::string error;
    EXPECT_FALSE(AppendLogRecord(path, "record\r\n", error));
    EXPECT_NE(error.find(path), std::string::npos) << error;
    EXPECT_NE(error.find("No such file"), std::string::npos) << error;
    EXPECT_FALSE(std::filesystem::exists(folder.Folder() / "missing"));
}

// Nothing may be written into the directory, so it stays empty.
TEST(AppendLog, FolderAtThePathFailsAndStaysAsItWas) {
    CTempFolder folder;
    const std::string path = folder.Path("log.csv");
    std::filesystem::create_directory(path);
    std::string error;
    EXPECT_FALSE(AppendLogRecord(path, "record\r\n", error));
    EXPECT_NE(error.find(path), std::string::npos) << error;
    EXPECT_TRUE(std::filesystem::is_directory(path));
    EXPECT_TRUE(std::filesystem::is_empty(path));
}

// A FIFO with no reader can hold an open for writing, so this test only returns if the call
// refuses the path.
TEST(AppendLog, FifoAtThePathIsRefusedWithoutBlocking) {
    CTempFolder folder;
    const std::string path = folder.Path("log.csv");
    ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
    std::string error;
    EXPECT_FALSE(AppendLogRecord(path, "record\r\n", error));
    EXPECT_NE(error.find(path), std::string::npos) << error;
}

// A file size limit lets the first write of the record through in part and refuses the
// rest: the part that reached the file is taken back and the earlier content stays.
TEST(AppendLog, AFailedWriteLeavesNoPartOfTheRecord) {
    CTempFolder folder;
    const std::string earlier = "earlier run\r\n";
    const std::string path = folder.Write("log.csv", earlier);
    struct rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    struct rlimit limited = saved;
    // 23 bytes are allowed: the 13 already in the file plus the first 10 of the 100-byte record.
    limited.rlim_cur = earlier.size() + 10;
    // With SIGXFSZ ignored, crossing the limit makes the write fail with EFBIG instead of ending
    // the process.
    auto* previous = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
    std::string error;
    const bool appended = AppendLogRecord(path, std::string(100, 'x'), error);
    // The limit and signal are put back right after the call, before any expectation, so nothing
    // later in the test runs under them.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);

    EXPECT_FALSE(appended);
    EXPECT_NE(error.find(path), std::string::npos) << error;
    EXPECT_NE(error.find("too large"), std::string::npos) << error;  // EFBIG
    EXPECT_EQ(CTempFolder::Read(path), earlier);
    std::string again;
    // A fresh error string is used. The append succeeds and follows the earlier content directly,
    // showing the refused 10 bytes were removed.
    EXPECT_TRUE(AppendLogRecord(path, "next\r\n", again)) << again;
    EXPECT_EQ(CTempFolder::Read(path), earlier + "next\r\n");
}

}  // namespace
}  // namespace calibration
