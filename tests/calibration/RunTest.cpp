// Whole runs on virtual time: calibration, both tests with their retries, the verdict,
// the end of a run and its record in the CSV log.
#include "device/CtlBridge.h"
#include "tests/calibration/CalibrationFixture.h"

namespace calibrationtest {
namespace {

using sim::PanelFaultKind;

constexpr const char* kIdentity = "Controller Model, R3503-66\r\nController Version, 03_T1\r\n\r\n";
constexpr const char* kPanelFail = "Check Touch Panel Fail! Please contact system vendor!";

int Count(const std::string& text, const std::string& part) {
    int count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++count;
    return count;
}

class RunTest : public ReadyStationTest {};

TEST_F(RunTest, HealthyPanelPasses) {
    Start();
    RunToEnd();
    EXPECT_EQ(dialog->run.state, StatePassed);
    EXPECT_EQ(dialog->run.statusText, "Test Done!");
    EXPECT_EQ(Boxes().size(), 1u);  // only the one before the run
    EXPECT_EQ(Steps(), (std::vector<std::string>{"State 2: Device Link", "State 8: Test start in 3 seconds",
                                                  "State 8: Test start in 2 seconds", "State 8: Test start in 1 seconds",
                                                  "State 10: Check firmware version", "State 3: Calibration",
                                                  "State 6: Calibration OK", "State 7: Test1 OK", "State 0: Test2 OK",
                                                  "State 0: Test Done!"}));
    EXPECT_EQ(PanelStatusTexts().back(), "Test Done!");

    // 64 columns and 36 rows: 99 neighbouring pairs, one of which is no real neighbour.
    const std::string log = LogText();
    EXPECT_EQ(log.rfind(std::string(kIdentity) + "Test1 Log,Pass\r\nShort, Tx,1,Tx,2,2500,,", 0), 0u);
    EXPECT_EQ(Count(log, "Short, "), 98);
    EXPECT_EQ(Count(log, ",PASS\r\n"), 98);
    EXPECT_NE(log.find("\r\n\r\nTest2 Log,Pass\r\n\r\n------\r\nRx[01],"), std::string::npos);
    EXPECT_EQ(Count(log, "\r\nRx["), 35);
    EXPECT_NE(log.find("Rx[35],"), std::string::npos);
    EXPECT_NE(log.find(",Tx[01],Tx[02],"), std::string::npos);
    EXPECT_NE(log.find(",Tx[64],Sys Stray,IC Stray,\r\n\r\n------\r\n\r\n"), std::string::npos);
    EXPECT_EQ(log.find('*'), std::string::npos);
    EXPECT_TRUE(log.ends_with("\r\n\r\n------\r\n\r\n"));
}

// A shorted pair fails every attempt: two retries, then FAIL without a mutual test.
TEST_F(RunTest, ShortedPairFailsAfterThreeAttempts) {
    PanelFault(PanelFaultKind::Pair, 5);
    Start();
    RunToEnd();
    EXPECT_EQ(dialog->run.state, StateFailed);
    EXPECT_EQ(dialog->run.statusText, "Test1 Fail");
    EXPECT_EQ(StepCount("State 6: Test1 Retry"), 2);
    EXPECT_EQ(Count(Debug(), "ShortDoneCallback()\r\n"), 3);
    EXPECT_EQ(Boxes().back(), kPanelFail);
    const std::string log = LogText();
    EXPECT_EQ(log.rfind(std::string(kIdentity) + "Test1 Log,Fail\r\n", 0), 0u);
    EXPECT_EQ(Count(log, "Short, "), 98);
    EXPECT_EQ(Count(log, ",FAIL\r\n"), 1);
    EXPECT_NE(log.find("Short, Tx,5,Tx,6,2500,,180,FAIL\r\n"), std::string::npos);
    EXPECT_TRUE(log.ends_with("PASS\r\n\r\nTest2 Log,--\r\n\r\n"));
}

// A pass on the third attempt goes on to the mutual test as if the first had passed.
TEST_F(RunTest, ShortPassOnTheThirdAttemptContinues) {
    PanelFault(PanelFaultKind::Pair, 5);
    Start();
    RunHealedWhen([&] { return dialog->run.shortTest.retries == 1; });
    EXPECT_EQ(dialog->run.state, StatePassed);
    EXPECT_EQ(StepCount("State 6: Test1 Retry"), 2);
    EXPECT_NE(LogText().find("Test1 Log,Pass\r\n"), std::string::npos);
}

// A short test that reports nothing has measured nothing: it cannot pass.
TEST_F(RunTest, ShortTestWithoutRecordsFails) {
    PanelFault(PanelFaultKind::NoShortRecords);
    Start();
    RunToEnd();
    EXPECT_EQ(dialog->run.statusText, "Test1 Fail");
    EXPECT_EQ(LogText(), std::string(kIdentity) + "Test1 Log,Fail\r\n\r\nTest2 Log,--\r\n\r\n");
}

TEST_F(RunTest, CellOutOfBandFailsTheMutualTest) {
    PanelFault(PanelFaultKind::Cell, 4, 11);
    Start();
    RunToEnd();
    EXPECT_EQ(dialog->run.state, StateFailed);
    EXPECT_EQ(dialog->run.statusText, "Test2 Fail");
    EXPECT_EQ(StepCount("State 7: Test2 Retry"), 2);
    EXPECT_EQ(Count(Debug(), "MutualDoneCallback()\r\n"), 3);
    EXPECT_EQ(Boxes().back(), kPanelFail);
    const std::string log = LogText();
    EXPECT_NE(log.find("Test1 Log,Pass\r\n"), std::string::npos);
    EXPECT_NE(log.find("Test2 Log,Fail\r\n"), std::string::npos);
    const size_t row = log.find("\r\nRx[04]");
    ASSERT_NE(row, std::string::npos);
    const std::string line = log.substr(row + 2, log.find("\r\n", row + 2) - row - 2);
    EXPECT_EQ(Count(line, "*250"), 1) << line;
    EXPECT_EQ(Count(log, "*"), 1);
}

// A failed Test2 attempt is judged on its own records, and so is the next one.
TEST_F(RunTest, Test2PassOnTheSecondAttemptAfterAFailedFirst) {
    PanelFault(PanelFaultKind::Cell, 4, 11);
    Start();
    RunHealedWhen([&] { return dialog->run.mutualTest.retries == 2; });
    EXPECT_EQ(dialog->run.state, StatePassed);
    EXPECT_EQ(StepCount("State 7: Test2 Retry"), 1);
    EXPECT_EQ(Count(Debug(), "MutualDoneCallback()\r\n"), 2);
    const std::string log = LogText();
    EXPECT_NE(log.find("Test2 Log,Pass\r\n"), std::string::npos);
    EXPECT_EQ(log.find('*'), std::string::npos);
}

// A controller that refuses a few starts is asked again; the run then goes as any other.
TEST_F(RunTest, RefusedStartsFollowedByANormalRun) {
    PanelFault(PanelFaultKind::RefuseShort, 3);
    PanelFault(PanelFaultKind::RefuseMutual, 3);
    Start();
    RunToEnd();
    EXPECT_EQ(dialog->run.state, StatePassed);
    EXPECT_EQ(StepCount("State 6: Test1 Retry") + StepCount("State 7: Test2 Retry"), 0);
    EXPECT_EQ(Count(Debug(), "ShortDoneCallback()\r\n"), 1);
    EXPECT_EQ(Count(Debug(), "MutualDoneCallback()\r\n"), 1);
    EXPECT_EQ(LogText().find("Not analysed"), std::string::npos);
}

// A cell that a later attempt does not report is judged missing, whatever an earlier
// attempt read there.
TEST_F(RunTest, CellMissingFromALaterAttemptIsNotTakenFromAnEarlierOne) {
    PanelFault(PanelFaultKind::Cell, 4, 11);
    Start();
    ASSERT_TRUE(dialog->Click(kRunButton));
    ASSERT_TRUE(RunUntil([&] { return dialog->run.mutualTest.retries == 2; }, 60000));
    Control(sim::Control::Clear);
    PanelFault(PanelFaultKind::MissingCells, 1);  // the first cell of the first row
    ASSERT_TRUE(RunUntil([&] { return RunOver(); }, 60000));
    EXPECT_EQ(dialog->run.statusText, "Test2 Fail");
    EXPECT_EQ(StepCount("State 7: Test2 Retry"), 2);
    const std::string log = LogText();
    EXPECT_NE(log.find("Test2 Log,Fail\r\n\r\n------\r\nRx[01] ("), std::string::npos) << log.substr(0, 2000);
    const size_t row = log.find("\r\nRx[01]");
    ASSERT_NE(row, std::string::npos);
    const std::string line = log.substr(row + 2, log.find("\r\n", row + 2) - row - 2);
    EXPECT_NE(line.find("),*00 ("), std::string::npos) << line;
    EXPECT_EQ(Count(log, "*"), 1);
}

struct SecondRun {
    const char* name;
    PanelFaultKind kind;
    int a, b;
    const char* test;   // the test that fails every attempt
    const char* retry;  // its retry step
    const char* done;   // its done callback's trace
};

class SecondRunTest : public RunTest, public ::testing::WithParamInterface<SecondRun> {};

// Each run has its own three attempts of each test.
TEST_P(SecondRunTest, SecondRunInTheSameWindowGetsItsThreeAttemptsAgain) {
    const SecondRun& run = GetParam();
    PanelFault(run.kind, run.a, run.b);
    Start();
    RunToEnd();
    RunToEnd();
    EXPECT_EQ(dialog->run.statusText, std::string(run.test) + " Fail");
    EXPECT_EQ(StepCount(run.retry), 4);
    EXPECT_EQ(Count(Debug(), run.done), 6);
    EXPECT_EQ(Count(LogText(), std::string(run.test) + " Log,Fail\r\n"), 2);
}

INSTANTIATE_TEST_SUITE_P(
    Tests, SecondRunTest,
    ::testing::Values(SecondRun{"test1", PanelFaultKind::Pair, 5, 0, "Test1", "State 6: Test1 Retry",
                                "ShortDoneCallback()\r\n"},
                      SecondRun{"test2", PanelFaultKind::Cell, 4, 11, "Test2", "State 7: Test2 Retry",
                                "MutualDoneCallback()\r\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// Before Test2 the option word goes back with bit 7 cleared, and only a word the controller
// gave goes back: after a failed read nothing is written, and the run goes on as before.
// The controller keeps its word between runs, so the run with the failed read comes first.
TEST_F(RunTest, OptionWordGoesBackOnlyAsTheControllerGaveIt) {
    const std::pair<int, const char*> cases[] = {{1, "option: 0x00A5\n"}, {0, "option: 0x0025\n"}};
    for (const auto& [failedReads, option] : cases) {
        SCOPED_TRACE(failedReads);
        dialog.reset();
        Control(sim::Control::Clear);
        Start();
        ASSERT_TRUE(dialog->Click(kRunButton));
        ASSERT_TRUE(RunUntil([&] { return dialog->run.state == StateMutualTest; }, 60000));
        if (failedReads) Fault("DevGetSetOption", failedReads);
        ASSERT_TRUE(RunUntil([&] { return RunOver(); }, 60000));
        EXPECT_EQ(dialog->run.state, StatePassed);
        EXPECT_NE(Control(sim::Control::Status, {0}).Text().find(option), std::string::npos);
    }
}

// Only the whole lost-link pattern ends a run: a report one byte away from it is ignored.
TEST_F(RunTest, ReportOneByteAwayFromTheLostLinkLeavesTheRunAlone) {
    PanelFault(PanelFaultKind::RefuseShort, 3);
    Start();
    ASSERT_TRUE(dialog->Click(kRunButton));
    ASSERT_TRUE(RunUntil([&] { return dialog->run.state == StateShortTest; }, 10000));
    const std::pair<int, uint8_t> changes[] = {{1, 3}, {1, 0}, {3, 0x71}, {3, 0x60}, {4, 2}, {4, 0x13}};
    for (const auto& [at, value] : changes) {
        std::array<uint8_t, 64> report{};
        report[1] = 2;
        report[2] = 0x3B;
        report[3] = 0x70;
        report[4] = 3;
        report[at] = value;
        dialog->OnZOVA(0, report.data());
    }
    ASSERT_TRUE(RunUntil([&] { return RunOver(); }, 60000));
    EXPECT_EQ(dialog->run.state, StatePassed);
    EXPECT_NE(dialog->deviceHandle, 0u);
}

struct LayoutCase {
    const char* name;
    int columns, rows;
    const char* firstRow;      // label of the first logged row
    const char* firstColumn;   // label of the first channel column in the header
    int32_t state;             // the IC stray about 70 apart: within 0xB6's 100, beyond the row-sum limit 64
};

class LayoutTest : public CalibrationTest, public ::testing::WithParamInterface<LayoutCase> {};

// The layout follows the channel counts the controller reports: only a panel with more
// columns than rows is wide, and only a wide panel takes its spread limit from 0xB6.
TEST_P(LayoutTest, LabelsAndSpreadLimitFollowTheChannelCounts) {
    sim::ControllerSpec spec = Controller();
    spec.columns = GetParam().columns;
    spec.rows = GetParam().rows;
    bus.AddController(spec);
    PlaceUpdateTool(1);
    PanelFault(PanelFaultKind::StraySpread, 5);
    Start();
    // The wide panel's spread limit goes to 100, a valid parameter block the firmware reset keeps.
    uint16_t word = 0, check = 0;
    ASSERT_TRUE(device::DevGetParameter(dialog->deviceHandle, 0xB6, &word));
    ASSERT_TRUE(device::DevGetParameter(dialog->deviceHandle, kChecksumParameter, &check));
    const uint16_t wider = static_cast<uint16_t>(100 << 8 | (word & 0xFF));
    ASSERT_TRUE(device::DevSetParameter(dialog->deviceHandle, 0xB6, wider));
    ASSERT_TRUE(device::DevSetParameter(dialog->deviceHandle, kChecksumParameter, static_cast<uint16_t>(check - word + wider)));
    RunToEnd();
    EXPECT_EQ(dialog->run.state, GetParam().state);
    const std::string log = LogText();
    EXPECT_NE(log.find("------\r\n" + std::string(GetParam().firstRow) + ","), std::string::npos);
    EXPECT_NE(log.find("\r\n," + std::string(GetParam().firstColumn) + ","), std::string::npos);
    EXPECT_EQ(log.find("IC Stray (") != std::string::npos, GetParam().state == StateFailed);
}

INSTANTIATE_TEST_SUITE_P(Panels, LayoutTest,
                         ::testing::Values(LayoutCase{"wide", 64, 36, "Rx[01]", "Tx[01]", StatePassed},
                                           LayoutCase{"tall", 36, 64, "Tx[01]", "Rx[01]", StateFailed},
                                           LayoutCase{"square", 36, 36, "Tx[01]", "Rx[01]", StateFailed}),
                         [](const auto& info) { return std::string(info.param.name); });

struct MutualFault {
    const char* name;
    PanelFaultKind kind;
    int a;
    const char* mark;  // what the record shows of it
};

class MutualFaultTest : public RunTest, public ::testing::WithParamInterface<MutualFault> {};

// Each way a panel fails the mutual test ends the run in FAIL with the fault marked.
TEST_P(MutualFaultTest, FailsTest2WithItsMark) {
    PanelFault(GetParam().kind, GetParam().a);
    Start();
    RunToEnd();
    EXPECT_EQ(dialog->run.statusText, "Test2 Fail");
    EXPECT_EQ(StepCount("State 7: Test2 Retry"), 2);
    const std::string log = LogText();
    EXPECT_NE(log.find("Test1 Log,Pass\r\n"), std::string::npos);
    EXPECT_NE(log.find("Test2 Log,Fail\r\n"), std::string::npos);
    EXPECT_NE(log.find(GetParam().mark), std::string::npos) << GetParam().mark;
}

INSTANTIATE_TEST_SUITE_P(
    Panels, MutualFaultTest,
    ::testing::Values(MutualFault{"open_row", PanelFaultKind::OpenRow, 3, "\r\nRx[03],*10,*10,"},
                      MutualFault{"open_column", PanelFaultKind::OpenColumn, 6, ",*10 ("},
                      MutualFault{"noisy_row", PanelFaultKind::NoisyRow, 6, "\r\nRx[06] ("},
                      MutualFault{"stray_out_of_band", PanelFaultKind::StrayOutOfBand, 4, ",*230,\r\nRx[05]"},
                      MutualFault{"stray_spread", PanelFaultKind::StraySpread, 5, ",IC Stray ("},
                      MutualFault{"missing_cells", PanelFaultKind::MissingCells, 70, "\r\nRx[01],*00,*00,"}),
    [](const auto& info) { return std::string(info.param.name); });

// The controller leaves the bus halfway through the mutual test: no done event ever comes.
TEST_F(RunTest, UnplugDuringTheMutualTestEndsTheRun) {
    PanelFault(PanelFaultKind::UnplugMidMutual);
    Start();
    RunToEnd();
    EXPECT_EQ(dialog->run.state, StateDeviceLost);
    EXPECT_EQ(Boxes().back(), kPanelFail);
    const std::string log = LogText();
    EXPECT_NE(log.find("Test1 Log,Pass\r\n"), std::string::npos);
    EXPECT_TRUE(log.ends_with("\r\n\r\nTest2 Log,--\r\n\r\n"));
}

struct CalibrationFault {
    const char* operation;
    int count;  // the firmware reset also runs when the controller is found again
};

class CalibrationFailureTest : public RunTest, public ::testing::WithParamInterface<CalibrationFault> {};

// Calibration OK only when the parameter reset and the DAC calibration all happened.
TEST_P(CalibrationFailureTest, AnyFailingStepFailsTheCalibration) {
    Start();
    Fault(GetParam().operation, GetParam().count);
    RunToEnd();
    EXPECT_EQ(dialog->run.state, StateFailed);
    EXPECT_EQ(dialog->run.statusText, "Calibration Fail");
    EXPECT_EQ(LogText(), std::string(kIdentity) + "Test1 Log,--\r\n\r\n\r\nTest2 Log,--\r\n\r\n");
}

INSTANTIATE_TEST_SUITE_P(Steps, CalibrationFailureTest,
                         ::testing::Values(CalibrationFault{"DevSetParameter", 1}, CalibrationFault{"DevResetFirmware", 2},
                                           CalibrationFault{"DevResetDAC", 1}));

// The controller goes while a test waits for it: by its lost-link report or by leaving the bus.
TEST_F(RunTest, LostControllerEndsTheRun) {
    for (bool unplug : {false, true}) {
        SCOPED_TRACE(unplug ? "unplug" : "lost-link report");
        if (unplug) {
            dialog.reset();
            Control(sim::Control::Clear);
            Control(sim::Control::Plug, {0});
            std::filesystem::remove(folder + "/" + kLogName);
        }
        PanelFault(PanelFaultKind::RefuseShort, 1000);
        Start();
        ASSERT_TRUE(dialog->Click(kRunButton));
        ASSERT_TRUE(RunUntil([&] { return dialog->run.state == StateShortTest; }, 10000));
        backend.RunFor(2000);
        Control(unplug ? sim::Control::Unplug : sim::Control::LinkLost, {0});
        ASSERT_TRUE(RunUntil([&] { return RunOver(); }, 10000));
        EXPECT_EQ(dialog->run.state, StateDeviceLost);
        EXPECT_EQ(dialog->run.statusText, "Device Lost!");
        EXPECT_EQ(dialog->deviceHandle, 0u);
        EXPECT_EQ(Boxes().back(), kPanelFail);
        EXPECT_EQ(LogText(), std::string(kIdentity) + "Test1 Log,--\r\n\r\n\r\nTest2 Log,--\r\n\r\n");
        // Nothing of the run goes on afterwards.
        backend.RunFor(5000);
        EXPECT_EQ(dialog->run.state, StateDeviceLost);
    }
}

// Lost during a later attempt: the record shows the last finished attempt of each test.
TEST_F(RunTest, InterruptedRetryLogsTheFinishedAttempt) {
    PanelFault(PanelFaultKind::Cell, 4, 11);
    Start();
    ASSERT_TRUE(dialog->Click(kRunButton));
    ASSERT_TRUE(RunUntil([&] { return dialog->run.mutualTest.retries == 2; }, 60000));
    PanelFault(PanelFaultKind::RefuseMutual, 1000);
    backend.RunFor(1200);
    Control(sim::Control::LinkLost, {0});
    ASSERT_TRUE(RunUntil([&] { return RunOver(); }, 10000));
    const std::string log = LogText();
    EXPECT_NE(log.find("Test2 Log,Fail\r\n\r\n------\r\nRx[01],"), std::string::npos);
    EXPECT_EQ(Count(log, "*250"), 1);
}

TEST_F(RunTest, LostDuringTheCountdownStartsNoFirmwareCheck) {
    Start();
    ASSERT_TRUE(dialog->Click(kRunButton));
    backend.RunFor(1000);
    Control(sim::Control::LinkLost, {0});
    ASSERT_TRUE(RunUntil([&] { return RunOver(); }, 1000));
    backend.RunFor(5000);
    EXPECT_EQ(dialog->run.state, StateDeviceLost);
    EXPECT_FALSE(dialog->TimerRunning(kCountdownTimer));
    EXPECT_EQ(Debug().find("autoupdate"), std::string::npos);
}

TEST_F(RunTest, LostLinkReportWithoutAnOpenControllerChangesNothing) {
    Start();
    dialog->CloseDevice();
    std::array<uint8_t, 64> report{};
    report[1] = 2;
    report[2] = 0x3B;
    report[3] = 0x70;
    report[4] = 3;
    dialog->OnZOVA(0, report.data());
    Settle();
    EXPECT_EQ(dialog->run.state, StateReady);
    EXPECT_TRUE(Boxes().empty());
}

// The record is kept before anything waits for a person; one that cannot be written is said.
TEST_F(RunTest, LogThatCannotBeWrittenIsSaidAndTheVerdictStands) {
    std::filesystem::create_directory(folder + "/" + kLogName);
    Start();
    RunToEnd();
    EXPECT_EQ(dialog->run.state, StatePassed);
    ASSERT_EQ(Boxes().size(), 2u);
    EXPECT_EQ(Boxes()[1].rfind("The test record could not be written to " + folder + "/" + kLogName, 0), 0u);
}

// The failed run's box waits for a person: its record is on disk before the box opens.
TEST_F(RunTest, RecordIsWrittenBeforeTheEndOfRunBox) {
    const uint64_t boxOpen = ShortedPairRunWithSlowBox(1000);
    bool checked = false;
    backend.At(boxOpen + 500, [&] {
        ASSERT_EQ(Boxes().size(), 2u);
        EXPECT_EQ(Boxes().back(), kPanelFail);
        EXPECT_NE(LogText().find("Test1 Log,Fail\r\n"), std::string::npos);
        checked = true;
    });
    RunToEnd();
    EXPECT_TRUE(checked);
}

// The program's folder may have a path of any length; the log lies beside the program.
TEST_F(RunTest, LongProgramPathIsNoLimit) {
    std::string deep = folder;
    for (int i = 0; deep.size() < 1500; ++i) deep += "/folder-of-a-station-" + std::to_string(i);
    std::filesystem::create_directories(deep);
    std::filesystem::copy_file(folder + "/" + kUpdateToolName, deep + "/" + kUpdateToolName);
    platform::SetProgramPath(deep + "/TervexHWCalibration");
    Start();
    RunToEnd();
    EXPECT_EQ(dialog->run.state, StatePassed);
    EXPECT_EQ(dialog->run.logPath, deep + "/" + kLogName);
    EXPECT_TRUE(std::filesystem::exists(deep + "/" + kLogName));
}

TEST_F(RunTest, ClosedWindowLeavesNoRegistration) {
    Start();
    dialog->Destroy();
    for (uint32_t cookie : dialog->registrations) EXPECT_EQ(cookie, 0u);
    EXPECT_EQ(dialog->deviceHandle, 0u);
    EXPECT_EQ(dialog->handleRegistration, 0u);
}

}  // namespace
}  // namespace calibrationtest
