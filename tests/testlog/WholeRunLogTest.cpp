// The log the calibration dialog writes over whole runs on the in-process simulator,
// read back: the records, verdicts, values and marks the runs had.
#include "tests/calibration/CalibrationFixture.h"
#include "tests/common/ShellWord.h"
#include "tests/testlog/RunDataMatch.h"
#include "tests/testlog/ToolHarness.h"
#include "tools/testlog/LogReader.h"
#include "tools/testlog/RunJudgement.h"

namespace testlog::test {
namespace {

class WholeRunLog : public calibrationtest::CalibrationTest {
protected:
    WholeRunLog() {
        bus.AddController(calibrationtest::Controller());
        PlaceUpdateTool(1);
    }
};

TEST_F(WholeRunLog, ReadsBackEveryRunOfTheDialog) {
    Start();
    RunToEnd();
    ASSERT_EQ(dialog->run.state, calibration::StatePassed);
    const auto passed = std::make_unique<calibration::RunData>(dialog->run);
    PanelFault(sim::PanelFaultKind::Cell, 4, 11);
    RunToEnd();
    ASSERT_EQ(dialog->run.state, calibration::StateFailed);

    // The clock stands still, so both runs went into the same file.
    const TestLog log = ReadTestLog(LogText());
    ASSERT_FALSE(log.error) << log.error->line << ":" << log.error->column << ": " << log.error->message;
    ASSERT_EQ(log.records.size(), 2u);
    for (const LogRecord& record : log.records) {
        EXPECT_EQ(record.model, "R3503-66");
        EXPECT_EQ(record.version, "03_T1");
        EXPECT_EQ(record.test1.verdict, Verdict::Pass);
        EXPECT_EQ(record.test1.pairs.size(), 98u);
        ASSERT_TRUE(record.test2.matrix);
    }
    EXPECT_TRUE(JudgeRun(log.records[0]).passed);
    ExpectSameMatrix(*passed, *log.records[0].test2.matrix);

    EXPECT_EQ(log.records[1].Outcome(), Test2Outcome::Fail);
    ExpectSameMatrix(dialog->run, *log.records[1].test2.matrix);
    int starred = 0;
    for (const MatrixRow& row : log.records[1].test2.matrix->rows)
        for (const MatrixCell& cell : row.channels) starred += cell.outOfRange;
    EXPECT_EQ(starred, 1);
}

// Attempts given up on their bound say why in the record; the reader takes both sections.
TEST_F(WholeRunLog, ReadsTheReasonOfAnAttemptThatDidNotEnd) {
    PanelFault(sim::PanelFaultKind::NoDoneShort, 3);
    Start();
    RunToEnd();
    Control(sim::Control::Clear);
    PanelFault(sim::PanelFaultKind::RefuseMutual, 1000);
    RunToEnd();
    const TestLog log = ReadTestLog(LogText());
    ASSERT_FALSE(log.error) << log.error->line << ":" << log.error->column << ": " << log.error->message;
    ASSERT_EQ(log.records.size(), 2u);
    EXPECT_EQ(log.records[0].test1.verdict, Verdict::Fail);
    EXPECT_NE(log.records[0].test1.notAnalysed.find("did not end within 10 s"), std::string::npos);
    EXPECT_EQ(log.records[1].Outcome(), Test2Outcome::Fail);
    EXPECT_NE(log.records[1].test2.notAnalysed.find("refused to start the test 10 times"), std::string::npos);
    // The summary names each reason as its run's cause.
    const ToolRun summary = RunTestLogTool("summary " + testcommon::ShellWord(folder + "/" + calibrationtest::kLogName), folder);
    EXPECT_EQ(summary.exitCode, 0) << summary.err;
    for (const std::string& cause : {"Test1 not analysed: " + log.records[0].test1.notAnalysed,
                                     "Test2 not analysed: " + log.records[1].test2.notAnalysed})
        EXPECT_NE(summary.out.find("    " + cause + "\n"), std::string::npos) << cause << "\n---\n" << summary.out;
}

}  // namespace
}  // namespace testlog::test
