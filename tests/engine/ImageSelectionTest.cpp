// Choosing and accepting the image: the family by extension, the questions of
// FWInfoConfirm and the version classes of multi-model controllers.
#include "EngineFixture.h"
#include "update/engine/ImageAcceptance.h"

namespace enginetest {
namespace {

// The cases expect a digit from 1 to 5 followed by a dot to give that digit, with "0." counted as
// 1. A 6, a lone digit, an empty string or a second character other than a dot all give 9.
TEST(VersionClassTest, ByTheFirstTwoCharacters) {
    struct Case { const char* version; int expected; };
    for (const Case& c : {Case{"0.99", 1}, Case{"1.000", 1}, Case{"2.1", 2}, Case{"3.", 3}, Case{"4.0", 4},
                          Case{"5.5", 5}, Case{"6.0", 9}, Case{"2", 9}, Case{"", 9}, Case{"03T1", 9}})
        EXPECT_EQ(engine::VersionClass(c.version), c.expected) << c.version;
}

using ImageSelectionTest = EngineTest;

// The controller is from the 3500 line, but the chosen image's extension decides the family. The
// dialog filter still offers the controller's .35p images.
TEST_F(ImageSelectionTest, ChosenFileFamilyByExtensionInAnyCase) {
    bus.AddController(OlderR3503());
    PlaceImage("samples/sample-3100.tvxp", "PANEL.TVXP");
    WriteSettings("AutoRun=0\r\nCheckModel=0\r\n");
    Start();
    // Scripted answers are used in order: the first by LoadImage below, the second by the later
    // ChooseImage.
    backend.ScriptedPrompter().Script({platform::IDOK, folder + "/PANEL.TVXP"});
    backend.ScriptedPrompter().Script({platform::IDOK, folder + "/panel.tvx"});

    EXPECT_EQ(engine::LoadImage(page->Steps()), 1);
    EXPECT_EQ(page->ControlText(kImageNameText), "panel.tvxp");
    // Kind 4 is the 3100 line's kind, taken from the .TVXP extension rather than from the R3503
    // controller, whose line reports 6.
    EXPECT_EQ(page->controllerKind, 4);
    const platform::OpenFileRequest& dialog = Prompts()[0].file;
    EXPECT_EQ(dialog.filter, "TVC3500 Firmware Image|*.35p|*.*|*.*||");  // the controller's family

    // With a path and a target image the next load takes them again; the button asks anew.
    page->run.resultLog.clear();
    engine::ChooseImage(page->Steps());
    EXPECT_EQ(page->run.imageLoaded, 1);  // from the first load: a refused one leaves it
    // The refused path is still logged before its error line.
    EXPECT_EQ(page->run.resultLog, folder + "/panel.tvx\r\n[TervexUpdate] Unknown image format\r\n");
}

// With no answer scripted, the dialog ends as cancelled, as the expected log line shows.
TEST_F(ImageSelectionTest, CancelledDialogKeepsThePathAndLogsIt) {
    bus.AddController(OlderR3503());
    WriteSettings("AutoRun=0\r\nCheckModel=0\r\n");
    Start();
    page->run.imagePath = "kept.35p";
    engine::ChooseImage(page->Steps());
    EXPECT_EQ(page->run.imagePath, "kept.35p");
    EXPECT_EQ(page->run.resultLog, "[TervexUpdate] Load image cancel\r\n");
}

TEST_F(ImageSelectionTest, PreloadChoiceIsWrittenBackAfterTheSettingsAreReadAgain) {
    bus.AddController(OlderR3503());
    PlacePresetImage();
    WriteSettings("AutoRun=0\r\nCheckModel=0\r\nPreLoadImage=1\r\nCalTolerance1=900\r\n");
    Start();
    page->ForgetDevice();  // drops the settings access, as a removal does
    // The value 1 set here would become 40 if it were only clamped, so 500 shows it was read again
    // from the file (900) and then clamped.
    page->settings.calTolerance1 = 1;
    backend.ScriptedPrompter().Script({platform::IDOK, folder + "/" + kPresetImage});

    engine::LoadImage(page->Steps());
    EXPECT_EQ(page->settings.calTolerance1, 500);  // read again, then kept within 40..500
    CIniFile ini(folder + "/TervexUpdate.ini");
    // The chosen image is stored under its full path.
    EXPECT_EQ(ini.ReadString("FW_UPDATE_PARAM", "PreLoadImageName"), folder + "/" + kPresetImage);
    // Once a preload image is chosen, the load button stays off.
    EXPECT_FALSE(page->Control(kLoadImageButton)->enabled);
}

// Preloading without a name leaves the choice to the target entry: the automatic run
// updates with the entry's image.
TEST_F(ImageSelectionTest, AutomaticRunPreloadingNoNameUpdatesWithTheEntrysImage) {
    bus.AddController(OlderR3503());
    PlacePresetImage();
    WriteSettings("PreLoadImage=1\r\nPreLoadImageName=\r\n");
    Start();

    // With no AutoRun or AutoExit line, the run is automatic and ends with exit code 1.
    EXPECT_EQ(RunToQuit(), 1) << page->run.resultLog;
    // 03_T1 is the preset image's version, so the controller now runs the entry's image.
    EXPECT_EQ(Status("version"), "03_T1");
    EXPECT_FALSE(Logged("Wait Retry")) << page->run.resultLog;
}

struct AcceptCase {
    const char* name;
    int family;
    const char* model;
    const char* version;
    const char* settings;
    std::vector<int> answers;
    // Only the text of the last box is compared, so earlier boxes in a case go unchecked.
    const char* question;  // the last box asked, or "" for none
    // The value LoadImage is expected to return: 1 accepted, 0 refused.
    int loaded;
};

class AcceptanceTest : public EngineTest, public ::testing::WithParamInterface<AcceptCase> {};

TEST_P(AcceptanceTest, QuestionsAndRefusals) {
    const AcceptCase& c = GetParam();
    sim::ControllerSpec spec;
    spec.family = c.family;
    spec.model = c.model;
    spec.version = c.version;
    bus.AddController(spec);
    PlacePresetImage();  // family ZOVA3500 SERIES, model 3503, version 03T1
    WriteSettings(std::string("AutoRun=0\r\nAutoExit=0\r\nCheckModel=0\r\n") + c.settings);
    Start();
    page->run.imagePath = folder + "/" + kPresetImage;
    // One scripted answer per box, in the order the boxes are asked.
    for (int answer : c.answers) backend.ScriptedPrompter().Script({answer});

    EXPECT_EQ(engine::LoadImage(page->Steps()), c.loaded);
    const std::string lastBox = Prompts().empty() ? "" : Prompts().back().box.text;
    EXPECT_EQ(lastBox, c.question);
}

const std::string kTypeQuestion =
    "Controller Type: \"ZOVA6200 SERIES\" is different with FW: \"ZOVA3500 SERIES\"\r\n Do you want to download it?\r\n";

// With FWInfoConfirm=1, a controller whose model contains the image's 3503 and whose type matches
// passes without a box. A 6200 controller is asked about its type, a P3500-77 about its model, and
// "No" refuses the image. A 3100 controller named ZOVA3802 with version "2.00" passes under
// WT1UpgradeFromModel=2. It is refused without a question under CheckModel=1, and is asked
// otherwise.
INSTANTIATE_TEST_SUITE_P(
    ImageSelection, AcceptanceTest,
    ::testing::Values(
        AcceptCase{"ModelContainingTheImageModelPassesSilently", 3500, "R3503-66", "01", "FWInfoConfirm=1\r\n", {}, "", 1},
        AcceptCase{"OtherTypeAnsweredYes", 6200, "R3503-66", "01", "FWInfoConfirm=1\r\n", {platform::IDYES},
                   kTypeQuestion.c_str(), 1},
        AcceptCase{"OtherTypeAnsweredNo", 6200, "R3503-66", "01", "FWInfoConfirm=1\r\n", {platform::IDNO},
                   "Load frimware file error!\r\nPlease try again.", 0},
        AcceptCase{"OtherModelAnsweredNo", 3500, "P3500-77", "01", "FWInfoConfirm=1\r\n", {platform::IDNO},
                   "Load frimware file error!\r\nPlease try again.", 0},
        AcceptCase{"MultiModelUpgradeAllowed", 3100, "ZOVA3802", "2.00", "WT1UpgradeFromModel=2\r\n", {}, "", 1},
        AcceptCase{"MultiModelRefusedByModelCheck", 3100, "ZOVA3802", "2.00", "CheckModel=1\r\n", {},
                   "Load frimware file error!\r\nPlease try again.", 0},
        AcceptCase{"MultiModelAskedAndAccepted", 3100, "ZOVA3802", "2.00", "", {platform::IDYES},
                   "WT1 Model: \"2.00\" is different with FW: \"03T1\"\r\n Do you want to download it?\r\n", 1}),
    [](const auto& info) { return std::string(info.param.name); });

// No settings are written, so the run is automatic, yet the refusal still shows its box and the
// tool quits with 0.
TEST_F(ImageSelectionTest, MultiModelRefusalEndsTheToolWithZeroAndAFailFileThatSaysWhy) {
    sim::ControllerSpec spec;
    spec.family = 3100;
    spec.model = "ZOVA3802";
    spec.version = "2.00";
    bus.AddController(spec);
    PlacePresetImage();
    // A passing file from before must not survive the failed run.
    std::ofstream(folder + "/FW_UpdateResult.txt") << "earlier run: Pass\r\nTervexAutoUpdate Result: PASS!";
    Start();

    EXPECT_EQ(RunToQuit(), 0);
    ASSERT_FALSE(Prompts().empty());
    EXPECT_EQ(Prompts()[0].box.text, "Check WT1 Model Fail! (2.00 <-> 03T1)\r\n");
    EXPECT_NE(debug.find("[TervexUpdate] Check WT1 Model Fail! (2.00 <-> 03T1)\r\n"), std::string::npos);
    // The file is written as the tool ends, not left to an earlier run.
    EXPECT_TRUE(ResultFile().starts_with("Model: R3503-66, FW Version: 03_T1, CRC: 0X85A0 Fail\r\n"));
    EXPECT_TRUE(ResultFile().ends_with("[TervexUpdate] Check WT1 Model Fail! (2.00 <-> 03T1)\r\n"
                                       "TervexAutoUpdate Result: FAIL!"));
}

}  // namespace
}  // namespace enginetest
