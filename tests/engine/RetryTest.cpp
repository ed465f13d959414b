// Failed steps: one retry after the controller is back, then the final failure with its
// result file, record and exit code; the waits for the controller timing out.
#include "EngineFixture.h"

namespace enginetest {
namespace {

// One parameter of the step-fault suite: a simulated operation to make fail, and the log it is
// expected to produce.
struct StepFault {
    const char* name;
    const char* operation;
    const char* logLine;  // what the failing step leaves in the log
};

// The first two operations fail while the controller is being erased and log "Erase device fail".
// The other three fail during the download and log "Download Image Fail".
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

// Every case runs against the older R3503 controller with the preset image in place.
class StepFaultTest : public EngineTest, public ::testing::WithParamInterface<StepFault> {
protected:
    void SetUp() override {
        bus.AddController(OlderR3503());
        PlacePresetImage();
    }
};

TEST_P(StepFaultTest, OneFailureIsRetriedAndTheUpdateStillSucceeds) {
    // The count given to Fault matches the failures these tests then expect: one here, two in the
    // next test.
    Fault(GetParam().operation, 1);
    Start();

    // RunToQuit returns the tool's exit code, which is 1 for a passed update and 0 for a failed
    // one.
    EXPECT_EQ(RunToQuit(), 1);
    const std::string& log = page->run.resultLog;
    // The retry marker is searched only from the failure onward. This checks the order: failure,
    // "Wait Retry", a blank line, then loading the image again.
    const size_t failure = log.find(GetParam().logLine);
    ASSERT_NE(failure, std::string::npos) << log;
    EXPECT_NE(log.find("[TervexUpdate] Update Error, Wait Retry!\r\n\r\n[TervexUpdate] Load Image.\r\n", failure),
              std::string::npos);
    EXPECT_TRUE(log.ends_with("TervexAutoUpdate Result: PASS!"));
    // The single retry is used up, so the count ends at 0.
    EXPECT_EQ(page->settings.retryCnt, 0);
    EXPECT_EQ(Status("version"), "03_T1");
    EXPECT_EQ(Status("status", sim::Control::UpdateRecord), "succeeded");
}

TEST_P(StepFaultTest, SecondFailureIsFinal) {
    // Two failures use both the first attempt and the retry, so the second one ends the run.
    Fault(GetParam().operation, 2);
    Start();

    EXPECT_EQ(RunToQuit(), 0);
    const std::string& log = page->run.resultLog;
    const size_t first = log.find(GetParam().logLine);
    ASSERT_NE(first, std::string::npos) << log;
    // The second search starts just past the first match, so it only succeeds if the failure line
    // appears a second time.
    EXPECT_NE(log.find(GetParam().logLine, first + 1), std::string::npos);
    EXPECT_TRUE(log.ends_with("TervexAutoUpdate Result: FAIL!")) << log;
    // The result file is the Fail summary followed by the whole run log, unchanged.
    EXPECT_EQ(ResultFile(), "Model: R3503-66, FW Version: 03_T1, CRC: 0X85A0 Fail\r\n" + log);
    EXPECT_EQ(page->ControlText(kStatusText), "Firmware update FAIL! Please try again!");
    // The 3500 line keeps the outcome: sent with status 0 on the final failure.
    EXPECT_EQ(Status("status", sim::Control::UpdateRecord), "failed");
}

// Test names come from each entry's name field.
INSTANTIATE_TEST_SUITE_P(Retry, StepFaultTest, ::testing::ValuesIn(kStepFaults),
                         [](const auto& info) { return std::string(info.param.name); });

using RetryTest = EngineTest;

// A reset step that fails after the download leaves the new firmware in place. The
// retry finds the target there but runs the reset step again: the run passes only
// once it has succeeded, and the update record ends with the outcome. The reset step's
// boxes show even with AutoRetry on.
struct ResetFault {
    // The controller family. SetUp uses it to choose the simulated controller and its image.
    int family;
    const char* operation;
    const char* failureLine;  // what the failed operation leaves in the log
    const char* box;          // the box it shows, or nullptr
    const char* effectKey;    // the status line that shows what it did
    // The value the status key in effectKey must show after a passing run.
    const char* effect;
};

// A nullptr box means no message box is checked for that entry.
const ResetFault kResetFaults[] = {
    {3100, "DevGetParameter", "[TervexUpdate] Get controller status Fail!\r\n", nullptr, "parameters", "valid"},
    {3100, "DevAutoCalibrate", "[TervexUpdate] Hardware Calibration Fail!\r\n", nullptr, "panelcalibration", "done"},
    {3100, "DevResetFirmware", "[TervexUpdate] Reset DevFirmware Fail!\r\n",
     "Reset parameters Fail!\r\nPlease try again.", "parameters", "valid"},
    {3400, "DevAutoCalibrate", "[TervexUpdate] Hardware Calibration Fail!\r\n", nullptr, "panelcalibration", "done"},
    {3500, "DevResetDAC", "[TervexUpdate] Reset DAC Fail!\r\n", "DAC Calibration Fail!\r\nPlease try again.", "dac",
     "calibrated"},
    {3500, "DevResetFirmware", "[TervexUpdate] Reset DevFirmware Fail!\r\n",
     "Reset parameters Fail!\r\nPlease try again.", "dac", "calibrated"},
    {3510, "DevReadHWParameter", "[TervexUpdate] Read Hardware Parameter Fail!\r\n",
     "Tv8840 Read Hardware Parameter Fail!\r\nPlease try again.", "chipcalibration", "done"},
    {3510, "DevChipSoftRestart", "[TervexUpdate] Tv8840 SoftRestart Fail!\r\n",
     "Tv8840 SoftRestart Fail!\r\nPlease try again.", "chipcalibration", "done"},
};

// The suite builds a controller of the entry's family with an older firmware and makes its sample
// image the target.
class ResetFaultTest : public EngineTest, public ::testing::WithParamInterface<ResetFault> {
protected:
    // The family's controller on an older firmware, its sample image the target.
    void SetUp() override {
        struct Sample {
            int family;
            const char* file;
            const char* model;
            const char* crc;
        };
        static constexpr Sample kSamples[] = {{3100, "sample-3100.tvxp", "ZOVA3100", "0x75DD"},
                                              {3400, "sample-3400.34p", "LYRAN3400", "0x7EA8"},
                                              {3510, "sample-3510.351p", "P3510-01", "0x60AF"}};
        // Family 3500 has no sample, so it uses the preset R3503 controller and image instead.
        if (GetParam().family == 3500) {
            bus.AddController(OlderR3503());
            PlacePresetImage();
            return;
        }
        // Only the sample whose family matches is used. Its controller starts at 00_A0, and the
        // settings name 01_A0 with the sample's model and CRC as the target.
        for (const Sample& sample : kSamples) {
            if (sample.family != GetParam().family) continue;
            sim::ControllerSpec spec;
            spec.family = sample.family;
            spec.version = "00_A0";
            bus.AddController(spec);
            PlaceImage(std::string("samples/") + sample.file, sample.file);
            WriteSettings(std::string("TargetFirmware1=") + sample.file + "\r\nTargetModel1=" + sample.model +
                          "\r\nTargetVersion1=01_A0\r\nTargetCRC1=" + sample.crc + "\r\n");
        }
    }

