// The window keeps to what the scripts that drive it read (ExternalContract.h): its title,
// its boxes' captions, where the panel and the Run button lie, the panel's colours and
// the trace lines of a run. A wording or a place written anew instead of taken from there
// fails here before it leaves a script waiting for a line that never comes.
#include <set>

#include "calibration/dialog/ChkPnPDlgTemplate.h"
#include "tests/calibration/CalibrationFixture.h"

namespace calibrationtest {
namespace {

class ExternalContractTest : public ReadyStationTest {
protected:
    bool Traced(const std::string& line) { return Debug().find(line + "\r\n") != std::string::npos; }
    platform::Color PanelColour() {
        backend.RunFor(100);
        const auto* panel = backend.LastPresented(*dialog, kStatusPanel);
        return panel ? panel->calls[1].color : platform::Color{};
    }
    void ExpectPlace(int control, DialogPlace place) {
        const platform::ControlTemplate& layout = dialog->Control(control)->layout;
        EXPECT_EQ((DialogPlace{layout.x, layout.y, layout.width, layout.height}), place) << "control " << control;
    }
};

// A failing run (a shorted pair: two retries), then a passing one, as a script watches them.
TEST_F(ExternalContractTest, RunsTraceAndShowWhatTheContractNames) {
    PanelFault(sim::PanelFaultKind::Pair, 5);
    Start();
    EXPECT_EQ(dialog->Title(), kRunTitle);
    ExpectPlace(kRunButton, kRunButtonPlace);
    ExpectPlace(kStatusPanel, kStatusPanelPlace);
    EXPECT_EQ(MainDialogTemplate().width, kDialogWidth);
    EXPECT_EQ(MainDialogTemplate().height, kDialogHeight);

    RunToEnd();
    EXPECT_EQ(StepCount(StateLine(StateShortTest, RetryText(kShortTestName))), 2);
    EXPECT_TRUE(Traced(UpdateToolLine(folder + "/" + kUpdateToolName, ExitCodeOutcome(1))));
    EXPECT_TRUE(Traced(RunEndedLine(StateFailed)));
    EXPECT_EQ(PanelColour(), kFailColour);

    Control(sim::Control::Clear);
    RunToEnd();
    EXPECT_TRUE(Traced(RunEndedLine(StatePassed)));
    EXPECT_EQ(PanelColour(), kPassColour);
}

// Every box a run can show has a caption the scripts answer: a failed parameter load at
// start-up, the box before the run, a firmware check that fails, the verdict's box.
class ContractCaptionTest : public ExternalContractTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(ContractCaptionTest, EveryBoxHasACaptionTheScriptsAnswer) {
    if (*GetParam()) Fault(GetParam());
    PlaceUpdateTool(0);
    Start();
    RunToEnd();
    EXPECT_TRUE(Traced(RunEndedLine(StateFailed)));
    const std::set<std::string> answered{kCaption, kErrorCaption, kFrequencyErrorCaption};
    ASSERT_GE(backend.ScriptedPrompter().Prompts().size(), 3u);
    for (const auto& prompt : backend.ScriptedPrompter().Prompts())
        EXPECT_TRUE(answered.contains(prompt.box.caption)) << prompt.box.caption << ": " << prompt.box.text;
}

INSTANTIATE_TEST_SUITE_P(StartUps, ContractCaptionTest, ::testing::Values("", "DevGetParameter", "DevQueryWorkFrequency"));

}  // namespace
}  // namespace calibrationtest
