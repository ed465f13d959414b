// Parameter reset and the controller's own panel calibration, with the boxes that
// AutoRetry and AutoRun silence.
#include "tests/maintenance/MaintenanceFixture.h"

using device::Ordinal;
using platform::BoxIcon;

namespace {

class ParameterReset : public maintenancetest::MaintenanceTest {
protected:
    // Family 3100, whose status word is parameter 0xFF.
    ParameterReset() : MaintenanceTest(3100) {}

    uint16_t StatusWord() {
        uint16_t word = 0;
        EXPECT_TRUE(device::DevGetParameter(handle, 0xFF, &word));
        return word;
    }
};

TEST_F(ParameterReset, AddsOneToTheStatusWordWrappingAt16Bits) {
    // 0xFFFF + 1 wraps to 0x0000, so the reset never fails on overflow.
    for (const auto& [before, after] : {std::pair<uint16_t, uint16_t>{0x1234, 0x1235}, {0xFFFF, 0x0000}}) {
        ASSERT_TRUE(device::DevSetParameter(handle, 0xFF, before));
        EXPECT_EQ(maintenance::ResetParameters(Page()), 1);
        EXPECT_EQ(StatusWord(), after) << std::hex << before;
    }
    EXPECT_TRUE(resultLog.empty());
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(ParameterReset, FailuresAreLoggedAndShownUnlessSilenced) {
    struct Case {
        const char* name;
        Ordinal fault;
        bool autoRetry;
        bool autoRun;
        int (*step)(const maintenance::CMaintenanceContext&);
        const char* logLine;
        const char* boxText;  // nullptr: silenced
    };
    // AutoRetry silences the status boxes and AutoRun the calibration box; the calibration case
    // with AutoRetry on shows that AutoRetry alone does not hide that box.
    const Case cases[] = {
        {"status read, shown", Ordinal::DevGetParameter, false, true, maintenance::ResetParameters,
         "[TervexUpdate] Get controller status Fail!\r\n", "Get controller status Fail!\r\nPlease try again."},
        {"status read, AutoRetry", Ordinal::DevGetParameter, true, false, maintenance::ResetParameters,
         "[TervexUpdate] Get controller status Fail!\r\n", nullptr},
        {"status write, shown", Ordinal::DevSetParameter, false, true, maintenance::ResetParameters,
         "[TervexUpdate] Set controller status Fail!\r\n", "Set controller status Fail!\r\nPlease try again."},
        {"calibration, shown", Ordinal::DevAutoCalibrate, true, false, maintenance::RunAutoCalibration,
         "[TervexUpdate] Hardware Calibration Fail!\r\n", "Hardware Calibration Fail!"},
        {"calibration, AutoRun", Ordinal::DevAutoCalibrate, false, true, maintenance::RunAutoCalibration,
         "[TervexUpdate] Hardware Calibration Fail!\r\n", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resultLog.clear();
        const size_t boxesBefore = Boxes().size();
        // Both flags are set per case, since the cases share one fixture and carry no state over.
        settings.autoRetry = c.autoRetry;
        settings.autoRun = c.autoRun;
        Fault(c.fault, 1);
        EXPECT_EQ(c.step(Page()), 0);
        EXPECT_EQ(resultLog, c.logLine);
        if (!c.boxText) {
            EXPECT_EQ(Boxes().size(), boxesBefore);
            continue;
        }
        EXPECT_EQ(Boxes().size(), boxesBefore + 1);
        // These boxes use the Warning icon, not the Error icon of the comparison's rewrite boxes.
        EXPECT_TRUE(ShowedBox(boxesBefore, &pageWindow, c.boxText, "Error!", BoxIcon::Warning));
    }
}

TEST_F(ParameterReset, CalibrationRunsOnlyWhenAsked) {
    // With the setting at 0 the step returns success without sending a single request.
    settings.resetAutoCalibration = 0;
    EXPECT_EQ(maintenance::RunAutoCalibration(Page()), 1);
    EXPECT_TRUE(sent.empty());

    settings.resetAutoCalibration = 1;
    EXPECT_EQ(maintenance::RunAutoCalibration(Page()), 1);
    EXPECT_EQ(Sent(Ordinal::DevAutoCalibrate), 1u);
    // The simulator's status text confirms that the controller actually ran its panel calibration.
    EXPECT_NE(Control(sim::Control::Status, {0}).Text().find("panelcalibration: done"), std::string::npos);
}

}  // namespace
