// The end of a run on a working line: the controller is unplugged or loses its link after
// the verdict, before the first run, or while the end of the run is under way. A judged
// run keeps its verdict, its one record and its one box; only a run still going on ends
// as lost.
#include <optional>

#include "calibration/dialog/StatusPanel.h"
#include "tests/calibration/CalibrationFixture.h"

namespace calibrationtest {
namespace {

using sim::PanelFaultKind;

constexpr const char* kPanelFail = "Check Touch Panel Fail! Please contact system vendor!";

class RunEndTest : public ReadyStationTest {
protected:
    // The controller goes the way `unplug` says, and the window has time to do whatever it does.
    void Lose(bool unplug) {
        Control(unplug ? sim::Control::Unplug : sim::Control::LinkLost, {0});
        Settle();
        backend.RunFor(5000);
        Settle();
    }

    int Records() const {
        const std::string log = LogText();
        int count = 0;
        for (size_t at = log.find("Controller Model, "); at != std::string::npos; at = log.find("Controller Model, ", at + 1))
            ++count;
        return count;
    }

    std::string PanelWord() {
        backend.RunFor(kPanelMs);
        const auto* panel = backend.LastPresented(*dialog, kStatusPanel);
        return panel ? panel->calls[4].text : "";
    }

    void ExpectClosedWithoutRegistrations() {
        EXPECT_EQ(dialog->deviceHandle, 0u);
        EXPECT_EQ(dialog->handleRegistration, 0u);
        for (uint32_t cookie : dialog->registrations) EXPECT_EQ(cookie, 0u);
    }
};

struct Ending {
    const char* name;
    std::optional<PanelFaultKind> fault;  // what makes the run end as it does
    int32_t state;
    const char* word;
};

class JudgedRunTest : public RunEndTest, public ::testing::WithParamInterface<std::tuple<Ending, bool>> {};

// After PASS, FAIL or a loss during the run, a later loss closes the controller and
// changes nothing else: the verdict, the panel, the boxes, the one record and the button.
TEST_P(JudgedRunTest, LaterLossKeepsTheVerdictAndItsOneRecord) {
    const auto& [ending, unplug] = GetParam();
    if (ending.fault) PanelFault(*ending.fault, 5);
    Start();
    RunToEnd();
    ASSERT_EQ(dialog->run.state, ending.state);
    if (ending.state == StateDeviceLost) Control(sim::Control::Plug, {0});  // the loss after it finds nothing open
    const std::string status = dialog->run.statusText;
    const size_t boxes = Boxes().size();
    ASSERT_EQ(Records(), 1);

    Lose(unplug);
    EXPECT_EQ(dialog->run.state, ending.state);
    EXPECT_EQ(dialog->run.statusText, status);
    EXPECT_EQ(PanelWord(), ending.word);
    EXPECT_EQ(Boxes().size(), boxes);
    EXPECT_EQ(Records(), 1);
    EXPECT_TRUE(dialog->Control(kRunButton)->enabled);
    ExpectClosedWithoutRegistrations();
}

INSTANTIATE_TEST_SUITE_P(
    Endings, JudgedRunTest,
    ::testing::Combine(::testing::Values(Ending{"pass", std::nullopt, StatePassed, "PASS"},
                                         Ending{"fail", PanelFaultKind::Pair, StateFailed, "FAIL"},
                                         Ending{"lost", PanelFaultKind::UnplugMidMutual, StateDeviceLost, "FAIL"}),
                       ::testing::Bool()),
    [](const auto& info) {
        return std::string(std::get<0>(info.param).name) + (std::get<1>(info.param) ? "_unplug" : "_link_lost");
    });

class IdleLossTest : public RunEndTest, public ::testing::WithParamInterface<bool> {};

// Before the first run there is nothing to judge: the panel says the controller is gone,
// no box, no record, and Run finds it again once it is back.
TEST_P(IdleLossTest, BeforeTheFirstRunNothingIsWrittenAndRunStillWorks) {
    Start();
    Lose(GetParam());
    EXPECT_EQ(dialog->run.state, StateReady);
    EXPECT_EQ(dialog->run.statusText, "Device Lost!");
    EXPECT_TRUE(Boxes().empty());
    EXPECT_FALSE(std::filesystem::exists(folder + "/" + kLogName));
    EXPECT_TRUE(dialog->Control(kRunButton)->enabled);
    ExpectClosedWithoutRegistrations();

    Control(sim::Control::Plug, {0});
    RunToEnd();
    EXPECT_EQ(dialog->run.state, StatePassed);
    EXPECT_EQ(Records(), 1);
}

INSTANTIATE_TEST_SUITE_P(Losses, IdleLossTest, ::testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "unplug" : "link_lost"); });

// A controller of a refused model is open but without link; its removal raises no box,
// writes nothing and does not turn on the Run button that stays off until a restart.
TEST_F(CalibrationTest, LossWithoutLinkKeepsTheRunButtonOff) {
    bus.AddController(Controller("R3503-66 "));
    Start();
    ASSERT_EQ(dialog->run.state, StateNoDevice);
    ASSERT_NE(dialog->deviceHandle, 0u);
    Control(sim::Control::Unplug, {0});
    Settle();
    backend.RunFor(5000);
    EXPECT_EQ(dialog->run.state, StateNoDevice);
    EXPECT_EQ(dialog->run.statusText, "Device not found");
    EXPECT_EQ(Boxes(), std::vector<std::string>{"Find Device Fail!"});
    EXPECT_FALSE(dialog->Control(kRunButton)->enabled);
    EXPECT_EQ(dialog->deviceHandle, 0u);
}

// The end of a run happens once: a loss while the end-of-run box waits for the operator
// adds no record and no box.
TEST_F(RunEndTest, LossWhileTheEndOfRunBoxIsOpenEndsNothingAgain) {
    const uint64_t boxOpen = ShortedPairRunWithSlowBox(2000);
    backend.At(boxOpen + 500, [&] { Control(sim::Control::Unplug, {0}); });
    RunToEnd();
    backend.RunFor(5000);
    Settle();
    EXPECT_EQ(dialog->run.state, StateFailed);
    EXPECT_EQ(dialog->run.statusText, "Test1 Fail");
    EXPECT_EQ(Boxes(), (std::vector<std::string>{"Please DO NOT touch while Hardware Cailabration is running!!", kPanelFail}));
    EXPECT_EQ(Records(), 1);
    EXPECT_EQ(dialog->deviceHandle, 0u);
}

// A verdict given, its end-of-run step still queued, and the controller goes first: the
// run ends once, with its verdict, and later steps find it ended.
TEST_F(RunEndTest, LossBeforeTheQueuedEndOfRunStepEndsTheRunOnce) {
    PanelFault(PanelFaultKind::Pair, 5);
    Start();
    ASSERT_TRUE(dialog->Click(kRunButton));
    ASSERT_TRUE(RunUntil([&] { return dialog->run.state == StateFailed; }, 60000));
    ASSERT_TRUE(dialog->run.runInProgress) << "the end-of-run step should still be queued";
    dialog->OnDeviceLost();
    dialog->PostStep();
    Settle();
    dialog->OnTestStep();
    Settle();
    EXPECT_EQ(dialog->run.state, StateFailed);
    EXPECT_EQ(Records(), 1);
    const std::vector<std::string> boxes = Boxes();
    EXPECT_EQ(std::count(boxes.begin(), boxes.end(), kPanelFail), 1);
    EXPECT_TRUE(dialog->Control(kRunButton)->enabled);
}

}  // namespace
}  // namespace calibrationtest
