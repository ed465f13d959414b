// Where the procedure stops without a result: no retry, no result line, no result file
// and no exit, the page left as it stands.
#include <fstream>
#include <vector>

#include "EngineFixture.h"

namespace enginetest {
namespace {

constexpr uint64_t kWatchMs = 5 * 60 * 1000;  // far longer than a whole update with its retries

class ProcedureStopTest : public EngineTest {
protected:
    void SetUp() override {
        bus.AddController(OlderR3503());
        PlacePresetImage();
    }

    // Nothing goes on after the stop, however long the page waits.
    void ExpectStoppedAfter(const std::string& lastLines) {
        backend.RunFor(kWatchMs);
        ctlbridge::WaitForCallbacks();
        EXPECT_FALSE(platform::PendingQuit().has_value());
        EXPECT_TRUE(page->run.resultLog.ends_with(lastLines)) << page->run.resultLog;
        EXPECT_FALSE(Logged("Wait Retry"));
        EXPECT_FALSE(Logged("TervexAutoUpdate Result:"));
        // A result file written before the stop, if any, holds no result and no Pass.
        EXPECT_EQ(ResultFile().find(" Pass\r\n"), std::string::npos) << ResultFile();
        EXPECT_EQ(ResultFile().find("Result:"), std::string::npos) << ResultFile();
        EXPECT_EQ(page->run.loopCount, 0);
    }
};

TEST_F(ProcedureStopTest, ControllerReportingItsBootLoaderThatCannotBeReset) {
    Start();
    ASSERT_TRUE(backend.RunUntil([&] { return page->run.downloadDone == 1; }, kRunLimitMs));
    bool left = false;
    ASSERT_TRUE(backend.RunUntil(
        [&] {
            ctlbridge::WaitForCallbacks();
            left = left || !page->deviceHandle;
            return left && page->deviceHandle;
        },
        kRunLimitMs));
    // Back with the new firmware, the controller reports its boot loader's mode (code 5)
    // before the reset step runs, and then refuses the reset.
    const uint8_t loaderMode[64] = {0x05, 3, 0x36, 0x7C, 5};
    CUpdatePage::OnModeReport(page.get(), nullptr, loaderMode);
    Fault("DevMCUReset", 1);

    ExpectStoppedAfter("[TervexUpdate] Reset Controller.\r\n[TervexUpdate] MCU Reset Fail!\r\n");
    EXPECT_EQ(page->run.updateDone, 0);
    EXPECT_EQ(Status("status", sim::Control::UpdateRecord), "failed");
    EXPECT_TRUE(Prompts().empty()) << "AutoRetry silences the box";
}

TEST_F(ProcedureStopTest, ParametersThatDoNotTakeTheReference) {
    std::vector<char> reference(1028, 0x12);
    std::ofstream(folder + "/reference.bin", std::ios::binary).write(reference.data(), reference.size());
    WriteSettings("CheckReg=1\r\nReg=reference.bin\r\n");
    Fault("DevSetParameter", -1);  // the rewritten check word never reads back
    Start();

    ExpectStoppedAfter("[TervexUpdate] Set report mode: 0x06\r\n");
    ASSERT_EQ(Prompts().size(), 1u);
    EXPECT_EQ(Prompts()[0].box.text, "Update Param Fail!\r\nPlease try again.");
    EXPECT_EQ(Status("status", sim::Control::UpdateRecord), "under way");
}

struct LoopStop {
    const char* operation;
    const char* lastLine;
    const char* box;
};

class LoopStopTest : public ProcedureStopTest, public ::testing::WithParamInterface<LoopStop> {};

// In a loop test with one retry left a failed reset ends the loop where it is.
TEST_P(LoopStopTest, FailedResetEndsTheLoop) {
    WriteSettings("LoopTest=1\r\nRetryCnt=1\r\n");
    Fault(GetParam().operation, 1);
    Start();

    ExpectStoppedAfter(GetParam().lastLine);
    ASSERT_EQ(Prompts().size(), 1u);
    EXPECT_EQ(Prompts()[0].box.text, GetParam().box);
}

INSTANTIATE_TEST_SUITE_P(
    ProcedureStop, LoopStopTest,
    ::testing::Values(LoopStop{"DevResetDAC", "[TervexUpdate] Reset DAC Fail!\r\n",
                               "DAC Calibration Fail!\r\nPlease try again."},
                      LoopStop{"DevResetFirmware", "[TervexUpdate] Reset DevFirmware Fail!\r\n",
                               "Reset parameters Fail!\r\nPlease try again."}),
    [](const auto& info) { return std::string(info.param.operation); });

}  // namespace
}  // namespace enginetest
