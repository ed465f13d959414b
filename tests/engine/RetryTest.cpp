// Failed steps: one retry after the controller is back, then the final failure with its
// result file, record and exit code; the waits for the controller timing out.
#include "EngineFixture.h"

namespace enginetest {
namespace {

struct StepFault {
    const char* name;
    const char* operation;
    const char* logLine;  // what the failing step leaves in the log
};

const StepFault kStepFaults[] = {
    {"InvalidateApplication", "DevIAPInvalidAppInfo", "[TervexUpdate] DevIAPInvalidAppInfo Fail!\r\n"
                                                      "[TervexUpdate] Erase device fail\r\n"},
    {"ResetIntoLoader", "DevMCUReset", "[TervexUpdate] DevMCUReset Fail!\r\n[TervexUpdate] Erase device fail\r\n"},
    {"LoaderReady", "DevIAPQueryReady", "[TervexUpdate] Query Loader Ready Fail!\r\n"
                                        "[TervexUpdate] Download Image Fail\r\n"},
    {"FlashErase", "DevIAPEraseFirmware", "[TervexUpdate] Flash Erase Firmware Fail!\r\n"
                                          "[TervexUpdate] Download Image Fail\r\n"},
    {"ChecksumCheck", "DevIAPCheckCRC", "[TervexUpdate] Check binary CRC Fail!\r\n"
                                        "[TervexUpdate] Download Image Fail\r\n"},
};

class StepFaultTest : public EngineTest, public ::testing::WithParamInterface<StepFault> {
protected:
    void SetUp() override {
        bus.AddController(OlderR3503());
        PlacePresetImage();
    }
};

TEST_P(StepFaultTest, OneFailureIsRetriedAndTheUpdateStillSucceeds) {
    Fault(GetParam().operation, 1);
    Start();

    EXPECT_EQ(RunToQuit(), 1);
    const std::string& log = page->resultLog;
    const size_t failure = log.find(GetParam().logLine);
    ASSERT_NE(failure, std::string::npos) << log;
    EXPECT_NE(log.find("[TervexUpdate] Update Error, Wait Retry!\r\n\r\n[TervexUpdate] Load Image.\r\n", failure),
              std::string::npos);
    EXPECT_TRUE(log.ends_with("TervexAutoUpdate Result: PASS!"));
    EXPECT_EQ(page->settings.retryCnt, 0);
    EXPECT_EQ(Status("version"), "03_T1");
    EXPECT_EQ(Status("status", sim::Control::UpdateRecord), "succeeded");
}

TEST_P(StepFaultTest, SecondFailureIsFinal) {
    Fault(GetParam().operation, 2);
    Start();

    EXPECT_EQ(RunToQuit(), 0);
    const std::string& log = page->resultLog;
    const size_t first = log.find(GetParam().logLine);
    ASSERT_NE(first, std::string::npos) << log;
    EXPECT_NE(log.find(GetParam().logLine, first + 1), std::string::npos);
    EXPECT_TRUE(log.ends_with("TervexAutoUpdate Result: FAIL!")) << log;
    EXPECT_EQ(ResultFile(), "Model: R3503-66, FW Version: 03_T1, CRC: 0X85A0 Fail\r\n" + log);
    EXPECT_EQ(page->ControlText(kStatusText), "Firmware update FAIL! Please try again!");
    // The 3500 line keeps the outcome: sent with status 0 on the final failure.
    EXPECT_EQ(Status("status", sim::Control::UpdateRecord), "failed");
}

INSTANTIATE_TEST_SUITE_P(Retry, StepFaultTest, ::testing::ValuesIn(kStepFaults),
                         [](const auto& info) { return std::string(info.param.name); });

using RetryTest = EngineTest;

// A failed reset leaves the new firmware in place: the retry finds the target already
// there and ends with PASS without a second download. The reset step's boxes show even
// with AutoRetry on.
struct ResetFault {
    const char* operation;
    const char* box;
};
class ResetFaultTest : public EngineTest, public ::testing::WithParamInterface<ResetFault> {};

TEST_P(ResetFaultTest, FailedResetIsRetriedAndFindsTheTargetInPlace) {
    bus.AddController(OlderR3503());
    PlacePresetImage();
    Fault(GetParam().operation, 1);
    Start();

    EXPECT_EQ(RunToQuit(), 1);
    EXPECT_TRUE(Logged("[TervexUpdate] Reset parameters success\r\n"
                       "[TervexUpdate] Firmware Update Error!\r\n"
                       "[TervexUpdate] Update Error, Wait Retry!\r\n\r\n"
                       "[TervexUpdate] Reset DAC OK!\r\n"
                       "Model: R3503-66, Version: 03_T1, CRC: 0X85A0 already download!\r\n"
                       "TervexAutoUpdate Result: PASS!"))
        << page->resultLog;
    ASSERT_EQ(Prompts().size(), 1u);
    EXPECT_EQ(Prompts()[0].box.text, GetParam().box);
}

INSTANTIATE_TEST_SUITE_P(Retry, ResetFaultTest,
                         ::testing::Values(ResetFault{"DevResetDAC", "DAC Calibration Fail!\r\nPlease try again."},
                                           ResetFault{"DevResetFirmware", "Reset parameters Fail!\r\nPlease try again."}),
                         [](const auto& info) { return std::string(info.param.operation); });

TEST_F(RetryTest, WithoutAutoRetryTheFirstFailureIsFinalAndTold) {
    bus.AddController(OlderR3503());
    PlacePresetImage();
    WriteSettings("AutoRetry=0\r\nAutoRun=1\r\n");
    Fault("DevIAPQueryReady", 1);
    Start();

    EXPECT_EQ(RunToQuit(), 0);
    EXPECT_TRUE(Prompted("Query Loader Ready Fail!\r\nPlease try again."));
    EXPECT_FALSE(Logged("Wait Retry"));
    EXPECT_TRUE(page->resultLog.ends_with("TervexAutoUpdate Result: FAIL!"));
}

TEST_F(RetryTest, EraseWaitTimesOutThenTheRetryWaitTimesOutToo) {
    bus.AddController(OlderR3503());
    PlacePresetImage();
    Control(sim::Control::ReturnFault, {0, 0, 0});  // the next reset never comes back
    Start();

    EXPECT_EQ(RunToQuit(), 0);
    EXPECT_EQ(page->resultLog.substr(page->resultLog.find("[TervexUpdate] Erase device success\r\n")),
              "[TervexUpdate] Erase device success\r\n"
              "[TervexUpdate] Wait Erase PnP timeout!\r\nPlease try again.\r\n"
              "[TervexUpdate] Update Error, Wait Retry!\r\n\r\n"
              "[TervexUpdate] Wait Download PnP timeout!\r\nPlease try again.\r\n"
              "TervexAutoUpdate Result: FAIL!");
    // Two waits of 61 ticks each, and no box with AutoRetry on.
    EXPECT_GE(backend.VirtualClock().NowMs(), 122'000u);
    EXPECT_TRUE(Prompts().empty());
}

TEST_F(RetryTest, DownloadWaitTimesOutWhenTheNewFirmwareNeverComesBack) {
    bus.AddController(OlderR3503());
    PlacePresetImage();
    Start();
    ASSERT_TRUE(backend.RunUntil(
        [&] {
            ctlbridge::WaitForCallbacks();
            return page->eraseDone && page->deviceHandle;
        },
        kRunLimitMs));
    Control(sim::Control::ReturnFault, {0, 0, 0});

    EXPECT_EQ(RunToQuit(), 0);
    EXPECT_TRUE(Logged("[TervexUpdate] Download Image success, Wait PnP\r\n"
                       "[TervexUpdate] Wait Download PnP timeout!\r\nPlease try again.\r\n"
                       "[TervexUpdate] Update Error, Wait Retry!\r\n\r\n"));
}

TEST_F(RetryTest, LoopTestRestartsAfterEveryCycleWithoutCountingDown) {
    bus.AddController(OlderR3503());
    PlacePresetImage();
    WriteSettings("LoopTest=1\r\nRetryCnt=1\r\n");
    Start();

    ASSERT_TRUE(backend.RunUntil([&] { return page->loopCount == 2; }, kRunLimitMs));
    EXPECT_EQ(page->settings.retryCnt, 1);
    EXPECT_FALSE(platform::PendingQuit().has_value());
    EXPECT_TRUE(Logged("Wait Retry"));
}

TEST_F(RetryTest, LoopTestWithoutRetriesEndsAfterItsFirstCycle) {
    bus.AddController(OlderR3503());
    PlacePresetImage();
    WriteSettings("LoopTest=1\r\nRetryCnt=0\r\n");
    Start();

    EXPECT_EQ(RunToQuit(), 0);
    EXPECT_EQ(page->loopCount, 1);
    EXPECT_TRUE(page->resultLog.ends_with("TervexAutoUpdate Result: PASS!TervexAutoUpdate Result: FAIL!"));
}

}  // namespace
}  // namespace enginetest
