// No endless attempt: a test whose end never comes, a start refused again and again and
// channel counts that stay at 0 each end the attempt as a failed one, retried as any,
// with a line in the test's section of the record saying what happened. A slow test
// whose results keep coming is no such test.
#include "tests/calibration/CalibrationFixture.h"

namespace calibrationtest {
namespace {

using sim::PanelFaultKind;

constexpr const char* kNoEnd = "Not analysed: the test did not end within 10 s of its start or its last result";
constexpr const char* kRefused = "Not analysed: the controller refused to start the test 10 times in a row\r\n";

class AttemptBoundTest : public ReadyStationTest {
protected:
    // Clicks Run and runs until the run is over; the virtual time from the click to its end.
    uint64_t TimedRun(uint64_t limitMs = 120000) {
        const uint64_t clicked = backend.VirtualClock().NowMs();
        EXPECT_TRUE(dialog->Click(kRunButton));
        EXPECT_TRUE(RunUntil([&] { return RunOver(); }, limitMs)) << "state " << dialog->run.state;
        const uint64_t ended = backend.VirtualClock().NowMs();
        Settle();
        return ended - clicked;
    }

    static int Count(const std::string& text, const std::string& part) {
        int count = 0;
        for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
        return count;
    }
};

struct Bound {
    const char* name;
    PanelFaultKind kind;
    int count;
    bool silent;            // the test sends no record either
    const char* test;       // "Test1" or "Test2"
    std::string section;    // the failed test's section as the record holds it
    uint64_t runMs;         // countdown 3 s, then three attempts, each after its 500 ms pause
};

class BoundTest : public AttemptBoundTest, public ::testing::WithParamInterface<Bound> {};

TEST_P(BoundTest, EndsTheAttemptAsAFailureWithItsReason) {
    const Bound& bound = GetParam();
    PanelFault(bound.kind, bound.count);
    if (bound.silent) PanelFault(PanelFaultKind::NoShortRecords);
    Start();
    const uint64_t ms = TimedRun();
    EXPECT_EQ(dialog->run.state, StateFailed);
    EXPECT_EQ(dialog->run.statusText, std::string(bound.test) + " Fail");
    EXPECT_EQ(ms, bound.runMs);
    const std::string retry = std::string(bound.test) == "Test1" ? "State 6: Test1 Retry" : "State 7: Test2 Retry";
    EXPECT_EQ(StepCount(retry), 2);
    const std::string log = LogText();
    EXPECT_NE(log.find(bound.section), std::string::npos) << log.substr(0, 400);
    EXPECT_EQ(Count(log, "Not analysed: "), 1) << "the section holds the last attempt only";
    EXPECT_EQ(Boxes().back(), "Check Touch Panel Fail! Please contact system vendor!");
}

INSTANTIATE_TEST_SUITE_P(
    Faults, BoundTest,
    ::testing::Values(
        Bound{"short_without_anything", PanelFaultKind::NoDoneShort, 3, true, "Test1",
              std::string("Test1 Log,Fail\r\n") + kNoEnd + " (0 results received)\r\n\r\nTest2 Log,--\r\n\r\n",
              3000 + 3 * (500 + 10000)},
        Bound{"short_without_end", PanelFaultKind::NoDoneShort, 3, false, "Test1",
              std::string("Test1 Log,Fail\r\n") + kNoEnd + " (99 results received)\r\n\r\nTest2 Log,--\r\n\r\n",
              3000 + 3 * (500 + 10000)},
        Bound{"mutual_without_end", PanelFaultKind::NoDoneMutual, 3, false, "Test2",
              std::string("Test2 Log,Fail\r\n\r\n------\r\n") + kNoEnd +
                  " (2376 results received)\r\n\r\n------\r\n\r\n",
              3000 + 500 + 3 * (500 + 10000)},
        Bound{"short_refused", PanelFaultKind::RefuseShort, 1000, false, "Test1",
              std::string("Test1 Log,Fail\r\n") + kRefused + "\r\nTest2 Log,--\r\n\r\n", 3000 + 3 * 10 * 500},
        Bound{"mutual_refused", PanelFaultKind::RefuseMutual, 1000, false, "Test2",
              std::string("Test2 Log,Fail\r\n\r\n------\r\n") + kRefused + "\r\n------\r\n\r\n",
              3000 + 500 + 3 * 10 * 500}),
    [](const auto& info) { return std::string(info.param.name); });

struct Slow {
    const char* name;
    PanelFaultKind kind;
    int spacingMs;  // between the start and the first result, between results, before the end
    int events;     // the test's results and its end
};

class SlowResultsTest : public AttemptBoundTest, public ::testing::WithParamInterface<Slow> {};

// Results that keep coming for far longer than the bound, each within it of the last, make
// a slow test, not a silent one: every result restarts the bound and the run passes.
TEST_P(SlowResultsTest, EachResultRestartsTheBoundAndTheRunPasses) {
    const Slow& slow = GetParam();
    PanelFault(slow.kind, slow.spacingMs);
    Start();
    const uint64_t testMs = static_cast<uint64_t>(slow.events) * slow.spacingMs;
    ASSERT_GT(testMs, 10000u);
    const uint64_t ms = TimedRun(testMs + 60000);
    EXPECT_EQ(dialog->run.state, StatePassed);
    EXPECT_EQ(ms, 3000 + 500 + 500 + testMs) << "countdown, the two pauses and the slow test";
    EXPECT_EQ(StepCount("State 6: Test1 Retry") + StepCount("State 7: Test2 Retry"), 0);
    const std::string log = LogText();
    EXPECT_EQ(log.find("Not analysed"), std::string::npos);
    EXPECT_NE(log.find("Test1 Log,Pass\r\n"), std::string::npos);
    EXPECT_NE(log.find("Test2 Log,Pass\r\n"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Tests, SlowResultsTest,
    ::testing::Values(Slow{"short", PanelFaultKind::SlowShort, 9000, 99 + 1},
                      Slow{"mutual", PanelFaultKind::SlowMutual, 50, 36 * 66 + 1}),
    [](const auto& info) { return std::string(info.param.name); });

// Channel counts that stay at 0 once Test1 has passed: the mutual attempt is given up.
TEST_F(AttemptBoundTest, ChannelCountsThatStayAtZeroFailTest2) {
    Start();
    ASSERT_TRUE(dialog->Click(kRunButton));
    ASSERT_TRUE(RunUntil([&] { return dialog->run.state == StateMutualTest; }, 60000));
    PanelFault(PanelFaultKind::NoChannels);
    const uint64_t test2 = backend.VirtualClock().NowMs();
    ASSERT_TRUE(RunUntil([&] { return RunOver(); }, 60000));
    EXPECT_EQ(backend.VirtualClock().NowMs() - test2, 3u * 10 * 500);
    EXPECT_EQ(dialog->run.statusText, "Test2 Fail");
    EXPECT_NE(LogText().find("Test2 Log,Fail\r\n\r\n------\r\nNot analysed: the controller reported no usable channel "
                             "counts (last 0 x 0, columns x rows) 10 times in a row\r\n\r\n------\r\n\r\n"),
              std::string::npos);
}

// An attempt given up is retried as any failed one: the next attempt may pass, and an end
// that comes late for the attempt that was given up judges nothing.
TEST_F(AttemptBoundTest, AttemptGivenUpIsRetriedAndTheRunCanPass) {
    for (PanelFaultKind kind : {PanelFaultKind::NoDoneShort, PanelFaultKind::NoDoneMutual}) {
        SCOPED_TRACE(static_cast<int>(kind));
        dialog.reset();
        Control(sim::Control::Clear);
        PanelFault(kind, 1);
        Start();
        TimedRun();
        EXPECT_EQ(dialog->run.state, StatePassed);
        EXPECT_EQ(StepCount(kind == PanelFaultKind::NoDoneShort ? "State 6: Test1 Retry" : "State 7: Test2 Retry"), 1);
        const std::string log = LogText();
        EXPECT_EQ(log.find("Not analysed"), std::string::npos);
        std::filesystem::remove(folder + "/" + kLogName);
        std::lock_guard<std::mutex> lock(debugMutex);
        debug.clear();
    }
}

// An end that arrives while the next attempt waits for its pause belongs to no attempt.
TEST_F(AttemptBoundTest, EndBetweenAttemptsJudgesNothing) {
    PanelFault(PanelFaultKind::Pair, 5);
    Start();
    ASSERT_TRUE(dialog->Click(kRunButton));
    ASSERT_TRUE(RunUntil([&] { return dialog->run.statusText == "Test1 Retry"; }, 60000));
    Control(sim::Control::Clear);
    dialog->OnShortDone();
    dialog->OnShortDone();
    ASSERT_TRUE(RunUntil([&] { return RunOver(); }, 60000));
    EXPECT_EQ(StepCount("State 6: Test1 Retry"), 1);
    EXPECT_EQ(dialog->run.state, StatePassed);
}

}  // namespace
}  // namespace calibrationtest
