// The whole unattended update, step by step through the real page, the library and the
// simulated controller: its log, its result file, its exit code and what the controller
// holds afterwards.
#include <fstream>

#include "EngineFixture.h"

namespace enginetest {
namespace {

using ProcedureTest = EngineTest;

// The opening lines of every automatic run that preloads its target image, whether a block or a
// directory image.
const std::string kLoadLines = "[TervexUpdate] Load Image.\r\n[TervexUpdate] Auto run preload image\r\n";
// The shared middle of a successful update. Block and directory images differ only in the family
// line, the directory's "Load image success" line and the report mode that follows.
const std::string kEraseToReset =
    "[TervexUpdate] Erase device success\r\n"
    "[TervexUpdate] Download Image.\r\n"
    "[TervexUpdate] Download Image success, Wait PnP\r\n"
    "[TervexUpdate] Reset Controller.\r\n"
    "[TervexUpdate] Reset parameters\r\n"
    "[TervexUpdate] Reset parameters success\r\n"
    "[TervexUpdate] Firmware Update Success!\r\n";

// With no settings file, the tool runs unattended and updates the controller from 02_T1 to the
// preset image.
TEST_F(ProcedureTest, BlockImageUpdateEndsVerifiedWithExitCodeOne) {
    bus.AddController(OlderR3503());
    PlacePresetImage();
    Start();

    EXPECT_EQ(RunToQuit(), 1);
    EXPECT_EQ(page->run.resultLog,
              kLoadLines + kPresetImage + "\r\n" +
                  "[TervexUpdate] TVC3500\r\n" +
                  kEraseToReset +
                  "[TervexUpdate] Set report mode: 0x06\r\n"
                  "Check Model / Version / CRC\r\n"
                  "Model: R3503-66 Pass\r\n"
                  "FW Version: 03_T1 Pass\r\n"
                  "CRC: 0X85A0 Pass\r\n"
                  "[TervexUpdate] FW Update Finish\r\n"
                  "TervexAutoUpdate Result: PASS!");
    // The result file is a summary line of the target identity followed by the whole log.
    EXPECT_EQ(ResultFile(), "Model: R3503-66, FW Version: 03_T1, CRC: 0X85A0 Pass\r\n" + page->run.resultLog);
    EXPECT_TRUE(Prompts().empty());

    EXPECT_EQ(Status("version"), "03_T1");
    EXPECT_EQ(Status("crc"), "0x85A0");
    EXPECT_EQ(Status("reportmode"), "6");
    EXPECT_EQ(Status("dac"), "calibrated");
    // The controller's own update record marks the download as succeeded.
    EXPECT_EQ(Status("status", sim::Control::UpdateRecord), "succeeded");
    EXPECT_EQ(Status("after filled", sim::Control::UpdateRecord), "0xFFFF");
    // After a full update the erase bar ends at 6 and the download text at 100 %.
    EXPECT_EQ(page->Control(kEraseProgress)->position, 6);
    EXPECT_EQ(page->ControlText(kDownloadPercentText), " 100 %");
}

// A 3400-line controller updated from a directory image; its report mode is 0x04, where the 3500
// line's is 0x06.
TEST_F(ProcedureTest, DirectoryImageUpdateEndsVerifiedWithExitCodeOne) {
    PlaceDirectoryTarget();
    Start();

    EXPECT_EQ(RunToQuit(), 1);
    EXPECT_EQ(page->run.resultLog,
              kLoadLines +
                  "panel.34p\r\n"
                  "[TervexUpdate] TVC3400\r\n"
                  "[TervexUpdate] Load image success\r\n" +
                  kEraseToReset +
                  "[TervexUpdate] Set report mode: 0x04\r\n"
                  "Check Model / Version / CRC\r\n"
                  "Model: LYRAN3400 Pass\r\n"
                  "FW Version: 01_A0 Pass\r\n"
                  "CRC: 0X7EA8 Pass\r\n"
                  "[TervexUpdate] FW Update Finish\r\n"
                  "TervexAutoUpdate Result: PASS!");
    EXPECT_EQ(Status("panelcalibration"), "done");
    EXPECT_EQ(Status("updaterecord"), "none");  // the 3400 line keeps no record
}

struct AlreadyCase {
    const char* name;
    const char* settings;
    bool boxShown;
    // Whether the "already download" box appears.
    bool updates;  // the loop test updates anyway
};

class AlreadyDownloadedTest : public EngineTest, public ::testing::WithParamInterface<AlreadyCase> {};

TEST_P(AlreadyDownloadedTest, TargetInPlaceEndsWithPassAndExitCodeOne) {
    const AlreadyCase& c = GetParam();
    sim::ControllerSpec spec = OlderR3503();
    // The lowercase "03_t1" still matches the target's 03_T1.
    spec.version = "03_t1";  // version and CRC compare without regard to case
    spec.crc = 0x85A0;
    bus.AddController(spec);
    PlacePresetImage();
    WriteSettings(c.settings);
    Start();

    // Even with nothing to download, the tool resets the DAC before it reports the pass.
    const std::string passLines =
        "[TervexUpdate] Reset DAC OK!\r\n"
        "Model: R3503-66, Version: 03_T1, CRC: 0X85A0 already download!\r\n"
        "TervexAutoUpdate Result: PASS!";
    // Without a loop, the tool passes at once, and a record count of 0 shows that no download took
    // place.
    if (!c.updates) {
        EXPECT_EQ(RunToQuit(), 1);
        EXPECT_EQ(page->run.resultLog, passLines);
        EXPECT_EQ(ResultFile(), "Model: R3503-66, FW Version: 03_T1, CRC: 0X85A0 Pass\r\n" + passLines);
        EXPECT_EQ(Status("records"), "0");
    } else {
        // A loop never quits: run it until the first cycle has finished its update.
        backend.RunUntil([&] { return page->run.loopCount == 1; }, kRunLimitMs);
        // rfind at position 0 tests that the log begins with the pass lines and then starts a load
        // anyway.
        EXPECT_EQ(page->run.resultLog.rfind(passLines + "[TervexUpdate] Load Image.\r\n", 0), 0u);
        EXPECT_TRUE(Logged("[TervexUpdate] Erase device success\r\n"));
        EXPECT_EQ(page->ControlText(kLoopCountText), "1");
    }
    // The box is shown only with AutoExit=0; automatic exit and the loop test both skip it.
    EXPECT_EQ(Prompted("Model: R3503-66, Version: 03_T1, CRC: 0X85A0 already download!\r\n"), c.boxShown);
}

INSTANTIATE_TEST_SUITE_P(Procedure, AlreadyDownloadedTest,
                         ::testing::Values(AlreadyCase{"AutoExitOn", "", false, false},
                                           AlreadyCase{"AutoExitOff", "AutoExit=0\r\n", true, false},
                                           AlreadyCase{"LoopTest", "LoopTest=1\r\nRetryCnt=3\r\n", false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// The target version 03_T2 differs from the image's 03_T1, so the identity check after the update
// fails.
TEST_F(ProcedureTest, WrongIdentityAfterTheUpdateEndsWithZeroAfterItsBoxAndAFailFile) {
    bus.AddController(OlderR3503());
    PlacePresetImage();
    WriteSettings("TargetVersion1=03_T2\r\n");
    // A passing file from an earlier run, which the failed run must replace.
    std::ofstream(folder + "/FW_UpdateResult.txt") << "left by an earlier run: Pass\r\nTervexAutoUpdate Result: PASS!";
    Start();

    EXPECT_EQ(RunToQuit(), 0);
    const std::string message = "Model: R3503-66, Version: 03_T2 is different with Target Firmware!";
    ASSERT_FALSE(Prompts().empty());
    EXPECT_EQ(Prompts().back().box.text, message);
    EXPECT_EQ(Prompts().back().box.icon, platform::BoxIcon::Error);
    EXPECT_EQ(page->ControlText(kStatusText), message);
    const std::string failEnd = message + "\r\nTervexAutoUpdate Result: FAIL!";
    EXPECT_TRUE(page->run.resultLog.ends_with(failEnd));
    // The summary line names the expected version 03_T2 and marks it Fail.
    EXPECT_EQ(ResultFile(), "Model: R3503-66, FW Version: 03_T2, CRC: 0X85A0 Fail\r\n" + page->run.resultLog);
}

// With no controller on the bus, draining the loop must leave the page without a device, log or
// quit request.
TEST_F(ProcedureTest, StepWithoutAControllerDoesNothing) {
    PlacePresetImage();
    Start();
    backend.Drain();
    EXPECT_EQ(page->deviceHandle, 0u);
    EXPECT_TRUE(page->run.resultLog.empty());
    EXPECT_FALSE(platform::PendingQuit().has_value());
}

}  // namespace
}  // namespace enginetest