    // Counts every occurrence of the failure line in the log. Each search restarts one past the
    // last match, so each match is counted once and the loop ends when find returns npos.
    size_t FailureCount() const {
        size_t count = 0;
        for (size_t at = page->run.resultLog.find(GetParam().failureLine); at != std::string::npos;
             at = page->run.resultLog.find(GetParam().failureLine, at + 1))
            ++count;
        return count;
    }
};

TEST_P(ResetFaultTest, OneFailureIsResetAgainOnTheRetryAndPasses) {
    const ResetFault& c = GetParam();
    Fault(c.operation, 1);
    Start();

    EXPECT_EQ(RunToQuit(), 1) << page->run.resultLog;
    const std::string& log = page->run.resultLog;
    // Exactly one failure means the reset step run again on the retry succeeded.
    EXPECT_EQ(FailureCount(), 1u) << log;
    // The retry goes from the error straight to resetting again, with no new download in between.
    EXPECT_NE(log.find("[TervexUpdate] Firmware Update Error!\r\n"
                       "[TervexUpdate] Update Error, Wait Retry!\r\n\r\n"
                       "[TervexUpdate] Target firmware in place, Reset Controller again.\r\n"
                       "[TervexUpdate] Reset Controller.\r\n"),
              std::string::npos)
        << log;
    EXPECT_FALSE(Logged("already download")) << log;
    EXPECT_EQ(page->run.resetPending, 0) << "a later step would reset the controller again";
    EXPECT_TRUE(log.ends_with("[TervexUpdate] FW Update Finish\r\nTervexAutoUpdate Result: PASS!")) << log;
    EXPECT_TRUE(ResultFile().find(" Pass\r\n") != std::string::npos);
    EXPECT_EQ(Status(c.effectKey), c.effect);
    EXPECT_EQ(Status("parameters"), "valid");
    // After a pass, the report mode is 4 for families below 3500 and 6 for the others.
    EXPECT_EQ(Status("reportmode"), c.family < 3500 ? "4" : "6");
    if (c.box) {
        EXPECT_TRUE(Prompted(c.box));
    }
    // Only the 3500 family's update record is checked.
    if (c.family == 3500) {
        EXPECT_EQ(Status("status", sim::Control::UpdateRecord), "succeeded");
    }
}

// With two failures, both the first reset and the reset on the retry fail.
TEST_P(ResetFaultTest, AFailureOnEveryAttemptIsFinal) {
    const ResetFault& c = GetParam();
    Fault(c.operation, 2);
    Start();

    EXPECT_EQ(RunToQuit(), 0) << page->run.resultLog;
    EXPECT_EQ(FailureCount(), 2u) << page->run.resultLog;
    EXPECT_TRUE(
        page->run.resultLog.ends_with("[TervexUpdate] Firmware Update Error!\r\nTervexAutoUpdate Result: FAIL!"))
        << page->run.resultLog;
    EXPECT_NE(ResultFile().find(" Fail\r\n"), std::string::npos);
    // After the final failure, the report mode is 1 for every family.
    EXPECT_EQ(Status("reportmode"), "1");
    if (c.family == 3500) {
        EXPECT_EQ(Status("status", sim::Control::UpdateRecord), "failed");
    }
}

// Operations repeat across families, so names join family and operation, such as
// 3100DevResetFirmware and 3500DevResetFirmware.
INSTANTIATE_TEST_SUITE_P(Retry, ResetFaultTest, ::testing::ValuesIn(kResetFaults), [](const auto& info) {
    return std::to_string(info.param.family) + info.param.operation;
});

// With AutoRetry off, the first loader-ready failure ends the run. It shows its box and logs no
// retry.
TEST_F(RetryTest, WithoutAutoRetryTheFirstFailureIsFinalAndTold) {
    bus.AddController(OlderR3503());
    PlacePresetImage();
    WriteSettings("AutoRetry=0\r\nAutoRun=1\r\n");
    Fault("DevIAPQueryReady", 1);
    Start();

    EXPECT_EQ(RunToQuit(), 0);
    EXPECT_TRUE(Prompted("Query Loader Ready Fail!\r\nPlease try again."));
    EXPECT_FALSE(Logged("Wait Retry"));
    EXPECT_TRUE(page->run.resultLog.ends_with("TervexAutoUpdate Result: FAIL!"));
}

// The erase's reconnect never happens, and the retry's wait fails the same way. The log after the
// erase therefore holds two timeouts with one retry between them.
TEST_F(RetryTest, EraseWaitTimesOutThenTheRetryWaitTimesOutToo) {
    bus.AddController(OlderR3503());
    PlacePresetImage();
    Control(sim::Control::ReturnFault, {0, 0, 0});  // the next reset never comes back
    Start();

    EXPECT_EQ(RunToQuit(), 0);
    EXPECT_EQ(page->run.resultLog.substr(page->run.resultLog.find("[TervexUpdate] Erase device success\r\n")),
              "[TervexUpdate] Erase device success\r\n"
              "[TervexUpdate] Wait Erase PnP timeout!\r\nPlease try again.\r\n"
              "[TervexUpdate] Update Error, Wait Retry!\r\n\r\n"
              "[TervexUpdate] Wait Download PnP timeout!\r\nPlease try again.\r\n"
              "TervexAutoUpdate Result: FAIL!");
    // Two waits of 61 ticks each, and no box with AutoRetry on.
    EXPECT_GE(backend.VirtualClock().NowMs(), 122'000u);
    EXPECT_TRUE(Prompts().empty());
}

// The run continues until the erase is done and a controller is attached. Only then is the fault
// set, so it hits the reconnect after the download.
TEST_F(RetryTest, DownloadWaitTimesOutWhenTheNewFirmwareNeverComesBack) {
    bus.AddController(OlderR3503());
    PlacePresetImage();
    Start();
    ASSERT_TRUE(backend.RunUntil(
        [&] {
            ctlbridge::WaitForCallbacks();
            return page->run.eraseDone && page->deviceHandle;
        },
        kRunLimitMs));
    Control(sim::Control::ReturnFault, {0, 0, 0});

    EXPECT_EQ(RunToQuit(), 0);
    EXPECT_TRUE(Logged("[TervexUpdate] Download Image success, Wait PnP\r\n"
                       "[TervexUpdate] Wait Download PnP timeout!\r\nPlease try again.\r\n"
                       "[TervexUpdate] Update Error, Wait Retry!\r\n\r\n"));
}

// With LoopTest, a second cycle starts while the retry count stays at 1. The restart goes through
// the retry path, and no quit is pending.
TEST_F(RetryTest, LoopTestRestartsAfterEveryCycleWithoutCountingDown) {
    bus.AddController(OlderR3503());
    PlacePresetImage();
    WriteSettings("LoopTest=1\r\nRetryCnt=1\r\n");
    Start();

    ASSERT_TRUE(backend.RunUntil([&] { return page->run.loopCount == 2; }, kRunLimitMs));
    EXPECT_EQ(page->settings.retryCnt, 1);
    EXPECT_FALSE(platform::PendingQuit().has_value());
    EXPECT_TRUE(Logged("Wait Retry"));
}

// With no retries, the first cycle's PASS is followed directly by a FAIL, and the tool exits with
// 0 after one cycle.
TEST_F(RetryTest, LoopTestWithoutRetriesEndsAfterItsFirstCycle) {
    bus.AddController(OlderR3503());
    PlacePresetImage();
    WriteSettings("LoopTest=1\r\nRetryCnt=0\r\n");
    Start();

    EXPECT_EQ(RunToQuit(), 0);
    EXPECT_EQ(page->run.loopCount, 1);
    EXPECT_TRUE(page->run.resultLog.ends_with("TervexAutoUpdate Result: PASS!TervexAutoUpdate Result: FAIL!"));
}

}  // namespace
}  // namespace enginetest
