// Start-up of the calibration dialog: discovery, accepted models, fallbacks, parameters,
// the status panel and the system menu.
#include "calibration/dialog/StatusPanel.h"
#include "calibration/run/Limits.h"
#include "device/CtlBridge.h"
#include "tests/calibration/CalibrationFixture.h"

namespace calibrationtest {
namespace {

using platform::BoxIcon;

// With one accepted controller on the bus, Start must leave the dialog ready with no message box.
// The model and version edits show what the controller reported, Run is enabled and the title
// gains a version and device suffix.
TEST_F(CalibrationTest, FoundControllerIsReadyToGo) {
    bus.AddController(Controller("R3503-66", "03_T1"));
    Start();
    EXPECT_EQ(dialog->run.state, StateReady);
    EXPECT_EQ(dialog->run.statusText, "Device Link");
    EXPECT_EQ(dialog->Title(), "TervexHWCalibration v1.0.0.3 - Orbis T2");
    EXPECT_EQ(dialog->ControlText(kModelEdit), "R3503-66");
    EXPECT_EQ(dialog->ControlText(kVersionEdit), "03_T1");
    EXPECT_TRUE(dialog->Control(kRunButton)->enabled);
    EXPECT_TRUE(Boxes().empty());
    // Each kept registration cookie and the handle registration must be nonzero, so none of the
    // registrations the dialog holds is left at zero after start-up.
    for (uint32_t cookie : dialog->registrations) EXPECT_NE(cookie, 0u);
    EXPECT_NE(dialog->handleRegistration, 0u);
    // The debug text must hold the enumeration line directly followed by the checksum line, which
    // shows the parameters were loaded during Start and their checksum matched.
    EXPECT_NE(Debug().find("ZOVA : EnumerateHidDevices...OK\r\nCRC OK!\r\n"), std::string::npos);
    // The default parameters carry tolerance 10 and stray tolerance 20.
    EXPECT_EQ(dialog->run.rangeLow, 40);
    // These follow the tolerance rule checked in the limits tests: 4 × 10 = 40 and 255 − 40 = 215
    // give the range band, and 3 × 20 = 60 and 255 − 60 = 195 give the stray band.
    EXPECT_EQ(dialog->run.rangeHigh, 215);
    EXPECT_EQ(dialog->run.strayLow, 60);
    EXPECT_EQ(dialog->run.strayHigh, 195);
    // A separator, then the About entry.
    ASSERT_EQ(dialog->SystemMenu().size(), 2u);
    // The separator entry is recognised by its empty text.
    EXPECT_EQ(dialog->SystemMenu()[0].text, "");
    EXPECT_EQ(dialog->SystemMenu()[1].commandId, kAboutCommand);
    EXPECT_EQ(dialog->SystemMenu()[1].text, "關於 TervexHWCalibration(&A)...");
    EXPECT_EQ(dialog->Icon(), kProgramIcon);

    // Running the backend for 100 ms lets the panel's periodic repaint happen, so a presented
    // drawing exists to inspect.
    backend.RunFor(100);
    const auto* panel = backend.LastPresented(*dialog, kStatusPanel);
    ASSERT_NE(panel, nullptr);
    // The indices follow the draw order checked in the panel drawing test below: call 1 is the
    // background fill, call 4 the big state word and call 6 the status line.
    EXPECT_EQ(panel->calls[1].color, (platform::Color{0, 0, 255}));
    EXPECT_EQ(panel->calls[4].text, "Ready to Go");
    EXPECT_EQ(panel->calls[6].text, "Device Link");
}

// With an empty bus, Start shows exactly one error box with the program name as its caption,
// leaves Run disabled and keeps the bare title.
TEST_F(CalibrationTest, NoControllerShowsNoLink) {
    Start();
    EXPECT_EQ(Boxes(), std::vector<std::string>{"Find Device Fail!"});
    EXPECT_EQ(backend.ScriptedPrompter().Prompts()[0].box.caption, "TervexHWCalibration");
    EXPECT_EQ(dialog->run.state, StateNoDevice);
    EXPECT_EQ(dialog->run.statusText, "Device not found");
    EXPECT_FALSE(dialog->Control(kRunButton)->enabled);
    EXPECT_EQ(dialog->Title(), "TervexHWCalibration");
}

// One model string and whether Start should accept it.
struct ModelCase {
    const char* model;
    bool accepted;
};

class ModelTest : public CalibrationTest, public ::testing::WithParamInterface<ModelCase> {};

// The model must match one of the two accepted names character for character. A lower-case letter,
// a trailing space, or one character fewer or more is refused.
TEST_P(ModelTest, OnlyTheWholeModelNameIsAccepted) {
    bus.AddController(Controller(GetParam().model, "03_T1"));
    Start();
    EXPECT_EQ(dialog->run.state, GetParam().accepted ? StateReady : StateNoDevice);
    EXPECT_EQ(Boxes().empty(), GetParam().accepted);
    // The controller's identity shows even when its model is refused.
    EXPECT_EQ(dialog->ControlText(kModelEdit), GetParam().model);
    EXPECT_EQ(dialog->ControlText(kVersionEdit), "03_T1");
}

// Two accepted names and four near misses, each run as its own test.
INSTANTIATE_TEST_SUITE_P(Models, ModelTest,
                         ::testing::Values(ModelCase{"R3503-66", true}, ModelCase{"R3503-23", true},
                                           ModelCase{"r3503-66", false}, ModelCase{"R3503-66 ", false},
                                           ModelCase{"R3503-6", false}, ModelCase{"R3503-660", false}));

// When the general enumeration finds nothing, the maker's products are searched in the
// order 0x0E01, 0x0E02, 0x0F01: with an older controller (0x0E02) on the bus as well,
// the order decides which one is opened.
TEST_F(CalibrationTest, FallbackSearchesGoInOrder) {
    // The older controller is added before the newer one, so a pid_0e01 result cannot come from
    // being added first.
    sim::ControllerSpec older;
    older.family = 3100;
    older.model = "R3503-23";
    bus.AddController(older);
    bus.AddController(Controller("R3503-66", "03_T1"));
    // Faulting EnumerateHidDevices with -1 makes the general enumeration fail, which sends
    // start-up into the product searches.
    Fault("EnumerateHidDevices", -1);
    Start();
    EXPECT_EQ(dialog->run.state, StateReady);
    EXPECT_EQ(dialog->run.modelText, "R3503-66");
    // The path names 0x0E01, the first product searched, even though the 0x0E02 controller was
    // also present.
    EXPECT_NE(std::string(dialog->deviceRecord.devicePath).find("pid_0e01"), std::string::npos);
}

// 0x0F01 comes last: a controller in its loader is taken only when neither 0x0E01 nor
// 0x0E02 answers. Of a controller's collections the last one enumerated is kept.
TEST_F(CalibrationTest, LoaderIdentityIsSearchedAfterTheOthersAndTheLastCollectionWins) {
    // The newer model sits in its loader, so it can only be reached through the 0x0F01 search,
    // which comes after the 0x0E02 search that finds the older controller.
    sim::ControllerSpec loader = Controller("R3503-66", "03_T1");
    loader.bootLoader = true;
    bus.AddController(loader);
    sim::ControllerSpec older;
    older.family = 3100;
    older.model = "R3503-23";
    bus.AddController(older);
    Fault("EnumerateHidDevices", -1);
    Start();
    const std::string path = dialog->deviceRecord.devicePath;
    // col03 is expected because the last collection enumerated replaces the ones found before it.
    EXPECT_NE(path.find("pid_0e02&col03#"), std::string::npos) << path;
    EXPECT_EQ(dialog->deviceRecord.value1, 0x3A7Du);
    // value2 equals the 0x0E02 product number that was searched; value1 is checked as it stands.
    EXPECT_EQ(dialog->deviceRecord.value2, 0x0E02u);
    // The model text comes from the controller that was opened, not from the one in its loader.
    EXPECT_EQ(dialog->run.modelText, "R3503-23");
}

// With only a loader on the bus, the first two searches find nothing, so the 0x0F01 search opens
// it and leaves a nonzero handle.
TEST_F(CalibrationTest, LastFallbackFindsAControllerInItsLoader) {
    sim::ControllerSpec loader = Controller("R3503-66", "03_T1");
    loader.bootLoader = true;
    bus.AddController(loader);
    Fault("EnumerateHidDevices", -1);
    Start();
    EXPECT_NE(std::string(dialog->deviceRecord.devicePath).find("pid_0f01"), std::string::npos);
    EXPECT_NE(dialog->deviceHandle, 0u);
}

// One failing device operation, with the box text and caption it must produce.
struct LoadCase {
    const char* operation;
    const char* text;
    const char* caption;
};

class LoadFailureTest : public CalibrationTest, public ::testing::WithParamInterface<LoadCase> {};

// A failed load says why and still leaves the dialog ready, with the limits it had.
TEST_P(LoadFailureTest, BoxThenReadyWithTheLimitsKept) {
    bus.AddController(Controller());
    // Faulting this one operation makes loading fail while discovery still succeeds, as the ready
    // state below shows.
    Fault(GetParam().operation);
    Start();
    ASSERT_EQ(Boxes(), std::vector<std::string>{GetParam().text});
    EXPECT_EQ(backend.ScriptedPrompter().Prompts()[0].box.caption, GetParam().caption);
    EXPECT_EQ(backend.ScriptedPrompter().Prompts()[0].box.icon, BoxIcon::Error);
    EXPECT_EQ(dialog->run.state, StateReady);
    EXPECT_EQ(dialog->run.statusText, "Device Link");
    EXPECT_TRUE(dialog->Control(kRunButton)->enabled);
    // 116 and 140 are the limits a fresh RunData starts with. A failed load therefore changes
    // neither the band nor the all-zero parameter words.
    EXPECT_EQ(dialog->run.rangeLow, 116);
    EXPECT_EQ(dialog->run.rangeHigh, 140);
    EXPECT_EQ(dialog->run.paramWords, (std::array<uint16_t, kParameterCount>{}));
}

// The parameter read and the work-frequency query each produce their own error text and caption.
INSTANTIATE_TEST_SUITE_P(Parameters, LoadFailureTest,
                         ::testing::Values(LoadCase{"DevGetParameter", "Load paremeters Fail!", "Error!"},
                                           LoadCase{"DevQueryWorkFrequency", "Query Work Freqency Error!", " ERROR "}));

TEST_F(CalibrationTest, ChecksumMustMatchExactly) {
    bus.AddController(Controller());
    Start();
    uint16_t stored = 0;
    // kChecksumParameter holds the checksum stored on the device.
    ASSERT_TRUE(device::DevGetParameter(dialog->deviceHandle, kChecksumParameter, &stored));
    // Start loaded words whose checksum equals that stored value.
    EXPECT_EQ(ParameterChecksum(dialog->run.paramWords), stored);

    // Change one word behind the tool's back: the old checksum is off by one.
    uint16_t word = 0;
    ASSERT_TRUE(device::DevGetParameter(dialog->deviceHandle, 0x50, &word));
    // Adding one to word 0x50 raises the words' sum by one, so the stored checksum no longer
    // matches.
    ASSERT_TRUE(device::DevSetParameter(dialog->deviceHandle, 0x50, static_cast<uint16_t>(word + 1)));
    const auto kept = dialog->run.paramWords;
    // A checksum mismatch makes LoadParameters return false with a CRC box and leaves the earlier
    // words in place.
    EXPECT_FALSE(dialog->LoadParameters());
    EXPECT_EQ(Boxes(), std::vector<std::string>{"CRC Fail!"});
    EXPECT_EQ(dialog->run.paramWords, kept);

    // Raising the stored checksum by the same one restores the match, because the checksum is a
    // plain sum modulo 65536.
    ASSERT_TRUE(device::DevSetParameter(dialog->deviceHandle, kChecksumParameter, static_cast<uint16_t>(stored + 1)));
    EXPECT_TRUE(dialog->LoadParameters());
    // paramWords is indexed from kFirstParameter, so word 0x50 sits at 0x50 − kFirstParameter and
    // now holds the changed value.
    EXPECT_EQ(dialog->run.paramWords[0x50 - kFirstParameter], static_cast<uint16_t>(word + 1));
}

// A state number with the background and big word the panel shows for it.
struct LookCase {
    int32_t state;
    platform::Color background;
    const char* word;
};

// Several states share a look: 3, 6, 7 and 10 are amber Don't Touch, 8 is red Don't Touch, 1 and 9
// are red FAIL, and -1 is grey No Link.
TEST(StatusPanelLook, EveryStateHasItsColourAndWord) {
    const platform::Color amber{255, 193, 37}, red{255, 0, 0};
    const LookCase cases[] = {
        {-1, {180, 180, 180}, "No Link"}, {2, {0, 0, 255}, "Ready to Go"}, {3, amber, "Don't Touch"},
        {6, amber, "Don't Touch"},        {7, amber, "Don't Touch"},       {10, amber, "Don't Touch"},
        {8, red, "Don't Touch"},          {0, {0, 128, 0}, "PASS"},        {1, red, "FAIL"},
        {9, red, "FAIL"},
    };
    for (const LookCase& c : cases) {
        PanelLook look = LookOfState(c.state);
        EXPECT_EQ(look.background, c.background) << c.state;
        EXPECT_STREQ(look.bigWord, c.word) << c.state;
    }
}

// The status text ends in CR LF, but the expected drawing shows it without them, so the panel
// drops the line ending before drawing.
TEST_F(CalibrationTest, PanelDrawsTheStatusLineOnOneLine) {
    bus.AddController(Controller());
    Start();
    dialog->run.state = StateShortTest;
    dialog->run.statusText = "Short Test Finish!\r\n";
    dialog->DrawStatusPanel();
    const auto* panel = backend.LastPresented(*dialog, kStatusPanel);
    ASSERT_NE(panel, nullptr);
    const platform::Size size = dialog->ControlClientSize(kStatusPanel);
    const int w = size.width, h = size.height;
    using platform::DrawOp;
    const platform::FontSpec big{"Arial", 60, 700}, small{"Arial", 30, 700};
    const platform::Color amber{255, 193, 37}, white{255, 255, 255};
    // Colours and the fill come first. Then the big word is centred from three tenths of the
    // height down to the bottom, and then the status line is centred in the top four tenths. On a
    // panel 100 pixels high those areas are y 30 to 100 and y 0 to 40.
    const std::vector<platform::DrawCall> expected = {
        {DrawOp::TextColor, {}, white, {}, ""},
        {DrawOp::Fill, {0, 0, w, h}, amber, {}, ""},
        {DrawOp::TextBackground, {}, amber, {}, ""},
        {DrawOp::Font, {}, {}, big, ""},
        {DrawOp::TextCentred, {0, h * 3 / 10, w, h}, {}, {}, "Don't Touch"},
        {DrawOp::Font, {}, {}, small, ""},
        {DrawOp::TextCentred, {0, 0, w, h * 4 / 10}, {}, {}, "Short Test Finish!"},
    };
    // The whole call list is compared, so adding, dropping or reordering a draw call fails this
    // test.
    EXPECT_EQ(panel->calls, expected);
}

}  // namespace
}  // namespace calibrationtest
