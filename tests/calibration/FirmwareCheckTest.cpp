// The countdown and the firmware check through the update tool copy beside the program.
#include "tests/calibration/CalibrationFixture.h"

namespace calibrationtest {
namespace {

// The record of a run that ends before either test: the default controller's model and version,
// then both test logs marked "--".
constexpr const char* kNothingTested =
    "Controller Model, R3503-66\r\nController Version, 03_T1\r\n\r\nTest1 Log,--\r\n\r\n\r\nTest2 Log,--\r\n\r\n";

TEST_F(CalibrationTest, CountdownShowsThreeTwoOneThenChecksTheFirmware) {
    bus.AddController(Controller());
    PlaceUpdateTool(1);
    Start();
    ASSERT_TRUE(dialog->Click(kRunButton));
    ASSERT_EQ(Boxes(), std::vector<std::string>{"Please DO NOT touch while Hardware Cailabration is running!!"});
    EXPECT_EQ(backend.ScriptedPrompter().Prompts()[0].box.icon, platform::BoxIcon::Exclamation);
    EXPECT_FALSE(dialog->Control(kRunButton)->enabled);
    EXPECT_EQ(dialog->run.state, StateCountdown);
    EXPECT_EQ(dialog->run.logPath, folder + "/" + kLogName);

    // The clock is read right after the click, so the 2999 ms run ends one millisecond short of
    // the third tick. The countdown still shows "1 seconds", and a 10 ms RunUntil proves it ends
    // at exactly 3000 ms.
    const uint64_t clicked = backend.VirtualClock().NowMs();
    backend.RunFor(2999);
    EXPECT_EQ(dialog->run.state, StateCountdown);
    EXPECT_EQ(dialog->run.statusText, "Test start in 1 seconds");
    EXPECT_TRUE(RunUntil([&] { return dialog->run.state != StateCountdown; }, 10));
    EXPECT_EQ(backend.VirtualClock().NowMs(), clicked + 3000);
    EXPECT_FALSE(dialog->TimerRunning(kCountdownTimer));

    Settle();
    // Only the leading steps are compared, since later ones depend on how the run goes on; the
    // size assertion keeps the slice inside the vector.
    const std::vector<std::string> steps = Steps();
    const std::vector<std::string> expected = {"State 2: Device Link", "State 8: Test start in 3 seconds",
                                               "State 8: Test start in 2 seconds", "State 8: Test start in 1 seconds",
                                               "State 10: Check firmware version", "State 3: Calibration"};
    ASSERT_GE(steps.size(), expected.size());
    EXPECT_EQ(std::vector<std::string>(steps.begin(), steps.begin() + expected.size()), expected);
    // The firmware check traces the tool it ran together with its exit code.
    EXPECT_NE(Debug().find("R3503-66z03_T1.autoupdate: exit code 1"), std::string::npos);
}

struct ToolCase {
    const char* name;
    int exitCode;  // -1: no update tool; -2: a file that cannot be started
};

// Built on the bare fixture, so no update tool exists until a case places one.
class UpdateToolTest : public CalibrationTest, public ::testing::WithParamInterface<ToolCase> {};

// Only exit code 1 passes the check; anything else ends the run in FAIL with its record.
TEST_P(UpdateToolTest, OnlyExitCodeOnePasses) {
    bus.AddController(Controller());
    // -1 places nothing. -2 fails the first test and writes a script that would pass but has mode
    // 0644, without execute bits, so it cannot be started.
    if (GetParam().exitCode >= 0) PlaceUpdateTool(GetParam().exitCode);
    if (GetParam().exitCode == -2) PlaceUpdateTool(1, 0644);
    Start();
    RunToEnd();
    if (GetParam().exitCode == 1) {
        EXPECT_EQ(dialog->run.state, StatePassed);
        return;
    }
    EXPECT_EQ(dialog->run.state, StateFailed);
    EXPECT_EQ(dialog->run.statusText, "Check firmware fail");
    // Three boxes in order: the warning before the run, the firmware failure, and the end-of-run
    // panel failure.
    EXPECT_EQ(Boxes(), (std::vector<std::string>{"Please DO NOT touch while Hardware Cailabration is running!!",
                                                 "Firmware update fail! please contat system vendor.",
                                                 "Check Touch Panel Fail! Please contact system vendor!"}));
    // The record is still written, with neither test run.
    EXPECT_EQ(LogText(), kNothingTested);
    EXPECT_TRUE(dialog->Control(kRunButton)->enabled);
}

// Each case's name field becomes its test name suffix.
INSTANTIATE_TEST_SUITE_P(ExitCodes, UpdateToolTest,
                         ::testing::Values(ToolCase{"passes", 1}, ToolCase{"zero", 0}, ToolCase{"two", 2},
                                           ToolCase{"missing", -1}, ToolCase{"not_startable", -2}),
                         [](const auto& info) { return std::string(info.param.name); });

// Not found again after the check: no link, the button stays off, and the run's record is kept.
TEST_F(CalibrationTest, ControllerNotFoundAfterTheCheck) {
    bus.AddController(Controller());
    PlaceUpdateTool(1);
    Start();
    // The fault is injected after Start, so the link at start-up succeeds and only the reopen
    // after the firmware check fails.
    Fault("OpenHIDDevice");
    RunToEnd();
    EXPECT_EQ(dialog->run.state, StateNoDevice);
    EXPECT_EQ(dialog->run.statusText, "Device not found");
    EXPECT_EQ(Boxes().back(), "Find Device Fail!");
    EXPECT_FALSE(dialog->Control(kRunButton)->enabled);
    EXPECT_EQ(LogText(), kNothingTested);
}

}  // namespace
}  // namespace calibrationtest
